// The portable kernel, for any processor. Nothing is indexed by the key or
// the data and nothing branches on them: S is a multiplexer tree over all 256
// entries of pi steered by the bits of each byte, and L is the product with
// its bit matrix, laid out by diagonals so that whole blocks combine at once.
#include <bit>
#include <cstring>
#include <utility>

#include "cipher/kuznyechik_constants.hpp"
#include "cipher/kuznyechik_kernels.hpp"
#include "common/gost_pi.hpp"

namespace tolvern::kuznyechik {

namespace {

using Vec = std::uint8_t __attribute__((vector_size(16)));
using Row = std::array<std::uint8_t, 16>;

Vec load(const std::uint8_t* bytes) {
  Vec v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

Vec load(const Row& row) { return load(row.data()); }

void store(Vec v, Block& block) { std::memcpy(block.data(), &v, sizeof v); }

// The same 16 bytes as two 64-bit lanes: SSE2 shifts those, not bytes.
using Lanes = std::uint64_t __attribute__((vector_size(16)));

// Byte i of masks[k] is all ones when bit k of byte i of x is set. Shifts and
// a subtraction rather than a comparison, which some targets lower to branches.
using Masks = std::array<Vec, 8>;

Masks bit_masks(Vec x) {
  constexpr std::uint64_t kLowBits = 0x0101010101010101;
  const Lanes low_bits = {kLowBits, kLowBits};
  Masks masks;
  for (int k = 0; k < 8; ++k) masks[k] = Vec{} - (Vec)(((Lanes)x >> k) & low_bits);
  return masks;
}

constexpr Row repeated(std::uint8_t byte) {
  Row row{};
  row.fill(byte);
  return row;
}

// The leaves of the tree: entry 2i of pi, and what XOR turns it into entry 2i + 1.
struct SboxLeaves {
  alignas(16) std::array<Row, 128> even;
  alignas(16) std::array<Row, 128> difference;
};

constexpr SboxLeaves kLeaves = [] {
  SboxLeaves leaves{};
  for (std::size_t i = 0; i < 128; ++i) {
    leaves.even[i] = repeated(kGostPi[2 * i]);
    leaves.difference[i] = repeated(kGostPi[2 * i] ^ kGostPi[2 * i + 1]);
  }
  return leaves;
}();

// pi at kFirst + (the low kBits bits of each byte), for every byte.
template <unsigned kBits, unsigned kFirst>
[[gnu::always_inline]] inline Vec select_entry(const Masks& masks) {
  if constexpr (kBits == 1) {
    return load(kLeaves.even[kFirst / 2]) ^ (masks[0] & load(kLeaves.difference[kFirst / 2]));
  } else {
    const Vec low = select_entry<kBits - 1, kFirst>(masks);
    const Vec high = select_entry<kBits - 1, kFirst + (1u << (kBits - 1))>(masks);
    return low ^ (masks[kBits - 1] & (low ^ high));
  }
}

Vec substitute(Vec x) { return select_entry<8, 0>(bit_masks(x)); }

// kDiagonals[d][k], byte j: bit k of input byte j multiplied into output byte
// j - d (mod 16). Gathered for all j at once, those images sit one rotation
// by d away from their places.
alignas(16) constexpr std::array<std::array<Row, 8>, 16> kDiagonals = []() consteval {
  std::array<std::array<Row, 8>, 16> diagonals{};
  for (std::size_t d = 0; d < 16; ++d) {
    for (std::size_t k = 0; k < 8; ++k) {
      for (std::size_t j = 0; j < 16; ++j) {
        const std::uint8_t factor = kLinearColumns[j][(j + 16 - d) % 16];
        diagonals[d][k][j] = field_multiply(factor, static_cast<std::uint8_t>(1u << k), kCipherFieldLow);
      }
    }
  }
  return diagonals;
}();

// Byte r of the result is byte r + d (mod 16) of v. GCC spells out a general
// byte shuffle byte by byte, so little-endian hosts shift 64-bit lanes.
template <std::size_t kD, std::size_t... kR>
[[gnu::always_inline]] inline Vec rotate(Vec v, std::index_sequence<kR...>) {
  if constexpr (kD == 0) {
    return v;
  } else if constexpr (std::endian::native == std::endian::little) {
    const Lanes lanes = (Lanes)v;
    const Lanes swapped = __builtin_shufflevector(lanes, lanes, 1, 0);
    if constexpr (kD == 8) {
      return (Vec)swapped;
    } else {
      constexpr int kShift = 8 * (kD % 8);
      const Lanes low = kD < 8 ? lanes : swapped;
      const Lanes high = kD < 8 ? swapped : lanes;
      return (Vec)((low >> kShift) | (high << (64 - kShift)));
    }
  } else {
    return __builtin_shufflevector(v, v, static_cast<int>((kR + kD) % 16)...);
  }
}

template <std::size_t kD>
[[gnu::always_inline]] inline Vec diagonal_part(const Masks& masks) {
  Vec sum = masks[0] & load(kDiagonals[kD][0]);
  for (std::size_t k = 1; k < 8; ++k) sum ^= masks[k] & load(kDiagonals[kD][k]);
  return rotate<kD>(sum, std::make_index_sequence<16>{});
}

template <std::size_t... kD>
[[gnu::always_inline]] inline Vec linear_by_diagonals(const Masks& masks, std::index_sequence<kD...>) {
  return (diagonal_part<kD>(masks) ^ ...);
}

Vec linear(Vec x) { return linear_by_diagonals(bit_masks(x), std::make_index_sequence<16>{}); }

Vec round_function(Vec x) { return linear(substitute(x)); }

}  // namespace

Block substitute_portable(const Block& block) {
  Block out;
  store(substitute(load(block.data())), out);
  return out;
}

Block linear_portable(const Block& block) {
  Block out;
  store(linear(load(block.data())), out);
  return out;
}

void expand_key_portable(std::span<const std::uint8_t, 32> key, RoundKeys& keys) {
  Vec left = load(key.data());
  Vec right = load(key.data() + 16);
  store(left, keys[0]);
  store(right, keys[1]);
  for (std::size_t pair = 1; pair < 5; ++pair) {
    for (std::size_t round = 0; round < 8; ++round) {
      const Vec next = round_function(left ^ load(kRoundConstants[8 * (pair - 1) + round])) ^ right;
      right = left;
      left = next;
    }
    store(left, keys[2 * pair]);
    store(right, keys[2 * pair + 1]);
  }
}

void encrypt_portable(const RoundKeys& keys, const Block* in, Block* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    Vec state = load(in[i].data());
    for (std::size_t round = 0; round < 9; ++round) state = round_function(state ^ load(keys[round]));
    store(state ^ load(keys[9]), out[i]);
  }
}

}  // namespace tolvern::kuznyechik
