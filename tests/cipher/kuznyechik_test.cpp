/*
 * Tests the Kuznyechik block cipher under each kernel, the portable one and the AVX-512 one, at
 * three levels: the single steps (substitute, linear, expand_key), whole-block encryption, and
 * batched encryption. The checks use the standard's worked examples, a reference implementation,
 * and a comparison of the two kernels with each other. A parameterized fixture skips any kernel
 * the CPU cannot run. Separate tests cover the fallback to the portable kernel and the field map
 * with its affine matrices that the vector kernel depends on.
 */
#include "cipher/kuznyechik.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "cipher/kuznyechik_aes_field.hpp"
#include "cipher/kuznyechik_reference.hpp"
#include "cipher/kuznyechik_steps.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

namespace reference = testing::reference;
using Kernel = Kuznyechik::Kernel;

// Parses exactly 32 hex digits into one 16-byte block.
Block block(const std::string& hex) { return testing::hex_array<16>(hex); }

// The first two expected round keys below are this key's two 16-byte halves.
const CipherKey kKey =
    testing::hex_array<32>("8899aabbccddeeff0011223344556677fedcba98765432100123456789abcdef");

template <std::size_t N>
std::array<std::uint8_t, N> random_array(std::mt19937_64& rng) {
  std::array<std::uint8_t, N> out;
  // Each byte keeps only the low 8 bits of a 64-bit draw, and the fixed seeds used by callers make
  // every run repeatable.
  for (auto& byte : out) byte = static_cast<std::uint8_t>(rng());
  return out;
}

class KuznyechikKernelTest : public ::testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    // Skipping here matters because the constructor would otherwise fall back to the portable
    // kernel, and the kernel assertion at the start of each test would fail.
    if (!Kuznyechik::kernel_available(GetParam())) GTEST_SKIP() << "kernel not supported here";
  }
};

// The worked example of GOST R 34.12-2015.
TEST_P(KuznyechikKernelTest, EncryptsTheStandardBlock) {
  const Kuznyechik cipher(kKey, GetParam());
  ASSERT_EQ(cipher.kernel(), GetParam());
  const Block plain = block("1122334455667700ffeeddccbbaa9988");
  const Block expected = block("7f679d90bebc24305a468d42b9d4edcd");
  EXPECT_EQ(cipher.encrypt(plain), expected);
  // Every lane of the vector kernel, in place.
  std::vector<Block> blocks(5, plain);
  // Input and output are the same pointer, and five blocks fill one four-lane group plus a
  // remainder of one.
  cipher.encrypt_blocks(blocks.data(), blocks.data(), blocks.size());
  EXPECT_EQ(blocks, std::vector<Block>(5, expected));
}

TEST_P(KuznyechikKernelTest, StepsMatchTheStandardExamples) {
  const Kernel kernel = GetParam();
  // Four chained S examples touch 64 entries of pi.
  const char* s_chain[] = {"ffeeddccbbaa99881122334455667700", "b66cd8887d38e8d77765aeea0c9a7efc",
                           "559d8dd7bd06cbfe7e7b262523280d39", "0c3322fed531e4630d80ef5c5a81c50b",
                           "23ae65633f842d29c5df529c13f5acda"};
  // Each output is the next example's input, so five strings give four checks.
  for (std::size_t i = 0; i + 1 < std::size(s_chain); ++i) {
    EXPECT_EQ(kuznyechik::substitute(block(s_chain[i]), kernel), block(s_chain[i + 1])) << s_chain[i];
  }
  const char* l_chain[] = {"64a59400000000000000000000000000", "d456584dd0e3e84cc3166e4b7fa2890d",
                           "79d26221b87b584cd42fbc4ffea5de9a", "0e93691a0cfc60408b7b68f66b513c13",
                           "e6a8094fee0aa204fd97bcb0b44b8580"};
  for (std::size_t i = 0; i + 1 < std::size(l_chain); ++i) {
    EXPECT_EQ(kuznyechik::linear(block(l_chain[i]), kernel), block(l_chain[i + 1])) << l_chain[i];
  }

  // C1 = L(Vec128(1)) and C8, the first and last constants of the first pair.
  EXPECT_EQ(kuznyechik::linear(block("00000000000000000000000000000001"), kernel),
            block("6ea276726c487ab85d27bd10dd849401"));
  EXPECT_EQ(kuznyechik::linear(block("00000000000000000000000000000008"), kernel),
            block("f6593616e6055689adfba18027aa2a08"));

  const char* expected_keys[] = {
      "8899aabbccddeeff0011223344556677", "fedcba98765432100123456789abcdef",
      "db31485315694343228d6aef8cc78c44", "3d4553d8e9cfec6815ebadc40a9ffd04",
      "57646468c44a5e28d3e59246f429f1ac", "bd079435165c6432b532e82834da581b",
      "51e640757e8745de705727265a0098b1", "5a7925017b9fdd3ed72a91a22286f984",
      "bb44e25378c73123a5f32f73cdb6e517", "72e9dd7416bcf45b755dbaa88e4a4043"};
  const kuznyechik::RoundKeys keys = kuznyechik::expand_key(kKey, kernel);
  // Entry i is checked against round key K(i+1), which is the number printed on failure.
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], block(expected_keys[i])) << "K" << i + 1;
}

TEST_P(KuznyechikKernelTest, StepsMatchTheTextbookOracle) {
  const Kernel kernel = GetParam();
  // Every entry of pi at every position.
  for (unsigned first = 0; first < 256; ++first) {
    Block input;
    // For a fixed position i, first + 17*i runs over all 256 byte values as first does, so every
    // table entry reaches every position; for example, first = 0 gives 0, 17, 34 and so on up to
    // 255.
    for (std::size_t i = 0; i < 16; ++i) input[i] = static_cast<std::uint8_t>(first + 17 * i);
    ASSERT_EQ(kuznyechik::substitute(input, kernel), reference::substitute(input)) << first;
  }
  // L on every single-bit block pins down the whole matrix; random blocks its
  // linearity.
  for (std::size_t bit = 0; bit < 128; ++bit) {
    Block input{};
    // For example, bit 9 sets input[1] to 0x02; since L is linear over GF(2), these 128 unit
    // vectors fix its whole matrix.
    input[bit / 8] = static_cast<std::uint8_t>(1u << (bit % 8));
    ASSERT_EQ(kuznyechik::linear(input, kernel), reference::linear(input)) << bit;
  }
  std::mt19937_64 rng(3);
  for (int i = 0; i < 100; ++i) {
    const Block input = random_array<16>(rng);
    ASSERT_EQ(kuznyechik::linear(input, kernel), reference::linear(input));
  }
}

TEST_P(KuznyechikKernelTest, MatchesTheTextbookOracleOnRandomKeysAndBlocks) {
  std::mt19937_64 rng(5);
  for (int trial = 0; trial < 40; ++trial) {
    const CipherKey key = random_array<32>(rng);
    // The key schedule is compared first, so a schedule mismatch is reported on its own instead of
    // as a wrong ciphertext.
    ASSERT_EQ(kuznyechik::expand_key(key, GetParam()), reference::expand_key(key));
    const Kuznyechik cipher(key, GetParam());
    std::vector<Block> plain(9);
    for (Block& b : plain) b = random_array<16>(rng);
    std::vector<Block> expected;
    for (const Block& b : plain) expected.push_back(reference::encrypt(key, b));
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(cipher.encrypt(plain[i]), expected[i]);
    // Counts below, at and past one register of four lanes.
    for (std::size_t count = 1; count <= plain.size(); ++count) {
      std::vector<Block> out(count);
      cipher.encrypt_blocks(plain.data(), out.data(), count);
      ASSERT_EQ(out, std::vector<Block>(expected.begin(), expected.begin() + count)) << count;
    }
  }
}

// Both kernels are always instantiated; the name generator gives each test a readable suffix.
INSTANTIATE_TEST_SUITE_P(Kernels, KuznyechikKernelTest, ::testing::Values(Kernel::kPortable, Kernel::kAvx512),
                         [](const ::testing::TestParamInfo<Kernel>& info) {
                           return info.param == Kernel::kPortable ? "Portable" : "Avx512";
                         });

TEST(KuznyechikTest, KernelsAgreeWithEachOther) {
  // This comparison needs both kernels to run on the current machine.
  if (!Kuznyechik::kernel_available(Kernel::kAvx512)) GTEST_SKIP() << "one kernel only here";
  std::mt19937_64 rng(11);
  for (int trial = 0; trial < 200; ++trial) {
    const CipherKey key = random_array<32>(rng);
    const Kuznyechik portable(key, Kernel::kPortable);
    const Kuznyechik vector(key, Kernel::kAvx512);
    std::array<Block, 4> plain;
    for (Block& b : plain) b = random_array<16>(rng);
    std::array<Block, 4> a;
    std::array<Block, 4> b;
    // Exactly four blocks, one full vector group, go to each kernel.
    portable.encrypt_blocks(plain.data(), a.data(), 4);
    vector.encrypt_blocks(plain.data(), b.data(), 4);
    ASSERT_EQ(a, b);
  }
}

TEST(KuznyechikTest, UnavailableKernelFallsBackToPortable) {
  const Kuznyechik cipher(kKey, Kernel::kAvx512);
  // kernel() reports the kernel actually in use, not the one requested.
  EXPECT_EQ(cipher.kernel(), Kuznyechik::kernel_available(Kernel::kAvx512) ? Kernel::kAvx512 : Kernel::kPortable);
  // The test expects best_kernel() to name the same kernel the constructor settled on.
  EXPECT_EQ(cipher.kernel(), Kuznyechik::best_kernel());
}

// The vector kernel's representation: a field isomorphism, and the
// GF2P8AFFINEQB matrices compute it and its inverse.
TEST(KuznyechikTest, AesFieldMapIsAnIsomorphismThatItsMatricesCompute) {
  using kuznyechik::kFromAesField;
  using kuznyechik::kToAesField;
  // Output bit i of the instruction is the parity of the byte ANDed with matrix byte 7 - i.
  const auto affine = [](std::uint64_t matrix, unsigned byte) {
    unsigned out = 0;
    // Output bit i is taken from matrix byte 7 - i, which sits at shift 8*(7 - i); bit 0 therefore
    // uses the top byte, bits 56 to 63.
    for (int i = 0; i < 8; ++i) out |= (__builtin_popcount((matrix >> (8 * (7 - i))) & 0xff & byte) & 1u) << i;
    return out;
  };
  for (unsigned a = 0; a < 256; ++a) {
    // Round-tripping all 256 values shows that the two tables are mutual inverses.
    ASSERT_EQ(kFromAesField[kToAesField[a]], a);
    ASSERT_EQ(affine(kuznyechik::kToAesMatrix, a), kToAesField[a]) << a;
    ASSERT_EQ(affine(kuznyechik::kFromAesMatrix, a), kFromAesField[a]) << a;
    for (unsigned b = 0; b < 256; ++b) {
      const auto x = static_cast<std::uint8_t>(a);
      const auto y = static_cast<std::uint8_t>(b);
      // Each of the 65536 pairs checks that the map preserves XOR and that it carries the
      // reference product to the product computed with 0x1b as multiply's third argument.
      ASSERT_EQ(kToAesField[x ^ y], kToAesField[x] ^ kToAesField[y]);
      ASSERT_EQ(kToAesField[reference::multiply(x, y)],
                reference::multiply(kToAesField[x], kToAesField[y], 0x1b))
          << a << " * " << b;
    }
  }
}

}  // namespace
}  // namespace tolvern
