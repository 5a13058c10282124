#pragma once
// 512-bit constants written as 128 hexadecimal digits and read into eight
// 64-bit limbs, least significant first, at compile time: a constant is
// written once, as text, and its limbs follow from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvern::limbs {

using Limbs512 = std::array<std::uint64_t, 8>;

constexpr bool is_lower_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Whether text is exactly 128 lowercase hexadecimal digits.
constexpr bool is_hex512(std::string_view text) {
  if (text.size() != 128) return false;
  for (const char c : text)
    if (!is_lower_hex_digit(c)) return false;
  return true;
}

// The value of a text that is_hex512 accepts; for any other text a value
// that means nothing, so that a refusal can name the fault of the text alone.
constexpr Limbs512 from_hex(std::string_view text) {
  Limbs512 r{};
  for (std::size_t i = 0; i < text.size() && i < 128; ++i) {
    const char c = text[i];
    const std::uint64_t digit = c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= '0' && c <= '9' ? c - '0' : 0;
    const std::size_t place = 127 - i;  // digits counted from the least significant
    r[place / 16] |= digit << (4 * (place % 16));
  }
  return r;
}

}  // namespace tolvern::limbs
