#pragma once
// The field map of the vector kernel. GF2P8MULB multiplies in the field of
// AES, GF(2^8) modulo x^8 + x^4 + x^3 + x + 1; Kuznyechik's field is
// isomorphic to it, x going to a root of x^8 + x^7 + x^6 + x + 1 there. The
// kernel keeps its blocks and round keys in the image of that map.
#include <array>
#include <cstddef>
#include <cstdint>

#include "cipher/kuznyechik_constants.hpp"

namespace tolvern::kuznyechik {

// The first root, in the AES field, of Kuznyechik's field polynomial.
consteval std::uint8_t cipher_x_in_aes_field() {
  for (unsigned candidate = 2; candidate < 256; ++candidate) {
    const auto root = static_cast<std::uint8_t>(candidate);
    std::uint8_t power = 1;  // root^k
    std::uint8_t value = 0;  // the polynomial at root
    for (int k = 0; k <= 8; ++k) {
      if ((0x1c3 >> k) & 1) value ^= power;
      power = field_multiply(power, root, kAesFieldLow);
    }
    if (value == 0) return root;
  }
  return 0;  // unreachable: the polynomial is irreducible of degree 8
}

// Byte a of the cipher's field to the AES field: sum a_k x^k goes to sum a_k root^k.
inline constexpr std::array<std::uint8_t, 256> kToAesField = []() consteval {
  std::array<std::uint8_t, 256> map{};
  const std::uint8_t root = cipher_x_in_aes_field();
  for (unsigned a = 0; a < 256; ++a) {
    std::uint8_t power = 1;
    for (int k = 0; k < 8; ++k) {
      if ((a >> k) & 1) map[a] ^= power;
      power = field_multiply(power, root, kAesFieldLow);
    }
  }
  return map;
}();

inline constexpr std::array<std::uint8_t, 256> kFromAesField = []() consteval {
  std::array<std::uint8_t, 256> inverse{};
  for (unsigned a = 0; a < 256; ++a) inverse[kToAesField[a]] = static_cast<std::uint8_t>(a);
  return inverse;
}();

// A GF(2)-linear byte map as the matrix operand of GF2P8AFFINEQB: output bit i
// is the parity of the input ANDed with byte 7 - i of the matrix.
consteval std::uint64_t affine_matrix(const std::array<std::uint8_t, 256>& map) {
  std::uint64_t matrix = 0;
  for (int i = 0; i < 8; ++i) {
    std::uint64_t row = 0;
    for (int s = 0; s < 8; ++s) row |= static_cast<std::uint64_t>((map[1u << s] >> i) & 1) << s;
    matrix |= row << (8 * (7 - i));
  }
  return matrix;
}

inline constexpr std::uint64_t kToAesMatrix = affine_matrix(kToAesField);
inline constexpr std::uint64_t kFromAesMatrix = affine_matrix(kFromAesField);

}  // namespace tolvern::kuznyechik
