#pragma once
// The processor features that choose between the kernels of one routine.
// Every kernel gives the same results; only the speed differs.

namespace tolvern::cpu {

enum Feature : unsigned {
  kAvx2 = 1u << 0,             // the AVX2 table scan
  kAvx512f = 1u << 1,          // the AVX-512 table scan
  kBmi2Adx = 1u << 2,          // the MULX/ADX field product
  kAvx512VbmiGfni = 1u << 3,   // the Streebog and Kuznyechik vector kernels
};

// The features the kernels may use, found once while the program starts. A
// read before that (from another static initialiser) sees none: the portable
// kernels, which are always right.
extern const unsigned kEnabled;

inline bool has(Feature feature) { return (kEnabled & feature) != 0; }

}  // namespace tolvern::cpu

// The features the kernels use, given those the processor has (detected).
// The library's own definition is weak and returns them unchanged; a test
// program defines its own to run every kernel in turn on one machine, and to
// run the MULX/ADX product under valgrind, whose CPUID hides ADX.
extern "C" unsigned tolvern_cpu_features(unsigned detected);
