#pragma once
#include <string>

#include "common/bigint.hpp"

namespace tolvern::testing {

// The secret scalar of the default built-in verifying key: "tolvern-test-app-key"
// read big-endian. It is public; a deployment builds in a key of its own.
inline BigInt app_test_scalar() { return BigInt("746f6c7665726e2d746573742d6170702d6b6579", 16); }

}  // namespace tolvern::testing
