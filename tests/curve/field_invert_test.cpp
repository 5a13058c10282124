#include <gmp.h>
#include <gtest/gtest.h>

#include <vector>

#include "curve/field.hpp"
#include "curve/inverse_mod.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

const BigInt kP = pow2(512) - 569;

// Every input in [0, 2^512) is a legal limb value, reduced or not.
void expect_inverse(const BigInt& x) {
  ASSERT_GE(x, 0);
  ASSERT_LT(x, pow2(512));
  const field::Fe a = field::from_bigint_vartime(x);
  field::Fe inverse;
  field::invert(a, inverse);
  ASSERT_EQ(field::to_bigint_vartime(inverse), inverse_mod_vartime(x, kP)) << std::hex << x;
  const BigInt product = field::to_bigint_vartime(field::canonical(field::mul(a, inverse)));
  ASSERT_EQ(product, x % kP == 0 ? 0 : 1) << std::hex << x;
}

TEST(FieldInvert, EdgeValuesAgreeWithGmp) {
  const BigInt top = pow2(512) - 1;
  const std::vector<BigInt> values = {
      0,     1,         2,         3,         568,          569,          570,          kP - 2,
      kP - 1, kP,       kP + 1,    kP + 2,    top - 1,      top,          (kP - 1) / 2, (kP + 1) / 2,
      2 * kP - pow2(512) + 1,      pow2(511), pow2(511) - 1, pow2(511) + 1, pow2(256),   pow2(256) + 1,
      kP - pow2(256),              pow2(62),  pow2(62) - 1, pow2(124) - 1, pow2(496),    pow2(496) - 1};
  for (const BigInt& x : values) expect_inverse(x);
}

// Long runs of ones and zeros, placed at every bit position and across the
// 62-bit limb boundaries of the inversion and the 64-bit ones of the field.
TEST(FieldInvert, PowersOfTwoAndRunsAgreeWithGmp) {
  const BigInt top = pow2(512) - 1;
  for (unsigned long k = 0; k < 512; ++k) {
    expect_inverse(pow2(k));
    expect_inverse(pow2(k) - 1);
    expect_inverse(top - (pow2(k) - 1));
    expect_inverse(top ^ pow2(k));
  }
  BigInt alternating = 0;
  for (unsigned long k = 0; k < 512; k += 2) alternating += pow2(k);
  expect_inverse(alternating);
  expect_inverse(2 * alternating);
}

TEST(FieldInvert, RandomValuesAgreeWithGmp) {
  gmp_randstate_t state;
  gmp_randinit_mt(state);
  gmp_randseed_ui(state, 11);
  BigInt x;
  for (int i = 0; i < 3000; ++i) {
    mpz_urandomb(x.get_mpz_t(), state, 512);
    expect_inverse(x);
  }
  // mpz_rrandomb draws long runs of ones and zeros.
  for (int i = 0; i < 2000; ++i) {
    mpz_rrandomb(x.get_mpz_t(), state, 1 + i % 512);
    expect_inverse(x);
  }
  // Unreduced values: p + r for r below 569.
  for (int i = 0; i < 200; ++i) {
    mpz_urandomb(x.get_mpz_t(), state, 10);
    expect_inverse(kP + x % 569);
  }
  gmp_randclear(state);
}

}  // namespace
}  // namespace tolvern
