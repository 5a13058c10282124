#pragma once
// The building steps of Kuznyechik, open to the tests so that each can be
// checked against the standard's worked examples on its own.
#include <array>

#include "scheme/kuznyechik.hpp"

namespace tolvern::kuznyechik {

Block substitute(const Block& block);  // S: the byte permutation pi on every byte
Block linear(const Block& block);      // L: sixteen steps of the LFSR R
std::array<Block, 10> expand_key(const CipherKey& key);  // K1..K10

}  // namespace tolvern::kuznyechik
