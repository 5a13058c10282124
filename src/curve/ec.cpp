/*
 * Implements the affine group law and scalar multiplication of EllipticCurve on exact BigInt
 * values. add_point and double_point compute the slope with a variable-time modular inverse and
 * reduce only the final coordinates. reference_multiply_vartime builds a double-and-add chain on
 * them. multiply, multiply_secret and multiply_add_vartime first test the curve, point and scalars
 * with the fast_path checks: if every test passes they call the fast routines, otherwise the
 * affine chain. multiply_secret writes its point as 128 bytes in either case.
 */
#include "curve/ec.hpp"

#include <cstdint>

#include "common/declassify.hpp"
#include "curve/fast_path.hpp"
#include "curve/field.hpp"
#include "curve/inverse_mod.hpp"
#include "curve/modulus.hpp"
#include "curve/multiply_add.hpp"
#include "curve/multiply_ct.hpp"
#include "curve/scalar_bytes.hpp"

namespace tolvern {

namespace {

// v^2 mod p as a product reduced into [0, p): the same value as the power.
BigInt square_mod(const BigInt& v, const BigInt& p) { return modulus(v * v, p); }

bool is_origin(const Point& P) { return P.x == 0 && P.y == 0; }

}  // namespace

std::optional<Point> EllipticCurve::add_point(const Point& P, const Point& Q) const {
  // (0, 0) stands for the neutral element, but only here and only as an input.
  if (is_origin(P)) return Q;
  if (is_origin(Q)) return P;
  if (Q == P) return double_point(P);
  // Different points with the same x: for points on the curve that means Q = -P, whose sum is the
  // point at infinity, reported as absent.
  if (Q.x == P.x) return std::nullopt;

  // lambda, x3 and y3 stay unreduced exact integers, possibly negative, and modulus brings only
  // the results into [0, p).
  const BigInt lambda = (Q.y - P.y) * inverse_mod_vartime(Q.x - P.x, p);
  const BigInt x3 = square_mod(lambda, p) - P.x - Q.x;
  const BigInt y3 = lambda * (P.x - x3) - P.y;
  return Point{modulus(x3, p), modulus(y3, p)};
}

std::optional<Point> EllipticCurve::double_point(const Point& P) const {
  // A point with y = 0 doubles to infinity, and 2y would have no inverse.
  if (P.y == 0) return std::nullopt;

  // Tangent slope (3x^2 + a) / (2y).
  const BigInt lambda = (3 * square_mod(P.x, p) + a) * inverse_mod_vartime(2 * P.y, p);
  const BigInt x3 = square_mod(lambda, p) - 2 * P.x;
  const BigInt y3 = lambda * (P.x - x3) - P.y;
  return Point{modulus(x3, p), modulus(y3, p)};
}

std::optional<Point> EllipticCurve::multiply(const BigInt& k, const Point& P) const {
  if (fast::is_fast_scalar_vartime(k) && fast::is_builtin_curve_vartime(*this) && fast::is_valid_point_vartime(P))
    return fast::multiply_vartime(k, P);
  return reference_multiply_vartime(k, P);
}

std::optional<SecretBytes> EllipticCurve::multiply_secret(std::span<const std::uint8_t> k,
                                                          const Point& P) const {
  if (fast::is_builtin_curve_vartime(*this) && fast::is_valid_point_vartime(P)) {
    Wiped<scalar::ReducedScalar> reduced;
    scalar::reduce_be_bytes(k, reduced.value);
    // Whether there is a point is the caller's result: public.
    if (declassified(reduced.value.absent_mask)) return std::nullopt;
    Wiped<jacobian::Affine> R;
    fast::multiply_ct(reduced.value.value, P, R.value);
    // x fills bytes 0..63 and y bytes 64..127, the same layout as the reference branch below.
    SecretBytes out(128);
    field::to_be_bytes(R.value.x, out.data());
    field::to_be_bytes(R.value.y, out.data() + 64);
    return out;
  }
  // Other curves or points read the bytes as an unreduced integer and take the variable-time
  // chain.
  const std::optional<Point> R = reference_multiply_vartime(read_big_endian_vartime(k), P);
  if (!R) return std::nullopt;
  SecretBytes out(128);
  write_big_endian_64_vartime(R->x, out.data());
  write_big_endian_64_vartime(R->y, out.data() + 64);
  return out;
}

std::optional<Point> EllipticCurve::multiply_add_vartime(const BigInt& z1, const BigInt& z2,
                                                 const Point& vk) const {
  if (fast::is_fast_scalar_vartime(z1) && fast::is_fast_scalar_vartime(z2) && fast::is_builtin_curve_vartime(*this) &&
      fast::is_valid_point_vartime(vk))
    return fast::multiply_add_vartime(z1, z2, vk);
  // Each product separately, then their sum; an absent product makes the whole result absent.
  const std::optional<Point> c1 = multiply(z1, g);
  if (!c1) return std::nullopt;
  const std::optional<Point> c2 = multiply(z2, vk);
  if (!c2) return std::nullopt;
  return add_point(*c1, *c2);
}

std::optional<Point> EllipticCurve::reference_multiply_vartime(const BigInt& k, const Point& P) const {
  if (k == 0) return std::nullopt;

  // Collect the bits below the leading one, reversed, so that bit i of ops is
  // the (i+1)-th bit after the leading one.
  BigInt rest = k;
  BigInt ops = 0;
  std::uint64_t len = 0;
  // Each pass takes the lowest bit of rest and pushes the earlier bits up in ops, which reverses
  // their order. For k = 6 (110b): pass one finds an even value, giving ops = 0 and rest = 3; pass
  // two finds an odd value, giving ops = 1 and rest = 1. So len = 2 and ops = 01b.
  while (rest > 1) {
    ++len;
    ops <<= 1;
    if (mpz_odd_p(rest.get_mpz_t())) {
      rest -= 1;
      ops += 1;
    }
    rest >>= 1;
  }

  const Point& addend = P;
  Point c = P;
  // Each step doubles, then adds P when the bit is set. For k = 6: 2P, then 3P, then 6P. If any
  // step reaches infinity the whole result is absent.
  for (std::uint64_t i = 0; i < len; ++i) {
    std::optional<Point> doubled = double_point(c);
    if (!doubled) return std::nullopt;
    c = std::move(*doubled);
    if (mpz_tstbit(ops.get_mpz_t(), i)) {
      std::optional<Point> sum = add_point(c, addend);
      if (!sum) return std::nullopt;
      c = std::move(*sum);
    }
  }
  return c;
}

}  // namespace tolvern
