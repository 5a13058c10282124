#pragma once
#include "curve/comb_table.hpp"
#include "curve/jacobian.hpp"
#include "curve/scalar.hpp"

namespace tolvern::fast {

// out = k B for odd k in [1, 2q) and the table of B, a point of order q. No
// branch and no memory index depends on k.
void multiply_comb(const CombTable& table, const scalar::Scalar& k, jacobian::Xyzz& out);

}  // namespace tolvern::fast
