#pragma once
#include <cstdint>
#include <span>

#include "common/secret.hpp"

namespace tolvern {

// Kuznyechik in the OFB mode of GOST R 34.13-2015, the register as long as gamma;
// the same call enciphers and deciphers. Aborts unless key holds 32 bytes.
SecretBytes extract_signing_key(std::span<const std::uint8_t> data, std::span<const std::uint8_t> gamma,
                                std::span<const std::uint8_t> key);

}  // namespace tolvern
