/*
 * Converts bytes to lowercase hexadecimal and parses such text back, one byte per two characters.
 * hex2vec checks each chunk as strict UTF-8 and then parses it as an unsigned base-16 number. On
 * the first failure it stops through panic, with a text naming that failure.
 */
#include "encoding/hex.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/panic.hpp"

namespace tolvern {

namespace {

// valid_up_to is the chunk offset of the first bad character. error_len counts the bytes that
// still formed a valid prefix, for example 1 for a byte that can never lead.
struct Utf8Error {
  std::size_t valid_up_to;
  std::optional<std::size_t> error_len;  // absent: the input ends inside a character
};

// Bytes that may follow `lead` as the second byte of its character.
bool valid_second_byte(std::uint8_t lead, std::uint8_t next) {
  // These narrower ranges refuse overlong forms (E0, F0), surrogates (ED) and values above
  // U+10FFFF (F4).
  if (lead == 0xE0) return next >= 0xA0 && next <= 0xBF;
  if (lead == 0xED) return next >= 0x80 && next <= 0x9F;
  if (lead == 0xF0) return next >= 0x90 && next <= 0xBF;
  if (lead == 0xF4) return next >= 0x80 && next <= 0x8F;
  return next >= 0x80 && next <= 0xBF;
}

std::size_t sequence_width(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and F5 and above lie past the code space, so they
  // fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // never a lead byte
}

// Strict UTF-8 check with the error shape of a standard decoder.
std::optional<Utf8Error> check_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t width = sequence_width(bytes[i]);
    if (width == 0) return Utf8Error{i, 1};
    for (std::size_t k = 1; k < width; ++k) {
      // hex2vec passes chunks of at most two bytes. So a three- or four-byte lead whose second
      // byte fits ends here with no length, as does a last odd chunk that is a lone lead byte.
      if (i + k >= text.size()) return Utf8Error{i, std::nullopt};
      const bool fits = k == 1 ? valid_second_byte(bytes[i], bytes[i + k])
                               : (bytes[i + k] & 0xC0) == 0x80;
      if (!fits) return Utf8Error{i, k};
    }
    i += width;
  }
  return std::nullopt;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Unsigned base-16 parse of at most two bytes: "+" is skipped only when
// something follows it; "-" is no sign for an unsigned number.
std::optional<std::uint8_t> parse_hex_byte(std::string_view chunk) {
  // A lone "+" is kept and then fails as a digit, while "+f" reads as 15.
  if (chunk.size() > 1 && chunk.front() == '+') chunk.remove_prefix(1);
  if (chunk.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : chunk) {
    const int digit = hex_digit(c);
    if (digit < 0) return std::nullopt;
    // There are at most two digits, so value stays at or below 255 ("ff") and the cast keeps it
    // whole.
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint8_t>(value);
}

[[noreturn]] void abort_utf8(std::string_view chunk, const Utf8Error& error) {
  std::string bytes;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    if (i > 0) bytes += ", ";
    bytes += std::to_string(static_cast<std::uint8_t>(chunk[i]));
  }
  const std::string error_len =
      error.error_len ? "Some(" + std::to_string(*error.error_len) + ")" : "None";
  panic(std::string(kUnwrapErr) + ": FromUtf8Error { bytes: [" + bytes +
        "], error: Utf8Error { valid_up_to: " + std::to_string(error.valid_up_to) +
        ", error_len: " + error_len + " } }");
}

}  // namespace

std::string vec2hex(Bytes data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(data.size() * 2);
  for (std::uint8_t byte : data) {
    // The high nibble comes first: 0x3a gives "3a".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

Bytes hex2vec(std::string data) {
  Bytes bytes;
  // The extra slot covers an odd length: "abc" gives the chunks "ab" and "c", so {0xab, 0x0c}.
  bytes.reserve(data.size() / 2 + 1);
  const std::string_view text(data);
  for (std::size_t at = 0; at < text.size(); at += 2) {
    const std::string_view chunk = text.substr(at, 2);
    // Checking UTF-8 first decides which message a bad chunk gets. A stray byte or a chunk cut
    // inside a character stops here, while whole non-ASCII text such as the two bytes of "é"
    // passes and fails as a digit below.
    if (const auto error = check_utf8(chunk)) abort_utf8(chunk, *error);
    const auto value = parse_hex_byte(chunk);
    if (!value) panic(std::string(kUnwrapErr) + ": ParseIntError { kind: InvalidDigit }");
    bytes.push_back(*value);
  }
  return bytes;
}

}  // namespace tolvern
