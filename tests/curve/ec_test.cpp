#include "curve/ec.hpp"

#include <gtest/gtest.h>


#include "curve/curve_fixture.hpp"
#include "curve/inverse_mod.hpp"
#include "curve/modulus.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

class CurveTest : public testing::CurveFixture {
 protected:
  // An independent group law: right-to-left double-and-add, inverses by the
  // extended gcd, the point at infinity as nullopt.
  std::optional<Point> independent_add(const std::optional<Point>& P, const std::optional<Point>& Q) const {
    if (!P) return Q;
    if (!Q) return P;
    BigInt lambda;
    if (P->x == Q->x) {
      if (modulus(P->y + Q->y, p) == 0) return std::nullopt;
      lambda = modulus((3 * P->x * P->x + curve.a) * inverse_mod_vartime(2 * P->y, p), p);
    } else {
      lambda = modulus((Q->y - P->y) * inverse_mod_vartime(Q->x - P->x, p), p);
    }
    const BigInt x = modulus(lambda * lambda - P->x - Q->x, p);
    return Point{x, modulus(lambda * (P->x - x) - P->y, p)};
  }

  std::optional<Point> independent_multiply(BigInt k, Point P) const {
    std::optional<Point> result;
    std::optional<Point> addend = P;
    while (k > 0) {
      if (mpz_odd_p(k.get_mpz_t())) result = independent_add(result, addend);
      addend = independent_add(addend, addend);
      k >>= 1;
    }
    return result;
  }
};

TEST_F(CurveTest, ParametersAreTheBuiltInSet) {
  EXPECT_EQ(p, pow2(512) - 569);
  EXPECT_EQ(curve.a, p - 3);
  EXPECT_LT(q, p);
  EXPECT_EQ(g.x, 3);
  EXPECT_TRUE(on_curve(g));
  EXPECT_NE(mpz_probab_prime_p(p.get_mpz_t(), 30), 0);
  EXPECT_NE(mpz_probab_prime_p(q.get_mpz_t(), 30), 0);
}

TEST_F(CurveTest, OneCurveServesTheWholeProcess) {
  EXPECT_EQ(&EllipticCurve::make_curve_a(), &curve);
}

// The group law tells points apart as exact integers: a point and the same
// residues written with y + p are not equal, so adding them takes the
// same-x case (no point) instead of the doubling.
TEST_F(CurveTest, PointsDifferAsExactIntegers) {
  EXPECT_TRUE(curve.add_point(g, g));
  EXPECT_FALSE(curve.add_point(g, (Point{g.x, g.y + p})));
  EXPECT_FALSE(curve.add_point((Point{g.x, g.y + p}), g));
  const Point copy = g;
  EXPECT_EQ(curve.add_point(copy, g), curve.double_point(g));
}

TEST_F(CurveTest, AddPointCasesInOrder) {
  const Point origin{0, 0};
  const Point off_curve{7 + p, 11};
  // Case 1 and 2: (0, 0) is passed over, whatever the other point holds.
  EXPECT_EQ(curve.add_point(origin, off_curve), off_curve);
  EXPECT_EQ(curve.add_point(origin, origin), origin);
  EXPECT_EQ(curve.add_point(g, origin), g);
  EXPECT_EQ(curve.add_point((Point{0, 5}), origin), (Point{0, 5}));
  // Case 3: equal points double.
  const std::optional<Point> twice = curve.add_point(g, g);
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice, curve.double_point(g));
  EXPECT_TRUE(on_curve(*twice));
  EXPECT_LT(twice->x, p);
  EXPECT_LT(twice->y, p);
  // Case 4: same x, different point.
  EXPECT_FALSE(curve.add_point(g, (Point{3, p - g.y})));
  EXPECT_FALSE(curve.add_point(g, (Point{3, 1})));
  // Case 5 with an unreduced x: the inverse of p is 0, so the sum is not 2g.
  EXPECT_EQ(curve.add_point(g, (Point{3 + p, g.y})), (Point{p - 6, p - g.y}));
}

TEST_F(CurveTest, DoublingAPointWithZeroYIsAbsent) {
  EXPECT_FALSE(curve.double_point((Point{0, 0})));
  EXPECT_FALSE(curve.double_point((Point{12345, 0})));
}

TEST_F(CurveTest, MultiplyFollowsTheChain) {
  const std::optional<Point> two_g = curve.double_point(g);
  ASSERT_TRUE(two_g);
  struct Case { const char* name; BigInt k; std::optional<Point> expected; };
  const Case cases[] = {
      {"0", 0, std::nullopt},
      {"1", 1, g},
      {"2", 2, two_g},
      {"3", 3, curve.add_point(*two_g, g)},
      {"q-1", q - 1, Point{3, p - g.y}},
      {"q", q, std::nullopt},
      {"q+1", q + 1, g},
      {"q+2", q + 2, two_g},
      {"2q", 2 * q, std::nullopt},
      // 2q + 1 >= 2^512: the chain meets q*g on the way, although (2q+1)g = g.
      {"2q+1", 2 * q + 1, std::nullopt},
      {"2^512-1", pow2(512) - 1, independent_multiply(pow2(512) - 1 - q, g)},
  };
  for (const Case& c : cases) EXPECT_EQ(curve.multiply(c.k, g), c.expected) << "k = " << c.name;
}

TEST_F(CurveTest, MultiplyKeepsOddInputsAsTheyCome) {
  const Point origin{0, 0};
  const Point unreduced{3 + p, g.y};
  EXPECT_EQ(curve.multiply(1, origin), origin);
  EXPECT_EQ(curve.multiply(1, unreduced), unreduced);
  EXPECT_FALSE(curve.multiply(0, unreduced));
  for (int k : {2, 3, 5, 1000}) EXPECT_FALSE(curve.multiply(k, origin)) << k;
}

TEST_F(CurveTest, MultiplyAgreesWithAnIndependentMethod) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(20261212);
  for (int i = 0; i < 24; ++i) {
    const BigInt k = random.get_z_range(q - 2) + 2;
    const std::optional<Point> expected = independent_multiply(k, g);
    const std::optional<Point> got = curve.multiply(k, g);
    ASSERT_TRUE(got) << k.get_str(16);
    EXPECT_EQ(got, expected) << k.get_str(16);
    EXPECT_TRUE(on_curve(*got));
  }
}

}  // namespace
}  // namespace tolvern
