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
