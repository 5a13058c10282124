/*
 * Checks that modulus(a, n) always returns a value in [0, n), unlike GMP's %, which keeps the sign
 * of a. For example -2n - 7 gives n - 7.
 */
#include "curve/modulus.hpp"

#include <gtest/gtest.h>

#include "curve/ec.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

TEST(Modulus, ReducesIntoZeroToN) {
  const BigInt n = 1000003;
  struct Case { BigInt a; BigInt expected; };
  const Case cases[] = {
      {-1, n - 1}, {0, 0}, {n, 0}, {-n, 0}, {2 * n + 5, 5}, {12345, 12345},
      {-2 * n - 7, n - 7}, {pow2(300) + 1, (pow2(300) + 1) % n},
  };
  for (const Case& c : cases) EXPECT_EQ(modulus(c.a, n), c.expected) << c.a.get_str();
}

TEST(Modulus, LargestSixtyFourByteValueModQ) {
  const BigInt& q = EllipticCurve::make_curve_a().q;
  const BigInt top = pow2(512) - 1;
  // The expected value top - q is right only when q <= 2^512 - 1 < 2q, so a single subtraction of
  // q reduces top.
  EXPECT_EQ(modulus(top, q), top - q);
}

}  // namespace
}  // namespace tolvern
