#pragma once
// Constants of Kuznyechik derived from its definition while compiling: the
// matrix of the linear layer L over GF(2^8) and the key schedule's C_1..C_32.
// The derivations branch on their operands, so they are consteval and can
// never meet a secret.
#include <array>
#include <cstddef>
#include <cstdint>

#include "cipher/kuznyechik.hpp"

namespace tolvern::kuznyechik {

// Low bytes of the field moduli: x^8 + x^7 + x^6 + x + 1 for Kuznyechik,
// x^8 + x^4 + x^3 + x + 1 for the field of the GFNI instructions.
inline constexpr std::uint8_t kCipherFieldLow = 0xc3;
inline constexpr std::uint8_t kAesFieldLow = 0x1b;

consteval std::uint8_t field_multiply(std::uint8_t a, std::uint8_t b, std::uint8_t modulus_low) {
  std::uint8_t product = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= a;
    a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? modulus_low : 0));
  }
  return product;
}

// Coefficients of the LFSR feedback of L, for bytes 0 (most significant) to 15.
inline constexpr std::array<std::uint8_t, 16> kLfsrCoefficients = {148, 32, 133, 16,  194, 192, 1,   251,
                                                                   1,   192, 194, 16,  133, 32,  148, 1};

// L as defined: sixteen LFSR steps, the feedback entering at byte 0.
consteval Block linear_by_definition(Block block) {
  for (int step = 0; step < 16; ++step) {
    std::uint8_t feedback = 0;
    for (std::size_t i = 0; i < 16; ++i) {
      feedback ^= field_multiply(kLfsrCoefficients[i], block[i], kCipherFieldLow);
    }
    for (std::size_t i = 15; i > 0; --i) block[i] = block[i - 1];
    block[0] = feedback;
  }
  return block;
}

// Column j is L of the unit block with 1 in byte j: byte r of it multiplies
// input byte j into output byte r.
inline constexpr std::array<Block, 16> kLinearColumns = []() consteval {
  std::array<Block, 16> columns{};
  for (std::size_t j = 0; j < 16; ++j) {
    Block unit{};
    unit[j] = 1;
    columns[j] = linear_by_definition(unit);
  }
  return columns;
}();

// C_i = L(i) for i = 1..32, the number written in the last byte.
inline constexpr std::array<Block, 32> kRoundConstants = []() consteval {
  std::array<Block, 32> constants{};
  for (std::size_t i = 0; i < constants.size(); ++i) {
    Block counter{};
    counter[15] = static_cast<std::uint8_t>(i + 1);
    constants[i] = linear_by_definition(counter);
  }
  return constants;
}();

}  // namespace tolvern::kuznyechik
