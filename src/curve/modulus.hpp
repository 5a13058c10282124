#pragma once
#include "common/bigint.hpp"

namespace tolvern {
// The remainder of a by n in [0, n), for n > 0, whatever the sign and size of a.
// Variable time: public values only.
BigInt modulus(const BigInt& a, const BigInt& n);
}  // namespace tolvern
