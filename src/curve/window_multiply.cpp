#include "curve/window_multiply.hpp"

#include <vector>

#include "common/secret.hpp"
#include "curve/odd_multiples.hpp"
#include "curve/table_select.hpp"

namespace tolvern::fast {

using jacobian::Affine;
using jacobian::Jacobian;

namespace {

constexpr int kWindow = 5;
constexpr int kWindowDigits = scalar::regular_digit_count(kWindow);  // 103
constexpr int kWindowEntries = 1 << (kWindow - 1);

}  // namespace

// The same argument as for the comb (comb_multiply.cpp) leaves only the last
// addition exposed.
Jacobian multiply_window(const Affine& B, const scalar::Scalar& k) {
  const std::vector<Affine> table = odd_multiples_vartime(B, kWindowEntries);
  std::vector<int> d = scalar::regular_digits(k, kWindow, kWindowDigits);
  Jacobian acc = jacobian::from_affine(select(table.data(), kWindowEntries, d[kWindowDigits - 1]));
  for (int i = kWindowDigits - 2; i >= 0; --i) {
    for (int s = 0; s < kWindow; ++s) acc = jacobian::dbl(acc);
    const Affine A = select(table.data(), kWindowEntries, d[static_cast<std::size_t>(i)]);
    acc = i == 0 ? jacobian::add_mixed_complete(acc, A) : jacobian::add_mixed(acc, A);
  }
  // The digits of a secret scalar do not outlive the multiplication.
  secure_wipe(d.data(), d.size() * sizeof(int));
  return acc;
}

}  // namespace tolvern::fast
