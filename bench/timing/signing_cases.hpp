/*
 * Factories for the three signing cases, each sized to batch input slots and drawing its inputs
 * from rng.
 */
#pragma once
#include "timing/leak_case.hpp"

namespace tolvern::timing {

std::unique_ptr<Measured> make_sign_key_case(std::size_t batch, Rng& rng);
std::unique_ptr<Measured> make_sign_nonce_case(std::size_t batch, Rng& rng);
std::unique_ptr<Measured> make_planted_product_case(std::size_t batch, Rng& rng);

}  // namespace tolvern::timing
