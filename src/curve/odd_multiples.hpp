#pragma once
#include <vector>

#include "curve/jacobian.hpp"

namespace tolvern::fast {

// (2j + 1) B for j = 0..count-1 in affine form. Variable time: B is public.
std::vector<jacobian::Affine> odd_multiples_vartime(const jacobian::Affine& B, int count);

}  // namespace tolvern::fast
