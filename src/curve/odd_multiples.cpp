/*
 * Steps from B to 3B, 5B, ... by adding B twice each time in Jacobian form, then makes them all
 * affine with one shared inversion. count must be at least 1.
 */
#include "curve/odd_multiples.hpp"

namespace tolvern::fast {

using jacobian::Affine;
using jacobian::Jacobian;

std::vector<Affine> odd_multiples_vartime(const Affine& B, int count) {
  std::vector<Jacobian> points(static_cast<std::size_t>(count));
  Jacobian acc = jacobian::from_affine(B);
  points[0] = acc;
  for (int j = 1; j < count; ++j) {
    acc = jacobian::add_mixed_vartime(jacobian::add_mixed_vartime(acc, B), B);
    points[static_cast<std::size_t>(j)] = acc;
  }
  std::vector<Affine> out(points.size());
  jacobian::normalize_all_vartime(points, out);
  return out;
}

}  // namespace tolvern::fast
