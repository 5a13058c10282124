/*
 * Tests the aggregate helpers on curve A against plain curve arithmetic. _agg_public_keys sums a
 * buffer of 128-byte key chunks, _agg_signatures sums 64-byte shares modulo q, and _agg_sign makes
 * one party's share. The fixture builds expected keys as multiples of g, so the keys of 11 and 29
 * must sum to the key of 40. The last test chains all three: the parties' nonce points are summed
 * into R, and R's first 64 bytes reduced mod q become r. Each party signs with r and its own
 * nonce, and the summed shares must verify under the summed public key.
 */
#include "scheme/aggregate.hpp"

#include <gtest/gtest.h>

#include "curve/ec.hpp"
#include "curve/modulus.hpp"
#include "encoding/tools.hpp"
#include "scheme/digest.hpp"
#include "scheme/keys.hpp"
#include "scheme/signature.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::plain;

using testing::panic_message;

// Concatenates the parts in order, packing several keys or shares into the one buffer the
// aggregate functions split into chunks.
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class AggregateTest : public ::testing::Test {
 protected:
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  // Encodes d·g, the verifying key of scalar d; the dereference assumes d is not a multiple of q.
  Bytes key_of(const BigInt& d) const { return point2vec(*curve.multiply(d, curve.g)); }
  // Mirrors the point by swapping y for p − y, so key + negated(key) has no point and the
  // aggregate returns nothing.
  Bytes negated(const Bytes& key) const {
    const Point point = vec2point(key);
    return point2vec(Point{point.x, curve.p - point.y});
  }
};

TEST_F(AggregateTest, PublicKeysSumInOrder) {
  const Bytes a = key_of(11);
  const Bytes b = key_of(29);
  const Bytes origin(128, 0);
  // An empty input gives no key, while a single chunk, as the next lines show, is returned without
  // being decoded.
  EXPECT_FALSE(_agg_public_keys({}));
  EXPECT_EQ(_agg_public_keys(a), a);
  EXPECT_EQ(_agg_public_keys(Bytes(128, 0xff)), Bytes(128, 0xff));  // one key comes back as given
  EXPECT_EQ(_agg_public_keys(join({a, b})), key_of(40));
  EXPECT_EQ(_agg_public_keys(join({a, a})), key_of(22));
  // a + (−a) has no point, so the whole sum is empty.
  EXPECT_FALSE(_agg_public_keys(join({a, negated(a)})));
  // (0, 0) is passed over wherever it stands.
  EXPECT_EQ(_agg_public_keys(join({origin, a, b, origin})), key_of(40));
  EXPECT_EQ(_agg_public_keys(origin), origin);
  // The order matters once a partial sum has no point.
  EXPECT_FALSE(_agg_public_keys(join({a, negated(a), b})));
  // With negated(a) last, every partial sum (a, a + b, b) exists and the total is b; with it
  // second, the sum fails even though b follows.
  EXPECT_EQ(_agg_public_keys(join({a, b, negated(a)})), b);
}

// A 1-byte tail fails at index 64 and a lone 100-byte input at index 128, but after a + (−a) has
// already failed the 10-byte tail is never sliced and the result is just empty.
TEST_F(AggregateTest, ShortChunksAbortOnlyWhenDecoded) {
  const Bytes a = key_of(5);
  EXPECT_EQ(panic_message([&] { _agg_public_keys(join({a, {7}})); }),
            "range end index 64 out of range for slice of length 1");
  EXPECT_EQ(panic_message([&] { _agg_public_keys(Bytes(100, 3)); }),
            "range end index 128 out of range for slice of length 100");
  EXPECT_FALSE(_agg_public_keys(join({a, negated(a), Bytes(10, 1)})));
}

// The empty sum is 64 zero bytes rather than nothing. Unlike a key, a single share is reduced: q +
// 7 gives 7, and (q − 5) + 5 gives 0.
TEST_F(AggregateTest, SharesSumModQ) {
  const Bytes share = bigint2vec(12345);
  EXPECT_EQ(_agg_signatures({}), Bytes(64, 0));
  EXPECT_EQ(_agg_signatures(share), share);
  EXPECT_EQ(_agg_signatures(bigint2vec(curve.q + 7)), bigint2vec(7));
  EXPECT_EQ(_agg_signatures(join({bigint2vec(curve.q - 5), bigint2vec(5)})), Bytes(64, 0));
  EXPECT_EQ(_agg_signatures(join({share, {9}})), bigint2vec(12354));  // a short last chunk counts as it spells
  const Bytes other = bigint2vec(curve.q - 1);
  EXPECT_EQ(_agg_signatures(join({share, other})), _agg_signatures(join({other, share})));
}

// The share is r·d + k·e mod q with e = hash mod q; here that is 5·777 + 999·e.
TEST_F(AggregateTest, ShareFollowsTheSigningEquation) {
  const Bytes hash = _digest({42});
  const Bytes d = bigint2vec(777);
  const Bytes k = bigint2vec(999);
  const BigInt e = modulus(vec2bigint(hash), curve.q);
  const std::optional<Bytes> share = _agg_sign(hash, d, bigint2vec(5), k);
  ASSERT_TRUE(share);
  EXPECT_EQ(*share, bigint2vec(modulus(5 * 777 + 999 * e, curve.q)));
  EXPECT_EQ(_agg_sign(hash, d, bigint2vec(curve.q + 5), k), share);  // r is reduced
  // A hash equal to q gives e = 0, which is signed as e = 1, so it matches the hash {1}.
  EXPECT_EQ(_agg_sign(bigint2vec(curve.q), d, bigint2vec(5), k), _agg_sign({1}, d, bigint2vec(5), k));
  // An empty d counts as zero, leaving only k·e.
  EXPECT_EQ(_agg_sign(hash, {}, bigint2vec(5), k), bigint2vec(modulus(999 * e, curve.q)));
  // An r that is empty or reduces to zero (r = q) yields no share.
  EXPECT_FALSE(_agg_sign(hash, d, {}, k));
  EXPECT_FALSE(_agg_sign(hash, d, bigint2vec(curve.q), k));
  EXPECT_FALSE(_agg_sign(hash, {}, bigint2vec(5), {}));  // s = 0: no share
}

TEST_F(AggregateTest, TwoPartiesMakeOneSignature) {
  const Bytes hash = _digest({1, 2, 3, 4});
  // Each key pair is 192 bytes: a 64-byte signing key, then its 128-byte verifying key.
  const Bytes first = plain(_make_keypair());
  const Bytes second = plain(_make_keypair());
  const Bytes k1 = plain(_make_signing_key());
  const Bytes k2 = plain(_make_signing_key());
  const Bytes nonce_points = join({*_make_verifying_key(k1), *_make_verifying_key(k2)});
  const Bytes r_point = *_agg_public_keys(nonce_points);
  // Both parties must use this same r, taken from the summed nonce point R = k1·g + k2·g.
  const Bytes r = bigint2vec(modulus(vec2bigint(Bytes(r_point.begin(), r_point.begin() + 64)), curve.q));

  const Bytes s1 = *_agg_sign(hash, Bytes(first.begin(), first.begin() + 64), r, k1);
  const Bytes s2 = *_agg_sign(hash, Bytes(second.begin(), second.begin() + 64), r, k2);
  const Bytes joint_key = *_agg_public_keys(join({Bytes(first.begin() + 64, first.end()),
                                                 Bytes(second.begin() + 64, second.end())}));
  // The signature is r followed by s1 + s2 mod q; it verifies under the sum of the two public keys
  // but not under either one alone.
  const Bytes signature = join({r, _agg_signatures(join({s1, s2}))});
  EXPECT_TRUE(verify(hash, signature, joint_key));
  EXPECT_FALSE(verify(hash, signature, Bytes(first.begin() + 64, first.end())));
}

}  // namespace
}  // namespace tolvern
