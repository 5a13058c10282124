#pragma once
// Batches of Bernstein and Yang's divsteps for the constant-time inversion
// (field_invert.cpp). From (delta, f, g), f odd, a divstep is
//   delta > 0 and g odd:  (1 - delta, g, (g - f) / 2)
//   otherwise:            (1 + delta, f, (g + (g mod 2) f) / 2)
// The first n steps depend on f and g modulo 2^n only, so a batch looks at
// their low 64 bits and returns the matrix that carries out the same steps on
// the full values.
#include <cstdint>

namespace tolvern::field {

inline constexpr int kBatchSteps = 62;

// After a batch, 2^62 f' = u f + v g and 2^62 g' = q f + r g. Each row's
// absolute values sum to at most 2^62.
struct Transition {
  std::int64_t u, v, q, r;
};

// 62 divsteps from (delta, f, g), f odd, where f and g are the values modulo
// 2^64; returns the new delta. No branch or memory index depends on the inputs.
std::int64_t divsteps_62(std::int64_t delta, std::uint64_t f, std::uint64_t g, Transition& t);

}  // namespace tolvern::field
