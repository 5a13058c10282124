#include "encoding/base64.hpp"

#include <cstddef>
#include <string>

#include "common/declassify.hpp"
#include "common/panic.hpp"
#include "encoding/base64_error.hpp"
#include "encoding/base64_symbol.hpp"

namespace tolvern {

namespace {

using base64::read_symbol;
using base64::Symbol;

// The symbol of a value by masks rather than a table, so that no memory
// index follows a secret value; reading symbols back is in base64_symbol.hpp.
// Every argument stays below 2^31, so bit 31 of a difference is its sign.

// All ones when v >= bound (bound >= 1), else zero.
constexpr std::uint32_t at_least_mask(std::uint32_t v, std::uint32_t bound) {
  return 0u - ((bound - 1 - v) >> 31);
}

// Each step moves the values from bound upward onto the next run of the alphabet.
constexpr char symbol_of(std::uint32_t value) {
  std::uint32_t c = value + 'A';
  c += at_least_mask(value, 26) & static_cast<std::uint32_t>('a' - ('A' + 26));
  c += at_least_mask(value, 52) & static_cast<std::uint32_t>('0' - ('a' + 26));
  c += at_least_mask(value, 62) & static_cast<std::uint32_t>('-' - ('0' + 10));
  c += at_least_mask(value, 63) & static_cast<std::uint32_t>('_' - ('-' + 1));
  return static_cast<char>(c);
}

// Reads count symbols (2 to 4) into their bits, first symbol most significant;
// a byte outside the alphabet sets bits of invalid.
std::uint32_t read_group(const unsigned char* symbols, std::size_t count, std::uint32_t& invalid) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Symbol symbol = read_symbol(symbols[i]);
    bits = (bits << 6) | symbol.value;
    invalid |= ~symbol.valid;
  }
  return bits;
}

// Only invalid text comes here. The first broken rule is found by masks too,
// and only the error it names is made public.
[[noreturn]] void reject(std::string_view str) {
  const Base64Error error = find_base64_error(str);
  if (error.kind == Base64Error::Kind::kNone) panic("safe_decode: the constant-time decoder refused a canonical text");
  panic(std::string(kUnwrapErr) + ": " + describe(error));
}

}  // namespace

SecretString safe_encode(std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  const std::size_t left = n % 3;
  SecretString text(n / 3 * 4 + (left == 0 ? 0 : left + 1), '\0');
  std::size_t out = 0;
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t bits = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text[out++] = symbol_of((bits >> shift) & 63);
  }
  if (left > 0) {
    std::uint32_t bits = std::uint32_t{bytes[i]} << 16;
    if (left == 2) bits |= std::uint32_t{bytes[i + 1]} << 8;
    for (std::size_t s = 0; s <= left; ++s) text[out++] = symbol_of((bits >> (18 - 6 * s)) & 63);
  }
  return text;
}

SecretBytes safe_decode(std::string_view str) {
  const auto* data = reinterpret_cast<const unsigned char*>(str.data());
  const std::size_t n = str.size();
  const std::size_t tail = n % 4;
  if (tail == 1) reject(str);

  SecretBytes bytes(n / 4 * 3 + (tail == 0 ? 0 : tail - 1));
  std::uint32_t invalid = 0;
  std::size_t out = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const std::uint32_t bits = read_group(data + i, 4, invalid);
    bytes[out++] = static_cast<std::uint8_t>(bits >> 16);
    bytes[out++] = static_cast<std::uint8_t>(bits >> 8);
    bytes[out++] = static_cast<std::uint8_t>(bits);
  }
  if (tail != 0) {
    // 2 symbols carry 12 bits for one byte, 3 carry 18 for two; the rest must be zero.
    const unsigned unused = tail == 2 ? 4 : 2;
    std::uint32_t bits = read_group(data + i, tail, invalid);
    invalid |= bits & ((1u << unused) - 1);
    bits >>= unused;
    for (std::size_t b = tail - 1; b-- > 0;) bytes[out++] = static_cast<std::uint8_t>(bits >> (8 * b));
  }

  // Only the verdict is made public, not which byte or bit broke it.
  const bool canonical = ((invalid | (0u - invalid)) >> 31) == 0;
  if (!declassified(canonical)) reject(str);
  return bytes;
}

}  // namespace tolvern
