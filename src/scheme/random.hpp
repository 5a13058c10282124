#pragma once
#include <cstddef>

#include "common/bytes.hpp"

namespace tolvern {

// 64 bytes, each trunc(u * 255.0) for a uniform double u in [0, 1): values 0 to 254.
Bytes _bigrandom();
// count bytes straight from the kernel's generator, uniform over 0 to 255.
Bytes kernel_random_bytes(std::size_t count);

}  // namespace tolvern
