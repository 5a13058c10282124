#pragma once
#include <cstdint>
#include <span>

#include "common/bytes.hpp"

namespace tolvern {

// Kuznyechik in the OFB mode of GOST R 34.13-2015, the register as long as gamma;
// the same call enciphers and deciphers. Aborts unless key holds 32 bytes.
Bytes extract_signing_key(std::span<const std::uint8_t> data, const Bytes& gamma, const Bytes& key);

}  // namespace tolvern
