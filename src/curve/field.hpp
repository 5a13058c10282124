#pragma once
// Arithmetic modulo p = 2^512 - 569 on eight 64-bit limbs, least significant
// first. Values are kept below 2^512 but not always below p: every equality or
// zero test goes through canonical() first. Apart from the conversions and the
// variable-time inversion, which say so, nothing here branches on a value or
// indexes memory by one, so the routines suit secret data.
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "common/bigint.hpp"
#include "common/cpu.hpp"
#include "curve/curve_a_parameters.hpp"
#include "curve/field_fold.h"
#include "curve/field_mulx_build.h"

// On processors with MULX and ADX (use_mulx()): r[0..8) = a * b, and a * a,
// reduced below 2^512, the same values as reduce_wide of the product.
extern "C" void tolvern_mulmod512_adx(std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* b);
extern "C" void tolvern_sqrmod512_adx(std::uint64_t* r, const std::uint64_t* a);

namespace tolvern::field {

// The MULX/ADX routines are assembled for x86-64 builds.
inline constexpr bool kMulxBuilt = TOLVERN_MULX_BUILT;

// Whether the product and square take the MULX/ADX routines.
inline bool use_mulx() { return kMulxBuilt && cpu::has(cpu::kBmi2Adx); }

using u64 = std::uint64_t;
__extension__ using u128 = unsigned __int128;

inline constexpr u64 kFold = curve_a::kFold;  // 2^512 mod p
static_assert(kFold == TOLVERN_FIELD_FOLD, "field_mulx.S folds by the same number");

// Add and subtract with carry; on x86-64 the intrinsics give plain adc/sbb chains.
inline u64 addc(u64 a, u64 b, unsigned char& carry) {
#if defined(__x86_64__)
  unsigned long long r;
  carry = _addcarry_u64(carry, a, b, &r);
  return r;
#else
  const u128 t = static_cast<u128>(a) + b + carry;
  carry = static_cast<unsigned char>(t >> 64);
  return static_cast<u64>(t);
#endif
}

inline u64 subb(u64 a, u64 b, unsigned char& borrow) {
#if defined(__x86_64__)
  unsigned long long r;
  borrow = _subborrow_u64(borrow, a, b, &r);
  return r;
#else
  const u128 t = static_cast<u128>(a) - b - borrow;
  borrow = static_cast<unsigned char>((t >> 64) & 1);
  return static_cast<u64>(t);
#endif
}

struct Fe {
  u64 v[8];
};

inline Fe zero() { return Fe{}; }
inline Fe one() {
  Fe r{};
  r.v[0] = 1;
  return r;
}

// 2^512 + x folds to x + 569: add carry * 569 once more; a second wrap leaves a
// value far below 2^512, so the last fold touches the lowest limb only.
inline void fold_carry(Fe& r, u64 carry) {
  unsigned char c = 0;
  r.v[0] = addc(r.v[0], carry * kFold, c);
#pragma GCC unroll 7
  for (int i = 1; i < 8; ++i) r.v[i] = addc(r.v[i], 0, c);
  r.v[0] += static_cast<u64>(c) * kFold;
}

inline Fe add(const Fe& a, const Fe& b) {
  Fe r;
  unsigned char c = 0;
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) r.v[i] = addc(a.v[i], b.v[i], c);
  fold_carry(r, c);
  return r;
}

// a - b; a borrow means 2^512 too much, i.e. 569 too much modulo p. A second
// borrow leaves a value near 2^512, so the last step touches the lowest limb only.
inline Fe sub(const Fe& a, const Fe& b) {
  Fe r;
  unsigned char borrow = 0;
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) r.v[i] = subb(a.v[i], b.v[i], borrow);
  const u64 first = borrow;
  borrow = 0;
  r.v[0] = subb(r.v[0], first * kFold, borrow);
#pragma GCC unroll 7
  for (int i = 1; i < 8; ++i) r.v[i] = subb(r.v[i], 0, borrow);
  r.v[0] -= static_cast<u64>(borrow) * kFold;
  return r;
}

inline Fe neg(const Fe& a) { return sub(zero(), a); }

// Folds a 1024-bit product: high half times 569 onto the low half, twice.
inline Fe reduce_wide(const u64 w[16]) {
  u64 lo[8], hi[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    const u128 t = static_cast<u128>(w[8 + i]) * kFold;
    lo[i] = static_cast<u64>(t);
    hi[i] = static_cast<u64>(t >> 64);
  }
  Fe r;
  unsigned char c1 = 0, c2 = 0;
  r.v[0] = addc(w[0], lo[0], c1);
#pragma GCC unroll 7
  for (int i = 1; i < 8; ++i) r.v[i] = addc(addc(w[i], lo[i], c1), hi[i - 1], c2);
  fold_carry(r, hi[7] + c1 + c2);
  return r;
}

inline void mul_wide_portable(u64 w[16], const Fe& a, const Fe& b) {
  {
    u64 c = 0;
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
      u128 t = static_cast<u128>(a.v[0]) * b.v[j] + c;
      w[j] = static_cast<u64>(t);
      c = static_cast<u64>(t >> 64);
    }
    w[8] = c;
  }
#pragma GCC unroll 7
  for (int i = 1; i < 8; ++i) {
    u64 c = 0;
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
      u128 t = static_cast<u128>(a.v[i]) * b.v[j] + w[i + j] + c;
      w[i + j] = static_cast<u64>(t);
      c = static_cast<u64>(t >> 64);
    }
    w[i + 8] = c;
  }
}

inline Fe mul_portable(const Fe& a, const Fe& b) {
  u64 w[16];
  mul_wide_portable(w, a, b);
  return reduce_wide(w);
}

// One named result on every path, so that the routine writes straight into
// the caller's variable: a copy would reload its eight limbs, just stored one
// by one, as wider words and stall on the store forwarding.
[[gnu::always_inline]] inline Fe mul(const Fe& a, const Fe& b) {
  Fe r;
  if (use_mulx()) tolvern_mulmod512_adx(r.v, a.v, b.v);
  else r = mul_portable(a, b);
  return r;
}

inline Fe sqr_portable(const Fe& a) {
  u64 w[16] = {};
  // Products below the diagonal once, then doubled, then the squares.
#pragma GCC unroll 7
  for (int i = 0; i < 7; ++i) {
    u64 c = 0;
#pragma GCC unroll 7
    for (int j = i + 1; j < 8; ++j) {
      u128 t = static_cast<u128>(a.v[i]) * a.v[j] + w[i + j] + c;
      w[i + j] = static_cast<u64>(t);
      c = static_cast<u64>(t >> 64);
    }
    w[i + 8] = c;
  }
  w[15] = w[14] >> 63;
#pragma GCC unroll 14
  for (int i = 14; i > 0; --i) w[i] = (w[i] << 1) | (w[i - 1] >> 63);
  w[0] <<= 1;
  u64 c = 0;
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    u128 s = static_cast<u128>(a.v[i]) * a.v[i];
    u128 t = static_cast<u128>(w[2 * i]) + static_cast<u64>(s) + c;
    w[2 * i] = static_cast<u64>(t);
    t = static_cast<u128>(w[2 * i + 1]) + static_cast<u64>(s >> 64) + static_cast<u64>(t >> 64);
    w[2 * i + 1] = static_cast<u64>(t);
    c = static_cast<u64>(t >> 64);
  }
  return reduce_wide(w);
}

[[gnu::always_inline]] inline Fe sqr(const Fe& a) {
  Fe r;
  if (use_mulx()) tolvern_sqrmod512_adx(r.v, a.v);
  else r = sqr_portable(a);
  return r;
}

// a * 2^s for 1 <= s <= 8: the bits shifted out fold back times 569.
inline Fe shl(const Fe& a, int s) {
  Fe r;
  const u64 carry = a.v[7] >> (64 - s);
#pragma GCC unroll 7
  for (int i = 7; i > 0; --i) r.v[i] = (a.v[i] << s) | (a.v[i - 1] >> (64 - s));
  r.v[0] = a.v[0] << s;
  fold_carry(r, carry);
  return r;
}

// The representative in [0, p): a >= p exactly when a + 569 reaches 2^512.
inline Fe canonical(const Fe& a) {
  Fe t;
  unsigned char c = 0;
  t.v[0] = addc(a.v[0], kFold, c);
#pragma GCC unroll 7
  for (int i = 1; i < 8; ++i) t.v[i] = addc(a.v[i], 0, c);
  const u64 mask = 0 - static_cast<u64>(c);
  Fe r;
  for (int i = 0; i < 8; ++i) r.v[i] = (t.v[i] & mask) | (a.v[i] & ~mask);
  return r;
}

// All ones when a is 0 modulo p, else 0.
inline u64 is_zero_mask(const Fe& a) {
  const Fe r = canonical(a);
  u64 acc = 0;
  for (int i = 0; i < 8; ++i) acc |= r.v[i];
  // acc == 0 exactly when neither acc nor -acc has its top bit set.
  return ((acc | (0 - acc)) >> 63) - 1;
}

// r = mask ? a : r, for a mask of all ones or all zeros.
inline void cmov(Fe& r, const Fe& a, u64 mask) {
  for (int i = 0; i < 8; ++i) r.v[i] ^= (r.v[i] ^ a.v[i]) & mask;
}

// The representative in [0, p) as 64 big-endian bytes; constant time.
void to_be_bytes(const Fe& a, std::uint8_t out[64]);

// Conversions for values in [0, 2^512); the BigInt side is variable time.
Fe from_bigint_vartime(const BigInt& x);
BigInt to_bigint_vartime(const Fe& a);
// The inverse modulo p, 0 for 0; variable time, for public values only.
Fe invert_vartime(const Fe& a);
// The same in constant time, for secret values (field_invert.cpp); out may be a.
void invert(const Fe& a, Fe& out);

}  // namespace tolvern::field
