#include "scheme/digest.hpp"

#include <optional>

#include "common/panic.hpp"
#include "scheme/streebog.hpp"

namespace tolvern {

namespace {

// Streebog512 reads the message least significant byte first and writes the
// hash the same way; the module speaks most significant byte first.
struct StreebogState {
  Streebog512 hash;
  void absorb_reversed(const Bytes& chunk) {
    Bytes reversed(chunk.rbegin(), chunk.rend());
    hash.update(reversed.data(), reversed.size());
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

Bytes digest(Bytes data) { return _digest(data); }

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
