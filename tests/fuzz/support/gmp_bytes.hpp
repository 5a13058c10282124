#pragma once
// Integers and their bytes the oracles' way: read through a hexadecimal text,
// written by GMP's export, so that neither shares code with the library's
// readers and writers.
#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/bytes.hpp"

namespace tolvern::fuzz {

// The unsigned big-endian integer of the bytes, none included.
inline mpz_class int_from_bytes(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0";
  for (std::uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return mpz_class(text, 16);
}

// 0 <= x < 2^(8 width) as width big-endian bytes.
inline Bytes int_to_bytes(const mpz_class& x, std::size_t width = 64) {
  Bytes digits((mpz_sizeinbase(x.get_mpz_t(), 2) + 7) / 8 + 1);
  std::size_t count = 0;
  mpz_export(digits.data(), &count, 1, 1, 1, 0, x.get_mpz_t());
  Bytes out(width, 0);
  for (std::size_t i = 0; i < count; ++i) out[width - count + i] = digits[i];
  return out;
}

inline mpz_class pow2(unsigned long bits) {
  mpz_class v = 1;
  v <<= bits;
  return v;
}

// The remainder in [0, n).
inline mpz_class mod(const mpz_class& a, const mpz_class& n) {
  mpz_class r;
  mpz_fdiv_r(r.get_mpz_t(), a.get_mpz_t(), n.get_mpz_t());
  return r;
}

}  // namespace tolvern::fuzz
