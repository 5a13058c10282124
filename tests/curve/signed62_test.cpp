/*
 * Tests the signed 62-bit limb form used by the divstep inversion modulo p = 2^512 - 569. It
 * covers the stored modulus and its inverse mod 2^62, conversion from field elements, and
 * normalisation to [0, p) under a sign. It also covers the modular and exact matrix transforms.
 * Helpers build and read Signed62 limbs straight from GMP integers, so each result is checked
 * exactly or modulo p. Lower limbs must stay in [0, 2^62), with any sign carried by the top limb.
 */
#include "curve/signed62.hpp"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "curve/divsteps.hpp"
#include "curve/field.hpp"
#include "curve/inverse_mod.hpp"
#include "curve/modulus.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using field::kSigned62Limbs;
using field::Signed62;
using field::Transition;
using testing::pow2;

const BigInt kP = pow2(512) - 569;

BigInt value(const Signed62& a) {
  BigInt r = 0;
  // Horner's rule from the top limb: each limb is read as signed, so a negative top limb makes the
  // whole value negative.
  for (int i = kSigned62Limbs - 1; i >= 0; --i) r = r * pow2(62) + static_cast<long>(a.v[i]);
  return r;
}

BigInt from_u64(std::uint64_t x) { return BigInt(static_cast<unsigned long>(x)); }

std::uint64_t low_bits(const BigInt& x, unsigned long bits) {
  BigInt m;
  // A floor remainder is never negative, so low_bits(-1, 64) gives 2^64 - 1, the two's-complement
  // low word.
  mpz_fdiv_r_2exp(m.get_mpz_t(), x.get_mpz_t(), bits);
  return mpz_getlimbn(m.get_mpz_t(), 0);
}

// Lower limbs in [0, 2^62), the rest in the signed top limb.
Signed62 from_value(const BigInt& x) {
  Signed62 a;
  // Floor division keeps every lower limb in [0, 2^62) even for negative x; e.g. -1 gives lower
  // limbs of 2^62 - 1 and a top limb of -1.
  BigInt rest = x;
  for (int i = 0; i + 1 < kSigned62Limbs; ++i) {
    a.v[i] = static_cast<std::int64_t>(low_bits(rest, 62));
    mpz_fdiv_q_2exp(rest.get_mpz_t(), rest.get_mpz_t(), 62);
  }
  // Whatever is left above the lower limbs goes into the top limb as a signed value, so it must
  // fit in a long.
  a.v[kSigned62Limbs - 1] = rest.get_si();
  return a;
}

void expect_limbs_in_range(const Signed62& a) {
  for (int i = 0; i + 1 < kSigned62Limbs; ++i) {
    EXPECT_GE(a.v[i], 0) << "limb " << i;
    EXPECT_LT(static_cast<std::uint64_t>(a.v[i]), std::uint64_t{1} << 62) << "limb " << i;
  }
}

// A divstep matrix at its largest and random ones of every size.
std::vector<Transition> transitions() {
  // top is 2^62 and half is 2^61; the fixed matrices include the identity, the zero matrix and
  // entries at the full bound.
  const std::int64_t top = std::int64_t{1} << 62, half = top / 2;
  std::vector<Transition> ts = {{top, 0, 0, top},     {-top, 0, 0, -top},  {0, top, top, 0},
                                {half, -half, -half, half}, {-half, -half, half, -half}, {top - 1, 1, 1, top - 1},
                                {1, 0, 0, 1},         {0, 0, 0, 0}};
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(9);
  for (int i = 0; i < 40; ++i) {
    // bits is in [1, 62], so a random matrix can have entries of any size up to the bound.
    const unsigned long bits = 1 + BigInt(rng.get_z_range(62)).get_ui();
    const BigInt a = rng.get_z_range(pow2(bits) + 1), b = rng.get_z_range(pow2(bits) + 1);
    // |u| + |v| <= 2^62 and |q| + |r| <= 2^62, with random signs.
    const auto entry = [&](const BigInt& x) { return (BigInt(rng.get_z_bits(1)) == 0 ? 1 : -1) * x.get_si(); };
    // a and 2^bits - a add up to 2^bits <= 2^62, so each row meets the bound with equality before
    // signs are chosen.
    ts.push_back({entry(a), entry(pow2(bits) - a), entry(b), entry(pow2(bits) - b)});
  }
  return ts;
}

TEST(Signed62, ConstantsAreThoseOfTheModulus) {
  EXPECT_EQ(value(field::kModulus62), kP);
  // kModulusInverse62 must be p^-1 modulo 2^62.
  EXPECT_EQ(from_u64(field::kModulusInverse62), inverse_mod_vartime(kP, pow2(62)));
}

TEST(Signed62, ConversionsKeepTheValue) {
  // 2^496 is 8 * 62 bits, a limb boundary, as is 2^62; pow2(512) - 1 tests the top of the
  // conversion range.
  std::vector<BigInt> values = {0, 1, kP - 1, kP, pow2(512) - 1, pow2(496), pow2(496) - 1, pow2(62), pow2(62) - 1};
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(4);
  for (int i = 0; i < 50; ++i) values.push_back(rng.get_z_bits(512));
  for (const BigInt& x : values) {
    const Signed62 s = field::to_signed62(field::from_bigint_vartime(x));
    EXPECT_EQ(value(s), x);
    expect_limbs_in_range(s);
  }
}

TEST(Signed62, NormaliseCoversTheWholeInputRange) {
  std::vector<BigInt> values = {-2 * kP + 1, -kP - 1, -kP, -kP + 1, -1, 0, 1, kP - 1, pow2(496), -pow2(496)};
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(6);
  // get_z_range(3 * kP) is in [0, 3p), so the random inputs fall in [-2p + 1, p].
  for (int i = 0; i < 50; ++i) values.push_back(rng.get_z_range(3 * kP) - 2 * kP + 1);
  for (const BigInt& d : values) {
    // Only the sign of the second argument matters: INT64_MIN negates d, while 0 and INT64_MAX
    // leave it as is.
    for (std::int64_t sign : {std::int64_t{1}, std::int64_t{0}, std::int64_t{-1}, INT64_MIN, INT64_MAX}) {
      const BigInt expected = modulus(sign < 0 ? -d : d, kP);
      EXPECT_EQ(field::to_bigint_vartime(field::normalise_mod_p(from_value(d), sign)), expected)
          << d << ", sign " << sign;
    }
  }
}

// The extremes of the input range under the largest matrices must stay in range.
TEST(Signed62, ModularTransformStaysInRange) {
  // transform_mod_p divides by 2^62 modulo p, so the expected results multiply by this inverse.
  const BigInt inverse62 = inverse_mod_vartime(pow2(62), kP);
  std::vector<BigInt> values = {-2 * kP + 1, -kP, -1, 0, 1, kP - 1};
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(8);
  for (int i = 0; i < 6; ++i) values.push_back(rng.get_z_range(3 * kP) - 2 * kP + 1);
  for (const Transition& t : transitions()) {
    for (const BigInt& d : values) {
      for (const BigInt& e : values) {
        Signed62 d62 = from_value(d), e62 = from_value(e);
        field::transform_mod_p(d62, e62, t);
        const BigInt u = static_cast<long>(t.u), v = static_cast<long>(t.v), q = static_cast<long>(t.q),
                     r = static_cast<long>(t.r);
        const BigInt d1 = value(d62), e1 = value(e62);
        ASSERT_EQ(modulus(d1, kP), modulus((u * d + v * e) * inverse62, kP)) << d << ", " << e;
        ASSERT_EQ(modulus(e1, kP), modulus((q * d + r * e) * inverse62, kP)) << d << ", " << e;
        // Outputs must stay in (-2p, p), the range the inputs came from, so one transform's result
        // can feed the next.
        ASSERT_GT(d1, -2 * kP) << d << ", " << e;
        ASSERT_LT(d1, kP) << d << ", " << e;
        ASSERT_GT(e1, -2 * kP) << d << ", " << e;
        ASSERT_LT(e1, kP) << d << ", " << e;
        expect_limbs_in_range(d62);
        expect_limbs_in_range(e62);
      }
    }
  }
}

// f and g of either sign below 2^512, as the inversion meets them, with the
// matrix of their divsteps.
TEST(Signed62, ExactTransformDividesTheValues) {
  // A raw GMP state is used so that mpz_rrandomb can give g long runs of ones and zeros.
  gmp_randstate_t state;
  gmp_randinit_mt(state);
  gmp_randseed_ui(state, 12);
  BigInt f, g, d;
  for (int i = 0; i < 500; ++i) {
    // f takes 1 to 512 bits, cycling with i, and is then forced odd.
    mpz_urandomb(f.get_mpz_t(), state, 1 + i % 512);
    mpz_rrandomb(g.get_mpz_t(), state, 512);
    mpz_urandomb(d.get_mpz_t(), state, 11);
    f |= 1;
    if (i % 2) f = -f;
    if (i % 3) g = -g;
    Transition t;
    // The first argument is d - 1024, in [-1024, 1023]; the low 64 bits are taken by floor
    // remainder and so match two's complement for negative f and g.
    field::divsteps_62(static_cast<std::int64_t>(d.get_ui()) - 1024, low_bits(f, 64), low_bits(g, 64), t);
    Signed62 f62 = from_value(f), g62 = from_value(g);
    field::transform_exact(f62, g62, t);
    const BigInt u = static_cast<long>(t.u), v = static_cast<long>(t.v), q = static_cast<long>(t.q),
                 r = static_cast<long>(t.r);
    // u * f + v * g must be exactly divisible by 2^62, and transform_exact must return that exact
    // quotient, checked without any reduction.
    ASSERT_EQ(value(f62) * pow2(62), u * f + v * g) << f << ", " << g;
    ASSERT_EQ(value(g62) * pow2(62), q * f + r * g) << f << ", " << g;
    expect_limbs_in_range(f62);
    expect_limbs_in_range(g62);
  }
  gmp_randclear(state);
}

}  // namespace
}  // namespace tolvern
