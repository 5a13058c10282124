#pragma once
// Byte strings as lowercase hexadecimal text and back.
#include <string>

#include "common/bytes.hpp"

namespace tolvern {

// Two lowercase digits per byte, no separator. Variable time (a digit table
// indexed by the bytes): public values only.
std::string vec2hex(Bytes data);

// Reads the text's bytes two at a time (an odd last byte alone); each chunk
// is an unsigned base-16 number with an optional leading "+". Aborts the call
// on the first chunk that is not valid UTF-8 or not a number. Variable time:
// public values only.
Bytes hex2vec(std::string data);

}  // namespace tolvern
