#pragma once
// Secret scalars read from and written as big-endian bytes. No branch and no
// memory index depends on the bytes; only their count may be public.
#include <cstdint>
#include <span>

#include "curve/scalar.hpp"

namespace tolvern::scalar {

struct ReducedScalar {
  Scalar value;      // k mod q
  u64 absent_mask;   // all ones when k times a point of order q is no point
};

// out = k, the bytes of any length (none included) as an unsigned integer,
// reduced mod q. The affine double-and-add gives no point for k when k = 0 or when it
// passes through the point at infinity, that is when some positive prefix of
// k's bits, floor(k / 2^j), is a multiple of q: below 2^512 only k mod q = 0,
// longer keys also 2q, 2q + 1 and the like. Linear in the length.
void reduce_be_bytes(std::span<const std::uint8_t> bytes, ReducedScalar& out);

// out = the 512-bit value of 64 bytes as it stands, unreduced.
void from_be_bytes(std::span<const std::uint8_t, 64> bytes, Scalar& out);
// k < 2^512 as 64 bytes, zeros in front.
void to_be_bytes(const Scalar& k, std::span<std::uint8_t, 64> out);

}  // namespace tolvern::scalar
