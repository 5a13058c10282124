#include "curve/comb_multiply.hpp"

#include <vector>

#include "common/secret.hpp"
#include "curve/table_select.hpp"

namespace tolvern::fast {

using jacobian::Affine;
using jacobian::Xyzz;

// Two chains over the rows, the upper half and the lower half, run side by
// side and meet in one complete addition at the end. Neither chain can meet
// a doubling or the point at infinity: the upper one holds 128^i k_i B with
// 0 < 128 k_(i+1) +- d_i < q at every step; the lower one holds sums of the
// digits of rows below 37, nonzero and below 2^259 in size, which the next
// digit (an odd multiple of a lower power of 128) can neither equal nor cancel.
// Only the meeting can be a doubling (or, for k = q, reach infinity).
Xyzz multiply_comb(const CombTable& table, const scalar::Scalar& k) {
  std::vector<int> d = scalar::regular_digits(k, kCombWidth, kCombRows);
  constexpr int kSplit = kCombRows / 2;
  static_assert(kCombRows - kSplit == kSplit, "both chains take the same number of rows");
  auto digit = [&](int i) { return d[static_cast<std::size_t>(i)]; };
  Xyzz upper = jacobian::xyzz_from_affine(select(table.row(kCombRows - 1), kCombEntries, digit(kCombRows - 1)));
  Xyzz lower = jacobian::xyzz_from_affine(select(table.row(kSplit - 1), kCombEntries, digit(kSplit - 1)));
  for (int i = kSplit - 2; i >= 0; --i) {
    const Affine A = select(table.row(kSplit + i), kCombEntries, digit(kSplit + i));
    const Affine B = select(table.row(i), kCombEntries, digit(i));
    jacobian::add_mixed_pair(upper, A, lower, B);
  }
  // The digits of a secret scalar do not outlive the multiplication.
  secure_wipe(d.data(), d.size() * sizeof(int));
  return jacobian::add_complete(upper, lower);
}

}  // namespace tolvern::fast
