#include "scheme/digest.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/panic.hpp"
#include "hash/streebog.hpp"

namespace tolvern {

namespace {

// out = [first, last) end to end, eight bytes at a time.
void reverse_copy_fast(const std::uint8_t* first, const std::uint8_t* last, std::uint8_t* out) {
  const std::size_t size = static_cast<std::size_t>(last - first);
  std::size_t done = 0;
  for (; done + 8 <= size; done += 8) {
    std::uint64_t word;
    std::memcpy(&word, last - done - 8, sizeof word);
    word = __builtin_bswap64(word);
    std::memcpy(out + done, &word, sizeof word);
  }
  for (; done < size; ++done) out[done] = last[-1 - static_cast<std::ptrdiff_t>(done)];
}

// Streebog512 reads the message least significant byte first and writes the
// hash the same way; the module speaks most significant byte first.
struct StreebogState {
  Streebog512 hash;
  // Feeds the chunk last byte first, reversed piecewise through a small
  // buffer: the same message as one reversed copy, without a heap copy of it.
  void absorb_reversed(const Bytes& chunk) {
    std::array<std::uint8_t, 4096> buffer;
    const std::uint8_t* end = chunk.data() + chunk.size();
    for (std::size_t left = chunk.size(); left > 0;) {
      const std::size_t size = std::min(left, buffer.size());
      reverse_copy_fast(end - size, end, buffer.data());
      hash.update(buffer.data(), size);
      end -= size;
      left -= size;
    }
  }
  Bytes finish() const {
    const Streebog512::Digest out = hash.finish();
    return Bytes(out.rbegin(), out.rend());
  }
};

// The running digest of the whole process; serialised by the interpreter lock.
std::optional<StreebogState> HASHER;

}  // namespace

Bytes _digest(const Bytes& data) {
  StreebogState state;
  state.absorb_reversed(data);
  return state.finish();
}

void digest_init() { HASHER.emplace(); }

void digest_update(Bytes bytes) {
  if (!HASHER) panic(kUnwrapNone);
  HASHER->absorb_reversed(bytes);
}

Bytes digest_finalize() {
  if (!HASHER) return {};
  return HASHER->finish();
}

}  // namespace tolvern
