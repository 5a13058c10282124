#pragma once
#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvern {

// The signed arbitrary-precision integer of every public coordinate, scalar
// and hash value. Secrets never become one: GMP's running time follows the
// values.
using BigInt = mpz_class;

// The value of a text of hexadecimal digits, as the built-in constants are
// written; any other text aborts the call.
BigInt parse_hex_vartime(const char* text);

// The unsigned big-endian integer of any number of bytes, none included.
inline BigInt read_big_endian_vartime(std::span<const std::uint8_t> bytes) {
  BigInt value;
  if (!bytes.empty()) mpz_import(value.get_mpz_t(), bytes.size(), 1, 1, 1, 0, bytes.data());
  return value;
}

// The low 512 bits of |x| as 64 big-endian bytes.
inline void write_big_endian_64_vartime(const BigInt& x, std::uint8_t out[64]) {
  BigInt low = abs(x);
  mpz_fdiv_r_2exp(low.get_mpz_t(), low.get_mpz_t(), 512);
  std::uint8_t digits[64];
  std::size_t count = 0;
  mpz_export(digits, &count, 1, 1, 1, 0, low.get_mpz_t());
  std::fill(out, out + 64 - count, 0);
  std::copy(digits, digits + count, out + 64 - count);
}

}  // namespace tolvern
