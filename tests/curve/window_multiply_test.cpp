#include "curve/window_multiply.hpp"

#include <gtest/gtest.h>

#include "curve/curve_fixture.hpp"
#include "curve/jacobian.hpp"
#include "curve/scalar.hpp"

namespace tolvern {
namespace {

using WindowMultiplyTest = testing::CurveFixture;

// The window walk for any point, g included, which the dispatch sends to its
// comb instead.
TEST_F(WindowMultiplyTest, AgreesWithTheReferenceOnBreakingScalars) {
  for (const Point& P : {g, point_of(17)}) {
    for (const BigInt& k : breaking_scalars()) {
      scalar::Scalar odd;
      scalar::reduce_once(scalar::from_bigint_vartime(k), odd);
      if (scalar::is_zero_mask(odd)) continue;
      scalar::make_odd(odd, odd);
      jacobian::Jacobian R;
      fast::multiply_window(jacobian::from_point_vartime(P), odd, R);
      jacobian::Affine A;
      jacobian::to_affine_ct(R, A);
      EXPECT_EQ(jacobian::to_point_vartime(A), curve.reference_multiply_vartime(modulus(k, q), P))
          << k.get_str(16);
    }
  }
}

}  // namespace
}  // namespace tolvern
