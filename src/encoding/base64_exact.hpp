#pragma once
// The strict base64url decoder written as the rules read: it judges the text
// byte by byte, branching on each, and aborts with the first rule a text
// breaks. It is not for secrets: safe_decode and find_base64_error do the same
// by masks, and the tests hold them to this one.
#include <string_view>

#include "common/bytes.hpp"

namespace tolvern {

// Aborts with the decoder's error (InvalidByte, InvalidLength, InvalidPadding,
// InvalidLastSymbol) when the text is not canonical.
Bytes exact_decode_vartime(std::string_view str);

}  // namespace tolvern
