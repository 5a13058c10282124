#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "common/bigint.hpp"
#include "common/secret.hpp"
#include "curve/point.hpp"

namespace tolvern {

// Short Weierstrass curve y^2 = x^3 + a*x + b over GF(p). The group law below
// is affine, works on exact integers and reports the point at infinity as an
// absent result; it checks nothing about its inputs.
struct EllipticCurve {
  BigInt p;
  BigInt a;
  BigInt b;
  BigInt q;  // prime order of g, and of the group: cofactor 1
  Point g;

  // The TC26 512-bit parameter set A, parsed once for the whole process
  // (curve_a.cpp).
  static const EllipticCurve& make_curve_a();

  // Variable time: public values only.
  std::optional<Point> add_point(const Point& P, const Point& Q) const;
  // Variable time: public values only.
  std::optional<Point> double_point(const Point& P) const;
  // Left-to-right double-and-add starting from P; absent as soon as a step of
  // the chain reaches the point at infinity. Runs the constant-time Jacobian
  // routine where that provably gives the same result (P on the built-in
  // curve with coordinates in [0, p), 1 <= k < 2^512), the affine chain
  // (reference_multiply_vartime) everywhere else. Variable time all the same,
  // as k is a BigInt: public values only (multiply_secret takes secrets).
  std::optional<Point> multiply(const BigInt& k, const Point& P) const;
  // multiply for a secret scalar, given as big-endian bytes of any length
  // and read unreduced: the same point, or absence, written as x then y in
  // 64 big-endian bytes each. For P on the built-in curve with coordinates
  // in [0, p) no branch and no memory index depends on the scalar's value
  // (its length is public) and the cost grows linearly with the length;
  // other points take reference_multiply_vartime, which is not constant time.
  std::optional<SecretBytes> multiply_secret(std::span<const std::uint8_t> k, const Point& P) const;
  // The affine double-and-add itself, which defines the result of multiply.
  std::optional<Point> reference_multiply_vartime(const BigInt& k, const Point& P) const;
  // add_point(multiply(z1, g), multiply(z2, vk)), absent when either product
  // or the sum is; by interleaved multiplication when vk is a valid point and
  // both scalars are in [1, 2^512). Variable time: for public scalars.
  std::optional<Point> multiply_add_vartime(const BigInt& z1, const BigInt& z2, const Point& vk) const;
};

}  // namespace tolvern
