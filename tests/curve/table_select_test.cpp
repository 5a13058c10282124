#include "curve/table_select.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "curve/ec.hpp"
#include "curve/jacobian.hpp"

namespace tolvern {
namespace {

// Rows of the odd multiples of g; every digit must give the entry, negated
// for a negative digit, by either way of scanning.
TEST(TableSelect, EveryDigitReadsItsEntry) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  for (int count : {8, 16, 32, 64}) {
    std::vector<jacobian::Affine> row;
    for (int j = 0; j < count; ++j)
      row.push_back(jacobian::from_point_vartime(*curve.reference_multiply_vartime(2 * j + 1, curve.g)));
    for (int d = -(2 * count - 1); d <= 2 * count - 1; d += 2) {
      const Point expected = *curve.reference_multiply_vartime(d > 0 ? BigInt(d) : curve.q + d, curve.g);
      jacobian::Affine entry;
      fast::select_portable(row.data(), count, d, entry);
      EXPECT_EQ(jacobian::to_point_vartime(entry), expected) << d;
      if (fast::has_avx2()) {
        fast::select_avx2(row.data(), count, d, entry);
        EXPECT_EQ(jacobian::to_point_vartime(entry), expected) << d;
      }
      if (fast::has_avx512()) {
        fast::select_avx512(row.data(), count, d, entry);
        EXPECT_EQ(jacobian::to_point_vartime(entry), expected) << d;
      }
    }
  }
}

}  // namespace
}  // namespace tolvern
