#include "scheme/random.hpp"

#include <cstdint>

#include "common/kernel_random.hpp"

namespace tolvern {

// Every draw goes to the kernel afresh: no user-space buffer survives a call,
// so a forked child can never serve bytes that its parent served. The callers,
// which go on to use the bytes, wipe the stack when they are done.
SecretBytes _bigrandom() {
  constexpr std::size_t kCount = 64;
  Wiped<std::uint64_t[kCount]> words;
  fill_from_kernel(reinterpret_cast<std::uint8_t*>(words.value), sizeof words.value);
  SecretBytes key(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    // A uniform double in [0, 1) from the top 53 bits, scaled to [0, 255):
    // the multiplication and the truncation take the same time for every value.
    const double u = static_cast<double>(words.value[i] >> 11) * 0x1.0p-53;
    key[i] = static_cast<std::uint8_t>(u * 255.0);
  }
  return key;
}

}  // namespace tolvern
