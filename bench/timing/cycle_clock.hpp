#pragma once
// Time-stamp counts around one call, fenced so that the call's instructions
// cannot move across either reading. The counter ticks at the nominal
// frequency (reference cycles), whatever the core's own clock does.
#include <x86intrin.h>

#include <cstdint>

namespace tolvern::timing {

inline std::uint64_t count_before() {
  _mm_lfence();
  const std::uint64_t count = __rdtsc();
  _mm_lfence();
  return count;
}

// rdtscp waits for everything before it; the fence keeps later work out.
inline std::uint64_t count_after() {
  unsigned core;
  const std::uint64_t count = __rdtscp(&core);
  _mm_lfence();
  return count;
}

// Makes the compiler keep a result it would otherwise drop.
inline void keep(const void* result) { asm volatile("" : : "r"(result) : "memory"); }

}  // namespace tolvern::timing
