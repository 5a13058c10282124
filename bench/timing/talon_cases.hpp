/*
 * Factory for the talon-secret case, with batch input slots drawn from rng.
 */
#pragma once
#include "timing/leak_case.hpp"

namespace tolvern::timing {

std::unique_ptr<Measured> make_talon_case(std::size_t batch, Rng& rng);

}  // namespace tolvern::timing
