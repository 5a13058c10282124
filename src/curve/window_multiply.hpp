#pragma once
#include "curve/jacobian.hpp"
#include "curve/scalar.hpp"

namespace tolvern::fast {

// out = k B for odd k in [1, 2q) and B a public point of order q, by a fixed
// window over B's odd multiples. No branch and no memory index depends on k.
void multiply_window(const jacobian::Affine& B, const scalar::Scalar& k, jacobian::Jacobian& out);

}  // namespace tolvern::fast
