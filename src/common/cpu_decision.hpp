#pragma once
// Which kernel features a processor allows, from the CPUID words it reports
// and the register state the operating system saves (XCR0). Kept apart from
// the reading so that the decision can be tried on other processors' words.
#include <cstdint>

namespace tolvern::cpu {

struct CpuidWords {
  unsigned leaf1_ecx = 0;  // leaf 1: OSXSAVE (XGETBV may be used)
  unsigned leaf7_ebx = 0;  // leaf 7, subleaf 0: AVX2, BMI2, AVX512F, ADX, AVX512BW
  unsigned leaf7_ecx = 0;  // leaf 7, subleaf 0: AVX512_VBMI, GFNI
  std::uint64_t xcr0 = 0;  // XGETBV(0); ignored without OSXSAVE
};

// The Feature bits (cpu.hpp) whose instructions the processor has and whose
// registers the operating system saves.
unsigned decide(const CpuidWords& words);

// OSXSAVE in leaf 1 ECX: whether XCR0 can be read at all.
inline constexpr unsigned kLeaf1EcxOsxsave = 1u << 27;

}  // namespace tolvern::cpu
