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

Affine multiply_ct(const scalar::Scalar& k, const Point& P) {
  Wiped<scalar::Scalar> odd(scalar::make_odd(k));
  const Affine A = P == EllipticCurve::make_curve_a().g ? g_affine() : jacobian::from_point_vartime(P);
  if (const std::shared_ptr<const CombTable> table = comb_for_vartime(P, A)) {
    Wiped<Xyzz> R(multiply_comb(*table, odd.value));
    return jacobian::to_affine_ct(R.value);
  }
  Wiped<Jacobian> R(multiply_window(A, odd.value));
  return jacobian::to_affine_ct(R.value);
}

std::optional<Point> multiply_vartime(const BigInt& k, const Point& P) {
  const scalar::Scalar s = scalar::reduce_once(scalar::from_bigint_vartime(k));
  if (scalar::is_zero_mask(s)) return std::nullopt;
  return jacobian::to_point_vartime(multiply_ct(s, P));
}

}  // namespace tolvern::fast
