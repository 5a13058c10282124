#include "curve/scalar_mod_q.hpp"

#include "common/secret.hpp"

namespace tolvern::scalar {

namespace {

using montgomery::u128;

// lo + 2^64 hi = a b + c + d: never overflows.
inline u64 multiply_add(u64 a, u64 b, u64 c, u64 d, u64& hi) {
  const u128 p = static_cast<u128>(a) * b;
  u64 lo = static_cast<u64>(p);
  hi = static_cast<u64>(p >> 64);
  lo += c;
  hi += lo < c;
  lo += d;
  hi += lo < d;
  return lo;
}

// out = a * b / 2^512 mod q, for a < q and b < 2^512 (or the other way round):
// the sum stays below 2q, so one subtraction of q brings it into [0, q). out
// is written only at the end, so it may be a or b.
void montgomery_multiply(const Scalar& a, const Scalar& b, Scalar& out) {
  Scalar t{};  // below 2q between the rounds
  for (int i = 0; i < 8; ++i) {
    u64 carry = 0;
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) t.v[j] = multiply_add(a.v[j], b.v[i], t.v[j], carry, carry);
    const u64 top = t.v[8] + carry;
    const u64 top_carry = top < carry;

    // Adding m q clears the low limb, which the shift by one limb drops.
    const u64 m = t.v[0] * montgomery::kMinusQInverse;
    multiply_add(m, kQ.v[0], t.v[0], 0, carry);
#pragma GCC unroll 7
    for (int j = 1; j < 8; ++j) t.v[j - 1] = multiply_add(m, kQ.v[j], t.v[j], carry, carry);
    t.v[7] = top + carry;
    t.v[8] = top_carry + (t.v[7] < carry);
  }
  reduce_once(t, out);
  secure_wipe(&t, sizeof t);
}

}  // namespace

void mul_mod_q(const Scalar& a, const Scalar& b, Scalar& out) {
  // a 2^512 mod q first: below q, so the second product may take any b < 2^512.
  Scalar a_montgomery;
  montgomery_multiply(a, montgomery::kTwoTo1024ModQ, a_montgomery);
  montgomery_multiply(a_montgomery, b, out);
  secure_wipe(&a_montgomery, sizeof a_montgomery);
}

void add_mod_q(const Scalar& a, const Scalar& b, Scalar& out) {
  Scalar sum;
  u64 carry = 0;
  for (int i = 0; i < 9; ++i) {
    const u128 s = static_cast<u128>(a.v[i]) + b.v[i] + carry;
    sum.v[i] = static_cast<u64>(s);
    carry = static_cast<u64>(s >> 64);
  }
  reduce_once(sum, out);
  secure_wipe(&sum, sizeof sum);
}

}  // namespace tolvern::scalar
