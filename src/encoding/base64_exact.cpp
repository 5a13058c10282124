/*
 * Decodes unpadded base64url strictly and aborts with the first rule the text breaks. The checks
 * run in a fixed order: a bad lone last byte, bad bytes in the complete groups, the final group's
 * '=' and symbols, then length, padding and the unused bits of the last symbol. Every check
 * finishes before any output is written. Output then comes from kValues for the complete groups
 * and from the symbol values saved during the final group's checks. Branches and table lookups
 * follow the bytes.
 */
#include "encoding/base64_exact.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "common/panic.hpp"

namespace tolvern {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr unsigned char kPad = '=';
constexpr std::uint8_t kNotSymbol = 0xff;

// Every byte maps to kNotSymbol except the 64 alphabet characters, which map to their position,
// e.g. 'a' to 26 and '-' to 62.
constexpr std::array<std::uint8_t, 256> make_values() {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotSymbol);
  for (std::uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
  return values;
}
constexpr std::array<std::uint8_t, 256> kValues = make_values();

bool is_symbol(unsigned char byte) { return kValues[byte] != kNotSymbol; }

[[noreturn]] void fail(const std::string& error,
                       std::source_location where = std::source_location::current()) {
  panic(std::string(kUnwrapErr) + ": " + error, where);
}

[[noreturn]] void invalid_byte(std::size_t offset, unsigned char byte,
                               std::source_location where = std::source_location::current()) {
  fail("InvalidByte(" + std::to_string(offset) + ", " + std::to_string(byte) + ")", where);
}

// Appends the bytes whose bits the symbols (2 to 4 of them) spell, most significant first.
void append_group(Bytes& out, const std::uint8_t* symbols, std::size_t count) {
  // Symbol i lands at bits 18 - 6i of a 24-bit word and byte i is read from bits 16 - 8i, so count
  // symbols give count - 1 bytes: two symbols yield one byte from the top 8 of their 12 bits.
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) bits |= std::uint32_t{symbols[i]} << (18 - 6 * i);
  for (std::size_t i = 0; i + 1 < count; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (16 - 8 * i)));
}

}  // namespace

Bytes exact_decode_vartime(std::string_view str) {
  const auto* data = reinterpret_cast<const unsigned char*>(str.data());
  const std::size_t n = str.size();
  const std::size_t r = n % 4;

  if (r == 1 && !is_symbol(data[n - 1]) && data[n - 1] != kPad) invalid_byte(n - 1, data[n - 1]);

  // With n = 10, r = 2, so the final group is 2 bytes and complete_end is 8; with n = 8 the final
  // group is the last 4 bytes; an empty text has none.
  const std::size_t final_size = r != 0 ? r : (n == 0 ? 0 : 4);
  const std::size_t complete_end = n - final_size;
  for (std::size_t i = 0; i < complete_end; ++i) {
    if (!is_symbol(data[i])) invalid_byte(i, data[i]);
  }

  std::array<std::uint8_t, 4> symbols{};
  std::size_t symbol_count = 0;
  std::optional<std::size_t> first_pad;
  // A '=' at position 0 or 1 is an invalid byte. A symbol after any '=' is reported as the first
  // '=', by that '=''s offset.
  for (std::size_t pos = 0; pos < final_size; ++pos) {
    const std::size_t offset = complete_end + pos;
    const unsigned char byte = data[offset];
    if (byte == kPad) {
      if (pos < 2) invalid_byte(offset, kPad);
      if (!first_pad) first_pad = offset;
    } else if (first_pad) {
      invalid_byte(*first_pad, kPad);
    } else if (!is_symbol(byte)) {
      invalid_byte(offset, byte);
    } else {
      symbols[symbol_count++] = kValues[byte];
    }
  }

  // Reached only when every byte has passed. Since the encoding never pads, any '=' at all then
  // fails as InvalidPadding.
  if (r == 1) fail("InvalidLength(" + std::to_string(n) + ")");
  if (first_pad) fail("InvalidPadding");
  // The 4 or 2 leftover low bits of the last symbol must be zero, so that each byte string has
  // exactly one text.
  if (symbol_count == 2 || symbol_count == 3) {
    const std::uint8_t unused_mask = symbol_count == 2 ? 0x0f : 0x03;
    const std::size_t offset = complete_end + symbol_count - 1;
    if (symbols[symbol_count - 1] & unused_mask) {
      fail("InvalidLastSymbol(" + std::to_string(offset) + ", " + std::to_string(data[offset]) + ")");
    }
  }

  Bytes out;
  out.reserve(n / 4 * 3 + 3);
  for (std::size_t i = 0; i < complete_end; i += 4) {
    const std::array<std::uint8_t, 4> group{kValues[data[i]], kValues[data[i + 1]], kValues[data[i + 2]],
                                            kValues[data[i + 3]]};
    append_group(out, group.data(), 4);
  }
  append_group(out, symbols.data(), symbol_count);
  return out;
}

}  // namespace tolvern
