#include "common/cpu.hpp"

namespace tolvern::cpu {

namespace {

unsigned detect() {
  unsigned found = 0;
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) found |= kAvx2;
  if (__builtin_cpu_supports("avx512f")) found |= kAvx512f;
  if (__builtin_cpu_supports("bmi2") && __builtin_cpu_supports("adx")) found |= kBmi2Adx;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni"))
    found |= kAvx512VbmiGfni;
#endif
  return found;
}

}  // namespace

const unsigned kEnabled = detect() & tolvern_cpu_feature_mask();

}  // namespace tolvern::cpu

extern "C" [[gnu::weak]] unsigned tolvern_cpu_feature_mask() { return ~0u; }
