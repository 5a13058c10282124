/*
 * Builds a point's comb table row by row: the row's odd multiples of its base, and then the next
 * row's base, which is the current base doubled seven times. All entries are collected in Jacobian
 * form and then turned into affine points in one batch, written into the page-aligned buffer.
 */
#include "curve/comb_table.hpp"

#include <new>
#include <span>
#include <vector>

namespace tolvern::fast {

using jacobian::Affine;
using jacobian::Jacobian;

std::shared_ptr<const CombTable> build_comb_vartime(const Affine& B) {
  std::vector<Jacobian> points;
  points.reserve(static_cast<std::size_t>(kCombRows) * kCombEntries);
  Affine base = B;
  for (int i = 0; i < kCombRows; ++i) {
    // Adding 2·base each step keeps acc on odd multiples: B, 3B, and so on up to 127B.
    const Affine twice = *jacobian::to_affine_vartime(jacobian::dbl(jacobian::from_affine(base)));
    Jacobian acc = jacobian::from_affine(base);
    points.push_back(acc);
    for (int j = 1; j < kCombEntries; ++j) {
      acc = jacobian::add_mixed_vartime(acc, twice);
      points.push_back(acc);
    }
    Jacobian next = jacobian::from_affine(base);
    for (int s = 0; s < kCombWidth; ++s) next = jacobian::dbl(next);
    base = *jacobian::to_affine_vartime(next);
  }
  auto table = std::make_shared<CombTable>();
  // aligned_alloc gives null on failure, and make_shared does not check for it, so this turns that
  // null into the documented exception.
  if (!table->entries) throw std::bad_alloc();
  jacobian::normalize_all_vartime(points, std::span<Affine>(table->entries.get(), points.size()));
  return table;
}

}  // namespace tolvern::fast
