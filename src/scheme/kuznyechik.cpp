#include "scheme/kuznyechik.hpp"

#include <cstddef>

#include "scheme/kuznyechik_steps.hpp"

namespace tolvern {

namespace kuznyechik {

namespace {

constexpr std::array<std::uint8_t, 256> kPi = {
    0xfc, 0xee, 0xdd, 0x11, 0xcf, 0x6e, 0x31, 0x16, 0xfb, 0xc4, 0xfa, 0xda, 0x23, 0xc5, 0x04, 0x4d,
    0xe9, 0x77, 0xf0, 0xdb, 0x93, 0x2e, 0x99, 0xba, 0x17, 0x36, 0xf1, 0xbb, 0x14, 0xcd, 0x5f, 0xc1,
    0xf9, 0x18, 0x65, 0x5a, 0xe2, 0x5c, 0xef, 0x21, 0x81, 0x1c, 0x3c, 0x42, 0x8b, 0x01, 0x8e, 0x4f,
    0x05, 0x84, 0x02, 0xae, 0xe3, 0x6a, 0x8f, 0xa0, 0x06, 0x0b, 0xed, 0x98, 0x7f, 0xd4, 0xd3, 0x1f,
    0xeb, 0x34, 0x2c, 0x51, 0xea, 0xc8, 0x48, 0xab, 0xf2, 0x2a, 0x68, 0xa2, 0xfd, 0x3a, 0xce, 0xcc,
    0xb5, 0x70, 0x0e, 0x56, 0x08, 0x0c, 0x76, 0x12, 0xbf, 0x72, 0x13, 0x47, 0x9c, 0xb7, 0x5d, 0x87,
    0x15, 0xa1, 0x96, 0x29, 0x10, 0x7b, 0x9a, 0xc7, 0xf3, 0x91, 0x78, 0x6f, 0x9d, 0x9e, 0xb2, 0xb1,
    0x32, 0x75, 0x19, 0x3d, 0xff, 0x35, 0x8a, 0x7e, 0x6d, 0x54, 0xc6, 0x80, 0xc3, 0xbd, 0x0d, 0x57,
    0xdf, 0xf5, 0x24, 0xa9, 0x3e, 0xa8, 0x43, 0xc9, 0xd7, 0x79, 0xd6, 0xf6, 0x7c, 0x22, 0xb9, 0x03,
    0xe0, 0x0f, 0xec, 0xde, 0x7a, 0x94, 0xb0, 0xbc, 0xdc, 0xe8, 0x28, 0x50, 0x4e, 0x33, 0x0a, 0x4a,
    0xa7, 0x97, 0x60, 0x73, 0x1e, 0x00, 0x62, 0x44, 0x1a, 0xb8, 0x38, 0x82, 0x64, 0x9f, 0x26, 0x41,
    0xad, 0x45, 0x46, 0x92, 0x27, 0x5e, 0x55, 0x2f, 0x8c, 0xa3, 0xa5, 0x7d, 0x69, 0xd5, 0x95, 0x3b,
    0x07, 0x58, 0xb3, 0x40, 0x86, 0xac, 0x1d, 0xf7, 0x30, 0x37, 0x6b, 0xe4, 0x88, 0xd9, 0xe7, 0x89,
    0xe1, 0x1b, 0x83, 0x49, 0x4c, 0x3f, 0xf8, 0xfe, 0x8d, 0x53, 0xaa, 0x90, 0xca, 0xd8, 0x85, 0x61,
    0x20, 0x71, 0x67, 0xa4, 0x2d, 0x2b, 0x09, 0x5b, 0xcb, 0x9b, 0x25, 0xd0, 0xbe, 0xe5, 0x6c, 0x52,
    0x59, 0xa6, 0x74, 0xd2, 0xe6, 0xf4, 0xb4, 0xc0, 0xd1, 0x66, 0xaf, 0xc2, 0x39, 0x4b, 0x63, 0xb6,
};

// Coefficients of the LFSR feedback, for bytes 0 (most significant) to 15.
constexpr std::array<std::uint8_t, 16> kLinear = {148, 32, 133, 16,  194, 192, 1,   251,
                                                  1,   192, 194, 16,  133, 32,  148, 1};

// Product in GF(2^8) modulo x^8 + x^7 + x^6 + x + 1.
constexpr std::uint8_t gf_multiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0xc3 : 0x00));
    b >>= 1;
  }
  return product;
}

// One LFSR step: the feedback byte enters at the most significant end.
Block lfsr_step(const Block& block) {
  std::uint8_t feedback = 0;
  for (std::size_t i = 0; i < 16; ++i) feedback ^= gf_multiply(kLinear[i], block[i]);
  Block shifted;
  shifted[0] = feedback;
  for (std::size_t i = 1; i < 16; ++i) shifted[i] = block[i - 1];
  return shifted;
}

Block xor_blocks(const Block& a, const Block& b) {
  Block result;
  for (std::size_t i = 0; i < 16; ++i) result[i] = a[i] ^ b[i];
  return result;
}

Block round_function(const Block& block, const Block& round_key) {
  return linear(substitute(xor_blocks(block, round_key)));
}

// L is linear, so L(S(x)) is the XOR over byte positions of the image of each
// byte alone; tabulating those images turns a round into 16 lookups.
using RoundTable = std::array<std::array<Block, 256>, 16>;

RoundTable make_round_table() {
  RoundTable table{};
  for (std::size_t position = 0; position < 16; ++position) {
    for (std::size_t value = 0; value < 256; ++value) {
      Block single{};
      single[position] = kPi[value];
      table[position][value] = linear(single);
    }
  }
  return table;
}

const RoundTable& round_table() {
  static const RoundTable table = make_round_table();
  return table;
}

}  // namespace

Block substitute(const Block& block) {
  Block result;
  for (std::size_t i = 0; i < 16; ++i) result[i] = kPi[block[i]];
  return result;
}

Block linear(const Block& block) {
  Block result = block;
  for (int step = 0; step < 16; ++step) result = lfsr_step(result);
  return result;
}

std::array<Block, 10> expand_key(const CipherKey& key) {
  std::array<Block, 10> keys{};
  Block left;
  Block right;
  for (std::size_t i = 0; i < 16; ++i) {
    left[i] = key[i];
    right[i] = key[16 + i];
  }
  keys[0] = left;
  keys[1] = right;
  for (std::size_t pair = 1; pair < 5; ++pair) {
    for (std::size_t round = 1; round <= 8; ++round) {
      Block counter{};
      counter[15] = static_cast<std::uint8_t>(8 * (pair - 1) + round);
      const Block constant = linear(counter);
      Block next = xor_blocks(round_function(left, constant), right);
      right = left;
      left = next;
    }
    keys[2 * pair] = left;
    keys[2 * pair + 1] = right;
  }
  return keys;
}

}  // namespace kuznyechik

Kuznyechik::Kuznyechik(const CipherKey& key) : round_keys_(kuznyechik::expand_key(key)) {}

Block Kuznyechik::encrypt(const Block& block) const {
  const auto& table = kuznyechik::round_table();
  Block state = block;
  for (std::size_t round = 0; round < 9; ++round) {
    Block next{};
    for (std::size_t position = 0; position < 16; ++position) {
      const Block& image =
          table[position][static_cast<std::uint8_t>(state[position] ^ round_keys_[round][position])];
      for (std::size_t i = 0; i < 16; ++i) next[i] ^= image[i];
    }
    state = next;
  }
  for (std::size_t i = 0; i < 16; ++i) state[i] ^= round_keys_[9][i];
  return state;
}

}  // namespace tolvern
