/*
 * Computes u1 g + u2 Q by one shared doubling chain over the two wNAF recodings, adding a table
 * entry for each nonzero digit. The table for g is built on the first call and kept in a static,
 * while the one for Q is built on every call; every step branches on public values.
 */
#include "curve/multiply_add.hpp"

#include <algorithm>
#include <vector>

#include "curve/base_point.hpp"
#include "curve/ec.hpp"
#include "curve/jacobian.hpp"
#include "curve/modulus.hpp"
#include "curve/odd_multiples.hpp"
#include "curve/scalar.hpp"

namespace tolvern::fast {

using jacobian::Affine;
using jacobian::Jacobian;

std::optional<Point> multiply_add_vartime(const BigInt& u1, const BigInt& u2, const Point& Q) {
  const EllipticCurve& c = EllipticCurve::make_curve_a();
  const BigInt v1 = modulus(u1, c.q);
  const BigInt v2 = modulus(u2, c.q);
  if (v1 == 0 || v2 == 0) return std::nullopt;

  constexpr int kGWidth = 7;
  constexpr int kQWidth = 5;
  // 1 << (w - 2) odd multiples cover the digits: width 7 gives digits up to ±63, so 32 entries g,
  // 3g, ..., 63g.
  static const std::vector<Affine> g_table = odd_multiples_vartime(g_affine(), 1 << (kGWidth - 2));
  const std::vector<Affine> q_table = odd_multiples_vartime(jacobian::from_point_vartime(Q), 1 << (kQWidth - 2));
  const std::vector<int> n1 = scalar::wnaf_vartime(v1, kGWidth);
  const std::vector<int> n2 = scalar::wnaf_vartime(v2, kQWidth);

  auto add_digit = [](Jacobian& acc, const std::vector<Affine>& table, int d) {
    // Entry d / 2 holds (2 (d / 2) + 1) B = d B for odd d > 0; e.g. d = 5 reads entry 2, which is
    // 5B.
    if (d > 0) acc = jacobian::add_mixed_vartime(acc, table[static_cast<std::size_t>(d / 2)]);
    if (d < 0) acc = jacobian::add_mixed_vartime(acc, jacobian::negate(table[static_cast<std::size_t>(-d / 2)]));
  };
  Jacobian acc = jacobian::infinity();
  bool started = false;
  for (std::size_t i = std::max(n1.size(), n2.size()); i-- > 0;) {
    // Doubling infinity gives infinity, so doublings are skipped until the first nonzero digit.
    if (started) acc = jacobian::dbl(acc);
    const int d1 = i < n1.size() ? n1[i] : 0;
    const int d2 = i < n2.size() ? n2[i] : 0;
    add_digit(acc, g_table, d1);
    add_digit(acc, q_table, d2);
    started = started || d1 != 0 || d2 != 0;
  }
  const std::optional<Affine> sum = jacobian::to_affine_vartime(acc);
  if (!sum) return std::nullopt;
  return jacobian::to_point_vartime(*sum);
}

}  // namespace tolvern::fast
