/*
 * Converts the built-in curve's g to the affine form once, on the first call.
 */
#include "curve/base_point.hpp"

#include "curve/ec.hpp"

namespace tolvern::fast {

const jacobian::Affine& g_affine() {
  static const jacobian::Affine g = jacobian::from_point_vartime(EllipticCurve::make_curve_a().g);
  return g;
}

}  // namespace tolvern::fast
