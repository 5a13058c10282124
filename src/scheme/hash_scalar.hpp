#pragma once
#include "common/bigint.hpp"
#include "common/bytes.hpp"

namespace tolvern {

// A hash as the signing equation's e: read big-endian, reduced mod q, 0 taken as 1.
BigInt hash_scalar_vartime(const Bytes& hash, const BigInt& q);

}  // namespace tolvern
