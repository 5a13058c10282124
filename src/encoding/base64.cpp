#include "encoding/base64.hpp"

#include <cstddef>

#include "encoding/base64_exact.hpp"

namespace tolvern {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

}  // namespace

std::string safe_encode(const Bytes& bytes) {
  std::string text;
  text.reserve(bytes.size() / 3 * 4 + 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t bits = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kAlphabet[(bits >> shift) & 63]);
  }
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    std::uint32_t bits = std::uint32_t{bytes[i]} << 16;
    if (left == 2) bits |= std::uint32_t{bytes[i + 1]} << 8;
    for (std::size_t s = 0; s <= left; ++s) text.push_back(kAlphabet[(bits >> (18 - 6 * s)) & 63]);
  }
  return text;
}

Bytes safe_decode(std::string_view str) { return exact_decode(str); }

}  // namespace tolvern
