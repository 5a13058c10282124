#pragma once
#include <optional>

#include "common/bigint.hpp"
#include "curve/point.hpp"

namespace tolvern::fast {

// u1 * g + u2 * Q by interleaved width-w NAF, absent when u1 mod q = 0, when
// u2 mod q = 0 or when the sum is the point at infinity: what EllipticCurve's
// affine law gives. Requires is_valid_point_vartime(Q) and is_fast_scalar_vartime of both.
// Variable time: for public scalars only.
std::optional<Point> multiply_add_vartime(const BigInt& u1, const BigInt& u2, const Point& Q);

}  // namespace tolvern::fast
