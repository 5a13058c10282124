/*
 * Checks at compile time what the arithmetic assumes of the parameter constants. Then it parses
 * their hex texts into the curve, once, on the first call to make_curve_a.
 */
#include "curve/ec.hpp"

#include "common/bigint.hpp"
#include "curve/compile_time_field.hpp"

namespace tolvern {

namespace {

using curve_a::compile_time::add;
using curve_a::compile_time::below_p;
using curve_a::compile_time::on_curve;
using limbs::Limbs512;

// What the arithmetic takes for granted about the parameters.
static_assert(below_p(curve_a::kA) && below_p(curve_a::kB) && below_p(curve_a::kGx) && below_p(curve_a::kGy));
// a + 3 ≡ 0 (mod p) means a = p − 3.
static_assert(add(curve_a::kA, Limbs512{3}) == Limbs512{}, "a = -3, as the Jacobian doubling assumes");
static_assert(on_curve(curve_a::kGx, curve_a::kGy), "g lies on the curve");
// The top bit of q's highest limb is set, so q > 2^511.
static_assert(curve_a::kQ[7] >> 63 == 1, "q > 2^511: one subtraction takes a value below 2^512 under q");

}  // namespace

const EllipticCurve& EllipticCurve::make_curve_a() {
  static const EllipticCurve parsed = [] {
    EllipticCurve curve;
    curve.p = parse_hex_vartime(curve_a::kPHex);
    curve.a = parse_hex_vartime(curve_a::kAHex);
    curve.b = parse_hex_vartime(curve_a::kBHex);
    curve.q = parse_hex_vartime(curve_a::kQHex);
    curve.g = Point{parse_hex_vartime(curve_a::kGxHex), parse_hex_vartime(curve_a::kGyHex)};
    return curve;
  }();
  return parsed;
}

}  // namespace tolvern
