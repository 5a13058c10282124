// The compression on AVX-512: pi through VBMI byte permutes, P and l through
// GFNI 8x8 bit-matrix products. The state is kept transposed (byte c of lane
// i holds byte i of word c), which turns P into the choice of lanes below.
#include "hash/streebog_constants.hpp"
#include "hash/streebog_kernels.hpp"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <cstddef>

namespace tolvern::streebog {

namespace {

using Bytes64 = std::array<std::uint8_t, 64>;

constexpr Word512 transposed(const Word512& x) {
  Word512 out{};
  for (int i = 0; i < 8; ++i) {
    for (int c = 0; c < 8; ++c) out[i] |= ((x[c] >> (8 * i)) & 0xff) << (8 * c);
  }
  return out;
}

// Byte c of word i goes to byte i of word c, and back.
constexpr Bytes64 make_transpose_index() {
  Bytes64 index{};
  for (int i = 0; i < 8; ++i) {
    for (int c = 0; c < 8; ++c) index[8 * i + c] = static_cast<std::uint8_t>(8 * c + i);
  }
  return index;
}

// Output word i, byte r of LPS is the sum over c of M(r, c) applied to
// pi(byte i of word c). Step d gathers, in lane r, the bytes of word
// c = r + d (mod 8) from the transposed state...
constexpr std::array<Bytes64, 8> make_gather_indices() {
  std::array<Bytes64, 8> indices{};
  for (int d = 0; d < 8; ++d) {
    for (int r = 0; r < 8; ++r) {
      for (int i = 0; i < 8; ++i) indices[d][8 * r + i] = static_cast<std::uint8_t>(8 * i + (r + d) % 8);
    }
  }
  return indices;
}

// ...and multiplies them by M(r, c), the 8x8 block of l taking byte c of its
// input to byte r of its output, in the row order of GF2P8AFFINEQB (output
// bit t reads byte 7 - t).
constexpr std::uint64_t block_matrix(int r, int c) {
  std::uint64_t matrix = 0;
  for (int t = 0; t < 8; ++t) {
    std::uint64_t row = 0;
    for (int s = 0; s < 8; ++s) row |= ((linear(std::uint64_t{1} << (8 * c + s)) >> (8 * r + t)) & 1) << s;
    matrix |= row << (8 * (7 - t));
  }
  return matrix;
}

constexpr std::array<Word512, 8> make_step_matrices() {
  std::array<Word512, 8> matrices{};
  for (int d = 0; d < 8; ++d) {
    for (int r = 0; r < 8; ++r) matrices[d][r] = block_matrix(r, (r + d) % 8);
  }
  return matrices;
}

constexpr std::array<Word512, 12> make_round_constants() {
  std::array<Word512, 12> constants{};
  for (std::size_t k = 0; k < constants.size(); ++k) constants[k] = transposed(kRoundConstants[k]);
  return constants;
}

alignas(64) constexpr Bytes64 kTransposeIndex = make_transpose_index();
alignas(64) constexpr std::array<Bytes64, 8> kGatherIndices = make_gather_indices();
alignas(64) constexpr std::array<Word512, 8> kStepMatrices = make_step_matrices();
alignas(64) constexpr std::array<Word512, 12> kRoundConstantsT = make_round_constants();

#define TOLVERN_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,gfni")))

TOLVERN_AVX512_TARGET inline __m512i load(const void* address) { return _mm512_loadu_si512(address); }

// The zero-masking form: GCC 12 warns on the unmasked one's undefined fill.
TOLVERN_AVX512_TARGET inline __m512i permute(__m512i index, __m512i x) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, x);
}

TOLVERN_AVX512_TARGET __attribute__((always_inline)) inline __m512i lps(__m512i x) {
  const __m512i low = _mm512_permutex2var_epi8(load(kPi.data()), x, load(kPi.data() + 64));
  const __m512i high = _mm512_permutex2var_epi8(load(kPi.data() + 128), x, load(kPi.data() + 192));
  const __m512i s = _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
  __m512i p[8];
#pragma GCC unroll 8
  for (int d = 0; d < 8; ++d) {
    const __m512i gathered = permute(load(kGatherIndices[d].data()), s);
    p[d] = _mm512_gf2p8affine_epi64_epi8(gathered, load(kStepMatrices[d].data()), 0);
  }
  const __m512i a = _mm512_ternarylogic_epi64(p[0], p[1], p[2], 0x96);
  const __m512i b = _mm512_ternarylogic_epi64(p[3], p[4], p[5], 0x96);
  return _mm512_ternarylogic_epi64(a, b, _mm512_xor_si512(p[6], p[7]), 0x96);
}

}  // namespace

TOLVERN_AVX512_TARGET void compress_avx512(Word512& h, const Word512& n, const Word512& m) {
  const __m512i transpose = load(kTransposeIndex.data());
  const __m512i h_in = _mm512_loadu_si512(h.data());
  const __m512i m_in = _mm512_loadu_si512(m.data());
  const __m512i h_t = permute(transpose, h_in);
  const __m512i m_t = permute(transpose, m_in);
  const __m512i n_t = permute(transpose, _mm512_loadu_si512(n.data()));

  __m512i key = lps(_mm512_xor_si512(h_t, n_t));
  __m512i state = m_t;
#pragma GCC unroll 12
  for (const Word512& c : kRoundConstantsT) {
    const __m512i next_state = lps(_mm512_xor_si512(state, key));
    key = lps(_mm512_xor_si512(key, load(c.data())));
    state = next_state;
  }
  const __m512i out_t = _mm512_ternarylogic_epi64(state, key, h_t, 0x96);
  const __m512i out = _mm512_xor_si512(permute(transpose, out_t), m_in);
  _mm512_storeu_si512(h.data(), out);
}

}  // namespace tolvern::streebog

#else

namespace tolvern::streebog {

// Never chosen: other processors have no AVX-512.
void compress_avx512(Word512& h, const Word512& n, const Word512& m) { compress_portable_vartime(h, n, m); }

}  // namespace tolvern::streebog

#endif
