/*
 * Factories for the scalar-multiplication timing cases; each returns a Measured holding one key
 * row per batch slot.
 */
#pragma once
#include "timing/leak_case.hpp"

namespace tolvern::timing {

std::unique_ptr<Measured> make_verifying_key_case(std::size_t batch, Rng& rng);
std::unique_ptr<Measured> make_short_key_case(std::size_t batch, Rng& rng);
std::unique_ptr<Measured> make_window_case(std::size_t batch, Rng& rng);

}  // namespace tolvern::timing
