#include "curve/scalar.hpp"

#include <gmp.h>

#include "common/opaque.hpp"
#include "common/secret.hpp"
#include "curve/limbs.hpp"

namespace tolvern::scalar {

namespace {

__extension__ using u128 = unsigned __int128;

// The borrow out of k - q: 1 exactly when k < q.
u64 borrow_below_q(const Scalar& k, Scalar& difference) {
  u64 borrow = 0;
  for (int i = 0; i < 9; ++i) {
    u128 d = static_cast<u128>(k.v[i]) - kQ.v[i] - borrow;
    difference.v[i] = static_cast<u64>(d);
    borrow = static_cast<u64>(d >> 64) & 1;
  }
  return borrow;
}

}  // namespace

Scalar from_bigint_vartime(const BigInt& k) {
  Scalar r{};
  limbs::from_bigint_vartime(k, r.v, 8);
  return r;
}

BigInt to_bigint_vartime(const Scalar& k) { return limbs::to_bigint_vartime(k.v, 9); }

void reduce_once(const Scalar& k, Scalar& out) {
  Scalar t;
  // k < q: keep k. Behind the barrier: as out may be k, clang reloaded k's
  // limbs only for keep set, a branch on the secret.
  const u64 keep = opaque(0 - borrow_below_q(k, t));
  for (int i = 0; i < 9; ++i) out.v[i] = (k.v[i] & keep) | (t.v[i] & ~keep);
  secure_wipe(&t, sizeof t);
}

u64 is_nonzero_below_q_mask(const Scalar& k) {
  Scalar t;
  const u64 below = 0 - borrow_below_q(k, t);
  secure_wipe(&t, sizeof t);
  return below & ~is_zero_mask(k);
}

void make_odd(const Scalar& k, Scalar& out) {
  const u64 even = (k.v[0] & 1) - 1;
  u64 c = 0;
  for (int i = 0; i < 9; ++i) {
    u128 s = static_cast<u128>(k.v[i]) + (kQ.v[i] & even) + c;
    out.v[i] = static_cast<u64>(s);
    c = static_cast<u64>(s >> 64);
  }
}

void regular_digits(const Scalar& k, int w, std::span<int> digits) {
  // Digit by digit, d = (k mod 2^(w+1)) - 2^w leaves the next k = (k - d) / 2^w
  // = (k >> w) | 1: every partial k is the bits of k from position w i up, its
  // lowest bit set. So each digit reads w + 1 bits at a public position.
  const int count = static_cast<int>(digits.size());
  const u64 window = (u64{1} << (w + 1)) - 1;
  const int half = 1 << w;
  for (int i = 0; i < count; ++i) {
    const int bit = w * i;
    const int limb = bit / 64, offset = bit % 64;
    u64 bits = k.v[limb] >> offset;
    if (offset != 0 && limb + 1 < 9) bits |= k.v[limb + 1] << (64 - offset);
    bits |= 1;
    // The top digit takes all the bits left, positive.
    digits[static_cast<std::size_t>(i)] =
        i + 1 < count ? static_cast<int>(bits & window) - half : static_cast<int>(bits);
  }
}

std::vector<int> wnaf_vartime(const BigInt& k, int w) {
  std::vector<int> digits;
  BigInt rest = k;
  const long full = 1L << w;
  const long half = 1L << (w - 1);
  while (rest > 0) {
    long d = 0;
    if (mpz_odd_p(rest.get_mpz_t())) {
      d = static_cast<long>(mpz_fdiv_ui(rest.get_mpz_t(), static_cast<unsigned long>(full)));
      if (d >= half) d -= full;
      rest -= d;
    }
    digits.push_back(static_cast<int>(d));
    rest >>= 1;
  }
  return digits;
}

}  // namespace tolvern::scalar
