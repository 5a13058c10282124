#include "scheme/signature.hpp"

#include <gtest/gtest.h>

#include "curve/ec.hpp"
#include "curve/inverse_mod.hpp"
#include "curve/modulus.hpp"
#include "encoding/tools.hpp"
#include "scheme/digest.hpp"
#include "scheme/keys.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::plain;

using testing::panic_message;

class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Bytes pair = plain(_make_keypair());
    signing_key.assign(pair.begin(), pair.begin() + 64);
    verifying_key.assign(pair.begin() + 64, pair.end());
    hash = _digest({1, 2, 3});
  }
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  Bytes signing_key;
  Bytes verifying_key;
  Bytes hash;
};

Bytes with(Bytes data, std::size_t index, std::uint8_t flip) {
  data[index] ^= flip;
  return data;
}

Bytes padded(Bytes data, std::size_t extra, bool in_front) {
  Bytes more(extra, in_front ? 0 : 0xab);
  if (in_front) {
    more.insert(more.end(), data.begin(), data.end());
    return more;
  }
  data.insert(data.end(), more.begin(), more.end());
  return data;
}

TEST_F(SignatureTest, SignatureVerifiesAndAnyFlippedBitBreaksIt) {
  const Bytes signature = _sign(hash, signing_key);
  ASSERT_EQ(signature.size(), 128u);
  EXPECT_TRUE(verify(hash, signature, verifying_key));
  for (std::size_t index : {0u, 31u, 63u, 64u, 100u, 127u}) {
    EXPECT_FALSE(verify(hash, with(signature, index, 0x01), verifying_key)) << "signature byte " << index;
    EXPECT_FALSE(verify(hash, signature, with(verifying_key, index, 0x80))) << "key byte " << index;
  }
  EXPECT_FALSE(verify(with(hash, 5, 0x10), signature, verifying_key));
  // Bytes past the 128th are ignored; leading zeros of the hash change nothing.
  EXPECT_TRUE(verify(hash, padded(signature, 7, false), padded(verifying_key, 9, false)));
  EXPECT_TRUE(verify(padded(hash, 3, true), signature, verifying_key));
}

TEST_F(SignatureTest, FreshNonceEachTime) {
  const Bytes first = _sign(hash, signing_key);
  const Bytes second = _sign(hash, signing_key);
  EXPECT_NE(first, second);
  EXPECT_TRUE(verify(hash, second, verifying_key));
}

TEST_F(SignatureTest, HashesReadAsTheSameScalarAreTheSameHash) {
  // The empty hash, 1 and q all give e = 1.
  const Bytes signature = _sign({}, signing_key);
  EXPECT_TRUE(verify({1}, signature, verifying_key));
  EXPECT_TRUE(verify(bigint2vec(curve.q), signature, verifying_key));
  // A hash longer than 64 bytes is read whole and reduced.
  const Bytes long_hash = padded(hash, 30, false);
  const Bytes reduced = bigint2vec(modulus(vec2bigint(long_hash), curve.q));
  EXPECT_TRUE(verify(reduced, _sign(long_hash, signing_key), verifying_key));
}

TEST_F(SignatureTest, EmptySigningKeyStillSigns) {
  const Bytes signature = _sign(hash, {});
  ASSERT_EQ(signature.size(), 128u);
  const BigInt r = vec2bigint(Bytes(signature.begin(), signature.begin() + 64));
  EXPECT_GT(r, 0);
  EXPECT_LT(r, curve.q);
}

// The nonce is uniform over [1, q - 1]. Recovered from the signing equation,
// each gives back its r; taken together they fill the whole range: a nonce
// drawn from fewer bytes, or with a byte value left out, fails here.
TEST_F(SignatureTest, NonceIsUniformOverTheWholeRange) {
  const BigInt d = vec2bigint(signing_key);
  const BigInt e = modulus(vec2bigint(hash), curve.q);
  const BigInt e_inverse = inverse_mod_vartime(e, curve.q);
  constexpr int kCount = 256;
  const BigInt top_sixteenth = testing::pow2(508);
  int high = 0;
  BigInt sum = 0;
  int upper_255 = 0, lower_255 = 0;
  for (int i = 0; i < kCount; ++i) {
    const Bytes signature = _sign(hash, signing_key);
    const BigInt r = vec2bigint(Bytes(signature.begin(), signature.begin() + 64));
    const BigInt s = vec2bigint(Bytes(signature.begin() + 64, signature.end()));
    const BigInt k = modulus((s - r * d) * e_inverse, curve.q);
    if (i < 8) {
      const std::optional<Point> c = curve.multiply(k, curve.g);
      ASSERT_TRUE(c);
      EXPECT_EQ(modulus(c->x, curve.q), r);
    }
    high += k >= top_sixteenth;
    sum += k;
    const Bytes k_bytes = bigint2vec(k);
    for (std::size_t j = 0; j < 64; ++j) (j < 32 ? upper_255 : lower_255) += k_bytes[j] == 255;
  }
  // 15 in 16 nonces lie at or above 2^508 (240 expected, standard deviation 3.9).
  EXPECT_GT(high, 215);
  // Their mean is q / 2 (standard deviation q / 55).
  const BigInt mean = sum / kCount;
  EXPECT_LT(abs(mean - curve.q / 2), curve.q / 10);
  // 8192 uniform bytes in each half hold no 255 with probability below 1e-13.
  EXPECT_GT(upper_255, 0);
  EXPECT_GT(lower_255, 0);
}

// A point whose x lies in [q, p): x = q + j or p - j for the first such j.
std::optional<Point> point_with_x_at_least_q(const EllipticCurve& curve, bool from_q) {
  const BigInt root_exponent = (curve.p + 1) / 4;  // p = 3 mod 4
  for (int j = 1; j < 1000; ++j) {
    const BigInt x = from_q ? BigInt(curve.q + j) : BigInt(curve.p - j);
    const BigInt rhs = modulus(x * x * x + curve.a * x + curve.b, curve.p);
    BigInt y;
    mpz_powm(y.get_mpz_t(), rhs.get_mpz_t(), root_exponent.get_mpz_t(), curve.p.get_mpz_t());
    if (modulus(y * y, curve.p) == rhs) return Point{x, y};
  }
  return std::nullopt;
}

// r is x(C) mod q: a check point C with q <= x(C) < p verifies only once x(C)
// is reduced, and its unreduced x is no valid r. Each verifying key is built
// backwards from C, hash and signature: vk = (C - z1*g) / z2.
TEST_F(SignatureTest, CheckPointWithXAboveQVerifiesThroughTheReducedX) {
  const BigInt e = modulus(vec2bigint(hash), curve.q);
  const BigInt e_inverse = inverse_mod_vartime(e, curve.q);
  const BigInt s = testing::pow2(400) + 12345;
  for (const bool from_q : {true, false}) {
    const std::optional<Point> c = point_with_x_at_least_q(curve, from_q);
    ASSERT_TRUE(c);
    ASSERT_GE(c->x, curve.q);
    const BigInt r = c->x - curve.q;
    const BigInt z1 = modulus(s * e_inverse, curve.q);
    const BigInt z2 = modulus(-r * e_inverse, curve.q);
    const Point z1g = *curve.reference_multiply_vartime(z1, curve.g);
    const Point z2vk = *curve.add_point(*c, Point{z1g.x, modulus(-z1g.y, curve.p)});
    const Point vk = *curve.reference_multiply_vartime(inverse_mod_vartime(z2, curve.q), z2vk);
    ASSERT_EQ(curve.add_point(z1g, *curve.reference_multiply_vartime(z2, vk)), c);

    const Bytes s_bytes = bigint2vec(s);
    Bytes signature = bigint2vec(r);
    signature.insert(signature.end(), s_bytes.begin(), s_bytes.end());
    EXPECT_TRUE(verify(hash, signature, point2vec(vk))) << "x(C) = " << c->x.get_str(16);
    // x(C) itself gives the same z2, hence the same C, but is not x(C) mod q.
    Bytes unreduced = bigint2vec(c->x);
    unreduced.insert(unreduced.end(), s_bytes.begin(), s_bytes.end());
    EXPECT_FALSE(verify(hash, unreduced, point2vec(vk))) << "x(C) = " << c->x.get_str(16);
  }
}

TEST_F(SignatureTest, OddSignaturesGiveFalseOrAbortInStepOrder) {
  const Bytes signature = _sign(hash, signing_key);
  Bytes r_is_q = bigint2vec(curve.q);
  r_is_q.insert(r_is_q.end(), signature.begin() + 64, signature.end());
  EXPECT_FALSE(verify(hash, r_is_q, verifying_key));

  // s = 0 makes z1 = 0: false before the (too short) key is read.
  Bytes s_is_zero(signature.begin(), signature.begin() + 64);
  s_is_zero.resize(128, 0);
  EXPECT_FALSE(verify(hash, s_is_zero, Bytes(10, 1)));

  // r = 0, s = 1: z1*g exists, so the short key is read and aborts.
  Bytes r_zero_s_one(128, 0);
  r_zero_s_one[127] = 1;
  EXPECT_EQ(panic_message([&] { verify(hash, r_zero_s_one, Bytes(10, 1)); }),
            "range end index 64 out of range for slice of length 10");
  EXPECT_EQ(panic_message([&] { verify(hash, r_zero_s_one, Bytes(100, 1)); }),
            "range end index 128 out of range for slice of length 100");
  EXPECT_FALSE(verify(hash, r_zero_s_one, verifying_key));

  EXPECT_EQ(panic_message([&] { verify(hash, {}, verifying_key); }),
            "range end index 64 out of range for slice of length 0");
  EXPECT_EQ(panic_message([&] { verify(hash, Bytes(100, 1), {}); }),
            "range end index 128 out of range for slice of length 100");
}

}  // namespace
}  // namespace tolvern
