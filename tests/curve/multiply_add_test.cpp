// Verification's interleaved multiplication, through EllipticCurve::multiply_add_vartime,
// against the affine reference law.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "curve/curve_fixture.hpp"

namespace tolvern {
namespace {

using testing::pow2;
using MultiplyAddTest = testing::CurveFixture;

// Fifteen runs use scalars from random_scalar with fresh points, and five use scalars below q with
// the generator as the second point.
TEST_F(MultiplyAddTest, AgreesWithTheReferenceOnRandomInputs) {
  for (int i = 0; i < 15; ++i) expect_multiply_add_reference(random_scalar(), random_scalar(), fresh_point());
  for (int i = 0; i < 5; ++i) expect_multiply_add_reference(rng.get_z_range(q), rng.get_z_range(q), g);
}

TEST_F(MultiplyAddTest, AdversarialKeysMeetDoublingsAndInfinity) {
  // -g keeps g's x and takes p - g.y as y.
  const Point minus_g{g.x, p - g.y};
  const Point two_g = point_of(2);
  // u is in [1, q - 2], so both u and q - u are nonzero and below q.
  const BigInt u = rng.get_z_range(q - 2) + 1;
  // Each tuple is (z1, z2, vk). As the inline notes mark, some make the two products equal, so the
  // sum needs a doubling, and some make them cancel, so no point results.
  const std::vector<std::tuple<BigInt, BigInt, Point>> cases = {
      {u, u, g},                              // c1 = c2: a doubling
      {u, u, minus_g},                        // c1 = -c2: no point
      {u, q - u, g},                          // no point
      {modulus(2 * u, q), u, two_g},          // doubling
      {q - modulus(2 * u, q), u, two_g},      // no point
      {1, q - 1, g},                          {2, 1, g},
      {1, 1, minus_g},                        {q - 1, 1, g},
      {q, u, g},                              {u, q, g},  // one product absent
      {u + q, u, g},                          {pow2(512) - 1, pow2(512) - 1, g},
  };
  for (const auto& [z1, z2, vk] : cases) expect_multiply_add_reference(z1, z2, vk);
  // u * g + u * (-g) cancels to infinity, which must come back as an empty optional.
  EXPECT_EQ(curve.multiply_add_vartime(u, u, minus_g), std::nullopt);
  // With vk = g the two products coincide, so the sum must equal the reference 2u * g.
  EXPECT_EQ(curve.multiply_add_vartime(u, u, g), curve.reference_multiply_vartime(2 * u, g));
}

}  // namespace
}  // namespace tolvern
