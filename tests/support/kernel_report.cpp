// Prints which of the dispatched kernels this machine runs, so that a test
// log says which ones the tests exercised here and which they could not.
#include <cstdio>

#include "cipher/kuznyechik.hpp"
#include "curve/field.hpp"
#include "curve/table_select.hpp"
#include "hash/streebog.hpp"

int main() {
  using tolvern::Kuznyechik;
  using tolvern::Streebog512;
  const char* scan = tolvern::fast::has_avx512() ? "AVX-512" : tolvern::fast::has_avx2() ? "AVX2" : "portable";
  std::printf("field product: %s\n", tolvern::field::use_mulx() ? "MULX/ADX" : "portable");
  std::printf("table scan:    %s\n", scan);
  std::printf("Streebog-512:  %s\n",
              Streebog512::best_kernel() == Streebog512::Kernel::kAvx512 ? "AVX-512 VBMI/GFNI" : "portable");
  std::printf("Kuznyechik:    %s\n",
              Kuznyechik::best_kernel() == Kuznyechik::Kernel::kAvx512 ? "AVX-512 VBMI/GFNI" : "portable");
  return 0;
}
