#pragma once
// The program replaces getrandom, so that the nonce of a signature is chosen
// before the clock starts. Until bytes are first offered, getrandom asks the
// kernel.
#include <cstdint>
#include <span>

namespace tolvern::timing {

// The next getrandom call takes exactly these bytes. From the first offer on,
// every call must take bytes offered just before it: a call of another length,
// a call with nothing offered (a nonce drawn again) or an offer left untaken
// aborts, as the measurement would not be of the path prepared.
void offer_random(std::span<const std::uint8_t> bytes);

}  // namespace tolvern::timing
