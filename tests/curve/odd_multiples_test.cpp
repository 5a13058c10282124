/*
 * Checks odd_multiples_vartime on the base k * G: the table must hold 16 affine points, with entry
 * j equal to (2j + 1) * k * G, taking the multiplier modulo q. For k = q - 1, entry 1 is 3(q - 1),
 * which is q - 3 modulo q.
 */
#include "curve/odd_multiples.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "curve/curve_fixture.hpp"
#include "curve/jacobian.hpp"

namespace tolvern {
namespace {

using OddMultiplesTest = testing::CurveFixture;

TEST_F(OddMultiplesTest, EntryJIsTwoJPlusOneTimesTheBase) {
  for (const BigInt& k : {BigInt(1), BigInt(q - 1), BigInt(12345)}) {
    const std::vector<jacobian::Affine> table =
        fast::odd_multiples_vartime(jacobian::from_point_vartime(point_of(k)), 16);
    ASSERT_EQ(table.size(), 16u);
    for (int j = 0; j < 16; ++j)
      EXPECT_EQ(jacobian::to_point_vartime(table[j]), point_of(modulus((2 * j + 1) * k, q))) << j;
  }
}

}  // namespace
}  // namespace tolvern
