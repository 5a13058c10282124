#include "cipher/ofb.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cipher/kuznyechik_reference.hpp"
#include "common/panic.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::hex_bytes;

const Bytes kKey = hex_bytes("8899aabbccddeeff0011223344556677fedcba98765432100123456789abcdef");
const Bytes kPlain = hex_bytes(
    "1122334455667700ffeeddccbbaa9988"
    "00112233445566778899aabbcceeff0a"
    "112233445566778899aabbcceeff0a00"
    "2233445566778899aabbcceeff0a0011");

// The transform's result as plain bytes, for comparisons.
Bytes ofb(const Bytes& data, const Bytes& reg, const Bytes& key) {
  const SecretBytes out = extract_signing_key(data, reg, key);
  return Bytes(out.begin(), out.end());
}

Bytes register64() {
  Bytes reg(64);
  for (std::size_t i = 0; i < reg.size(); ++i) reg[i] = static_cast<std::uint8_t>(7 * i + 3);
  return reg;
}

// The OFB example of GOST R 34.13-2015 for Kuznyechik, register of 32 bytes.
TEST(OfbTest, ReproducesTheStandardExample) {
  const Bytes reg = hex_bytes("1234567890abcef0a1b2c3d4e5f0011223344556677889901213141516171819");
  EXPECT_EQ(ofb(kPlain, reg, kKey),
            hex_bytes("81800a59b1842b24ff1f795e897abd95"
                     "ed5b47a7048cfab48fb521369d9326bf"
                     "66a257ac3ca0b8b1c80fe7fc10288a13"
                     "203ebbc066138660a0292243f6903150"));
}

TEST(OfbTest, SecondApplicationRestoresTheInput) {
  const Bytes reg = register64();
  Bytes data(100);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31);
  const Bytes once = ofb(data, reg, kKey);
  EXPECT_NE(once, data);
  EXPECT_EQ(ofb(once, reg, kKey), data);
}

// A trailing partial block takes the leading bytes of the next keystream block,
// so every shorter output is a prefix of the longer one.
TEST(OfbTest, PartialBlocksArePrefixesOfTheFullOutput) {
  const Bytes reg = register64();
  const Bytes full = ofb(kPlain, reg, kKey);
  for (std::size_t length : {1u, 15u, 16u, 17u, 31u, 47u, 63u}) {
    const Bytes part(kPlain.begin(), kPlain.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(ofb(part, reg, kKey),
              Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)))
        << length;
  }
}

// Past the register's length the keystream feeds back into itself.
TEST(OfbTest, DataLongerThanTheRegisterMatchesBlockwiseKeystream) {
  const Bytes reg = register64();
  const Bytes zeros(100, 0);
  const Bytes keystream = ofb(zeros, reg, kKey);
  // After four blocks the register holds keystream blocks 0..3, so starting
  // from them must continue the stream.
  const Bytes tail_reg(keystream.begin(), keystream.begin() + 64);
  const Bytes tail = ofb(Bytes(36, 0), tail_reg, kKey);
  EXPECT_EQ(tail, Bytes(keystream.begin() + 64, keystream.end()));
}

TEST(OfbTest, EachRegisterBlockFeedsItsOwnDataBlock) {
  const Bytes reg = register64();
  Bytes changed = reg;
  changed[16] ^= 0x01;
  const Bytes data(40, 0x5a);
  const Bytes a = ofb(data, reg, kKey);
  const Bytes b = ofb(data, changed, kKey);
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 16), Bytes(b.begin(), b.begin() + 16));
  EXPECT_NE(Bytes(a.begin() + 16, a.begin() + 32), Bytes(b.begin() + 16, b.begin() + 32));
}

// Groups of register blocks go to the cipher together; a register of any
// length must still give the stream of one block at a time.
TEST(OfbTest, MatchesTheBlockwiseOracleForEveryRegisterLength) {
  std::mt19937_64 rng(9);
  const auto random_bytes = [&rng](std::size_t size) {
    Bytes out(size);
    for (auto& byte : out) byte = static_cast<std::uint8_t>(rng());
    return out;
  };
  CipherKey key;
  const Bytes key_bytes = random_bytes(key.size());
  std::copy(key_bytes.begin(), key_bytes.end(), key.begin());
  for (std::size_t reg_size : {16u, 17u, 31u, 32u, 33u, 48u, 64u, 65u, 80u, 100u}) {
    const Bytes reg = random_bytes(reg_size);
    for (std::size_t data_size : {1u, 16u, 17u, 63u, 64u, 65u, 100u, 129u, 300u}) {
      const Bytes data = random_bytes(data_size);
      ASSERT_EQ(ofb(data, reg, key_bytes), testing::reference::ofb(data, reg, key))
          << "register " << reg_size << ", data " << data_size;
    }
  }
}

TEST(OfbTest, EmptyDataGivesEmptyOutput) {
  EXPECT_TRUE(extract_signing_key({}, register64(), kKey).empty());
}

TEST(OfbTest, KeyOfWrongLengthAborts) {
  for (std::size_t length : {0u, 16u, 31u, 33u, 64u}) {
    SCOPED_TRACE(length);
    try {
      extract_signing_key(kPlain, register64(), Bytes(length, 1));
      ADD_FAILURE() << "no abort";
    } catch (const Panic& abort) {
      EXPECT_EQ(abort.message(), "called `Result::unwrap()` on an `Err` value: InvalidLength");
    }
  }
}

TEST(OfbTest, RegisterShorterThanABlockAbortsInsteadOfOverreading) {
  EXPECT_THROW(extract_signing_key(kPlain, Bytes(15, 0), kKey), Panic);
  EXPECT_THROW(extract_signing_key(kPlain, Bytes{}, kKey), Panic);
}

}  // namespace
}  // namespace tolvern
