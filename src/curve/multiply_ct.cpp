/*
 * Makes the scalar odd, then multiplies by the point's comb table when comb_for_vartime returns
 * one, and by a fixed window otherwise. Either result reaches affine form through one
 * constant-time inversion.
 */
#include "curve/multiply_ct.hpp"

#include <memory>

#include "common/secret.hpp"
#include "curve/base_point.hpp"
#include "curve/comb_cache.hpp"
#include "curve/comb_multiply.hpp"
#include "curve/ec.hpp"
#include "curve/window_multiply.hpp"

namespace tolvern::fast {

using jacobian::Affine;
using jacobian::Jacobian;
using jacobian::Xyzz;

void multiply_ct(const scalar::Scalar& k, const Point& P, Affine& out) {
  Wiped<scalar::Scalar> odd;
  scalar::make_odd(k, odd.value);
  // The base point takes its ready affine form; this choice depends on P only, not on k.
  const Affine A = P == EllipticCurve::make_curve_a().g ? g_affine() : jacobian::from_point_vartime(P);
  if (const std::shared_ptr<const CombTable> table = comb_for_vartime(P, A)) {
    Wiped<Xyzz> R;
    multiply_comb(*table, odd.value, R.value);
    jacobian::to_affine_ct(R.value, out);
    return;
  }
  Wiped<Jacobian> R;
  multiply_window(A, odd.value, R.value);
  jacobian::to_affine_ct(R.value, out);
}

std::optional<Point> multiply_vartime(const BigInt& k, const Point& P) {
  scalar::Scalar s = scalar::from_bigint_vartime(k);
  // Only 8 limbs are read, so k < 2^512 < 2q and one subtraction of q suffices.
  scalar::reduce_once(s, s);
  if (scalar::is_zero_mask(s)) return std::nullopt;
  Affine R;
  multiply_ct(s, P, R);
  return jacobian::to_point_vartime(R);
}

}  // namespace tolvern::fast
