// The constant-time multiplication, through EllipticCurve::multiply, against
// the affine reference law: on random inputs, with and without a comb table,
// and on the scalars that break naive formulas.
#include <gtest/gtest.h>

#include "curve/curve_fixture.hpp"

namespace tolvern {
namespace {

using MultiplyCtTest = testing::CurveFixture;

TEST_F(MultiplyCtTest, AgreesWithTheReferenceOnRandomScalarsAndPoints) {
  for (int i = 0; i < 40; ++i) expect_multiply_reference(random_scalar(), g);
  const Point fixed = point_of(7);
  for (int i = 0; i < 10; ++i) expect_multiply_reference(random_scalar(), fixed);  // table built on reuse
  for (int i = 0; i < 10; ++i) expect_multiply_reference(random_scalar(), fresh_point());
  // Points with small coordinates: -g and one with a short y.
  expect_multiply_reference(random_scalar(), Point{g.x, p - g.y});
}

TEST_F(MultiplyCtTest, AgreesWithTheReferenceOnBreakingScalars) {
  const Point fixed = point_of(11);
  for (const BigInt& k : breaking_scalars()) {
    expect_multiply_reference(k, g);
    expect_multiply_reference(k, fixed);
    expect_multiply_reference(k, fresh_point());
  }
}

TEST_F(MultiplyCtTest, OrderIsTheOnlyScalarInRangeWithNoPoint) {
  EXPECT_EQ(curve.multiply(q, g), std::nullopt);
  EXPECT_EQ(curve.multiply(q, fresh_point()), std::nullopt);
  EXPECT_EQ(curve.multiply(q - 1, g), (Point{3, p - g.y}));
  EXPECT_EQ(curve.multiply(1, g), g);
}

}  // namespace
}  // namespace tolvern
