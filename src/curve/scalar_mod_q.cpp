#include "curve/scalar_mod_q.hpp"

#include "common/secret.hpp"

namespace tolvern::scalar {

namespace {

using montgomery::u128;

// a * b / 2^512 mod q, for a < q and b < 2^512 (or the other way round): the
// sum stays below 2q, so one subtraction of q brings it into [0, q).
Scalar montgomery_multiply(const Scalar& a, const Scalar& b) {
  u64 t[10] = {};
  for (int i = 0; i < 8; ++i) {
    u64 carry = 0;
    for (int j = 0; j < 8; ++j) {
      const u128 s = static_cast<u128>(a.v[j]) * b.v[i] + t[j] + carry;
      t[j] = static_cast<u64>(s);
      carry = static_cast<u64>(s >> 64);
    }
    u128 s = static_cast<u128>(t[8]) + carry;
    t[8] = static_cast<u64>(s);
    t[9] = static_cast<u64>(s >> 64);

    // Adding m q clears the low limb, which the shift by one limb drops.
    const u64 m = t[0] * montgomery::kMinusQInverse;
    carry = static_cast<u64>((static_cast<u128>(m) * kQ.v[0] + t[0]) >> 64);
    for (int j = 1; j < 8; ++j) {
      s = static_cast<u128>(m) * kQ.v[j] + t[j] + carry;
      t[j - 1] = static_cast<u64>(s);
      carry = static_cast<u64>(s >> 64);
    }
    s = static_cast<u128>(t[8]) + carry;
    t[7] = static_cast<u64>(s);
    t[8] = t[9] + static_cast<u64>(s >> 64);
  }
  Scalar r;
  for (int i = 0; i < 9; ++i) r.v[i] = t[i];
  secure_wipe(t, sizeof t);
  const Scalar reduced = reduce_once(r);
  secure_wipe(&r, sizeof r);
  return reduced;
}

}  // namespace

Scalar mul_mod_q(const Scalar& a, const Scalar& b) {
  // a 2^512 mod q first: below q, so the second product may take any b < 2^512.
  Scalar a_montgomery = montgomery_multiply(a, montgomery::kTwoTo1024ModQ);
  const Scalar product = montgomery_multiply(a_montgomery, b);
  secure_wipe(&a_montgomery, sizeof a_montgomery);
  return product;
}

Scalar add_mod_q(const Scalar& a, const Scalar& b) {
  Scalar sum;
  u64 carry = 0;
  for (int i = 0; i < 9; ++i) {
    const u128 s = static_cast<u128>(a.v[i]) + b.v[i] + carry;
    sum.v[i] = static_cast<u64>(s);
    carry = static_cast<u64>(s >> 64);
  }
  const Scalar reduced = reduce_once(sum);
  secure_wipe(&sum, sizeof sum);
  return reduced;
}

}  // namespace tolvern::scalar
