/*
 * Chooses the compression kernel. AVX-512 counts as available only when the processor reports VBMI
 * and GFNI, and compress_vartime sends every kernel value other than kAvx512 to the portable code.
 */
#include "hash/streebog_kernels.hpp"

#include "common/cpu.hpp"

namespace tolvern {

bool Streebog512::kernel_available(Kernel kernel) {
  return kernel == Kernel::kPortable || cpu::has(cpu::kAvx512VbmiGfni);
}

Streebog512::Kernel Streebog512::best_kernel() {
  return kernel_available(Kernel::kAvx512) ? Kernel::kAvx512 : Kernel::kPortable;
}

void streebog::compress_vartime(Streebog512::Kernel kernel, Word512& h, const Word512& n, const Word512& m) {
  if (kernel == Streebog512::Kernel::kAvx512) {
    compress_avx512(h, n, m);
  } else {
    compress_portable_vartime(h, n, m);
  }
}

}  // namespace tolvern
