#pragma once
// The building steps of Kuznyechik on each kernel, open to the tests so that
// each can be checked against the standard's worked examples on its own.
#include <cstdint>
#include <span>

#include "cipher/kuznyechik.hpp"

namespace tolvern::kuznyechik {

using Kernel = Kuznyechik::Kernel;

// S: the byte permutation pi on every byte. An unavailable kernel falls back
// to the portable one, as for the cipher.
Block substitute(const Block& block, Kernel kernel);
// L: sixteen steps of the LFSR R.
Block linear(const Block& block, Kernel kernel);
// K1..K10 as the standard writes them, whatever the kernel keeps.
RoundKeys expand_key(std::span<const std::uint8_t, 32> key, Kernel kernel);

}  // namespace tolvern::kuznyechik
