#include "common/cpu.hpp"

#include <gtest/gtest.h>

namespace tolvern {
namespace {

#if defined(__x86_64__)
// The detection by CPUID and XGETBV agrees with the compiler's own, which also
// asks whether the operating system saves the vector registers. Clang's
// builtin knows no ADX, so there the MULX/ADX feature is left out.
TEST(CpuTest, FeaturesMatchTheCompilersDetection) {
  __builtin_cpu_init();
  unsigned expected = 0;
  if (__builtin_cpu_supports("avx2")) expected |= cpu::kAvx2;
  if (__builtin_cpu_supports("avx512f")) expected |= cpu::kAvx512f;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni"))
    expected |= cpu::kAvx512VbmiGfni;
  unsigned compared = cpu::kAvx2 | cpu::kAvx512f | cpu::kAvx512VbmiGfni;
#if !defined(__clang__)
  if (__builtin_cpu_supports("bmi2") && __builtin_cpu_supports("adx")) expected |= cpu::kBmi2Adx;
  compared |= cpu::kBmi2Adx;
#endif
  // The test program may narrow the features (the portable run allows none).
  EXPECT_EQ(cpu::kEnabled & compared, tolvern_cpu_features(expected) & compared);
}
#endif

}  // namespace
}  // namespace tolvern
