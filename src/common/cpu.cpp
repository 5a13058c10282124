#include "common/cpu.hpp"

#include "common/cpu_decision.hpp"

#if defined(__x86_64__)
#include <cpuid.h>

#include <cstdint>
#endif

namespace tolvern::cpu {

namespace {

#if defined(__x86_64__)
std::uint64_t read_xcr0() {
  std::uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}
#endif

// Read by CPUID directly: clang's __builtin_cpu_supports knows no "adx".
unsigned detect() {
#if defined(__x86_64__)
  CpuidWords words;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  words.leaf1_ecx = ecx;
  // Without XGETBV there is no way to see that the OS saves the vector state.
  if (ecx & kLeaf1EcxOsxsave) words.xcr0 = read_xcr0();
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
    words.leaf7_ebx = ebx;
    words.leaf7_ecx = ecx;
  }
  return decide(words);
#else
  return 0;
#endif
}

}  // namespace

const unsigned kEnabled = tolvern_cpu_features(detect());

}  // namespace tolvern::cpu

extern "C" [[gnu::weak]] unsigned tolvern_cpu_features(unsigned detected) { return detected; }
