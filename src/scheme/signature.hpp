#pragma once
#include <cstdint>
#include <span>

#include "common/bytes.hpp"

namespace tolvern {

// r || s, 64 + 64 bytes, by the GOST R 34.10-2012 signing equation.
Bytes _sign(Bytes hash, std::span<const std::uint8_t> signing_key);

// Aborts when the signature, or (once z1*g exists) the verifying key, is shorter than 128 bytes.
// Variable time: public values only.
bool verify(Bytes hash, Bytes signature, Bytes verifying_key);

}  // namespace tolvern
