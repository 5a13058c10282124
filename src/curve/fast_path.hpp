#pragma once
// The inputs for which the Jacobian routines stand for EllipticCurve's affine
// double-and-add: the routines know only the built-in curve, take points with
// coordinates already reduced and scalars of at most eight limbs.
#include "common/bigint.hpp"
#include "curve/point.hpp"

namespace tolvern {
struct EllipticCurve;
}

namespace tolvern::fast {

// The curve carries the built-in parameters.
bool is_builtin_curve_vartime(const EllipticCurve& curve);
// P lies on the built-in curve with both coordinates in [0, p).
bool is_valid_point_vartime(const Point& P);
// 1 <= k < 2^512; looks only at the sign and the limb count.
bool is_fast_scalar_vartime(const BigInt& k);

}  // namespace tolvern::fast
