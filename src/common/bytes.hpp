#pragma once
#include <cstdint>
#include <vector>

namespace tolvern {
// Every key, hash, signature and share crosses the layers as a plain byte vector.
using Bytes = std::vector<std::uint8_t>;
}  // namespace tolvern
