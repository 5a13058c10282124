#include "curve/comb_multiply.hpp"

#include <array>

#include "common/secret.hpp"
#include "curve/table_select.hpp"

namespace tolvern::fast {

using jacobian::Affine;
using jacobian::Xyzz;

namespace {

// What the walk keeps of the scalar: its digits, the selected entries and the
// lower chain. Wiped when the walk is done.
struct CombWalk {
  std::array<int, kCombRows> digits;
  Affine A, B;
  Xyzz lower;
};

}  // namespace

// Two chains over the rows, the upper half and the lower half, run side by
// side and meet in one complete addition at the end. Neither chain can meet
// a doubling or the point at infinity: the upper one holds 128^i k_i B with
// 0 < 128 k_(i+1) +- d_i < q at every step; the lower one holds sums of the
// digits of rows below 37, nonzero and below 2^259 in size, which the next
// digit (an odd multiple of a lower power of 128) can neither equal nor cancel.
// Only the meeting can be a doubling (or, for k = q, reach infinity).
void multiply_comb(const CombTable& table, const scalar::Scalar& k, Xyzz& out) {
  Wiped<CombWalk> walk;
  CombWalk& w = walk.value;
  scalar::regular_digits(k, kCombWidth, w.digits);
  constexpr int kSplit = kCombRows / 2;
  static_assert(kCombRows - kSplit == kSplit, "both chains take the same number of rows");
  auto digit = [&](int i) { return w.digits[static_cast<std::size_t>(i)]; };
  Xyzz& upper = out;
  select(table.row(kCombRows - 1), kCombEntries, digit(kCombRows - 1), w.A);
  upper = jacobian::xyzz_from_affine(w.A);
  select(table.row(kSplit - 1), kCombEntries, digit(kSplit - 1), w.B);
  w.lower = jacobian::xyzz_from_affine(w.B);
  for (int i = kSplit - 2; i >= 0; --i) {
    select(table.row(kSplit + i), kCombEntries, digit(kSplit + i), w.A);
    select(table.row(i), kCombEntries, digit(i), w.B);
    jacobian::add_mixed_pair(upper, w.A, w.lower, w.B);
  }
  out = jacobian::add_complete(upper, w.lower);
}

}  // namespace tolvern::fast
