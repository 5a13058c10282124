/*
 * Builds the curve parameters once and implements the affine group law with GMP. from_slope
 * finishes both add and twice from a slope, add hands equal points to twice, and multiply runs
 * twice and then add for each bit below the leading one. Absence stands for no point, and each
 * operation passes it on at once. multiples_of_g builds 1 G to 16 G once by repeated addition of
 * G.
 */
#include "fuzz/support/curve_oracle.hpp"

#include "fuzz/support/gmp_bytes.hpp"

namespace tolvern::fuzz::oracle {

namespace {

Parameters make_parameters() {
  Parameters c;
  c.p = pow2(512) - 569;
  // a is −3 mod p.
  c.a = c.p - 3;
  c.q = mpz_class(
      "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
      "27e69532f48d89116ff22b8d4e0560609b4b38abfad2b85dcacdb1411f10b275",
      16);
  c.g.x = 3;
  c.g.y = mpz_class(
      "7503cfe87a836ae3a61b8816e25450e6ce5e1c93acf1abc1778064fdcbefa921"
      "df1626be4fd036e93d75e6a50e3a41e98028fe5fc235f5b889a589cb5215f2a4",
      16);
  return c;
}

// 1 / v mod p, 0 when p divides v.
mpz_class inverse(const mpz_class& v) {
  // Reducing first gives negative differences a proper inverse. A result of 0 makes the slope 0
  // instead of failing.
  mpz_class r = mod(v, curve().p);
  if (r != 0) mpz_invert(r.get_mpz_t(), r.get_mpz_t(), curve().p.get_mpz_t());
  return r;
}

// x3 = λ² − P.x − other_x and y3 = λ(P.x − x3) − P.y, both in [0, p). other_x is Q.x for an
// addition and P.x for a doubling.
Point from_slope(const mpz_class& lambda, const Point& P, const mpz_class& other_x) {
  const mpz_class& p = curve().p;
  const mpz_class x = mod(lambda * lambda - P.x - other_x, p);
  const mpz_class y = mod(lambda * (P.x - x) - P.y, p);
  return Point{x, y};
}

}  // namespace

const Parameters& curve() {
  static const Parameters parameters = make_parameters();
  return parameters;
}

std::optional<Point> twice(const Point& P) {
  // Only a y of exactly 0 is treated as a vertical tangent.
  if (P.y == 0) return std::nullopt;
  const mpz_class lambda = mod((3 * P.x * P.x + curve().a) * inverse(2 * P.y), curve().p);
  return from_slope(lambda, P, P.x);
}

std::optional<Point> add(const Point& P, const Point& Q) {
  if (P.x == 0 && P.y == 0) return Q;
  if (Q.x == 0 && Q.y == 0) return P;
  if (P.x == Q.x) {
    if (P.y == Q.y) return twice(P);
    return std::nullopt;
  }
  const mpz_class lambda = mod((Q.y - P.y) * inverse(Q.x - P.x), curve().p);
  return from_slope(lambda, P, Q.x);
}

std::optional<Point> multiply(const mpz_class& k, const Point& P) {
  if (k <= 0) return std::nullopt;
  Point c = P;
  // c starts at P for the leading bit. So k = 5 (101) doubles to 2 P at bit 1, then doubles and
  // adds to 5 P at bit 0. k = 1 returns P as given, unreduced.
  for (long bit = static_cast<long>(mpz_sizeinbase(k.get_mpz_t(), 2)) - 2; bit >= 0; --bit) {
    std::optional<Point> next = twice(c);
    if (!next) return std::nullopt;
    if (mpz_tstbit(k.get_mpz_t(), static_cast<mp_bitcnt_t>(bit))) {
      next = add(*next, P);
      if (!next) return std::nullopt;
    }
    c = std::move(*next);
  }
  return c;
}

const std::vector<Point>& multiples_of_g() {
  static const std::vector<Point> table = [] {
    std::vector<Point> points{curve().g};
    while (points.size() < 16) points.push_back(*add(points.back(), curve().g));
    return points;
  }();
  return table;
}

}  // namespace tolvern::fuzz::oracle
