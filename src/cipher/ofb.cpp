#include "cipher/ofb.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "cipher/kuznyechik.hpp"
#include "common/panic.hpp"

namespace tolvern {

SecretBytes extract_signing_key(std::span<const std::uint8_t> data, std::span<const std::uint8_t> gamma,
                                std::span<const std::uint8_t> key) {
  if (key.size() != CipherKey{}.size()) panic(std::string(kUnwrapErr) + ": InvalidLength");
  const Kuznyechik cipher(key.first<CipherKey{}.size()>());

  constexpr std::size_t kBlock = Block{}.size();
  SecretBytes output(data.begin(), data.end());
  if (output.empty()) return output;
  // Every keystream block is the encryption of the register's first block; a
  // shorter register (the system's is 64 bytes) has none to encrypt.
  if (gamma.size() < kBlock) {
    panic("OFB register of " + std::to_string(gamma.size()) +
          " bytes is shorter than one 16-byte block");
  }

  // Keystream block i enciphers bytes 16i to 16i + 15 of gamma followed by
  // the keystream itself, so the whole blocks of one register's length do not
  // depend on each other: they go to the cipher together, four at most.
  constexpr std::size_t kGroup = 4;
  const std::size_t independent = std::min(gamma.size() / kBlock, kGroup);
  SecretBytes reg(gamma.begin(), gamma.end());
  Wiped<std::array<Block, kGroup>> heads;
  Wiped<std::array<Block, kGroup>> keystream;
  for (std::size_t offset = 0; offset < output.size();) {
    const std::size_t blocks_left = (output.size() - offset + kBlock - 1) / kBlock;
    const std::size_t count = std::min(independent, blocks_left);
    for (std::size_t i = 0; i < count; ++i) {
      std::copy_n(reg.begin() + static_cast<std::ptrdiff_t>(kBlock * i), kBlock, heads.value[i].begin());
    }
    cipher.encrypt_blocks(heads.value.data(), keystream.value.data(), count);
    for (std::size_t i = 0; i < count; ++i, offset += kBlock) {
      const std::size_t length = std::min(kBlock, output.size() - offset);
      for (std::size_t j = 0; j < length; ++j) output[offset + j] ^= keystream.value[i][j];
    }
    const auto used = static_cast<std::ptrdiff_t>(kBlock * count);
    std::rotate(reg.begin(), reg.begin() + used, reg.end());
    for (std::size_t i = 0; i < count; ++i) {
      std::copy(keystream.value[i].begin(), keystream.value[i].end(),
                reg.end() - used + static_cast<std::ptrdiff_t>(kBlock * i));
    }
  }
  return output;
}

}  // namespace tolvern
