#include "curve/comb_multiply.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "curve/comb_table.hpp"
#include "curve/curve_fixture.hpp"
#include "curve/jacobian.hpp"
#include "curve/scalar.hpp"

namespace tolvern {
namespace {

using testing::pow2;

class CombMultiplyTest : public testing::CurveFixture {
 protected:
  // k in [1, q) near the scalars whose two comb chains of a width-w comb meet
  // in a doubling; counts in doublings how many of them do.
  std::vector<BigInt> meeting_candidates(int width, int& doublings) const {
    const int rows = scalar::regular_digit_count(width), split = rows / 2;
    const BigInt block = pow2(static_cast<unsigned long>(width * split));
    auto meets_in_doubling = [&](const BigInt& k) {
      BigInt odd = modulus(k, q);
      if (mpz_even_p(odd.get_mpz_t())) odd += q;
      std::vector<int> d(static_cast<std::size_t>(rows));
      scalar::regular_digits(scalar::from_bigint_vartime(odd), width, d);
      BigInt upper = 0, lower = 0;
      for (int i = rows - 1; i >= 0; --i) (i >= split ? upper : lower) += BigInt(d[i]) * pow2(width * i);
      return modulus(upper - lower, q) == 0;
    };
    const BigInt low = modulus(q, block);
    std::vector<BigInt> candidates;
    doublings = 0;
    for (const BigInt& base : {BigInt(q - 2 * low), BigInt(q - 2 * low + 2 * block), BigInt(2 * (block - low))}) {
      for (int j = -2; j <= 2; ++j) {
        const BigInt k = base + 2 * j * block;
        if (k < 1 || k >= q) continue;
        candidates.push_back(k);
        doublings += meets_in_doubling(k);
      }
    }
    return candidates;
  }

  // k P for k in [1, q) by the comb walk over P's table.
  static Point comb_product(const fast::CombTable& table, const BigInt& k) {
    scalar::Scalar odd;
    scalar::make_odd(scalar::from_bigint_vartime(k), odd);
    jacobian::Xyzz R;
    fast::multiply_comb(table, odd, R);
    jacobian::Affine A;
    jacobian::to_affine_ct(R, A);
    return jacobian::to_point_vartime(A);
  }
};

// The comb for g runs the rows 73..37 and 36..0 of the width-7 recoding as two
// chains that meet in one addition; these scalars make that meeting a doubling
// (width 6 for the layout it had before).
TEST_F(CombMultiplyTest, AgreesWhereTheTwoCombChainsMeetInADoubling) {
  for (const int width : {6, 7}) {
    int doublings = 0;
    for (const BigInt& k : meeting_candidates(width, doublings)) expect_multiply_reference(k, g);
    EXPECT_GT(doublings, 0) << "no candidate reached the doubling for width " << width;
  }
}

// The walk over the table of a point other than g, whichever path the cache
// would choose for it.
TEST_F(CombMultiplyTest, WalksTheTableOfAnyPoint) {
  const Point P = point_of(13);
  const std::shared_ptr<const fast::CombTable> table = fast::build_comb_vartime(jacobian::from_point_vartime(P));
  int doublings = 0;
  std::vector<BigInt> ks = meeting_candidates(fast::kCombWidth, doublings);
  for (const BigInt& k : {BigInt(1), BigInt(2), BigInt(q - 1), BigInt(q - 2)}) ks.push_back(k);
  for (int i = 0; i < 10; ++i) ks.push_back(rng.get_z_range(q - 1) + 1);
  for (const BigInt& k : ks)
    EXPECT_EQ(comb_product(*table, k), curve.reference_multiply_vartime(k, P)) << k.get_str(16);
}

}  // namespace
}  // namespace tolvern
