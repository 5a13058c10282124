#include "scheme/random.hpp"

#include <cstring>

#include "common/kernel_random.hpp"

namespace tolvern {

// Every draw goes to the kernel afresh: no user-space buffer survives a call,
// so a forked child can never serve bytes that its parent served.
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
