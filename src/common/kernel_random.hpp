#pragma once
#include <cstddef>
#include <cstdint>

namespace tolvern {

// Fills out with bytes from the kernel's generator: getrandom, or /dev/urandom
// where getrandom is unavailable. Retries interruptions and short reads;
// aborts the call should the source fail.
void fill_from_kernel(std::uint8_t* out, std::size_t count);

}  // namespace tolvern
