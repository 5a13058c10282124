#include "curve/window_multiply.hpp"

#include <array>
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

// What the walk keeps of the scalar, wiped when it is done.
struct WindowWalk {
  std::array<int, kWindowDigits> digits;
  Affine A;
};

}  // namespace

// The same argument as for the comb (comb_multiply.cpp) leaves only the last
// addition exposed.
void multiply_window(const Affine& B, const scalar::Scalar& k, Jacobian& out) {
  const std::vector<Affine> table = odd_multiples_vartime(B, kWindowEntries);
  Wiped<WindowWalk> walk;
  WindowWalk& w = walk.value;
  scalar::regular_digits(k, kWindow, w.digits);
  Jacobian& acc = out;
  select(table.data(), kWindowEntries, w.digits[kWindowDigits - 1], w.A);
  acc = jacobian::from_affine(w.A);
  for (int i = kWindowDigits - 2; i >= 0; --i) {
    for (int s = 0; s < kWindow; ++s) acc = jacobian::dbl(acc);
    select(table.data(), kWindowEntries, w.digits[static_cast<std::size_t>(i)], w.A);
    acc = i == 0 ? jacobian::add_mixed_complete(acc, w.A) : jacobian::add_mixed(acc, w.A);
  }
}

}  // namespace tolvern::fast
