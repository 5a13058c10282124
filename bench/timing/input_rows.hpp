#pragma once
// Inputs of a batch, one row of bytes per measurement, and the ways a row is filled.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "curve/scalar.hpp"
#include "curve/scalar_bytes.hpp"
#include "timing/leak_case.hpp"
#include "timing/rng.hpp"

namespace tolvern::timing {

class InputRows {
 public:
  InputRows(std::size_t count, std::size_t width) : width_(width), bytes_(count * width) {}
  std::span<std::uint8_t> operator[](std::size_t i) { return {bytes_.data() + i * width_, width_}; }
  std::span<const std::uint8_t> operator[](std::size_t i) const { return {bytes_.data() + i * width_, width_}; }

 private:
  std::size_t width_;
  std::vector<std::uint8_t> bytes_;
};

inline std::vector<std::uint8_t> random_bytes(std::size_t count, Rng& rng) {
  std::vector<std::uint8_t> bytes(count);
  rng.fill(bytes);
  return bytes;
}

// The fixed value for class 0, fresh random bytes for class 1.
inline void fill_for_class(std::span<std::uint8_t> row, std::uint8_t cls, std::span<const std::uint8_t> fixed,
                           Rng& rng) {
  if (cls == kClassFixed) std::copy(fixed.begin(), fixed.end(), row.begin());
  else rng.fill(row);
}

// A nonce that _sign keeps at its first draw: 64 bytes of a scalar in [1, q).
// Drawn bytes would be refused three times in four, and each refusal is a
// public extra draw, not the path under test.
inline void draw_nonce(std::span<std::uint8_t> row, Rng& rng) {
  scalar::Scalar value;
  do {
    rng.fill(row);
    scalar::from_be_bytes(std::span<const std::uint8_t, 64>(row.data(), 64), value);
  } while (!scalar::is_nonzero_below_q_mask(value));
}

inline std::vector<std::uint8_t> fixed_nonce(Rng& rng) {
  std::vector<std::uint8_t> nonce(64);
  draw_nonce(nonce, rng);
  return nonce;
}

}  // namespace tolvern::timing
