/*
 * Sends each step to the AVX-512 kernel only when that kernel is requested and available, and to
 * the portable kernel otherwise, so results come back in the standard representation whichever
 * kernel ran.
 */
#include "cipher/kuznyechik_steps.hpp"

#include "cipher/kuznyechik_kernels.hpp"
#include "common/secret.hpp"

namespace tolvern::kuznyechik {

namespace {

bool vector(Kernel kernel) { return kernel == Kernel::kAvx512 && Kuznyechik::kernel_available(kernel); }

}  // namespace

Block substitute(const Block& block, Kernel kernel) {
  return vector(kernel) ? substitute_avx512(block) : substitute_portable(block);
}

Block linear(const Block& block, Kernel kernel) {
  return vector(kernel) ? linear_avx512(block) : linear_portable(block);
}

RoundKeys expand_key(std::span<const std::uint8_t, 32> key, Kernel kernel) {
  RoundKeys keys;
  if (vector(kernel)) {
    expand_key_avx512(key, keys);
    const RoundKeys standard = standard_round_keys_avx512(keys);
    // The AES-field keys are wiped once converted, so only the standard copy leaves this function.
    secure_wipe(keys.data(), sizeof keys);
    return standard;
  }
  expand_key_portable(key, keys);
  return keys;
}

}  // namespace tolvern::kuznyechik
