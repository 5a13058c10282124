/*
 * Decides whether the Jacobian routines may replace the affine chain: the curve parameters must
 * match, the point must be on the curve with reduced coordinates, and the scalar must be small
 * enough. Every test uses BigInt comparisons, so timing depends on the values.
 */
#include "curve/fast_path.hpp"

#include "curve/ec.hpp"
#include "curve/modulus.hpp"

namespace tolvern::fast {

bool is_builtin_curve_vartime(const EllipticCurve& curve) {
  const EllipticCurve& c = EllipticCurve::make_curve_a();
  return curve.p == c.p && curve.a == c.a && curve.b == c.b && curve.q == c.q && curve.g == c.g;
}

bool is_valid_point_vartime(const Point& P) {
  const EllipticCurve& c = EllipticCurve::make_curve_a();
  // g skips the curve equation.
  if (P == c.g) return true;
  if (sgn(P.x) < 0 || sgn(P.y) < 0 || P.x >= c.p || P.y >= c.p) return false;
  const BigInt lhs = P.y * P.y;
  const BigInt rhs = (P.x * P.x + c.a) * P.x + c.b;
  return modulus(lhs - rhs, c.p) == 0;
}

bool is_fast_scalar_vartime(const BigInt& k) {
  return sgn(k) > 0 && mpz_size(k.get_mpz_t()) <= 8;
}

}  // namespace tolvern::fast
