#pragma once
#include "curve/jacobian.hpp"

namespace tolvern::fast {

// The built-in curve's g as the Jacobian routines take it.
const jacobian::Affine& g_affine();

}  // namespace tolvern::fast
