#include "curve/scalar_bytes.hpp"

#include <algorithm>

#include "common/secret.hpp"
#include "curve/field.hpp"
#include "curve/limbs.hpp"

namespace tolvern::scalar {

namespace {

using field::subb;

// r = 2r + bit mod q, for r < q and bit 0 or 1. The doubled value needs no
// carry chain: the bit lands in the room the shift leaves.
inline void double_and_add_bit(Scalar& r, u64 bit) {
  Scalar doubled;
  doubled.v[0] = (r.v[0] << 1) | bit;
#pragma GCC unroll 8
  for (int i = 1; i < 9; ++i) doubled.v[i] = (r.v[i] << 1) | (r.v[i - 1] >> 63);
  Scalar less_q;
  unsigned char borrow = 0;
#pragma GCC unroll 9
  for (int i = 0; i < 9; ++i) less_q.v[i] = subb(doubled.v[i], kQ.v[i], borrow);
  const u64 keep = 0 - static_cast<u64>(borrow);  // 2r + bit < q
#pragma GCC unroll 9
  for (int i = 0; i < 9; ++i) r.v[i] = (doubled.v[i] & keep) | (less_q.v[i] & ~keep);
}

}  // namespace

void reduce_be_bytes(std::span<const std::uint8_t> bytes, ReducedScalar& out) {
  const std::size_t head = std::min<std::size_t>(bytes.size(), 64);
  Scalar& r = out.value;
  limbs::from_be_bytes(bytes.data(), head, r.v, 9);
  // The head is below 2^512 < 2q, so of its prefixes only the head itself can
  // be a positive multiple of q: q.
  u64 seen_one = ~is_zero_mask(r);
  reduce_once(r, r);
  u64 absent = seen_one & is_zero_mask(r);
  for (std::size_t i = head; i < bytes.size(); ++i) {
    const u64 byte = bytes[i];
    for (int shift = 7; shift >= 0; --shift) {
      const u64 bit = (byte >> shift) & 1;
      double_and_add_bit(r, bit);
      seen_one |= 0 - bit;
      absent |= seen_one & is_zero_mask(r);
    }
  }
  absent |= ~seen_one;  // k = 0
  out.absent_mask = absent;
}

void from_be_bytes(std::span<const std::uint8_t, 64> bytes, Scalar& out) {
  limbs::from_be_bytes(bytes.data(), bytes.size(), out.v, 9);
}

void to_be_bytes(const Scalar& k, std::span<std::uint8_t, 64> out) { limbs::to_be_bytes(k.v, 8, out.data()); }

}  // namespace tolvern::scalar
