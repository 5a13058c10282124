#include "curve/signed62.hpp"

namespace tolvern::field {
namespace {

using i64 = std::int64_t;
__extension__ using i128 = __int128;

constexpr int kLimbs = kSigned62Limbs;

static_assert(((0 - kFold) * kModulusInverse62 & kMask62) == 1);

// Moves the bits above 62 of each limb into the next, so that all but the top
// limb are in [0, 2^62) and the top limb carries the sign.
void carry(Signed62& a) {
#pragma GCC unroll 8
  for (int i = 0; i + 1 < kLimbs; ++i) {
    a.v[i + 1] += a.v[i] >> 62;
    a.v[i] = static_cast<i64>(static_cast<u64>(a.v[i]) & kMask62);
  }
}

void add_modulus_if_negative(Signed62& a) {
  const i64 negative = a.v[kLimbs - 1] >> 63;
  for (int i = 0; i < kLimbs; ++i) a.v[i] += kModulus62.v[i] & negative;
  carry(a);
}

}  // namespace

// Bit 62 k of the value starts limb k.
Signed62 to_signed62(const Fe& a) {
  Signed62 r;
#pragma GCC unroll 9
  for (int k = 0; k < kLimbs; ++k) {
    const int bit = 62 * k, word = bit / 64, shift = bit % 64;
    u64 x = a.v[word] >> shift;
    if (shift > 2 && word + 1 < 8) x |= a.v[word + 1] << (64 - shift);
    r.v[k] = static_cast<i64>(x & kMask62);
  }
  return r;
}

void transform_exact(Signed62& f, Signed62& g, const Transition& t) {
  const Signed62 f0 = f, g0 = g;
  i128 cf = static_cast<i128>(t.u) * f0.v[0] + static_cast<i128>(t.v) * g0.v[0];
  i128 cg = static_cast<i128>(t.q) * f0.v[0] + static_cast<i128>(t.r) * g0.v[0];
  cf >>= 62;
  cg >>= 62;
#pragma GCC unroll 8
  for (int i = 1; i < kLimbs; ++i) {
    cf += static_cast<i128>(t.u) * f0.v[i] + static_cast<i128>(t.v) * g0.v[i];
    cg += static_cast<i128>(t.q) * f0.v[i] + static_cast<i128>(t.r) * g0.v[i];
    f.v[i - 1] = static_cast<i64>(static_cast<u64>(cf) & kMask62);
    g.v[i - 1] = static_cast<i64>(static_cast<u64>(cg) & kMask62);
    cf >>= 62;
    cg >>= 62;
  }
  f.v[kLimbs - 1] = static_cast<i64>(cf);
  g.v[kLimbs - 1] = static_cast<i64>(cg);
}

// Adding u p when d < 0 and v p when e < 0 makes the first sum u d' + v e' of
// values d', e' in (-p, p), so within (-2^62 p, 2^62 p); the k p, k in
// [0, 2^62), taken off to clear the low 62 bits keeps it within (-2^63 p, 2^62 p).
void transform_mod_p(Signed62& d, Signed62& e, const Transition& t) {
  const Signed62 d0 = d, e0 = e;
  const u64 sd = static_cast<u64>(d0.v[kLimbs - 1] >> 63), se = static_cast<u64>(e0.v[kLimbs - 1] >> 63);
  u64 md = (static_cast<u64>(t.u) & sd) + (static_cast<u64>(t.v) & se);
  u64 me = (static_cast<u64>(t.q) & sd) + (static_cast<u64>(t.r) & se);
  i128 cd = static_cast<i128>(t.u) * d0.v[0] + static_cast<i128>(t.v) * e0.v[0];
  i128 ce = static_cast<i128>(t.q) * d0.v[0] + static_cast<i128>(t.r) * e0.v[0];
  md -= (kModulusInverse62 * static_cast<u64>(cd) + md) & kMask62;
  me -= (kModulusInverse62 * static_cast<u64>(ce) + me) & kMask62;
  const i64 kd = static_cast<i64>(md), ke = static_cast<i64>(me);
  cd += static_cast<i128>(kModulus62.v[0]) * kd;
  ce += static_cast<i128>(kModulus62.v[0]) * ke;
  cd >>= 62;
  ce >>= 62;
#pragma GCC unroll 8
  for (int i = 1; i < kLimbs; ++i) {
    cd += static_cast<i128>(t.u) * d0.v[i] + static_cast<i128>(t.v) * e0.v[i];
    ce += static_cast<i128>(t.q) * d0.v[i] + static_cast<i128>(t.r) * e0.v[i];
    if (kModulus62.v[i] != 0) {  // a constant: the zero limbs cost nothing
      cd += static_cast<i128>(kModulus62.v[i]) * kd;
      ce += static_cast<i128>(kModulus62.v[i]) * ke;
    }
    d.v[i - 1] = static_cast<i64>(static_cast<u64>(cd) & kMask62);
    e.v[i - 1] = static_cast<i64>(static_cast<u64>(ce) & kMask62);
    cd >>= 62;
    ce >>= 62;
  }
  d.v[kLimbs - 1] = static_cast<i64>(cd);
  e.v[kLimbs - 1] = static_cast<i64>(ce);
}

// Each word starts at most 14 bits into a limb, so two limbs make it up.
Fe normalise_mod_p(const Signed62& d, std::int64_t sign) {
  Signed62 r = d;
  add_modulus_if_negative(r);  // (-p, p)
  const i64 negate = sign >> 63;
  for (int i = 0; i < kLimbs; ++i) r.v[i] = (r.v[i] ^ negate) - negate;
  carry(r);
  add_modulus_if_negative(r);  // [0, p)
  Fe out;
#pragma GCC unroll 8
  for (int w = 0; w < 8; ++w) {
    const int bit = 64 * w, k = bit / 62, shift = bit % 62;
    out.v[w] = static_cast<u64>(r.v[k]) >> shift | static_cast<u64>(r.v[k + 1]) << (62 - shift);
  }
  return out;
}

}  // namespace tolvern::field
