#pragma once
// Constant-time multiplication of any point of the built-in curve: by a comb
// table where the point has one (comb_cache.hpp), by a fixed window otherwise.
// Gives exactly what the affine double-and-add of EllipticCurve gives for the
// inputs it accepts.
#include <optional>

#include "common/bigint.hpp"
#include "curve/jacobian.hpp"
#include "curve/point.hpp"
#include "curve/scalar.hpp"

namespace tolvern::fast {

// out = k * P for 1 <= k < q and is_valid_point_vartime(P), in affine coordinates in
// [0, p). No branch and no memory index depends on k.
void multiply_ct(const scalar::Scalar& k, const Point& P, jacobian::Affine& out);

// (k mod q) * P, absent when k mod q = 0 (k = q). Requires is_valid_point_vartime(P)
// and is_fast_scalar_vartime(k).
std::optional<Point> multiply_vartime(const BigInt& k, const Point& P);

}  // namespace tolvern::fast
