#pragma once
// Moves between GMP integers or big-endian bytes and fixed arrays of 64-bit limbs, least
// significant limb first, for the fast path's field elements and scalars.
#include <gmp.h>

#include <cstddef>
#include <cstdint>

#include "common/bigint.hpp"

namespace tolvern::limbs {

static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t), "GMP limbs must be 64 bits");

// The count least significant limbs of the magnitude of x, zeros above its top.
inline void from_bigint_vartime(const BigInt& x, std::uint64_t* out, std::size_t count) {
  const mpz_srcptr z = x.get_mpz_t();
  const std::size_t n = mpz_size(z);
  for (std::size_t i = 0; i < count; ++i) out[i] = i < n ? mpz_getlimbn(z, static_cast<mp_size_t>(i)) : 0;
}

// The big-endian bytes (at most 8 * count of them) as count limbs, zeros
// above; no branch and no index on the values, only on the length.
inline void from_be_bytes(const std::uint8_t* in, std::size_t size, std::uint64_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t place = size - 1 - i;
    out[place / 8] |= std::uint64_t{in[i]} << (8 * (place % 8));
  }
}

// The value of count limbs as 8 * count big-endian bytes; no branch on the values.
inline void to_be_bytes(const std::uint64_t* in, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t word = __builtin_bswap64(in[count - 1 - i]);
    __builtin_memcpy(out + 8 * i, &word, sizeof word);
  }
}

inline BigInt to_bigint_vartime(const std::uint64_t* in, std::size_t count) {
  BigInt r;
  mpz_import(r.get_mpz_t(), count, -1, sizeof(std::uint64_t), 0, 0, in);
  return r;
}

}  // namespace tolvern::limbs
