#pragma once
// nettle's base64url, the oracle for the library's texts. nettle writes "="
// padding and reads padded text only, and it skips white space, so the
// canonical text is its output without the padding.
#include <nettle/base64.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/bytes.hpp"

namespace tolvern::fuzz {

inline std::string nettle_encode(std::span<const std::uint8_t> bytes) {
  base64_encode_ctx ctx;
  base64url_encode_init(&ctx);
  std::string text(BASE64_ENCODE_LENGTH(bytes.size()) + BASE64_ENCODE_FINAL_LENGTH, '\0');
  std::size_t length = base64_encode_update(&ctx, text.data(), bytes.size(), bytes.data());
  length += base64_encode_final(&ctx, text.data() + length);
  text.resize(length);
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

// The bytes of a text, padded as nettle wants it; absent when nettle refuses.
inline std::optional<Bytes> nettle_decode(std::string_view text) {
  std::string padded(text);
  padded.append((4 - padded.size() % 4) % 4, '=');
  base64_decode_ctx ctx;
  base64url_decode_init(&ctx);
  Bytes out(BASE64_DECODE_LENGTH(padded.size()) + 1);
  std::size_t length = out.size();
  if (!base64_decode_update(&ctx, &length, out.data(), padded.size(), padded.data())) return std::nullopt;
  if (!base64_decode_final(&ctx)) return std::nullopt;
  out.resize(length);
  return out;
}

// The bytes of a text that the library must accept: those whose nettle
// encoding gives the text back.
inline std::optional<Bytes> canonical_decode(std::string_view text) {
  std::optional<Bytes> bytes = nettle_decode(text);
  if (!bytes || nettle_encode(*bytes) != text) return std::nullopt;
  return bytes;
}

}  // namespace tolvern::fuzz
