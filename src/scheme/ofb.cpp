/*
 * Runs Kuznyechik in OFB mode over data, XORing each 16-byte chunk with the encryption of the
 * register's head block, then shifting that keystream into the register's tail.
 */
#include "scheme/ofb.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "common/panic.hpp"
#include "scheme/kuznyechik.hpp"

namespace tolvern {

Bytes extract_signing_key(std::span<const std::uint8_t> data, const Bytes& gamma, const Bytes& key) {
  if (key.size() != CipherKey{}.size()) panic(std::string(kUnwrapErr) + ": InvalidLength");
  CipherKey cipher_key;
  std::copy(key.begin(), key.end(), cipher_key.begin());
  const Kuznyechik cipher(cipher_key);

  constexpr std::size_t kBlock = Block{}.size();
  Bytes output(data.begin(), data.end());
  if (output.empty()) return output;
  // Every keystream block is the encryption of the register's first block; a
  // shorter register (the system's is 64 bytes) has none to encrypt.
  if (gamma.size() < kBlock) {
    panic("OFB register of " + std::to_string(gamma.size()) +
          " bytes is shorter than one 16-byte block");
  }

  Bytes reg(gamma);
  for (std::size_t offset = 0; offset < output.size(); offset += kBlock) {
    Block head;
    std::copy_n(reg.begin(), kBlock, head.begin());
    const Block keystream = cipher.encrypt(head);
    // A short last chunk takes only its own bytes of keystream, so the output keeps data's length.
    const std::size_t count = std::min(kBlock, output.size() - offset);
    for (std::size_t i = 0; i < count; ++i) output[offset + i] ^= keystream[i];
    // Rotating by one block and overwriting the tail drops the head and appends the keystream:
    // with a 64-byte register each keystream block is encrypted again four blocks later.
    std::rotate(reg.begin(), reg.begin() + kBlock, reg.end());
    std::copy(keystream.begin(), keystream.end(), reg.end() - kBlock);
  }
  return output;
}

}  // namespace tolvern
