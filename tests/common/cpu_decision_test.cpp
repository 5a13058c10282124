// The feature decision on the CPUID words and XCR0 of processors and systems
// other than this one: a kernel is chosen only when every instruction it uses
// is there and the operating system saves every register it touches. The bit
// positions are written out from the processor manuals, not taken from the
// library.
#include "common/cpu_decision.hpp"

#include <gtest/gtest.h>

#include "common/cpu.hpp"

namespace tolvern {
namespace {

constexpr unsigned kOsxsave = 1u << 27;  // leaf 1 ECX
// Leaf 7 EBX.
constexpr unsigned kAvx2 = 1u << 5;
constexpr unsigned kBmi2 = 1u << 8;
constexpr unsigned kAvx512f = 1u << 16;
constexpr unsigned kAdx = 1u << 19;
constexpr unsigned kAvx512bw = 1u << 30;
// Leaf 7 ECX.
constexpr unsigned kVbmi = 1u << 1;
constexpr unsigned kGfni = 1u << 8;
// XCR0: x87, SSE, AVX; opmask, upper halves of ZMM0-15, ZMM16-31.
constexpr std::uint64_t kXcr0Avx = 0x7;
constexpr std::uint64_t kXcr0Avx512 = 0xe7;

constexpr unsigned kEveryEbx = kAvx2 | kBmi2 | kAvx512f | kAdx | kAvx512bw;
constexpr unsigned kEveryEcx = kVbmi | kGfni;

TEST(CpuDecisionTest, KernelsNeedEveryInstructionAndSavedRegisterState) {
  struct Case {
    const char* name;
    cpu::CpuidWords words;
    unsigned expected;
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"everything", {kOsxsave, kEveryEbx, kEveryEcx, kXcr0Avx512},
       cpu::kAvx2 | cpu::kAvx512f | cpu::kBmi2Adx | cpu::kAvx512VbmiGfni},
      // MULX/ADX.
      {"BMI2 without ADX (Haswell)", {kOsxsave, kAvx2 | kBmi2, 0, kXcr0Avx}, cpu::kAvx2},
      {"ADX without BMI2", {0, kAdx, 0, 0}, 0},
      {"BMI2 and ADX, no vector state", {0, kBmi2 | kAdx, 0, 0}, cpu::kBmi2Adx},
      // AVX2.
      {"AVX2 without OS AVX state", {kOsxsave, kAvx2, 0, 0x3}, 0},
      {"AVX2, XCR0 saying AVX but no OSXSAVE", {0, kAvx2, 0, kXcr0Avx}, 0},
      {"AVX2 with AVX state", {kOsxsave, kAvx2, 0, kXcr0Avx}, cpu::kAvx2},
      // AVX-512F.
      {"AVX-512F, OS saving AVX only", {kOsxsave, kAvx2 | kAvx512f, 0, kXcr0Avx}, cpu::kAvx2},
      {"AVX-512F, OS saving no opmask", {kOsxsave, kAvx512f, 0, kXcr0Avx512 & ~0x20u}, 0},
      {"AVX-512F, OS saving no ZMM16-31", {kOsxsave, kAvx512f, 0, kXcr0Avx512 & ~0x80u}, 0},
      {"AVX-512F, OS saving no upper ZMM0-15", {kOsxsave, kAvx512f, 0, kXcr0Avx512 & ~0x40u}, 0},
      {"AVX-512F, AVX-512 state without AVX state", {kOsxsave, kAvx512f, 0, kXcr0Avx512 & ~0x4u}, 0},
      {"AVX-512F with its state", {kOsxsave, kAvx512f, 0, kXcr0Avx512}, cpu::kAvx512f},
      // AVX-512 VBMI with GFNI.
      {"VBMI and GFNI without AVX512BW", {kOsxsave, kAvx512f, kVbmi | kGfni, kXcr0Avx512}, cpu::kAvx512f},
      {"VBMI without GFNI", {kOsxsave, kAvx512f | kAvx512bw, kVbmi, kXcr0Avx512}, cpu::kAvx512f},
      {"GFNI without VBMI", {kOsxsave, kAvx512f | kAvx512bw, kGfni, kXcr0Avx512}, cpu::kAvx512f},
      {"VBMI, GFNI, BW without AVX512F", {kOsxsave, kAvx512bw, kVbmi | kGfni, kXcr0Avx512}, 0},
      {"VBMI, GFNI, BW, AVX512F without its state", {kOsxsave, kAvx512f | kAvx512bw, kVbmi | kGfni, kXcr0Avx}, 0},
      {"VBMI, GFNI, BW, AVX512F with its state", {kOsxsave, kAvx512f | kAvx512bw, kVbmi | kGfni, kXcr0Avx512},
       cpu::kAvx512f | cpu::kAvx512VbmiGfni},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpu::decide(c.words), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tolvern
