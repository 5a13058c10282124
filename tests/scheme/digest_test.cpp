#include "scheme/digest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "hash/streebog_reference.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::hex_bytes;
using testing::nettle_hash;
using testing::panic_message;

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The first example message of GOST R 34.11-2012, as printed there.
const Bytes kExampleMessage = hex_bytes(
    "323130393837363534333231303938373635343332313039383736353433323130393837363534333231303938"
    "373635343332313039383736353433323130");

TEST(Digest, MatchesTheStandardsVectors) {
  ASSERT_EQ(kExampleMessage.size(), 63u);
  EXPECT_EQ(_digest(kExampleMessage),
            hex_bytes("486f64c1917879417fef082b3381a4e211c324f074654c38823a7b76f830ad00"
                      "fa1fbae42b1285c0352f227524bc9ab16254288dd6863dccd5b9f54a1ad0541b"));
  const Bytes empty = _digest({});
  ASSERT_EQ(empty.size(), 64u);
  EXPECT_EQ(Bytes(empty.begin(), empty.begin() + 4), hex_bytes("8a1a1c4c"));
  EXPECT_NE(_digest({0}), empty);  // leading zero bytes are part of the message
}

TEST(Digest, EveryLengthGivesSixtyFourBytes) {
  for (std::size_t n : {1u, 63u, 64u, 65u, 128u, 1000u}) {
    EXPECT_EQ(_digest(Bytes(n, 0x5a)).size(), 64u) << n;
  }
}

TEST(RunningDigest, LaterChunksLandAboveEarlierOnes) {
  const Bytes a = hex_bytes("0102030405");
  const Bytes b(100, 0x77);

  digest_init();
  EXPECT_EQ(digest_finalize(), _digest({}));

  digest_update(a);
  EXPECT_EQ(digest_finalize(), _digest(a));
  EXPECT_EQ(digest_finalize(), _digest(a));  // reading does not disturb the stream

  digest_update({});
  digest_update(b);
  EXPECT_EQ(digest_finalize(), _digest(concat(b, a)));

  digest_init();  // restart: the earlier chunks no longer count
  digest_update(b);
  EXPECT_EQ(digest_finalize(), _digest(b));
}

TEST(RunningDigest, LongStreamMatchesOneShot) {
  digest_init();
  Bytes whole;
  for (int i = 0; i < 20; ++i) {
    const Bytes chunk(static_cast<std::size_t>(i * 13 + 1), static_cast<std::uint8_t>(i));
    digest_update(chunk);
    whole = concat(chunk, whole);
  }
  EXPECT_EQ(digest_finalize(), _digest(whole));
}

Bytes random_bytes(std::mt19937_64& rng, std::size_t size) {
  Bytes out(size);
  for (auto& byte : out) byte = static_cast<std::uint8_t>(rng());
  return out;
}

Bytes reversed(Bytes bytes) {
  std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

// The module's digests reverse long inputs piecewise; the result must be the
// reversed hash of the whole reversed message, whatever the length.
TEST(DigestWiring, IsTheReversedHashOfTheReversedMessage) {
  std::mt19937_64 rng(5);
  for (std::size_t size : {0u, 1u, 7u, 9u, 4095u, 4096u, 4097u, 12291u}) {
    const Bytes message = random_bytes(rng, size);
    EXPECT_EQ(_digest(message), reversed(nettle_hash(reversed(message)))) << size << " bytes";
  }
  const Bytes first = random_bytes(rng, 5000), second = random_bytes(rng, 3);
  digest_init();
  digest_update(first);
  digest_update(second);
  Bytes absorbed = reversed(first);
  const Bytes second_reversed = reversed(second);
  absorbed.insert(absorbed.end(), second_reversed.begin(), second_reversed.end());
  EXPECT_EQ(digest_finalize(), reversed(nettle_hash(absorbed)));
}

// A fresh process: the death-test style re-runs this binary for the check alone.
TEST(RunningDigestDeathTest, NothingRunsBeforeTheFirstInit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool ok = digest_finalize().empty();
        ok = ok && panic_message([] { digest_update({1}); }) ==
                       "called `Option::unwrap()` on a `None` value";
        ok = ok && digest_finalize().empty();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tolvern
