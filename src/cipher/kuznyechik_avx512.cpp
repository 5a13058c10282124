// The vector kernel on AVX-512 VBMI and GFNI: four blocks at once, one per
// 128-bit lane. Blocks and round keys live in the AES field's representation
// (kuznyechik_aes_field.hpp), where GF2P8MULB multiplies: pi sits in four
// registers behind VPERMI2B, and L is the sum over the sixteen rotations of a
// block, each multiplied bytewise by one diagonal of L's matrix.
#include "cipher/kuznyechik_kernels.hpp"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <utility>

#include "cipher/kuznyechik_aes_field.hpp"
#include "common/gost_pi.hpp"

namespace tolvern::kuznyechik {

namespace {

consteval Block to_aes_field(const Block& block) {
  Block mapped{};
  for (std::size_t i = 0; i < 16; ++i) mapped[i] = kToAesField[block[i]];
  return mapped;
}

alignas(64) constexpr std::array<std::uint8_t, 256> kSboxAes = []() consteval {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t y = 0; y < 256; ++y) table[y] = kToAesField[kGostPi[kFromAesField[y]]];
  return table;
}();

// Diagonal d, byte r: the factor of input byte r + d (mod 16) in output byte r.
alignas(64) constexpr std::array<Block, 16> kDiagonalsAes = []() consteval {
  std::array<Block, 16> diagonals{};
  for (std::size_t d = 0; d < 16; ++d) {
    for (std::size_t r = 0; r < 16; ++r) diagonals[d][r] = kToAesField[kLinearColumns[(r + d) % 16][r]];
  }
  return diagonals;
}();

alignas(64) constexpr std::array<Block, 32> kRoundConstantsAes = []() consteval {
  std::array<Block, 32> constants{};
  for (std::size_t i = 0; i < constants.size(); ++i) constants[i] = to_aes_field(kRoundConstants[i]);
  return constants;
}();

#define TOLVERN_KUZNYECHIK_TARGET gnu::target("avx512f,avx512bw,avx512vbmi,gfni")

// The zero-masking forms: GCC 12 warns on the unmasked ones' undefined fill.
[[TOLVERN_KUZNYECHIK_TARGET]] inline __m512i broadcast(const std::uint8_t* bytes) {
  return _mm512_maskz_broadcast_i32x4(~__mmask16{0}, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

[[TOLVERN_KUZNYECHIK_TARGET]] inline __m512i broadcast(const Block& block) { return broadcast(block.data()); }

[[TOLVERN_KUZNYECHIK_TARGET]] inline void store_lane0(__m512i x, Block& block) {
  _mm512_mask_storeu_epi8(block.data(), __mmask64{0xffff}, x);
}

[[TOLVERN_KUZNYECHIK_TARGET]] inline __m512i to_aes(__m512i x) {
  return _mm512_gf2p8affine_epi64_epi8(x, _mm512_set1_epi64(static_cast<long long>(kToAesMatrix)), 0);
}

[[TOLVERN_KUZNYECHIK_TARGET]] inline __m512i from_aes(__m512i x) {
  return _mm512_gf2p8affine_epi64_epi8(x, _mm512_set1_epi64(static_cast<long long>(kFromAesMatrix)), 0);
}

// Two VPERMI2B each cover 128 entries; the top bit of the byte picks one.
[[TOLVERN_KUZNYECHIK_TARGET, gnu::always_inline]] inline __m512i substitute(__m512i x) {
  const std::uint8_t* table = kSboxAes.data();
  const __m512i low = _mm512_permutex2var_epi8(_mm512_load_si512(table), x, _mm512_load_si512(table + 64));
  const __m512i high =
      _mm512_permutex2var_epi8(_mm512_load_si512(table + 128), x, _mm512_load_si512(table + 192));
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

// Byte r of each lane of the result: byte r + d of that lane of x, times the
// factor of diagonal d.
template <int kD>
[[TOLVERN_KUZNYECHIK_TARGET, gnu::always_inline]] inline __m512i diagonal_product(__m512i x) {
  return _mm512_gf2p8mul_epi8(_mm512_alignr_epi8(x, x, kD), broadcast(kDiagonalsAes[kD]));
}

[[TOLVERN_KUZNYECHIK_TARGET, gnu::always_inline]] inline __m512i xor3(__m512i a, __m512i b, __m512i c) {
  return _mm512_ternarylogic_epi64(a, b, c, 0x96);
}

template <int... kD>
[[TOLVERN_KUZNYECHIK_TARGET, gnu::always_inline]] inline __m512i linear_terms(
    __m512i x, std::integer_sequence<int, kD...>) {
  const __m512i p[16] = {diagonal_product<kD>(x)...};
  const __m512i a = xor3(p[0], p[1], p[2]);
  const __m512i b = xor3(p[3], p[4], p[5]);
  const __m512i c = xor3(p[6], p[7], p[8]);
  const __m512i d = xor3(p[9], p[10], p[11]);
  const __m512i e = xor3(p[12], p[13], p[14]);
  return _mm512_xor_si512(xor3(a, b, c), xor3(d, e, p[15]));
}

[[TOLVERN_KUZNYECHIK_TARGET, gnu::always_inline]] inline __m512i linear(__m512i x) {
  return linear_terms(x, std::make_integer_sequence<int, 16>{});
}

[[TOLVERN_KUZNYECHIK_TARGET, gnu::always_inline]] inline __m512i round_function(__m512i x) {
  return linear(substitute(x));
}

// Up to four blocks, one per lane, enciphered in the AES representation.
[[TOLVERN_KUZNYECHIK_TARGET]] __m512i encrypt_lanes(const RoundKeys& keys, __m512i state) {
  state = to_aes(state);
#pragma GCC unroll 9
  for (std::size_t round = 0; round < 9; ++round) state = round_function(_mm512_xor_si512(state, broadcast(keys[round])));
  return from_aes(_mm512_xor_si512(state, broadcast(keys[9])));
}

}  // namespace

[[TOLVERN_KUZNYECHIK_TARGET]] void expand_key_avx512(std::span<const std::uint8_t, 32> key, RoundKeys& keys) {
  __m512i left = to_aes(broadcast(key.data()));
  __m512i right = to_aes(broadcast(key.data() + 16));
  store_lane0(left, keys[0]);
  store_lane0(right, keys[1]);
  for (std::size_t pair = 1; pair < 5; ++pair) {
    for (std::size_t round = 0; round < 8; ++round) {
      const __m512i constant = broadcast(kRoundConstantsAes[8 * (pair - 1) + round]);
      const __m512i next = _mm512_xor_si512(round_function(_mm512_xor_si512(left, constant)), right);
      right = left;
      left = next;
    }
    store_lane0(left, keys[2 * pair]);
    store_lane0(right, keys[2 * pair + 1]);
  }
}

[[TOLVERN_KUZNYECHIK_TARGET]] void encrypt_avx512(const RoundKeys& keys, const Block* in, Block* out,
                                                 std::size_t count) {
  for (; count >= 4; count -= 4, in += 4, out += 4) {
    _mm512_storeu_si512(out->data(), encrypt_lanes(keys, _mm512_loadu_si512(in->data())));
  }
  if (count == 0) return;
  // The lanes past the last block are neither read nor written.
  const __mmask64 used = (__mmask64{1} << (16 * count)) - 1;
  _mm512_mask_storeu_epi8(out->data(), used, encrypt_lanes(keys, _mm512_maskz_loadu_epi8(used, in->data())));
}

[[TOLVERN_KUZNYECHIK_TARGET]] Block substitute_avx512(const Block& block) {
  Block out;
  store_lane0(from_aes(substitute(to_aes(broadcast(block)))), out);
  return out;
}

[[TOLVERN_KUZNYECHIK_TARGET]] Block linear_avx512(const Block& block) {
  Block out;
  store_lane0(from_aes(linear(to_aes(broadcast(block)))), out);
  return out;
}

[[TOLVERN_KUZNYECHIK_TARGET]] RoundKeys standard_round_keys_avx512(const RoundKeys& keys) {
  RoundKeys standard;
  for (std::size_t i = 0; i < keys.size(); ++i) store_lane0(from_aes(broadcast(keys[i])), standard[i]);
  return standard;
}

}  // namespace tolvern::kuznyechik

#else

namespace tolvern::kuznyechik {

// Never chosen: other processors have no AVX-512.
void expand_key_avx512(std::span<const std::uint8_t, 32> key, RoundKeys& keys) { expand_key_portable(key, keys); }
void encrypt_avx512(const RoundKeys& keys, const Block* in, Block* out, std::size_t count) {
  encrypt_portable(keys, in, out, count);
}
Block substitute_avx512(const Block& block) { return substitute_portable(block); }
Block linear_avx512(const Block& block) { return linear_portable(block); }
RoundKeys standard_round_keys_avx512(const RoundKeys& keys) { return keys; }

}  // namespace tolvern::kuznyechik

#endif
