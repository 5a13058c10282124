// The regular odd-digit recoding against its definition, for the widths the
// multiplication routines use.
#include "curve/scalar.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "curve/ec.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

scalar::Scalar wide_scalar(const BigInt& k) {  // below 2^576
  scalar::Scalar s{};
  mpz_export(s.v, nullptr, -1, sizeof s.v[0], 0, 0, k.get_mpz_t());
  return s;
}

TEST(RegularDigits, OddDigitsInRangeSummingToTheScalar) {
  const BigInt& q = EllipticCurve::make_curve_a().q;
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(513);
  // Odd scalars below 2^513: the ends, carries through every limb, and random ones.
  std::vector<BigInt> ks = {1, 3, q, 2 * q - 1, pow2(513) - 1, pow2(512) + 1, pow2(512) - 1, pow2(64) + 1,
                            pow2(64) - 1};
  for (int i = 0; i < 50; ++i) ks.push_back(rng.get_z_bits(513) | 1);
  for (int w : {5, 6, 7}) {
    const int count = scalar::regular_digit_count(w);
    for (const BigInt& k : ks) {
      std::vector<int> d(static_cast<std::size_t>(count));
      scalar::regular_digits(wide_scalar(k), w, d);
      BigInt sum = 0;
      for (int i = count - 1; i >= 0; --i) {
        const int digit = d[static_cast<std::size_t>(i)];
        EXPECT_TRUE(digit % 2 != 0 && digit < (1 << w) && digit > -(1 << w)) << "w = " << w << ", digit " << digit;
        sum = sum * pow2(static_cast<unsigned long>(w)) + digit;
      }
      EXPECT_GT(d.back(), 0);
      EXPECT_EQ(sum, k) << "w = " << w;
    }
  }
}

}  // namespace
}  // namespace tolvern
