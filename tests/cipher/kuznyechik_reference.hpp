#pragma once
// Kuznyechik and its OFB mode as the standards write them, the oracle for the
// kernels: S by table, L as sixteen LFSR steps with products in GF(2^8), the
// register of the mode shifted byte by byte.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "cipher/kuznyechik.hpp"
#include "common/bytes.hpp"
#include "common/gost_pi.hpp"

namespace tolvern::testing::reference {

// Product in GF(2^8) modulo x^8 + the polynomial whose low byte is modulus_low.
inline std::uint8_t multiply(std::uint8_t a, std::uint8_t b, std::uint8_t modulus_low = 0xc3) {
  std::uint8_t product = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((b >> bit) & 1) product ^= a;
    a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? modulus_low : 0));
  }
  return product;
}

inline Block substitute(const Block& block) {
  Block out;
  for (std::size_t i = 0; i < 16; ++i) out[i] = kGostPi[block[i]];
  return out;
}

inline Block linear(Block block) {
  constexpr std::uint8_t kCoefficients[16] = {148, 32, 133, 16, 194, 192, 1, 251,
                                              1,   192, 194, 16, 133, 32, 148, 1};
  for (int step = 0; step < 16; ++step) {
    std::uint8_t feedback = 0;
    for (std::size_t i = 0; i < 16; ++i) feedback ^= multiply(kCoefficients[i], block[i]);
    std::copy_backward(block.begin(), block.end() - 1, block.end());
    block[0] = feedback;
  }
  return block;
}

inline Block xor_blocks(Block a, const Block& b) {
  for (std::size_t i = 0; i < 16; ++i) a[i] ^= b[i];
  return a;
}

inline kuznyechik::RoundKeys expand_key(const CipherKey& key) {
  kuznyechik::RoundKeys keys;
  std::copy_n(key.begin(), 16, keys[0].begin());
  std::copy_n(key.begin() + 16, 16, keys[1].begin());
  Block left = keys[0];
  Block right = keys[1];
  for (unsigned i = 1; i <= 32; ++i) {
    Block counter{};
    counter[15] = static_cast<std::uint8_t>(i);
    const Block next = xor_blocks(linear(substitute(xor_blocks(left, linear(counter)))), right);
    right = left;
    left = next;
    if (i % 8 == 0) {
      keys[i / 4] = left;
      keys[i / 4 + 1] = right;
    }
  }
  return keys;
}

inline Block encrypt(const CipherKey& key, Block block) {
  const kuznyechik::RoundKeys keys = expand_key(key);
  for (std::size_t round = 0; round < 9; ++round) block = linear(substitute(xor_blocks(block, keys[round])));
  return xor_blocks(block, keys[9]);
}

// One keystream block per data block, the register shifted by one block each time.
inline Bytes ofb(const Bytes& data, Bytes reg, const CipherKey& key) {
  Bytes out = data;
  for (std::size_t offset = 0; offset < out.size(); offset += 16) {
    Block head;
    std::copy_n(reg.begin(), 16, head.begin());
    const Block keystream = encrypt(key, head);
    for (std::size_t i = 0; i < 16 && offset + i < out.size(); ++i) out[offset + i] ^= keystream[i];
    reg.erase(reg.begin(), reg.begin() + 16);
    reg.insert(reg.end(), keystream.begin(), keystream.end());
  }
  return out;
}

}  // namespace tolvern::testing::reference
