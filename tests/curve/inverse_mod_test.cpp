/*
 * Checks inverse_mod_vartime against the equation inverse * v = 1 modulo n. The representatives
 * are negative, larger than n, or near n. The moduli are the small value 1000003 and curve A's p
 * and q, and then a power of two for odd values. The result must be the single value in [0, n),
 * and any multiple of n must give 0.
 */
#include "curve/inverse_mod.hpp"

#include <gtest/gtest.h>

#include "curve/ec.hpp"
#include "curve/modulus.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

// Every residue class, given by any representative, gives the one inverse in
// [0, n); multiples of n give 0.
TEST(InverseMod, InvertsAnyRepresentativeModuloAPrime) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  for (const BigInt& n : {BigInt(1000003), curve.p, curve.q}) {
    // Reduced modulo n, -n - 2 is n - 2 and 3n + 7 is 7; pow2(600) + 5 is larger than each of the
    // three moduli.
    const BigInt values[] = {1, 2, n - 1, n + 1, -1, -n - 2, 3 * n + 7, pow2(600) + 5, n - pow2(100)};
    for (const BigInt& v : values) {
      const BigInt inverse = inverse_mod_vartime(v, n);
      EXPECT_GE(inverse, 0) << v;
      EXPECT_LT(inverse, n) << v;
      EXPECT_EQ(modulus(inverse * v, n), 1) << v << " mod " << n;
    }
    // Multiples of n, including 0 and negative ones, have no inverse, and the function must return
    // 0 for them.
    const BigInt multiples[] = {0, n, -n, 5 * n};
    for (const BigInt& multiple : multiples) EXPECT_EQ(inverse_mod_vartime(multiple, n), 0) << multiple;
  }
}

TEST(InverseMod, InvertsModuloAPowerOfTwo) {
  const BigInt n = pow2(62);
  // Every value is odd, so invertible modulo 2^62; pow2(512) - 569 is the field modulus, whose
  // inverse mod 2^62 the Signed62 constants test also checks.
  const BigInt odd[] = {1, 3, n - 1, pow2(512) - 569};
  for (const BigInt& v : odd) EXPECT_EQ(modulus(inverse_mod_vartime(v, n) * v, n), 1) << v;
}

}  // namespace
}  // namespace tolvern
