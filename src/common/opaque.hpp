#pragma once
// Hides a value from the optimiser. A mask of all ones or all zeros that the
// compiler can see through may turn a select by mask back into a branch, or
// into a load skipped for one of the two values; behind this it stays a mask.
#include <cstdint>

namespace tolvern {

inline std::uint64_t opaque(std::uint64_t x) {
  __asm__("" : "+r"(x));
  return x;
}

}  // namespace tolvern
