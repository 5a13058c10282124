// Which inputs the Jacobian routines take, and that every other input keeps
// the result of the affine reference.
#include "curve/fast_path.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "curve/curve_fixture.hpp"

namespace tolvern {
namespace {

using testing::pow2;
using FastPathTest = testing::CurveFixture;

// Only points with both coordinates reduced below p that satisfy the curve equation pass, so g
// with x + p, y + p or y + 1 fails, as does (0, 0); scalars pass only in [1, 2^512).
TEST_F(FastPathTest, DispatchRecognisesOnlyValidPointsAndScalars) {
  EXPECT_TRUE(fast::is_valid_point_vartime(g));
  EXPECT_FALSE(fast::is_valid_point_vartime(Point{g.x + p, g.y}));
  EXPECT_FALSE(fast::is_valid_point_vartime(Point{g.x, g.y + p}));
  EXPECT_FALSE(fast::is_valid_point_vartime(Point{g.x, g.y + 1}));
  EXPECT_FALSE(fast::is_valid_point_vartime(Point{0, 0}));
  EXPECT_TRUE(fast::is_fast_scalar_vartime(1));
  EXPECT_TRUE(fast::is_fast_scalar_vartime(pow2(512) - 1));
  EXPECT_FALSE(fast::is_fast_scalar_vartime(0));
  EXPECT_FALSE(fast::is_fast_scalar_vartime(-1));
  EXPECT_FALSE(fast::is_fast_scalar_vartime(pow2(512)));
  EXPECT_TRUE(fast::is_builtin_curve_vartime(curve));
  // A copy that differs from the built-in set only in b must be rejected, so the curve check reads
  // the parameters themselves.
  EllipticCurve other = curve;
  other.b += 1;
  EXPECT_FALSE(fast::is_builtin_curve_vartime(other));
}

// Each case has a scalar of 0 or at least 2^512, or a point that is unreduced, off the curve or
// (0, 0), so multiply must match the vartime affine reference.
TEST_F(FastPathTest, InputsOutsideTheFastRangeKeepTheirReferenceResult) {
  const Point off_curve{1, 1};
  const Point unreduced{g.x + p, g.y};
  const Point origin{0, 0};
  const std::vector<std::pair<BigInt, Point>> cases = {
      {0, g},           {2 * q, g},        {2 * q + 1, g}, {pow2(512), g},  {pow2(512) + 5, g},
      {1, unreduced},   {2, unreduced},    {5, unreduced}, {1, off_curve},  {3, off_curve},
      {1, origin},      {7, origin},       {1, Point{g.x, g.y - p}},
  };
  for (const auto& [k, P] : cases) expect_multiply_reference(k, P);
  // Results the chain gives where k P alone would be a point.
  EXPECT_EQ(curve.multiply(2 * q + 1, g), std::nullopt);
  // With k = 1 the unreduced point comes back unchanged; its x is not reduced below p.
  EXPECT_EQ(curve.multiply(1, unreduced), unreduced);
}

// Each case has a zero or out-of-range scalar or an invalid key. multiply_add must then match the
// reference: both products by the vartime law, no point if either is absent, else add_point of the
// two.
TEST_F(FastPathTest, InvalidKeysAndScalarsTakeTheReferencePath) {
  const Point unreduced{g.x + p, g.y};
  const std::vector<std::tuple<BigInt, BigInt, Point>> cases = {
      {0, 5, g},          {5, 0, g},           {3, 1, unreduced}, {3, 2, unreduced},
      {3, 1, Point{0, 0}}, {3, 2, Point{0, 0}}, {3, 1, Point{1, 1}}, {2 * q + 1, 1, g},
      {1, pow2(512), g},
  };
  for (const auto& [z1, z2, vk] : cases) expect_multiply_add_reference(z1, z2, vk);
}

}  // namespace
}  // namespace tolvern
