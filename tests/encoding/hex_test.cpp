/*
 * Checks the hex codec. vec2hex should write each byte as two lowercase digits. hex2vec should cut
 * the text into two-byte chunks, read each chunk first as UTF-8 and then as a base-16 integer, and
 * abort on the first chunk that fails. The expected aborts are Rust-style unwrap messages: a chunk
 * that is not UTF-8 reports a FromUtf8Error, and a chunk that is valid UTF-8 but no number reports
 * InvalidDigit.
 */
#include "encoding/hex.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::panic_message;

const std::string kUnwrap = "called `Result::unwrap()` on an `Err` value: ";
const std::string kDigit = kUnwrap + "ParseIntError { kind: InvalidDigit }";

// Builds a FromUtf8Error abort. bytes lists the chunk's bytes in decimal, and valid_up_to counts
// its valid leading bytes. error_len is "None" when the chunk ends partway through a character and
// "Some(1)" when a byte cannot continue one.
std::string utf8_message(const std::string& bytes, int valid_up_to, const std::string& error_len) {
  return kUnwrap + "FromUtf8Error { bytes: [" + bytes + "], error: Utf8Error { valid_up_to: " +
         std::to_string(valid_up_to) + ", error_len: " + error_len + " } }";
}

TEST(Hex, WritesTwoLowercaseDigitsPerByte) {
  struct Case { Bytes data; const char* text; };
  const Case cases[] = {
      {{}, ""},
      {{0, 1, 16, 254, 255}, "000110feff"},
      {{0xab, 0xcd, 0xef}, "abcdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(vec2hex(c.data), c.text) << c.text;
}

TEST(Hex, ReadsTwoBytesAtATime) {
  struct Case { const char* text; Bytes data; };
  // A chunk may start with a plus sign, so "+a" reads as 10, and "+f1" splits into "+f" and "1",
  // giving 15 and 1.
  const Case cases[] = {
      {"", {}},
      {"0a0B", {10, 11}},
      {"FF", {255}},
      {"abc", {171, 12}},  // the odd last digit is a byte of its own
      {"7", {7}},
      {"+a", {10}},
      {"+a+b", {10, 11}},
      {"+f1", {15, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(hex2vec(c.text), c.data) << c.text;
}

TEST(Hex, AbortsAtTheFirstBadChunk) {
  struct Case { std::string text; std::string message; };
  // "a+b" fails because its first chunk is "a+", with the sign after a digit. "zz€" aborts on "zz"
  // before its multibyte bytes are reached.
  const Case cases[] = {
      {"a+b", kDigit},
      {"ab+", kDigit},
      {"+", kDigit},
      {"-1", kDigit},
      {"0x12", kDigit},
      {"0 ", kDigit},
      {"ag", kDigit},
      {"\xc3\xa9", kDigit},  // a whole two-byte character is valid UTF-8, but no digit
      {"zz\xe2\x82\xac", kDigit},
      {"a\xc3\xa9", utf8_message("97, 195", 1, "None")},
      {"\xe2\x82\xac", utf8_message("226, 130", 0, "None")},
      {"00\xf0\x9f\x98\x80", utf8_message("240, 159", 0, "None")},
      // Native callers may pass bytes that are no UTF-8 at all.
      {"\xff" "0", utf8_message("255, 48", 0, "Some(1)")},
      {"\xc3(", utf8_message("195, 40", 0, "Some(1)")},
      {"\xe0\x80", utf8_message("224, 128", 0, "Some(1)")},
      {"0\x80", utf8_message("48, 128", 1, "Some(1)")},
      // A lone surrogate's bytes: after ED only 80..9F may follow.
      {"\xed\xa0\x80", utf8_message("237, 160", 0, "Some(1)")},
      {"\xed\xbf\xbf", utf8_message("237, 191", 0, "Some(1)")},
      {"\xed\x9f\xbf", utf8_message("237, 159", 0, "None")},  // U+D7FF, cut short by the chunk
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panic_message([&] { hex2vec(c.text); }), c.message) << c.text;
  }
}

TEST(Hex, RoundTrips) {
  std::mt19937 rng(4);
  const std::string digits = "0123456789abcdefABCDEF";
  for (std::size_t length : {0, 1, 2, 31, 64, 257}) {
    Bytes data(length);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(rng());
    EXPECT_EQ(hex2vec(vec2hex(data)), data) << length;

    // Random mixed-case text of even length must decode and then encode back to the same text,
    // lowered.
    std::string text;
    for (std::size_t i = 0; i < 2 * length; ++i) text += digits[rng() % digits.size()];
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(vec2hex(hex2vec(text)), lower) << text;
  }
}

}  // namespace
}  // namespace tolvern
