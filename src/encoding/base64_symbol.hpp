#pragma once
// Reads a base64url symbol by masks rather than a table, so that no branch or
// memory index follows a secret byte. Every argument stays below 2^31, so
// bit 31 of a difference is its sign.
#include <cstdint>

namespace tolvern::base64 {

// All ones when lo <= c <= hi, else zero.
constexpr std::uint32_t range_mask(std::uint32_t c, std::uint32_t lo, std::uint32_t hi) {
  return (((c - lo) | (hi - c)) >> 31) - 1;
}

struct Symbol {
  std::uint32_t value;  // zero when not a symbol
  std::uint32_t valid;  // all ones for a symbol of the alphabet, else zero
};

constexpr Symbol read_symbol(unsigned char byte) {
  const std::uint32_t c = byte;
  const std::uint32_t upper = range_mask(c, 'A', 'Z');
  const std::uint32_t lower = range_mask(c, 'a', 'z');
  const std::uint32_t digit = range_mask(c, '0', '9');
  const std::uint32_t dash = range_mask(c, '-', '-');
  const std::uint32_t underscore = range_mask(c, '_', '_');
  const std::uint32_t value = (upper & (c - 'A')) | (lower & (c - 'a' + 26)) | (digit & (c - '0' + 52)) |
                              (dash & 62) | (underscore & 63);
  return {value, upper | lower | digit | dash | underscore};
}

}  // namespace tolvern::base64
