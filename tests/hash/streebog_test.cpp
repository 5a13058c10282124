#include "hash/streebog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "hash/streebog_reference.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::hex_bytes;
using testing::nettle_hash;
using Kernel = Streebog512::Kernel;

Bytes to_bytes(const Streebog512::Digest& digest) { return Bytes(digest.begin(), digest.end()); }

Bytes random_bytes(std::mt19937_64& rng, std::size_t size) {
  Bytes out(size);
  for (auto& byte : out) byte = static_cast<std::uint8_t>(rng());
  return out;
}

class Streebog512Test : public ::testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (!Streebog512::kernel_available(GetParam())) GTEST_SKIP() << "kernel not supported here";
  }
  Bytes hash(const Bytes& message) const {
    Streebog512 state(GetParam());
    state.update(message.data(), message.size());
    return to_bytes(state.finish());
  }
};

// The 512-bit examples of GOST R 34.11-2012, bytes reversed from the printed
// form into the least-significant-first order.
TEST_P(Streebog512Test, MatchesTheStandardsExamples) {
  struct Example {
    std::string message_as_printed;
    std::string hash_as_printed;
  };
  const Example examples[] = {
      {"323130393837363534333231303938373635343332313039383736353433323130393837363534333231303938"
       "373635343332313039383736353433323130",
       "486f64c1917879417fef082b3381a4e211c324f074654c38823a7b76f830ad00"
       "fa1fbae42b1285c0352f227524bc9ab16254288dd6863dccd5b9f54a1ad0541b"},
      {"fbe2e5f0eee3c820fbeafaebef20fffbf0e1e0f0f520e0ed20e8ece0ebe5f0f2f120fff0eeec20f120faf2fee5"
       "e2202ce8f6f3ede220e8e6eee1e8f0f2d1202ce8f0f2e5e220e5d1",
       "28fbc9bada033b1460642bdcddb90c3fb3e56c497ccd0f62b8a2ad4935e85f03"
       "7613966de4ee00531ae60f3b5a47f8dae06915d5f2f194996fcabf2622e6881e"},
  };
  for (const Example& example : examples) {
    Bytes message = hex_bytes(example.message_as_printed);
    Bytes expected = hex_bytes(example.hash_as_printed);
    std::reverse(message.begin(), message.end());
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(hash(message), expected) << message.size() << " bytes";
  }
}

TEST_P(Streebog512Test, MatchesNettleOnEveryLengthUpToAThousand) {
  std::mt19937_64 rng(1);
  for (std::size_t size = 0; size <= 1000; ++size) {
    const Bytes message = random_bytes(rng, size);
    ASSERT_EQ(hash(message), nettle_hash(message)) << size << " bytes";
  }
}

// Long messages, including all-ones blocks whose checksum carries through
// every word.
TEST_P(Streebog512Test, MatchesNettleOnLongMessages) {
  std::mt19937_64 rng(2);
  const Bytes messages[] = {random_bytes(rng, 1 << 20), random_bytes(rng, (1 << 20) + 63),
                            Bytes(64 * 1000, 0xff), Bytes(64 * 100 + 5, 0x00)};
  for (const Bytes& message : messages) {
    EXPECT_EQ(hash(message), nettle_hash(message)) << message.size() << " bytes";
  }
}

// Updates split anywhere (empty ones, within a block, across blocks) give the
// one-shot hash, and finishing midway neither changes the state nor depends
// on how the prefix was split.
// Two blocks whose sum, the checksum, carries into a word whose own sum is
// all ones: the carry must go on to the next word. Each case gives word 0 and
// word w of both blocks (words read least significant byte first); word 0
// overflows, words between 0 and w sum to all ones, the rest are filler.
TEST_P(Streebog512Test, ChecksumCarriesThroughAWordOfAllOnes) {
  constexpr std::uint64_t kOnes = ~std::uint64_t{0};
  struct Case {
    std::uint64_t first, second;  // word w of the two blocks
    int w;
  };
  const Case cases[] = {
      {0x0123456789abcdef, ~std::uint64_t{0x0123456789abcdef}, 1},
      {0, kOnes, 1},
      {kOnes, 0, 1},
      {0x8000000000000000, kOnes, 1},  // the carry comes from the word sum itself
      {0x5555555555555555, 0xaaaaaaaaaaaaaaaa, 7},  // ones from word 1 to the top
  };
  for (const Case& c : cases) {
    Bytes message(129, 0x5a);
    const auto put = [&](int block, int word, std::uint64_t value) {
      for (int i = 0; i < 8; ++i) message[64 * block + 8 * word + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 0, kOnes);
    put(1, 0, 3);
    for (int word = 1; word < c.w; ++word) {
      put(0, word, 0x1111111111111111 * word);
      put(1, word, ~(0x1111111111111111 * word));
    }
    put(0, c.w, c.first);
    put(1, c.w, c.second);
    EXPECT_EQ(hash(message), nettle_hash(message)) << std::hex << c.first << " + " << c.second << " in word " << c.w;
  }
}

TEST_P(Streebog512Test, AnyChunkingGivesTheOneShotHash) {
  std::mt19937_64 rng(3);
  for (int trial = 0; trial < 300; ++trial) {
    const Bytes message = random_bytes(rng, rng() % 1001);
    Streebog512 state(GetParam());
    std::size_t offset = 0;
    while (offset < message.size()) {
      const std::size_t limit = (rng() % 4 == 0) ? 200 : 70;
      const std::size_t chunk = std::min<std::size_t>(rng() % limit, message.size() - offset);
      state.update(message.data() + offset, chunk);
      offset += chunk;
      if (rng() % 8 == 0) {
        ASSERT_EQ(to_bytes(state.finish()), nettle_hash(Bytes(message.begin(), message.begin() + offset)))
            << "prefix of " << offset << " bytes";
      }
    }
    ASSERT_EQ(to_bytes(state.finish()), nettle_hash(message)) << message.size() << " bytes";
  }
}

TEST_P(Streebog512Test, CopiesOfARunningStateGoOnIndependently) {
  std::mt19937_64 rng(4);
  const Bytes prefix = random_bytes(rng, 100);  // leaves a partial block pending
  const Bytes tail_a = random_bytes(rng, 90);
  const Bytes tail_b = random_bytes(rng, 7);
  Streebog512 original(GetParam());
  original.update(prefix.data(), prefix.size());
  Streebog512 copy = original;
  EXPECT_EQ(to_bytes(copy.finish()), to_bytes(original.finish()));

  original.update(tail_a.data(), tail_a.size());
  copy.update(tail_b.data(), tail_b.size());
  Bytes message_a = prefix, message_b = prefix;
  message_a.insert(message_a.end(), tail_a.begin(), tail_a.end());
  message_b.insert(message_b.end(), tail_b.begin(), tail_b.end());
  EXPECT_EQ(to_bytes(original.finish()), nettle_hash(message_a));
  EXPECT_EQ(to_bytes(copy.finish()), nettle_hash(message_b));
}

INSTANTIATE_TEST_SUITE_P(Kernels, Streebog512Test, ::testing::Values(Kernel::kPortable, Kernel::kAvx512),
                         [](const ::testing::TestParamInfo<Kernel>& info) {
                           return info.param == Kernel::kPortable ? "Portable" : "Avx512";
                         });

TEST(Streebog512, UnavailableKernelFallsBackToPortable) {
  const Streebog512 state(Kernel::kAvx512);
  EXPECT_EQ(state.kernel(), Streebog512::kernel_available(Kernel::kAvx512) ? Kernel::kAvx512 : Kernel::kPortable);
  EXPECT_EQ(Streebog512().kernel(), Streebog512::best_kernel());
}

}  // namespace
}  // namespace tolvern
