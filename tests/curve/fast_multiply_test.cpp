// The Jacobian routines behind multiply and multiply_add against the affine
// reference law, on random inputs and on the inputs that break naive formulas.
#include <gtest/gtest.h>

#include <vector>

#include "curve/ec.hpp"
#include "curve/fast_path.hpp"
#include "curve/multiply_add.hpp"
#include "curve/multiply_ct.hpp"
#include "curve/modulus.hpp"
#include "curve/scalar.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

class FastMultiplyTest : public ::testing::Test {
 protected:
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const BigInt& p = curve.p;
  const BigInt& q = curve.q;
  const Point& g = curve.g;
  gmp_randclass rng{gmp_randinit_mt};

  void SetUp() override { rng.seed(1005); }

  BigInt random_scalar() { return rng.get_z_range(pow2(512) - 1) + 1; }
  Point point_of(const BigInt& k) const { return *curve.reference_multiply(k, g); }
  // A point never multiplied before, so that the routine without a table runs.
  Point fresh_point() { return point_of(rng.get_z_range(q - 1) + 1); }

  void expect_reference(const BigInt& k, const Point& P) const {
    EXPECT_EQ(curve.multiply(k, P), curve.reference_multiply(k, P)) << "k = " << k.get_str(16);
  }

  // Scalars whose odd-digit recoding makes the last addition a doubling or
  // meet the point at infinity, and the ends of the range.
  std::vector<BigInt> breaking_scalars() const {
    std::vector<BigInt> ks = {1, 2, 3, q - 1, q + 1, q + 2, q - 10, pow2(512) - 1, pow2(512) - q,
                              pow2(511), q - pow2(256)};
    for (int j = 1; j < 32; ++j) {
      ks.push_back(2 * j);
      ks.push_back(q - 2 * j);
    }
    // 2^513 - 2^(w(t-1)+1) - q and its partner one q below, for the widths in use.
    for (int w : {4, 5}) {
      const int t = scalar::regular_digit_count(w);
      const BigInt k = pow2(513) - pow2(static_cast<unsigned long>(w * (t - 1) + 1)) - q;
      for (const BigInt& candidate : {BigInt(k), BigInt(k - q), BigInt(-k), BigInt(q - k)})
        if (candidate >= 1 && candidate < pow2(512)) ks.push_back(candidate);
    }
    return ks;
  }
};

TEST_F(FastMultiplyTest, AgreesWithTheReferenceOnRandomScalarsAndPoints) {
  for (int i = 0; i < 40; ++i) expect_reference(random_scalar(), g);
  const Point fixed = point_of(7);
  for (int i = 0; i < 10; ++i) expect_reference(random_scalar(), fixed);  // table built on reuse
  for (int i = 0; i < 10; ++i) expect_reference(random_scalar(), fresh_point());
  // Points with small coordinates: -g and one with a short y.
  expect_reference(random_scalar(), Point{g.x, p - g.y});
}

TEST_F(FastMultiplyTest, AgreesWithTheReferenceOnBreakingScalars) {
  const Point fixed = point_of(11);
  for (const BigInt& k : breaking_scalars()) {
    expect_reference(k, g);
    expect_reference(k, fixed);
    expect_reference(k, fresh_point());
  }
}

// The comb for g runs the rows 73..37 and 36..0 of the width-7 recoding as two
// chains that meet in one addition; these scalars make that meeting a doubling
// (width 6 for the layout it had before).
TEST_F(FastMultiplyTest, AgreesWhereTheTwoCombChainsMeetInADoubling) {
  for (const int kWidth : {6, 7}) {
    const int kRows = scalar::regular_digit_count(kWidth), kSplit = kRows / 2;
    const BigInt block = pow2(kWidth * kSplit);
    auto meets_in_doubling = [&](const BigInt& k) {
      BigInt odd = modulus(k, q);
      if (mpz_even_p(odd.get_mpz_t())) odd += q;
      const std::vector<int> d = scalar::regular_digits(scalar::from_bigint(odd), kWidth, kRows);
      BigInt upper = 0, lower = 0;
      for (int i = kRows - 1; i >= 0; --i) (i >= kSplit ? upper : lower) += BigInt(d[i]) * pow2(kWidth * i);
      return modulus(upper - lower, q) == 0;
    };
    const BigInt low = modulus(q, block);
    std::vector<BigInt> candidates;
    for (const BigInt& base : {BigInt(q - 2 * low), BigInt(q - 2 * low + 2 * block), BigInt(2 * (block - low))})
      for (int j = -2; j <= 2; ++j) candidates.push_back(base + 2 * j * block);
    int doublings = 0;
    for (const BigInt& k : candidates) {
      if (k < 1 || k >= q) continue;
      doublings += meets_in_doubling(k);
      expect_reference(k, g);
    }
    EXPECT_GT(doublings, 0) << "no candidate reached the doubling for width " << kWidth;
  }
}

TEST_F(FastMultiplyTest, OrderIsTheOnlyScalarInRangeWithNoPoint) {
  EXPECT_EQ(curve.multiply(q, g), std::nullopt);
  EXPECT_EQ(curve.multiply(q, fresh_point()), std::nullopt);
  EXPECT_EQ(curve.multiply(q - 1, g), (Point{3, p - g.y}));
  EXPECT_EQ(curve.multiply(1, g), g);
}

TEST_F(FastMultiplyTest, InputsOutsideTheFastRangeKeepTheirReferenceResult) {
  const Point off_curve{1, 1};
  const Point unreduced{g.x + p, g.y};
  const Point origin{0, 0};
  const std::vector<std::pair<BigInt, Point>> cases = {
      {0, g},           {2 * q, g},        {2 * q + 1, g}, {pow2(512), g},  {pow2(512) + 5, g},
      {1, unreduced},   {2, unreduced},    {5, unreduced}, {1, off_curve},  {3, off_curve},
      {1, origin},      {7, origin},       {1, Point{g.x, g.y - p}},
  };
  for (const auto& [k, P] : cases) expect_reference(k, P);
  // Results the chain gives where k P alone would be a point.
  EXPECT_EQ(curve.multiply(2 * q + 1, g), std::nullopt);
  EXPECT_EQ(curve.multiply(1, unreduced), unreduced);
}

TEST_F(FastMultiplyTest, DispatchRecognisesOnlyValidPointsAndScalars) {
  EXPECT_TRUE(fast::is_valid_point(g));
  EXPECT_FALSE(fast::is_valid_point(Point{g.x + p, g.y}));
  EXPECT_FALSE(fast::is_valid_point(Point{g.x, g.y + p}));
  EXPECT_FALSE(fast::is_valid_point(Point{g.x, g.y + 1}));
  EXPECT_FALSE(fast::is_valid_point(Point{0, 0}));
  EXPECT_TRUE(fast::is_fast_scalar(1));
  EXPECT_TRUE(fast::is_fast_scalar(pow2(512) - 1));
  EXPECT_FALSE(fast::is_fast_scalar(0));
  EXPECT_FALSE(fast::is_fast_scalar(-1));
  EXPECT_FALSE(fast::is_fast_scalar(pow2(512)));
  EXPECT_TRUE(fast::is_builtin_curve(curve));
  EllipticCurve other = curve;
  other.b += 1;
  EXPECT_FALSE(fast::is_builtin_curve(other));
}

class MultiplyAddTest : public FastMultiplyTest {
 protected:
  std::optional<Point> reference(const BigInt& z1, const BigInt& z2, const Point& vk) const {
    const std::optional<Point> c1 = curve.reference_multiply(z1, g);
    if (!c1) return std::nullopt;
    const std::optional<Point> c2 = curve.reference_multiply(z2, vk);
    if (!c2) return std::nullopt;
    return curve.add_point(*c1, *c2);
  }
  void expect_reference(const BigInt& z1, const BigInt& z2, const Point& vk) const {
    EXPECT_EQ(curve.multiply_add(z1, z2, vk), reference(z1, z2, vk))
        << "z1 = " << z1.get_str(16) << ", z2 = " << z2.get_str(16);
  }
};

TEST_F(MultiplyAddTest, AgreesWithTheReferenceOnRandomInputs) {
  for (int i = 0; i < 15; ++i) expect_reference(random_scalar(), random_scalar(), fresh_point());
  for (int i = 0; i < 5; ++i) expect_reference(rng.get_z_range(q), rng.get_z_range(q), g);
}

TEST_F(MultiplyAddTest, AdversarialKeysMeetDoublingsAndInfinity) {
  const Point minus_g{g.x, p - g.y};
  const Point two_g = point_of(2);
  const BigInt u = rng.get_z_range(q - 2) + 1;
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
  for (const auto& [z1, z2, vk] : cases) expect_reference(z1, z2, vk);
  EXPECT_EQ(curve.multiply_add(u, u, minus_g), std::nullopt);
  EXPECT_EQ(curve.multiply_add(u, u, g), curve.reference_multiply(2 * u, g));
}

TEST_F(MultiplyAddTest, InvalidKeysAndScalarsTakeTheReferencePath) {
  const Point unreduced{g.x + p, g.y};
  const std::vector<std::tuple<BigInt, BigInt, Point>> cases = {
      {0, 5, g},          {5, 0, g},           {3, 1, unreduced}, {3, 2, unreduced},
      {3, 1, Point{0, 0}}, {3, 2, Point{0, 0}}, {3, 1, Point{1, 1}}, {2 * q + 1, 1, g},
      {1, pow2(512), g},
  };
  for (const auto& [z1, z2, vk] : cases) expect_reference(z1, z2, vk);
}

}  // namespace
}  // namespace tolvern
