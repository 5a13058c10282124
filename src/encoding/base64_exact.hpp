#pragma once
// The strict base64url decoder written as the rules read: it judges the text
// byte by byte, branching on each, and aborts with the first rule a text
// breaks. safe_decode runs it only on text it has already found invalid, to
// name the error; it is not for secrets.
#include <string_view>

#include "common/bytes.hpp"

namespace tolvern {

// Aborts with the decoder's error (InvalidByte, InvalidLength, InvalidPadding,
// InvalidLastSymbol) when the text is not canonical.
Bytes exact_decode_vartime(std::string_view str);

}  // namespace tolvern
