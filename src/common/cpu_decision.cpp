#include "common/cpu_decision.hpp"

#include "common/cpu.hpp"

namespace tolvern::cpu {

namespace {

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

bool all(unsigned word, unsigned bits) { return (word & bits) == bits; }

}  // namespace

unsigned decide(const CpuidWords& words) {
  const std::uint64_t xcr0 = (words.leaf1_ecx & kLeaf1EcxOsxsave) ? words.xcr0 : 0;
  const bool avx_state = (xcr0 & kXcr0Avx) == kXcr0Avx;
  const bool avx512_state = (xcr0 & kXcr0Avx512) == kXcr0Avx512;
  const bool avx512f = avx512_state && all(words.leaf7_ebx, kLeaf7EbxAvx512f);

  unsigned found = 0;
  if (avx_state && all(words.leaf7_ebx, kLeaf7EbxAvx2)) found |= kAvx2;
  if (avx512f) found |= kAvx512f;
  // MULX comes with BMI2, ADCX and ADOX with ADX; some processors have the first only.
  if (all(words.leaf7_ebx, kLeaf7EbxBmi2 | kLeaf7EbxAdx)) found |= kBmi2Adx;
  if (avx512f && all(words.leaf7_ebx, kLeaf7EbxAvx512bw) && all(words.leaf7_ecx, kLeaf7EcxAvx512vbmi | kLeaf7EcxGfni))
    found |= kAvx512VbmiGfni;
  return found;
}

}  // namespace tolvern::cpu
