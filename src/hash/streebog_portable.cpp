// The compression on 64-bit table lookups, for any processor.
#include <cstddef>

#include "hash/streebog_constants.hpp"
#include "hash/streebog_kernels.hpp"

namespace tolvern::streebog {

namespace {

// kLps[j][b] is l applied to pi(b) standing as byte j of a word: the share of
// input word j in every output word of LPS, once P has moved its bytes.
using LpsTable = std::array<std::array<std::uint64_t, 256>, 8>;

constexpr LpsTable make_lps_table() {
  LpsTable table{};
  for (int j = 0; j < 8; ++j) {
    for (int b = 0; b < 256; ++b) table[j][b] = linear(std::uint64_t{kPi[b]} << (8 * j));
  }
  return table;
}

alignas(64) constexpr LpsTable kLps = make_lps_table();

inline std::uint64_t lps_word(const Word512& x, int i) {
  const int shift = 8 * i;
  return kLps[0][(x[0] >> shift) & 0xff] ^ kLps[1][(x[1] >> shift) & 0xff] ^
         kLps[2][(x[2] >> shift) & 0xff] ^ kLps[3][(x[3] >> shift) & 0xff] ^
         kLps[4][(x[4] >> shift) & 0xff] ^ kLps[5][(x[5] >> shift) & 0xff] ^
         kLps[6][(x[6] >> shift) & 0xff] ^ kLps[7][(x[7] >> shift) & 0xff];
}

// Two independent LPS side by side, so their lookups overlap.
inline void lps_pair(const Word512& a, Word512& a_out, const Word512& b, Word512& b_out) {
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    a_out[i] = lps_word(a, i);
    b_out[i] = lps_word(b, i);
  }
}

inline Word512 lps(const Word512& x) {
  Word512 out;
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) out[i] = lps_word(x, i);
  return out;
}

}  // namespace

void compress_portable_vartime(Word512& h, const Word512& n, const Word512& m) {
  Word512 key;
  for (std::size_t i = 0; i < 8; ++i) key[i] = h[i] ^ n[i];
  key = lps(key);
  Word512 state = m;
  for (const Word512& c : kRoundConstants) {
    Word512 state_in, key_in;
    for (std::size_t i = 0; i < 8; ++i) {
      state_in[i] = state[i] ^ key[i];
      key_in[i] = key[i] ^ c[i];
    }
    lps_pair(state_in, state, key_in, key);
  }
  for (std::size_t i = 0; i < 8; ++i) h[i] ^= state[i] ^ key[i] ^ m[i];
}

}  // namespace tolvern::streebog
