#pragma once
// Scalar multiplication on the built-in curve by Jacobian arithmetic: the
// constant-time routine for secret scalars and the interleaved double
// multiplication of verification. Both give exactly what the affine
// double-and-add of EllipticCurve gives for the inputs they accept.
#include <optional>

#include "common/bigint.hpp"
#include "curve/jacobian.hpp"
#include "curve/point.hpp"
#include "curve/scalar.hpp"

namespace tolvern {
struct EllipticCurve;
}

namespace tolvern::fast {

// Whether the curve carries the built-in parameters, so that the routines
// below (which know only those) stand for its group law.
bool is_builtin_curve(const EllipticCurve& curve);
// P lies on the built-in curve with both coordinates in [0, p).
bool is_valid_point(const Point& P);
// 1 <= k < 2^512; looks only at the sign and the limb count.
bool is_fast_scalar(const BigInt& k);

// k * P for 1 <= k < q and is_valid_point(P), in affine coordinates in
// [0, p). No branch and no memory index depends on k.
jacobian::Affine multiply_ct(const scalar::Scalar& k, const Point& P);

// (k mod q) * P, absent when k mod q = 0 (k = q). Requires is_valid_point(P)
// and is_fast_scalar(k).
std::optional<Point> multiply(const BigInt& k, const Point& P);

// u1 * g + u2 * Q, absent when u1 mod q = 0, when u2 mod q = 0 or when the sum
// is the point at infinity. Requires is_valid_point(Q) and is_fast_scalar of
// both. Variable time: for public scalars only.
std::optional<Point> multiply_add(const BigInt& u1, const BigInt& u2, const Point& Q);

}  // namespace tolvern::fast
