/*
 * Checks the scheme's random draws and key functions on curve A. _bigrandom's 64-byte draws are
 * expected never to hold 255, so the kernel's raw bytes are tested on their own for the full
 * range. Signing keys must be 64 bytes below q. Verifying keys are compared with curve
 * multiplication for edge scalars, and key pairs with their own two halves.
 */
#include "scheme/keys.hpp"

#include <gtest/gtest.h>

#include <array>

#include "common/kernel_random.hpp"
#include "curve/ec.hpp"
#include "encoding/tools.hpp"
#include "scheme/random.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::plain;

using testing::pow2;

// 400 draws give 25,600 bytes, about 100 per value from 0 to 254, so a zero count points to a gap,
// while 255 must never appear.
TEST(RandomBytes, SixtyFourBytesThatNeverHold255) {
  std::array<int, 256> seen{};
  Bytes previous;
  for (int i = 0; i < 400; ++i) {
    const Bytes drawn = plain(_bigrandom());
    ASSERT_EQ(drawn.size(), 64u);
    EXPECT_NE(drawn, previous);
    for (std::uint8_t byte : drawn) ++seen[byte];
    previous = drawn;
  }
  EXPECT_EQ(seen[255], 0);
  for (int value = 0; value < 255; ++value) EXPECT_GT(seen[value], 0) << value;
}

// 4,096 bytes give 255 about 16 expected hits, which separates the kernel's bytes from
// _bigrandom's narrower range.
TEST(RandomBytes, KernelBytesCoverTheWholeRange) {
  Bytes drawn(4096);
  fill_from_kernel(drawn.data(), drawn.size());
  std::array<int, 256> seen{};
  for (std::uint8_t byte : drawn) ++seen[byte];
  EXPECT_GT(seen[255], 0);
}

TEST(Keys, SigningKeyIsTheDrawnBytes) {
  const BigInt& q = EllipticCurve::make_curve_a().q;
  for (int i = 0; i < 20; ++i) {
    const Bytes key = plain(_make_signing_key());
    ASSERT_EQ(key.size(), 64u);
    EXPECT_LT(vec2bigint(key), q);
    for (std::uint8_t byte : key) EXPECT_NE(byte, 255);
  }
}

TEST(Keys, VerifyingKeyOfOddScalars) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const Bytes g_bytes = point2vec(curve.g);
  struct Case { const char* name; Bytes key; std::optional<Bytes> expected; };
  // Empty, zero and q have no point; 1 and q + 1 both give g; 65 zero bytes also give none.
  const Case cases[] = {
      {"empty", {}, std::nullopt},
      {"zeros", Bytes(64, 0), std::nullopt},
      {"q", bigint2vec(curve.q), std::nullopt},
      {"one", {1}, g_bytes},
      {"q + 1", bigint2vec(curve.q + 1), g_bytes},
      {"65 zero bytes", Bytes(65, 0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(_make_verifying_key(c.key), c.expected) << c.name;

  // Longer keys are read whole, not reduced: 2q + 1 meets q*g on the way.
  Bytes two_q_plus_one(65, 0);
  // Writes 2q + 1 big-endian in 65 bytes: the leading 1 stands for 2^512 and the rest holds 2q + 1
  // − 2^512.
  mpz_export(two_q_plus_one.data() + 1, nullptr, 1, 1, 1, 0, BigInt(2 * curve.q + 1 - pow2(512)).get_mpz_t());
  two_q_plus_one[0] = 1;
  ASSERT_EQ(vec2bigint(two_q_plus_one), 2 * curve.q + 1);
  // Although 2q + 1 ≡ 1 mod q, the result is empty rather than g.
  EXPECT_FALSE(_make_verifying_key(two_q_plus_one));

  const std::optional<Bytes> g_key = _make_verifying_key(Bytes{1});
  ASSERT_TRUE(g_key);
  // The key of 1 is g's encoding, whose first 64 bytes spell 3.
  EXPECT_EQ((*g_key)[63], 3);
  EXPECT_EQ(Bytes(g_key->begin(), g_key->begin() + 63), Bytes(63, 0));
}

// Each pair's second part must match both _make_verifying_key of its first part and a direct
// multiplication.
TEST(Keys, KeyPairHoldsTheVerifyingKeyOfItsSigningKey) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  for (int i = 0; i < 3; ++i) {
    const Bytes pair = plain(_make_keypair());
    ASSERT_EQ(pair.size(), 192u);
    const Bytes signing_key(pair.begin(), pair.begin() + 64);
    const Bytes verifying_key(pair.begin() + 64, pair.end());
    EXPECT_EQ(_make_verifying_key(signing_key), verifying_key);
    EXPECT_EQ(verifying_key, point2vec(*curve.multiply(vec2bigint(signing_key), curve.g)));
  }
}

}  // namespace
}  // namespace tolvern
