#pragma once
#include "common/bytes.hpp"
#include "curve/point.hpp"

namespace tolvern {

// The built-in verifying key, parsed from its two hexadecimal texts on every call.
Point app_public_key();
// The built-in 64-byte initial register of the OFB mode.
Bytes gamma();

}  // namespace tolvern
