#pragma once
#include "common/bigint.hpp"

namespace tolvern {

// The inverse of v modulo n in [0, n), for any sign and size of v prime to n;
// 0 when n divides v. GMP's extended gcd, whose time follows the values: for
// public values only.
BigInt inverse_mod_vartime(const BigInt& v, const BigInt& n);

}  // namespace tolvern
