#pragma once
// base64url (RFC 4648 URL-safe alphabet) without padding, decoded strictly:
// only the texts that safe_encode can produce are read back.
#include <string>
#include <string_view>

#include "common/bytes.hpp"

namespace tolvern {

std::string safe_encode(const Bytes& bytes);
// Aborts with the decoder's error (InvalidByte, InvalidLength, InvalidPadding,
// InvalidLastSymbol) when the text is not canonical.
Bytes safe_decode(std::string_view str);

}  // namespace tolvern
