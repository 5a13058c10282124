#pragma once
// The two Kuznyechik kernels behind the Kuznyechik class. Each keeps its round
// keys in its own representation: the portable one as the standard writes
// them, the vector one mapped into the AES field (kuznyechik_aes_field.hpp).
#include <cstddef>
#include <cstdint>
#include <span>

#include "cipher/kuznyechik.hpp"

namespace tolvern::kuznyechik {

void expand_key_portable(std::span<const std::uint8_t, 32> key, RoundKeys& keys);
void encrypt_portable(const RoundKeys& keys, const Block* in, Block* out, std::size_t count);
Block substitute_portable(const Block& block);
Block linear_portable(const Block& block);

void expand_key_avx512(std::span<const std::uint8_t, 32> key, RoundKeys& keys);
void encrypt_avx512(const RoundKeys& keys, const Block* in, Block* out, std::size_t count);
// The steps and the round keys in the standard representation, for the tests.
Block substitute_avx512(const Block& block);
Block linear_avx512(const Block& block);
RoundKeys standard_round_keys_avx512(const RoundKeys& keys);

}  // namespace tolvern::kuznyechik
