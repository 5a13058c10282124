#include "curve/jacobian.hpp"

#include <gtest/gtest.h>

#include "curve/curve_fixture.hpp"
#include "curve/field.hpp"

namespace tolvern {
namespace {

using testing::pow2;
using JacobianTest = testing::CurveFixture;

// (X, Y, Z) = (x z^2, y z^3, z) and (x zz, y zzz, zz, zzz) for several z: the
// constant-time conversions give back (x, y) with coordinates in [0, p).
TEST_F(JacobianTest, ConstantTimeAffineFormUndoesAnyScaling) {
  const Point P = point_of(99);
  const field::Fe x = field::from_bigint_vartime(P.x), y = field::from_bigint_vartime(P.y);
  const BigInt scales[] = {1, p - 1, 2, rng.get_z_range(p - 1) + 1, pow2(512) - 1};
  for (const BigInt& z : scales) {
    const field::Fe Z = field::from_bigint_vartime(z), ZZ = field::sqr(Z), ZZZ = field::mul(ZZ, Z);
    const field::Fe X = field::mul(x, ZZ), Y = field::mul(y, ZZZ);
    jacobian::Affine from_jacobian, from_xyzz;
    jacobian::to_affine_ct(jacobian::Jacobian{X, Y, Z}, from_jacobian);
    jacobian::to_affine_ct(jacobian::Xyzz{X, Y, ZZ, ZZZ}, from_xyzz);
    for (const jacobian::Affine& A : {from_jacobian, from_xyzz}) {
      EXPECT_EQ(field::to_bigint_vartime(A.x), P.x) << z.get_str(16);
      EXPECT_EQ(field::to_bigint_vartime(A.y), P.y) << z.get_str(16);
    }
  }
}

TEST_F(JacobianTest, ConstantTimeAffineFormOfInfinityIsTheOrigin) {
  const Point origin{0, 0};
  jacobian::Affine A;
  jacobian::to_affine_ct(jacobian::infinity(), A);
  EXPECT_EQ(jacobian::to_point_vartime(A), origin);
  const jacobian::Xyzz at_infinity{field::one(), field::one(), field::zero(), field::zero()};
  jacobian::to_affine_ct(at_infinity, A);
  EXPECT_EQ(jacobian::to_point_vartime(A), origin);
}

}  // namespace
}  // namespace tolvern
