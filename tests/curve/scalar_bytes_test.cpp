// Secret scalars from bytes of any length against GMP and the affine chain;
// the 64-byte forms and the nonce range.
#include "curve/scalar_bytes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/bytes.hpp"
#include "curve/ec.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::pow2;

// A function-local static holds a reference to curve A's order and is set up on the first call.
const BigInt& q() {
  static const BigInt& order = EllipticCurve::make_curve_a().q;
  return order;
}

// Runs reduce_be_bytes into a fresh ReducedScalar and returns it, giving each check both the value
// and absent_mask.
scalar::ReducedScalar reduced(std::span<const std::uint8_t> bytes) {
  scalar::ReducedScalar r;
  scalar::reduce_be_bytes(bytes, r);
  return r;
}

// Reads the bytes as one big-endian integer (order 1, one-byte words); an empty string gives 0.
BigInt from_bytes(const Bytes& bytes) {
  BigInt k;
  mpz_import(k.get_mpz_t(), bytes.size(), 1, 1, 0, 0, bytes.data());
  return k;
}

// k in exactly length bytes, zeros in front.
Bytes to_bytes(const BigInt& k, std::size_t length) {
  Bytes out(length, 0);
  std::size_t count = 0;
  // raw is one byte larger than the bit length needs. mpz_export writes nothing for zero and
  // leaves count at 0, so the output is then all zeros.
  Bytes raw((mpz_sizeinbase(k.get_mpz_t(), 2) + 7) / 8 + 1);
  mpz_export(raw.data(), &count, 1, 1, 0, 0, k.get_mpz_t());
  // Fails the test if k needs more than length bytes; the copy right-aligns the count bytes
  // written.
  EXPECT_LE(count, length);
  std::copy(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(count),
            out.end() - static_cast<std::ptrdiff_t>(count));
  return out;
}

// mpz_sizeinbase reports 1 bit for zero, so zero becomes a single zero byte rather than an empty
// string.
Bytes minimal_bytes(const BigInt& k) { return to_bytes(k, (mpz_sizeinbase(k.get_mpz_t(), 2) + 7) / 8); }

// The rule of the affine chain, prefix by prefix with GMP.
bool gives_no_point(const BigInt& k) {
  // Each right shift of k is a prefix of its bits from the top. A prefix that is a multiple of q
  // means the double-and-add chain hits infinity. For example, 2q + 1 shifted once is q, so it
  // gives no point.
  if (k == 0) return true;
  for (BigInt prefix = k; prefix > 0; prefix >>= 1)
    if (prefix % q() == 0) return true;
  return false;
}

bool is_all_ones(scalar::u64 mask) { return mask == ~scalar::u64{0}; }

void expect_reduces(const Bytes& bytes, const std::string& label) {
  const BigInt k = from_bytes(bytes);
  const scalar::ReducedScalar r = reduced(bytes);
  EXPECT_EQ(scalar::to_bigint_vartime(r.value), k % q()) << label;
  const bool absent = gives_no_point(k);
  // The mask must be all ones exactly when the prefix rule finds no point, and 0 otherwise.
  EXPECT_EQ(r.absent_mask, absent ? ~scalar::u64{0} : 0) << label;
}

// Keys whose chain meets infinity only through a prefix: q or 2q followed by
// a tail of bits, and ones that come near without reaching it.
std::vector<BigInt> prefix_keys() {
  // Each key puts a multiple of q (q, 2q or 5q) in front of j low bits that are all zero, a single
  // 1, or all ones. It also adds (q + 1) and (q - 1) heads, for which gives_no_point decides the
  // flag.
  std::vector<BigInt> keys;
  for (unsigned long j : {1ul, 7ul, 8ul, 9ul, 63ul, 64ul, 200ul, 511ul}) {
    const BigInt tail = pow2(j) - 1;
    for (const BigInt& head : {BigInt(q()), BigInt(2 * q()), BigInt(5 * q())}) {
      keys.push_back(head * pow2(j));
      keys.push_back(head * pow2(j) + 1);
      keys.push_back(head * pow2(j) + tail);
    }
    keys.push_back((q() + 1) * pow2(j) + 1);
    keys.push_back((q() - 1) * pow2(j) + tail);
  }
  return keys;
}

// Length 0 makes get_z_bits(0) return 0 and to_bytes an empty string, so the empty input is also
// covered.
TEST(ReduceBeBytes, RandomBytesOfEveryLengthUpTo200) {
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(200);
  for (std::size_t length = 0; length <= 200; ++length) {
    for (int round = 0; round < 3; ++round) {
      const BigInt k = rng.get_z_bits(8 * length);
      expect_reduces(to_bytes(k, length), "length " + std::to_string(length));
    }
  }
}

TEST(ReduceBeBytes, EdgeValuesAndPrefixMultiplesOfQ) {
  struct Case {
    BigInt k;
    bool absent;
  };
  // Each entry pairs a key with whether it gives no point; e.g. 2q + 1 is absent through its
  // prefix q, while 2q - 1 is not.
  std::vector<Case> cases = {
      {0, true},          {1, false},         {q() - 1, false},       {q(), true},
      {q() + 1, false},   {pow2(512) - 1, false}, {2 * q(), true},    {2 * q() + 1, true},
      {2 * q() - 1, false}, {3 * q(), true},   {pow2(512), false},    {pow2(1000) - 1, false},
  };
  for (const BigInt& k : prefix_keys()) cases.push_back({k, gives_no_point(k)});
  for (const Case& c : cases) {
    // Rechecks the hand-written flag against the prefix rule before comparing with the library.
    ASSERT_EQ(gives_no_point(c.k), c.absent) << c.k.get_str(16);
    expect_reduces(minimal_bytes(c.k), c.k.get_str(16));
  }
  // 2q and 2q + 1 need 65 bytes.
  EXPECT_EQ(minimal_bytes(2 * q()).size(), 65u);
  EXPECT_TRUE(is_all_ones(reduced(minimal_bytes(2 * q() + 1)).absent_mask));
}

TEST(ReduceBeBytes, LeadingZeroBytesChangeNothing) {
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(36);
  const std::vector<BigInt> keys = {0, 1, q(), q() - 1, 2 * q(), pow2(512) - 1, rng.get_z_bits(512),
                                    rng.get_z_bits(700)};
  for (const BigInt& k : keys) {
    const Bytes shortest = minimal_bytes(k);
    const scalar::ReducedScalar expected = reduced(shortest);
    // Padding with up to 130 zero bytes must change neither value nor mask; 64 and 65 zeros
    // straddle the 64-byte size.
    for (std::size_t zeros : {1u, 7u, 36u, 64u, 65u, 130u}) {
      Bytes padded(zeros, 0);
      padded.insert(padded.end(), shortest.begin(), shortest.end());
      const scalar::ReducedScalar r = reduced(padded);
      EXPECT_EQ(scalar::to_bigint_vartime(r.value), scalar::to_bigint_vartime(expected.value))
          << zeros << " zeros, " << k;
      EXPECT_EQ(r.absent_mask, expected.absent_mask) << zeros << " zeros, " << k;
      expect_reduces(padded, std::to_string(zeros) + " zeros");
    }
  }
  // The case of a 100-byte key: 36 zero bytes, then the 64-byte key.
  const Bytes key = to_bytes(rng.get_z_bits(512), 64);
  Bytes long_key(36, 0);
  long_key.insert(long_key.end(), key.begin(), key.end());
  EXPECT_EQ(scalar::to_bigint_vartime(reduced(long_key).value),
            scalar::to_bigint_vartime(reduced(key).value));
}

// These keys are 65 to 4096 bytes long, and the mask is expected to be 0 without consulting the
// prefix rule.
TEST(ReduceBeBytes, LongRandomKeys) {
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(4096);
  for (std::size_t length : {65u, 128u, 1000u, 4096u}) {
    const Bytes bytes = to_bytes(rng.get_z_bits(8 * length), length);
    const BigInt k = from_bytes(bytes);
    const scalar::ReducedScalar r = reduced(bytes);
    EXPECT_EQ(scalar::to_bigint_vartime(r.value), k % q()) << length;
    EXPECT_EQ(r.absent_mask, 0u) << length;
  }
}

// The mask and the value against the chain that defines them, on keys up to
// about 150 bytes.
TEST(ReduceBeBytes, AgreesWithTheAffineChain) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(150);
  // The empty string, one zero byte and 70 zero bytes all encode 0, which the reference chain must
  // also report as no point.
  std::vector<Bytes> keys = {{}, {0}, Bytes(70, 0), {1}, minimal_bytes(q()), minimal_bytes(q() + 1),
                             minimal_bytes(2 * q()), minimal_bytes(2 * q() + 1), minimal_bytes(2 * q() + 2)};
  for (const BigInt& k : prefix_keys())
    if (mpz_sizeinbase(k.get_mpz_t(), 2) <= 8 * 150) keys.push_back(minimal_bytes(k));
  for (std::size_t length : {20u, 64u, 100u, 150u}) keys.push_back(to_bytes(rng.get_z_bits(8 * length), length));
  for (const Bytes& bytes : keys) {
    const BigInt k = from_bytes(bytes);
    const scalar::ReducedScalar r = reduced(bytes);
    const std::optional<Point> expected = curve.reference_multiply_vartime(k, curve.g);
    // The mask must match whether the reference chain found a point; when it did, multiplying G by
    // the reduced value must give that same point.
    ASSERT_EQ(is_all_ones(r.absent_mask), !expected.has_value()) << k.get_str(16);
    if (expected) {
      EXPECT_EQ(curve.multiply(scalar::to_bigint_vartime(r.value), curve.g), expected) << k.get_str(16);
    }
  }
}

TEST(ScalarBytes, SixtyFourBytesBothWays) {
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(64);
  // 0x0102030405060708 has a distinct value in each byte, so any byte-order slip in the round trip
  // would show.
  const std::vector<BigInt> values = {0, 1, 0x0102030405060708, pow2(64), q(), pow2(511), pow2(512) - 1,
                                      rng.get_z_bits(512), rng.get_z_bits(512)};
  for (const BigInt& k : values) {
    const Bytes expected = to_bytes(k, 64);
    std::array<std::uint8_t, 64> bytes;
    std::copy(expected.begin(), expected.end(), bytes.begin());
    scalar::Scalar s;
    scalar::from_be_bytes(bytes, s);
    EXPECT_EQ(scalar::to_bigint_vartime(s), k);
    std::array<std::uint8_t, 64> written{};
    scalar::to_be_bytes(s, written);
    EXPECT_EQ(Bytes(written.begin(), written.end()), expected) << k.get_str(16);
  }
}

TEST(ScalarBytes, NonceRange) {
  struct Case {
    BigInt k;
    bool kept;
  };
  // Only 1 through q - 1 must be kept: 0, q, q + 1 and 2^512 - 1 give mask 0, while 2^511 is
  // expected to be kept.
  const Case cases[] = {{0, false}, {1, true}, {2, true}, {q() - 1, true}, {q(), false}, {q() + 1, false},
                        {pow2(511), true}, {pow2(512) - 1, false}, {q() - pow2(256), true},
                        {q() + pow2(200), false}};
  for (const Case& c : cases) {
    const scalar::u64 mask = scalar::is_nonzero_below_q_mask(scalar::from_bigint_vartime(c.k));
    EXPECT_EQ(mask, c.kept ? ~scalar::u64{0} : 0) << c.k.get_str(16);
  }
}

}  // namespace
}  // namespace tolvern
