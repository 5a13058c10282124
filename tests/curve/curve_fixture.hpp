#pragma once
// The fixture of the curve tests: the built-in curve, scalars and points drawn
// from a seeded generator, and the comparisons with the affine reference.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "curve/ec.hpp"
#include "curve/modulus.hpp"
#include "curve/scalar.hpp"
#include "support/helpers.hpp"

namespace tolvern::testing {

class CurveFixture : public ::testing::Test {
 protected:
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const BigInt& p = curve.p;
  const BigInt& q = curve.q;
  const Point& g = curve.g;
  gmp_randclass rng{gmp_randinit_mt};

  void SetUp() override { rng.seed(1005); }

  bool on_curve(const Point& P) const {
    return modulus(P.y * P.y - (P.x * P.x * P.x + curve.a * P.x + curve.b), p) == 0;
  }

  BigInt random_scalar() { return rng.get_z_range(pow2(512) - 1) + 1; }
  Point point_of(const BigInt& k) const { return *curve.reference_multiply_vartime(k, g); }
  // A point never multiplied before, so that the routine without a table runs.
  Point fresh_point() { return point_of(rng.get_z_range(q - 1) + 1); }

  // Scalars whose odd-digit recoding makes the last addition of the windowed
  // routine a doubling or meet the point at infinity, and the ends of the range.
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

  void expect_multiply_reference(const BigInt& k, const Point& P) const {
    EXPECT_EQ(curve.multiply(k, P), curve.reference_multiply_vartime(k, P)) << "k = " << k.get_str(16);
  }

  std::optional<Point> reference_multiply_add(const BigInt& z1, const BigInt& z2, const Point& vk) const {
    const std::optional<Point> c1 = curve.reference_multiply_vartime(z1, g);
    if (!c1) return std::nullopt;
    const std::optional<Point> c2 = curve.reference_multiply_vartime(z2, vk);
    if (!c2) return std::nullopt;
    return curve.add_point(*c1, *c2);
  }

  void expect_multiply_add_reference(const BigInt& z1, const BigInt& z2, const Point& vk) const {
    EXPECT_EQ(curve.multiply_add_vartime(z1, z2, vk), reference_multiply_add(z1, z2, vk))
        << "z1 = " << z1.get_str(16) << ", z2 = " << z2.get_str(16);
  }
};

}  // namespace tolvern::testing
