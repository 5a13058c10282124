#pragma once
#include <optional>

#include "curve/bigint.hpp"
#include "curve/point.hpp"

namespace tolvern {

// Short Weierstrass curve y^2 = x^3 + a*x + b over GF(p). The group law below
// is affine, works on exact integers and reports the point at infinity as an
// absent result; it checks nothing about its inputs.
struct EllipticCurve {
  BigInt p;
  BigInt a;
  BigInt b;
  BigInt m;  // group order (equal to q: cofactor 1)
  BigInt q;  // prime order of g
  Point g;

  // The TC26 512-bit parameter set A, parsed afresh on every call.
  static EllipticCurve make_curve_a();

  std::optional<Point> add_point(const Point& P, const Point& Q) const;
  std::optional<Point> double_point(const Point& P) const;
  // Left-to-right double-and-add starting from P; absent as soon as a step of
  // the chain reaches the point at infinity.
  std::optional<Point> multiply(const BigInt& k, const Point& P) const;
};

}  // namespace tolvern
