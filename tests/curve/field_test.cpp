/*
 * Checks the limb field arithmetic modulo p = 2^512 - 569 against exact GMP integers. Each operand
 * is converted into limbs, put through an operation and read back, and the result is compared with
 * the exact result modulo p. The operands include unreduced limb values from p up to 2^512 - 1.
 * Default and portable squaring and multiplication must give identical limbs. Zero masks must
 * judge the reduced value, and chosen pairs push carries past the top limb.
 */
#include "curve/field.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "curve/modulus.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

// Since p = 2^512 - 569, 2^512 is congruent to 569, so anything carried out of the top limb is
// worth 569 times the carry.
const BigInt kP = pow2(512) - 569;

// Edge values as limbs may hold them: p and everything up to 2^512 - 1 are
// legal but unreduced representations. The square of 2^512 - 2^32 folds its
// high half back with a carry through every limb of the second chain.
std::vector<BigInt> operands() {
  // Sixteen edge values, then 40 random 512-bit ones below, give 56 operands and 56 * 56 pair
  // checks in the inner loop.
  std::vector<BigInt> values = {0, 1, 2, 568, 569, 570, kP - 1, kP, kP + 1, kP + 568,
                                pow2(512) - 1, pow2(511), pow2(256) - 1, pow2(64), pow2(448) - 1,
                                pow2(512) - pow2(32)};
  // A Mersenne Twister with the fixed seed 5 makes the random operands, and so any failure, repeat
  // from run to run.
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(5);
  for (int i = 0; i < 40; ++i) values.push_back(rng.get_z_bits(512));
  return values;
}

// Reads back the integer the limbs hold, which need not be below p, so most checks reduce it with
// % kP first.
BigInt value(const field::Fe& a) { return field::to_bigint_vartime(a); }

TEST(Field, ArithmeticAgreesWithExactIntegers) {
  const std::vector<BigInt> values = operands();
  for (const BigInt& x : values) {
    const field::Fe a = field::from_bigint_vartime(x);
    ASSERT_EQ(value(a), x);
    // canonical must land in [0, p): kP + 1 gives 1 and pow2(512) - 1 gives 568.
    EXPECT_EQ(value(field::canonical(a)), modulus(x, kP)) << x;
    EXPECT_EQ(value(field::sqr(a)) % kP, modulus(x * x, kP)) << x;
    // Exact equality, not just congruence: sqr, sqr_portable and a self-multiplication must leave
    // the same limbs.
    EXPECT_EQ(value(field::sqr(a)), value(field::sqr_portable(a))) << x;
    EXPECT_EQ(value(field::sqr(a)), value(field::mul_portable(a, a))) << x;
    for (int s : {1, 2, 3, 8}) EXPECT_EQ(value(field::shl(a, s)) % kP, modulus(x << s, kP)) << x;
    EXPECT_EQ(value(field::neg(a)) % kP, modulus(-x, kP)) << x;
    const BigInt inverse = value(field::invert_vartime(a));
    // For the two multiples of p among the operands, 0 and kP, the product is 0 whatever the
    // inverse holds, so only nonzero classes must give 1.
    EXPECT_EQ(modulus(inverse * x, kP), modulus(x, kP) == 0 ? 0 : 1) << x;
    for (const BigInt& y : values) {
      const field::Fe b = field::from_bigint_vartime(y);
      const BigInt sum = value(field::add(a, b));
      const BigInt difference = value(field::sub(a, b));
      const BigInt product = value(field::mul(a, b));
      // Results stay below 2^512, congruent to the exact result.
      ASSERT_LT(sum, pow2(512));
      ASSERT_EQ(sum % kP, modulus(x + y, kP)) << x << " + " << y;
      ASSERT_EQ(difference % kP, modulus(x - y, kP)) << x << " - " << y;
      ASSERT_EQ(product % kP, modulus(x * y, kP)) << x << " * " << y;
      // The portable multiply must reproduce mul's limbs exactly, not just its residue.
      ASSERT_EQ(value(field::mul_portable(a, b)), product) << x << " * " << y;
      // The mask must be nonzero exactly when x and y are congruent, e.g. x = kP and y = 0, whose
      // difference may still hold p in its limbs.
      ASSERT_EQ(field::is_zero_mask(field::sub(a, b)) != 0, modulus(x - y, kP) == 0) << x << " = " << y;
    }
  }
}

// Both representations of zero, 0 and p, must give the all-ones mask; kP + 1 is 1 modulo p and
// must give 0.
TEST(Field, ZeroTestsLookAtTheReducedValue) {
  for (const BigInt& x : std::vector<BigInt>{0, kP})
    EXPECT_EQ(field::is_zero_mask(field::from_bigint_vartime(x)), ~0ULL) << x;
  for (const BigInt& x : std::vector<BigInt>{1, kP - 1, kP + 1, pow2(512) - 1})
    EXPECT_EQ(field::is_zero_mask(field::from_bigint_vartime(x)), 0ULL) << x;
  // p - p computed from unreduced operands, and p + 0.
  EXPECT_NE(field::is_zero_mask(field::sub(field::from_bigint_vartime(kP), field::zero())), 0ULL);
  // (kP + 5) - 5 leaves the unreduced value kP, which must still count as zero.
  EXPECT_NE(field::is_zero_mask(field::sub(field::from_bigint_vartime(kP + 5), field::from_bigint_vartime(5))), 0ULL);
}

// For example, (2^512 - 1) + 1 = 2^512 and kP + 569 = 2^512 overflow by exactly one; both are
// congruent to 569.
TEST(Field, CarriesOutOfTheTopLimbFoldBack) {
  // Sums and products that leave 2^512 by the smallest and the largest margins.
  const std::vector<std::pair<BigInt, BigInt>> pairs = {
      {pow2(512) - 1, pow2(512) - 1}, {pow2(512) - 1, 1}, {kP, 569}, {pow2(512) - 570, 570},
      {pow2(511), pow2(511)}, {0, pow2(512) - 1}};
  for (const auto& [x, y] : pairs) {
    const field::Fe a = field::from_bigint_vartime(x), b = field::from_bigint_vartime(y);
    EXPECT_EQ(value(field::add(a, b)) % kP, modulus(x + y, kP));
    // The reversed subtraction makes negative exact differences, e.g. 0 - (2^512 - 1), which must
    // wrap to the right class.
    EXPECT_EQ(value(field::sub(b, a)) % kP, modulus(y - x, kP));
    EXPECT_EQ(value(field::mul(a, b)) % kP, modulus(x * y, kP));
  }
}

}  // namespace
}  // namespace tolvern
