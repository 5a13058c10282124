#pragma once
// Arithmetic modulo p at compile time, for checking constants: the curve's
// own parameters (curve_a.cpp) and the built-in verifying key (app_key.cpp).
// Plain loops with branches; the run-time arithmetic is field.hpp.
#include <array>
#include <cstdint>

#include "curve/curve_a_parameters.hpp"
#include "curve/hex_limbs.hpp"

namespace tolvern::curve_a {

namespace compile_time {

using limbs::Limbs512;
using u64 = std::uint64_t;
__extension__ using u128 = unsigned __int128;
using Wide = std::array<u64, 16>;

constexpr bool below_p(const Limbs512& x) {
  for (int i = 7; i >= 0; --i)
    if (x[i] != kP[i]) return x[i] < kP[i];
  return false;
}

// x - y for x >= y.
constexpr Limbs512 minus(const Limbs512& x, const Limbs512& y) {
  Limbs512 r{};
  u64 borrow = 0;
  for (int i = 0; i < 8; ++i) {
    const u128 d = static_cast<u128>(x[i]) - y[i] - borrow;
    r[i] = static_cast<u64>(d);
    borrow = static_cast<u64>(d >> 64) & 1;
  }
  return r;
}

// The representative in [0, p) of a value of up to 1024 bits: the upper half
// folds down as kFold times itself until none is left, then p comes off.
constexpr Limbs512 reduce(Wide w) {
  for (;;) {
    bool upper = false;
    for (int i = 8; i < 16; ++i) upper = upper || w[i] != 0;
    if (!upper) break;
    Wide folded{};
    u128 carry = 0;
    for (int i = 0; i < 16; ++i) {
      const u128 t = carry + (i < 8 ? static_cast<u128>(w[i]) + static_cast<u128>(w[i + 8]) * kFold : 0);
      folded[i] = static_cast<u64>(t);
      carry = t >> 64;
    }
    w = folded;
  }
  Limbs512 r{};
  for (int i = 0; i < 8; ++i) r[i] = w[i];
  while (!below_p(r)) r = minus(r, kP);
  return r;
}

constexpr Limbs512 add(const Limbs512& x, const Limbs512& y) {
  Wide w{};
  u128 carry = 0;
  for (int i = 0; i < 8; ++i) {
    const u128 t = carry + x[i] + y[i];
    w[i] = static_cast<u64>(t);
    carry = t >> 64;
  }
  w[8] = static_cast<u64>(carry);
  return reduce(w);
}

constexpr Limbs512 mul(const Limbs512& x, const Limbs512& y) {
  Wide w{};
  for (int i = 0; i < 8; ++i) {
    u64 carry = 0;
    for (int j = 0; j < 8; ++j) {
      const u128 t = static_cast<u128>(x[i]) * y[j] + w[i + j] + carry;
      w[i + j] = static_cast<u64>(t);
      carry = static_cast<u64>(t >> 64);
    }
    w[i + 8] = carry;
  }
  return reduce(w);
}

// Whether (x, y), with both coordinates below p, satisfies y^2 = x^3 + a x + b.
constexpr bool on_curve(const Limbs512& x, const Limbs512& y) {
  return mul(y, y) == add(mul(mul(x, x), x), add(mul(kA, x), kB));
}

}  // namespace compile_time
}  // namespace tolvern::curve_a
