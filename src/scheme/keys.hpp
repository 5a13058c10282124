#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "common/bytes.hpp"
#include "common/secret.hpp"

namespace tolvern {

SecretBytes _make_signing_key();
// The 128-byte verifying key d*g of the signing key read as d (any length, not reduced),
// absent when the multiplication gives no point.
std::optional<Bytes> _make_verifying_key(std::span<const std::uint8_t> signing_key);
// Signing key (64 bytes) followed by its verifying key (128 bytes).
SecretBytes _make_keypair();
// _make_keypair without the stack wipe, for an operation that goes on with
// the pair and wipes the stack when it is done.
SecretBytes draw_keypair();

}  // namespace tolvern
