#pragma once
#include <gmpxx.h>

namespace tolvern {
// The signed arbitrary-precision integer of every coordinate, scalar and hash value.
using BigInt = mpz_class;
}  // namespace tolvern
