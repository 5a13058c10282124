#pragma once
#include "curve/scalar.hpp"

namespace tolvern {

// s = (r d + k e) mod q for r, d, k and e in [0, q), in constant time: the
// signing equation of a signature and of one party's share.
void signing_equation(const scalar::Scalar& r, const scalar::Scalar& d, const scalar::Scalar& k,
                      const scalar::Scalar& e, scalar::Scalar& s);

}  // namespace tolvern
