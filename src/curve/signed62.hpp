#pragma once
// Numbers in nine signed 62-bit limbs, the form in which the constant-time
// inversion (field_invert.cpp) applies its divstep matrices: a limb times a
// matrix entry, both below 2^63 in size, fits a 128-bit product with room for
// the carries. Nothing here branches on a value or indexes memory by one.
#include <cstdint>

#include "curve/divsteps.hpp"
#include "curve/field.hpp"

namespace tolvern::field {

inline constexpr int kSigned62Limbs = 9;  // 558 bits: 512 and a sign
inline constexpr std::uint64_t kMask62 = (std::uint64_t{1} << 62) - 1;

// The value sum v[i] 2^(62 i); all limbs but the top one in [0, 2^62), the top
// one signed.
struct Signed62 {
  std::int64_t v[kSigned62Limbs];
};

// p = 2^16 * 2^(62 * 8) - 569: two nonzero limbs (the lowest one negative), so
// that multiples of p cost two products.
inline constexpr Signed62 kModulus62 = {
    {-static_cast<std::int64_t>(kFold), 0, 0, 0, 0, 0, 0, 0, std::int64_t{1} << (512 - 62 * 8)}};

// x^-1 mod 2^64 for odd x by Newton's iteration: x itself is right to 3 bits,
// and each step doubles the count.
constexpr std::uint64_t inverse_mod_2_64(std::uint64_t x) {
  std::uint64_t y = x;
  for (int i = 0; i < 5; ++i) y *= 2 - x * y;
  return y;
}

// p^-1 mod 2^62.
inline constexpr std::uint64_t kModulusInverse62 = inverse_mod_2_64(0 - kFold) & kMask62;

// For a in [0, 2^512).
Signed62 to_signed62(const Fe& a);

// (f, g) <- t (f, g) / 2^62, for a t that divides exactly (the matrix of the
// divsteps from f and g).
void transform_exact(Signed62& f, Signed62& g, const Transition& t);

// (d, e) <- t (d, e) / 2^62 modulo p, for d and e in (-2p, p) and a t whose
// rows have absolute sums of at most 2^62; the results are again in (-2p, p).
void transform_mod_p(Signed62& d, Signed62& e, const Transition& t);

// d, or -d when sign < 0, as the representative in [0, p); d in (-2p, p).
Fe normalise_mod_p(const Signed62& d, std::int64_t sign);

}  // namespace tolvern::field
