#pragma once
// base64url (RFC 4648 URL-safe alphabet) without padding, decoded strictly:
// only the texts that safe_encode can produce are read back. Both directions
// carry signing keys, so neither branches on nor indexes memory by the bytes
// or symbols of its input, valid or not, and both hand their results out in
// wiping containers.
#include <cstdint>
#include <span>
#include <string_view>

#include "common/secret.hpp"

namespace tolvern {

SecretString safe_encode(std::span<const std::uint8_t> bytes);
// Aborts with the decoder's error (InvalidByte, InvalidLength, InvalidPadding,
// InvalidLastSymbol) when the text is not canonical; the error is found by
// masks as well (base64_error.hpp), and only it is made public.
SecretBytes safe_decode(std::string_view str);

}  // namespace tolvern
