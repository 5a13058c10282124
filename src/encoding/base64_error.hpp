#pragma once
// The first rule a base64url text breaks, the same one the exact decoder
// names, found by masks over the whole text: no branch or memory index
// follows its bytes, only its length. The text may be a signing key, so only
// the error found is declared public, and a malformed one costs no more than
// its message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvern {

struct Base64Error {
  enum class Kind : std::uint32_t { kNone, kInvalidByte, kInvalidLength, kInvalidPadding, kInvalidLastSymbol };
  Kind kind;
  std::size_t offset;  // of the byte named; the text's length for kInvalidLength
  std::uint32_t byte;
};

// kNone for a canonical text.
Base64Error find_base64_error(std::string_view str);

// The error as the decoder's abort message writes it, e.g. "InvalidByte(4, 10)".
std::string describe(const Base64Error& error);

}  // namespace tolvern
