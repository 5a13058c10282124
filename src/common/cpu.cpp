#include "common/cpu.hpp"

#if defined(__x86_64__)
#include <cpuid.h>

#include <cstdint>
#endif

namespace tolvern::cpu {

namespace {

#if defined(__x86_64__)
// Read by CPUID directly: clang's __builtin_cpu_supports knows no "adx".
constexpr unsigned kLeaf1EcxOsxsave = 1u << 27;
constexpr unsigned kLeaf7EbxAvx2 = 1u << 5;
constexpr unsigned kLeaf7EbxBmi2 = 1u << 8;
constexpr unsigned kLeaf7EbxAvx512f = 1u << 16;
constexpr unsigned kLeaf7EbxAdx = 1u << 19;
constexpr unsigned kLeaf7EbxAvx512bw = 1u << 30;
constexpr unsigned kLeaf7EcxAvx512vbmi = 1u << 1;
constexpr unsigned kLeaf7EcxGfni = 1u << 8;

// The register state the operating system saves: SSE and AVX, and for
// AVX-512 also the opmask and upper ZMM registers.
constexpr std::uint64_t kXcr0Avx = 0x6;
constexpr std::uint64_t kXcr0Avx512 = 0xe6;

std::uint64_t read_xcr0() {
  std::uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}
#endif

unsigned detect() {
  unsigned found = 0;
#if defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  // Without XGETBV there is no way to see that the OS saves the vector state.
  const std::uint64_t xcr0 = (ecx & kLeaf1EcxOsxsave) ? read_xcr0() : 0;
  const bool avx_state = (xcr0 & kXcr0Avx) == kXcr0Avx;
  const bool avx512_state = (xcr0 & kXcr0Avx512) == kXcr0Avx512;

  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return 0;
  const bool avx512f = avx512_state && (ebx & kLeaf7EbxAvx512f);
  if (avx_state && (ebx & kLeaf7EbxAvx2)) found |= kAvx2;
  if (avx512f) found |= kAvx512f;
  if ((ebx & kLeaf7EbxBmi2) && (ebx & kLeaf7EbxAdx)) found |= kBmi2Adx;
  if (avx512f && (ebx & kLeaf7EbxAvx512bw) && (ecx & kLeaf7EcxAvx512vbmi) && (ecx & kLeaf7EcxGfni))
    found |= kAvx512VbmiGfni;
#endif
  return found;
}

}  // namespace

const unsigned kEnabled = detect() & tolvern_cpu_feature_mask();

}  // namespace tolvern::cpu

extern "C" [[gnu::weak]] unsigned tolvern_cpu_feature_mask() { return ~0u; }
