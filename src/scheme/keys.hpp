#pragma once
#include <optional>

#include "common/bytes.hpp"

namespace tolvern {

Bytes _make_signing_key();
// The 128-byte verifying key d*g of the signing key read as d (any length, not reduced),
// absent when the multiplication gives no point.
std::optional<Bytes> _make_verifying_key(Bytes signing_key);
// Signing key (64 bytes) followed by its verifying key (128 bytes).
Bytes _make_keypair();

Bytes make_signing_key();
std::optional<Bytes> make_verifying_key(Bytes signing_key);
Bytes make_keypair();

}  // namespace tolvern
