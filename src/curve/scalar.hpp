#pragma once
// Scalars of up to 513 bits on nine limbs, and their recodings for the
// multiplication routines.
#include <cstdint>
#include <span>
#include <vector>

#include "common/bigint.hpp"
#include "curve/curve_a_parameters.hpp"

namespace tolvern::scalar {

using u64 = std::uint64_t;

struct Scalar {
  u64 v[9];
};

// q, the order of the curve's group.
inline constexpr Scalar kQ = [] {
  Scalar q{};
  for (int i = 0; i < 8; ++i) q.v[i] = curve_a::kQ[i];
  return q;
}();

// k in [0, 2^512), read limb by limb without looking at the values.
Scalar from_bigint_vartime(const BigInt& k);
BigInt to_bigint_vartime(const Scalar& k);

// Secret results are written through output parameters, which may be the
// input itself.

// out = k mod q for k < 2^512 (< 2q), constant time.
void reduce_once(const Scalar& k, Scalar& out);
// All ones when k is 0, constant time.
inline u64 is_zero_mask(const Scalar& k) {
  u64 acc = 0;
#pragma GCC unroll 9
  for (int i = 0; i < 9; ++i) acc |= k.v[i];
  // acc == 0 exactly when neither acc nor -acc has its top bit set.
  return ((acc | (0 - acc)) >> 63) - 1;
}
// All ones when 1 <= k < q: a nonce drawn as 64 random bytes is kept. Constant time.
u64 is_nonzero_below_q_mask(const Scalar& k);
// out = k, or k + q when k is even: an odd scalar in [1, 2q) with the same
// multiple of a point of order q, for k in [1, q). Constant time.
void make_odd(const Scalar& k, Scalar& out);

// Digits d[0..count) of an odd k < 2^513, every one odd in [-(2^w - 1), 2^w - 1],
// with k = sum d[i] 2^(w i) and the top one positive, count = digits.size().
// Constant time.
void regular_digits(const Scalar& k, int w, std::span<int> digits);
// Digits needed by regular_digits for a scalar below 2^513.
constexpr int regular_digit_count(int w) { return (513 + w - 1) / w; }

// Width-w NAF of k >= 0, least significant first; variable time.
std::vector<int> wnaf_vartime(const BigInt& k, int w);

}  // namespace tolvern::scalar
