#pragma once
#include "common/secret.hpp"

namespace tolvern {

// 64 bytes, each trunc(u * 255.0) for a uniform double u in [0, 1): values 0 to 254.
SecretBytes _bigrandom();

}  // namespace tolvern
