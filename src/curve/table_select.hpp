#pragma once
// Constant-time reading of one entry of a row of odd multiples (2j + 1) B:
// every entry is loaded and masked, so the memory touched does not depend on
// the digit, and the entry is negated by mask for a negative digit.
#include "curve/jacobian.hpp"

namespace tolvern::fast {

// out = the entry for the odd digit d, |d| < 2 count: (|d| / 2)-th entry,
// negated for d < 0. The entries' y must lie in [0, p).
void select(const jacobian::Affine* row, int count, int d, jacobian::Affine& out);

// The ways select may take, open to the tests.
void select_portable(const jacobian::Affine* row, int count, int d, jacobian::Affine& out);
// Only where the processor has AVX2 (has_avx2()).
void select_avx2(const jacobian::Affine* row, int count, int d, jacobian::Affine& out);
bool has_avx2();
// Only where the processor has AVX-512F (has_avx512()); valgrind's CPU lacks it,
// so the constant-time check runs the AVX2 way.
void select_avx512(const jacobian::Affine* row, int count, int d, jacobian::Affine& out);
bool has_avx512();

}  // namespace tolvern::fast
