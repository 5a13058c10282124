#pragma once
// Arithmetic modulo q for secret scalars: no branch and no memory index
// depends on a value.
#include "curve/scalar.hpp"

namespace tolvern::scalar {

namespace montgomery {

__extension__ using u128 = unsigned __int128;

// -q^-1 mod 2^64, by Newton's iteration: each step doubles the correct low bits.
constexpr u64 minus_q_inverse() {
  u64 inverse = 1;  // right mod 2 for odd q
  for (int i = 0; i < 6; ++i) inverse *= 2 - kQ.v[0] * inverse;
  return 0 - inverse;
}
inline constexpr u64 kMinusQInverse = minus_q_inverse();

// 2^1024 mod q, by doubling 1 that often: the factor that brings a product
// out of Montgomery form.
constexpr Scalar two_to_1024_mod_q() {
  Scalar r{};
  r.v[0] = 1;
  for (int step = 0; step < 1024; ++step) {
    Scalar doubled{}, less_q{};
    for (int i = 0; i < 9; ++i) doubled.v[i] = (r.v[i] << 1) | (i > 0 ? r.v[i - 1] >> 63 : 0);
    u64 borrow = 0;
    for (int i = 0; i < 9; ++i) {
      const u128 d = static_cast<u128>(doubled.v[i]) - kQ.v[i] - borrow;
      less_q.v[i] = static_cast<u64>(d);
      borrow = static_cast<u64>(d >> 64) & 1;
    }
    r = borrow ? doubled : less_q;
  }
  return r;
}
inline constexpr Scalar kTwoTo1024ModQ = two_to_1024_mod_q();

}  // namespace montgomery

// out = a * b mod q, for a, b < 2^512; out may be a or b.
void mul_mod_q(const Scalar& a, const Scalar& b, Scalar& out);
// out = a + b mod q, for a, b < q; out may be a or b.
void add_mod_q(const Scalar& a, const Scalar& b, Scalar& out);

}  // namespace tolvern::scalar
