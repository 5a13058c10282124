// Products and sums modulo q against GMP, and the constants behind them.
#include "curve/scalar_mod_q.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "curve/ec.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

// A function-local static holds a reference to curve A's order and is set up on the first call.
const BigInt& q() {
  static const BigInt& order = EllipticCurve::make_curve_a().q;
  return order;
}

TEST(ScalarModQ, ConstantsAgainstGmp) {
  EXPECT_EQ(scalar::to_bigint_vartime(scalar::kQ), q());
  const BigInt low = q() % pow2(64);
  // kMinusQInverse must satisfy (q mod 2^64) * kMinusQInverse = -1 modulo 2^64, written here as
  // 2^64 - 1.
  EXPECT_EQ((low * BigInt(std::to_string(scalar::montgomery::kMinusQInverse))) % pow2(64), pow2(64) - 1);
  // The constant must be 2^1024 mod q, the square of 2^512 taken modulo q.
  EXPECT_EQ(scalar::to_bigint_vartime(scalar::montgomery::kTwoTo1024ModQ), pow2(1024) % q());
}

std::vector<BigInt> operands_below_q() {
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(77);
  // (q - 1) / 2 + (q + 1) / 2 = q, so that pair must wrap to 0 in the sum test; q - 1 and q - 2
  // test the top of the range.
  std::vector<BigInt> values = {0, 1, 2, q() - 1, q() - 2, (q() - 1) / 2, (q() + 1) / 2, pow2(511), pow2(256) - 1};
  for (int i = 0; i < 12; ++i) values.push_back(rng.get_z_range(q()));
  return values;
}

scalar::Scalar product(const BigInt& a, const BigInt& b) {
  scalar::Scalar out;
  scalar::mul_mod_q(scalar::from_bigint_vartime(a), scalar::from_bigint_vartime(b), out);
  return out;
}

scalar::Scalar sum(const BigInt& a, const BigInt& b) {
  scalar::Scalar out;
  scalar::add_mod_q(scalar::from_bigint_vartime(a), scalar::from_bigint_vartime(b), out);
  return out;
}

TEST(ScalarModQ, ProductsAgainstGmp) {
  std::vector<BigInt> values = operands_below_q();
  // Operands up to 2^512 - 1 are allowed as well.
  values.push_back(q());
  values.push_back(pow2(512) - 1);
  for (const BigInt& a : values)
    for (const BigInt& b : values)
      EXPECT_EQ(scalar::to_bigint_vartime(product(a, b)), a * b % q()) << a.get_str(16) << " * " << b.get_str(16);
}

TEST(ScalarModQ, SumsAgainstGmp) {
  const std::vector<BigInt> values = operands_below_q();
  for (const BigInt& a : values)
    for (const BigInt& b : values)
      EXPECT_EQ(scalar::to_bigint_vartime(sum(a, b)), (a + b) % q()) << a.get_str(16) << " + " << b.get_str(16);
}

// The output may be either operand: the result is written only when complete.
TEST(ScalarModQ, ResultsInPlaceOfAnOperand) {
  const std::vector<BigInt> values = operands_below_q();
  for (const BigInt& a : values) {
    // b is the middle operand, reused as the fixed second factor in every round.
    const BigInt b = values[values.size() / 2];
    scalar::Scalar x = scalar::from_bigint_vartime(a), y = scalar::from_bigint_vartime(b);
    // The output is the first operand, so mul_mod_q must finish reading x before it writes x.
    scalar::mul_mod_q(x, y, x);
    EXPECT_EQ(scalar::to_bigint_vartime(x), a * b % q());
    // The output is the second operand, and the first is a temporary.
    scalar::mul_mod_q(scalar::from_bigint_vartime(b), y, y);
    EXPECT_EQ(scalar::to_bigint_vartime(y), b * b % q());
    x = scalar::from_bigint_vartime(a);
    y = scalar::from_bigint_vartime(b);
    // The sum is written into its second operand y.
    scalar::add_mod_q(x, y, y);
    EXPECT_EQ(scalar::to_bigint_vartime(y), (a + b) % q());
  }
}

TEST(ScalarModQ, SigningEquation) {
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(2103);
  for (int i = 0; i < 50; ++i) {
    const BigInt r = rng.get_z_range(q()), d = rng.get_z_range(q()), k = rng.get_z_range(q()),
                 e = rng.get_z_range(q());
    scalar::Scalar s;
    // The two products are composed into r * d + k * e mod q, with all four values below q.
    scalar::add_mod_q(product(r, d), product(k, e), s);
    EXPECT_EQ(scalar::to_bigint_vartime(s), (r * d + k * e) % q());
  }
}

}  // namespace
}  // namespace tolvern
