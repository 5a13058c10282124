#include "scheme/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/panic.hpp"

namespace tolvern {

namespace {

// Every draw goes to the kernel afresh: no user-space buffer survives a call,
// so a forked child can never serve bytes that its parent served.
void fill_from_kernel(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = getrandom(out + done, count - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      panic("could not initialize thread_rng: " + std::string(std::strerror(errno)));
    }
    done += static_cast<std::size_t>(got);
  }
}

}  // namespace

Bytes kernel_random_bytes(std::size_t count) {
  Bytes out(count);
  fill_from_kernel(out.data(), count);
  return out;
}

Bytes _bigrandom() {
  constexpr std::size_t kCount = 64;
  std::uint64_t words[kCount];
  fill_from_kernel(reinterpret_cast<std::uint8_t*>(words), sizeof(words));
  Bytes key;
  key.reserve(kCount);
  for (std::uint64_t word : words) {
    // A uniform double in [0, 1) from the top 53 bits, scaled to [0, 255).
    const double u = static_cast<double>(word >> 11) * 0x1.0p-53;
    key.push_back(static_cast<std::uint8_t>(u * 255.0));
  }
  std::memset(words, 0, sizeof(words));
  return key;
}

}  // namespace tolvern
