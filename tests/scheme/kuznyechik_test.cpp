/*
 * Checks the Kuznyechik block cipher against the worked examples of GOST R 34.12-2015: one full
 * encryption under the standard key, then the S and L steps and the expanded round keys. Values
 * are written as hex in the standard's order and parsed with the first hex pair going to index 0.
 */
#include "scheme/kuznyechik.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "scheme/kuznyechik_steps.hpp"

namespace tolvern {
namespace {

// Reads 2N hex digits, pair i into out[i]; a shorter string throws from substr or stoul.
template <std::size_t N>
std::array<std::uint8_t, N> from_hex(const std::string& hex) {
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  }
  return out;
}

Block block(const std::string& hex) { return from_hex<16>(hex); }

// The 32-byte standard key; its two halves reappear as the first two round keys.
const CipherKey kKey =
    from_hex<32>("8899aabbccddeeff0011223344556677fedcba98765432100123456789abcdef");

// The worked example of GOST R 34.12-2015.
TEST(KuznyechikTest, EncryptsTheStandardBlock) {
  const Kuznyechik cipher(kKey);
  EXPECT_EQ(cipher.encrypt(block("1122334455667700ffeeddccbbaa9988")),
            block("7f679d90bebc24305a468d42b9d4edcd"));
}

TEST(KuznyechikTest, StepsMatchTheStandardExamples) {
  // Four chained S examples touch 64 entries of pi.
  const char* s_chain[] = {"ffeeddccbbaa99881122334455667700", "b66cd8887d38e8d77765aeea0c9a7efc",
                           "559d8dd7bd06cbfe7e7b262523280d39", "0c3322fed531e4630d80ef5c5a81c50b",
                           "23ae65633f842d29c5df529c13f5acda"};
  // Each S output is the next example's input, so the four steps form one chain.
  for (std::size_t i = 0; i + 1 < std::size(s_chain); ++i) {
    EXPECT_EQ(kuznyechik::substitute(block(s_chain[i])), block(s_chain[i + 1])) << s_chain[i];
  }
  EXPECT_EQ(kuznyechik::linear(block("64a59400000000000000000000000000")),
            block("d456584dd0e3e84cc3166e4b7fa2890d"));

  // C1 = L(Vec128(1)), the first key schedule constant.
  EXPECT_EQ(kuznyechik::linear(block("00000000000000000000000000000001")),
            block("6ea276726c487ab85d27bd10dd849401"));

  // keys[0] and keys[1] are the key's halves, and later entries are derived from them; index 9 is
  // the last of ten.
  const auto keys = kuznyechik::expand_key(kKey);
  EXPECT_EQ(keys[0], block("8899aabbccddeeff0011223344556677"));
  EXPECT_EQ(keys[1], block("fedcba98765432100123456789abcdef"));
  EXPECT_EQ(keys[2], block("db31485315694343228d6aef8cc78c44"));
  EXPECT_EQ(keys[9], block("72e9dd7416bcf45b755dbaa88e4a4043"));
}

}  // namespace
}  // namespace tolvern
