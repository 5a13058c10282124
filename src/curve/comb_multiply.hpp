#pragma once
#include "curve/comb_table.hpp"
#include "curve/jacobian.hpp"
#include "curve/scalar.hpp"

namespace tolvern::fast {

// k B for odd k in [1, 2q) and the table of B, a point of order q. No branch
// and no memory index depends on k.
jacobian::Xyzz multiply_comb(const CombTable& table, const scalar::Scalar& k);

}  // namespace tolvern::fast
