#include "curve/divsteps.hpp"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/helpers.hpp"

namespace tolvern {
namespace {

using field::Transition;
using testing::pow2;

struct Steps {
  std::int64_t delta;
  BigInt f, g;
  BigInt u, v, q, r;
};

// The divsteps one at a time on exact integers, with the rows of the matrix
// scaled so that 2^i (f_i, g_i) = (u f + v g, q f + r g).
Steps reference(std::int64_t delta, const BigInt& f0, const BigInt& g0) {
  Steps s{delta, f0, g0, 1, 0, 0, 1};
  for (int i = 0; i < field::kBatchSteps; ++i) {
    const bool odd = mpz_odd_p(s.g.get_mpz_t()) != 0;
    if (s.delta > 0 && odd) {
      s.delta = 1 - s.delta;
      const BigInt f = s.f, u = s.u, v = s.v;
      s.f = s.g;
      s.g = (s.g - f) / 2;
      s.u = 2 * s.q;
      s.v = 2 * s.r;
      s.q -= u;
      s.r -= v;
    } else {
      s.delta += 1;
      if (odd) {
        s.g = (s.g + s.f) / 2;
        s.q += s.u;
        s.r += s.v;
      } else {
        s.g /= 2;
      }
      s.u *= 2;
      s.v *= 2;
    }
  }
  return s;
}

std::uint64_t low64(const BigInt& x) {
  BigInt m;
  mpz_fdiv_r_2exp(m.get_mpz_t(), x.get_mpz_t(), 64);
  return m.get_ui() | static_cast<std::uint64_t>(BigInt(m >> 32).get_ui()) << 32;
}

// The batch sees f and g modulo 2^64 only; the reference runs on the whole values.
void expect_batch(std::int64_t delta, const BigInt& f, const BigInt& g) {
  Transition t;
  const std::int64_t out = field::divsteps_62(delta, low64(f), low64(g), t);
  const Steps s = reference(delta, f, g);
  ASSERT_EQ(out, s.delta) << f << ", " << g << ", delta " << delta;
  ASSERT_EQ(BigInt(static_cast<long>(t.u)), s.u) << f << ", " << g << ", delta " << delta;
  ASSERT_EQ(BigInt(static_cast<long>(t.v)), s.v) << f << ", " << g << ", delta " << delta;
  ASSERT_EQ(BigInt(static_cast<long>(t.q)), s.q) << f << ", " << g << ", delta " << delta;
  ASSERT_EQ(BigInt(static_cast<long>(t.r)), s.r) << f << ", " << g << ", delta " << delta;
  // The reference's own bookkeeping: the matrix carries the steps out exactly.
  ASSERT_EQ(s.u * f + s.v * g, s.f * pow2(62));
  ASSERT_EQ(s.q * f + s.r * g, s.g * pow2(62));
}

// Rows that stay the identity's (g = 0, long runs of even g), swaps on every
// step, and delta far from 1 on both sides.
TEST(Divsteps, EdgeBatchesAgreeWithSingleSteps) {
  const BigInt ones = pow2(64) - 1;
  const std::vector<std::int64_t> deltas = {1, 0, -1, 2, 63, -63, 1000, -1000, 1490, -1490};
  const std::vector<BigInt> fs = {1, 3, ones, pow2(63) + 1, pow2(64) - 569};
  std::vector<BigInt> gs = {0, 1, ones, pow2(63) - 1};
  for (unsigned long k = 0; k < 64; ++k) gs.push_back(pow2(k));
  for (std::int64_t delta : deltas) {
    for (const BigInt& f : fs) {
      for (const BigInt& g : gs) expect_batch(delta, f, g);
    }
  }
}

TEST(Divsteps, RandomBatchesAgreeWithSingleSteps) {
  gmp_randstate_t state;
  gmp_randinit_mt(state);
  gmp_randseed_ui(state, 3);
  BigInt f, g, d;
  for (int i = 0; i < 3000; ++i) {
    // Wide values: the bits above 64 must not matter. mpz_rrandomb gives long runs.
    if (i % 2 == 0) {
      mpz_urandomb(f.get_mpz_t(), state, 200);
      mpz_urandomb(g.get_mpz_t(), state, 200);
    } else {
      mpz_rrandomb(f.get_mpz_t(), state, 200);
      mpz_rrandomb(g.get_mpz_t(), state, 200);
    }
    mpz_urandomb(d.get_mpz_t(), state, 11);
    const std::int64_t delta = static_cast<std::int64_t>(d.get_ui()) - 1024;
    expect_batch(delta, f | 1, g);
    if (i % 3 == 0) expect_batch(1, f | 1, -g);
  }
  gmp_randclear(state);
}

}  // namespace
}  // namespace tolvern
