#include "scheme/kuznyechik.hpp"

#include <cstddef>

#include "scheme/gost_sbox.hpp"
#include "scheme/kuznyechik_steps.hpp"

namespace tolvern {

namespace kuznyechik {

namespace {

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

// L is linear, so L(S(x)) is the XOR over byte positions of the image of each
// byte alone; tabulating those images turns a round into 16 lookups.
using RoundTable = std::array<std::array<Block, 256>, 16>;

RoundTable make_round_table() {
  RoundTable table{};
  for (std::size_t position = 0; position < 16; ++position) {
    for (std::size_t value = 0; value < 256; ++value) {
      Block single{};
      single[position] = kGostSbox[value];
      table[position][value] = linear(single);
    }
  }
  return table;
}

const RoundTable& round_table() {
  static const RoundTable table = make_round_table();
  return table;
}

// L(S(block)) by sixteen table lookups.
Block substitute_linear(const Block& block) {
  const RoundTable& table = round_table();
  Block result{};
  for (std::size_t position = 0; position < 16; ++position) {
    const Block& image = table[position][block[position]];
    for (std::size_t i = 0; i < 16; ++i) result[i] ^= image[i];
  }
  return result;
}

// The key schedule's constants C_i = L(i), i = 1..32, computed once.
const std::array<Block, 32>& round_constants() {
  static const std::array<Block, 32> constants = [] {
    std::array<Block, 32> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
      Block counter{};
      counter[15] = static_cast<std::uint8_t>(i + 1);
      values[i] = linear(counter);
    }
    return values;
  }();
  return constants;
}

}  // namespace

Block substitute(const Block& block) {
  Block result;
  for (std::size_t i = 0; i < 16; ++i) result[i] = kGostSbox[block[i]];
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
      const Block& constant = round_constants()[8 * (pair - 1) + round - 1];
      Block next = xor_blocks(substitute_linear(xor_blocks(left, constant)), right);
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
  Block state = block;
  for (std::size_t round = 0; round < 9; ++round) {
    state = kuznyechik::substitute_linear(kuznyechik::xor_blocks(state, round_keys_[round]));
  }
  return kuznyechik::xor_blocks(state, round_keys_[9]);
}

}  // namespace tolvern
