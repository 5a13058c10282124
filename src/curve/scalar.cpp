#include "curve/scalar.hpp"

#include <gmp.h>
#include <string.h>

#include "curve/limbs.hpp"

namespace tolvern::scalar {

namespace {

__extension__ using u128 = unsigned __int128;

// q, least significant limb first.
constexpr u64 kQ[9] = {0xcacdb1411f10b275, 0x9b4b38abfad2b85d, 0x6ff22b8d4e056060,
                       0x27e69532f48d8911, 0xffffffffffffffff, 0xffffffffffffffff,
                       0xffffffffffffffff, 0xffffffffffffffff, 0};

}  // namespace

Scalar from_bigint(const BigInt& k) {
  Scalar r{};
  limbs::from_bigint(k, r.v, 8);
  return r;
}

BigInt to_bigint(const Scalar& k) { return limbs::to_bigint(k.v, 9); }

Scalar reduce_once(const Scalar& k) {
  Scalar t;
  u64 borrow = 0;
  for (int i = 0; i < 9; ++i) {
    u128 d = static_cast<u128>(k.v[i]) - kQ[i] - borrow;
    t.v[i] = static_cast<u64>(d);
    borrow = static_cast<u64>(d >> 64) & 1;
  }
  const u64 keep = 0 - borrow;  // k < q: keep k
  Scalar r;
  for (int i = 0; i < 9; ++i) r.v[i] = (k.v[i] & keep) | (t.v[i] & ~keep);
  return r;
}

u64 is_zero_mask(const Scalar& k) {
  u64 acc = 0;
  for (int i = 0; i < 9; ++i) acc |= k.v[i];
  return ((acc | (0 - acc)) >> 63) - 1;
}

Scalar make_odd(const Scalar& k) {
  const u64 even = (k.v[0] & 1) - 1;
  Scalar r;
  u64 c = 0;
  for (int i = 0; i < 9; ++i) {
    u128 s = static_cast<u128>(k.v[i]) + (kQ[i] & even) + c;
    r.v[i] = static_cast<u64>(s);
    c = static_cast<u64>(s >> 64);
  }
  return r;
}

std::vector<int> regular_digits(Scalar k, int w, int count) {
  // Digit by digit, d = (k mod 2^(w+1)) - 2^w leaves the next k = (k - d) / 2^w
  // = (k >> w) | 1: every partial k is the bits of k from position w i up, its
  // lowest bit set. So each digit reads w + 1 bits at a public position.
  std::vector<int> digits(static_cast<std::size_t>(count));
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
  explicit_bzero(&k, sizeof k);
  return digits;
}

std::vector<int> wnaf(const BigInt& k, int w) {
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
