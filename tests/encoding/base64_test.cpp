#include "encoding/base64.hpp"

#include <gtest/gtest.h>
#include <nettle/base64.h>

#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "encoding/base64_error.hpp"
#include "encoding/base64_exact.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::panic_message;
using testing::plain;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// nettle's base64url, its padding stripped.
std::string nettle_encode(const Bytes& data) {
  base64_encode_ctx ctx;
  base64url_encode_init(&ctx);
  std::string text(BASE64_ENCODE_LENGTH(data.size()) + BASE64_ENCODE_FINAL_LENGTH, '\0');
  std::size_t length = base64_encode_update(&ctx, text.data(), data.size(), data.data());
  length += base64_encode_final(&ctx, text.data() + length);
  text.resize(length);
  text.erase(text.find_last_not_of('=') + 1);
  return text;
}

Bytes random_bytes(std::mt19937& rng, std::size_t size) {
  Bytes data(size);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(rng());
  return data;
}

TEST(Base64, EncodesWithoutPadding) {
  EXPECT_EQ(safe_encode({}), "");
  EXPECT_EQ(safe_encode(Bytes{251, 255}), "-_8");
  EXPECT_EQ(safe_encode(Bytes{65, 66, 67}), "QUJD");
  EXPECT_EQ(safe_encode(Bytes{0}), "AA");
  for (std::size_t n : {64u, 128u, 192u}) {
    const std::size_t expected = 4 * (n / 3) + (n % 3 == 0 ? 0 : n % 3 + 1);
    EXPECT_EQ(safe_encode(Bytes(n, 0xa5)).size(), expected) << n;
  }
  EXPECT_EQ(safe_encode(Bytes(64, 0)).size(), 86u);
  EXPECT_EQ(safe_encode(Bytes(128, 0)).size(), 171u);
}

TEST(Base64, EverySixBitValueGetsItsSymbolInEveryPosition) {
  for (std::uint32_t value = 0; value < 64; ++value) {
    const std::uint32_t bits = value << 18 | value << 12 | value << 6 | value;
    const Bytes group{static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                      static_cast<std::uint8_t>(bits)};
    const std::string symbols(4, kAlphabet[value]);
    EXPECT_EQ(plain(safe_encode(group)), symbols) << value;
    EXPECT_EQ(plain(safe_decode(symbols)), group) << value;
  }
}

TEST(Base64, EncodesAsNettleDoes) {
  std::mt19937 rng(1);
  for (std::size_t size = 0; size < 200; ++size) {
    const Bytes data = random_bytes(rng, size);
    EXPECT_EQ(plain(safe_encode(data)), nettle_encode(data)) << size;
  }
}

TEST(Base64, DecodesEveryLengthBack) {
  Bytes data;
  for (int n = 0; n < 70; ++n) {
    EXPECT_EQ(plain(safe_decode(plain(safe_encode(data)))), data) << n;
    data.push_back(static_cast<std::uint8_t>(n * 37 + 11));
  }
  std::mt19937 rng(2);
  for (int round = 0; round < 200; ++round) {
    const Bytes key = random_bytes(rng, 64);
    EXPECT_EQ(plain(safe_decode(plain(safe_encode(key)))), key);
  }
}

TEST(Base64, DecodesOnlyCanonicalText) {
  const std::string prefix = "called `Result::unwrap()` on an `Err` value: ";
  struct Case { std::string text; const char* error; };
  const Case cases[] = {
      {"-_8=", "InvalidPadding"},
      {"AA==", "InvalidPadding"},
      {"A===", "InvalidByte(1, 61)"},
      {"AB=D", "InvalidByte(2, 61)"},
      {"-_9", "InvalidLastSymbol(2, 57)"},
      {"AB", "InvalidLastSymbol(1, 66)"},
      {"AAAAA", "InvalidLength(5)"},
      {"AAAA\n", "InvalidByte(4, 10)"},
      {"!AAA\n", "InvalidByte(4, 10)"},  // the last byte is judged before the groups
      {"+/8", "InvalidByte(0, 43)"},
      {"\xc3\xa9", "InvalidByte(0, 195)"},
      {"AB!DAAAA", "InvalidByte(2, 33)"},
      {"AAAA=", "InvalidByte(4, 61)"},
      {"AAAAAB=", "InvalidPadding"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panic_message([&] { safe_decode(c.text); }), prefix + c.error) << c.text;
  }
}

TEST(Base64, DecodesTheGoodRows) {
  EXPECT_EQ(plain(safe_decode("")), Bytes{});
  EXPECT_EQ(plain(safe_decode("-_8")), (Bytes{251, 255}));
  EXPECT_EQ(plain(safe_decode("QUJD")), (Bytes{65, 66, 67}));
}

// The outcome of a decoder: its bytes, or the message it aborted with.
struct Outcome {
  std::optional<Bytes> bytes;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

template <typename Decode>
Outcome outcome_of(Decode decode, const std::string& text) {
  try {
    const auto bytes = decode(text);
    return {Bytes(bytes.begin(), bytes.end()), {}};
  } catch (const Panic& abort) {
    return {std::nullopt, abort.message()};
  }
}

void PrintTo(const Outcome& outcome, std::ostream* os) {
  if (outcome.bytes) *os << ::testing::PrintToString(*outcome.bytes);
  else *os << outcome.error;
}

// The kind of outcome: the error's name, or "valid".
std::string kind_of(const Outcome& outcome) {
  if (outcome.bytes) return "valid";
  const std::size_t name = outcome.error.find(": ") + 2;
  return outcome.error.substr(name, outcome.error.find('(', name) - name);
}

void expect_same_as_exact(const std::string& text) {
  EXPECT_EQ(outcome_of(safe_decode, text), outcome_of(exact_decode_vartime, text))
      << ::testing::PrintToString(text);
}

// Every byte value in every position of a complete group and of final groups of
// 2, 3 and 4 symbols: the edges of the symbol ranges above all.
TEST(Base64, MaskedDecoderAgreesWithTheExactOneOnEveryByte) {
  for (const std::string base : {"Ag", "AAE", "QUJD", "QUJDQUJD", "QUJDAg"}) {
    for (std::size_t pos = 0; pos < base.size(); ++pos) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text = base;
        text[pos] = static_cast<char>(byte);
        expect_same_as_exact(text);
      }
    }
  }
}

// Every text of up to 9 bytes over a symbol, '=' and a byte outside the
// alphabet, the last byte also a symbol with low bits set (only the last
// one's unused bits count) or a byte from 0x80 up: every rule, and every
// order in which the rules can meet, down to the first one broken. Each
// byte value in each place is the business of the test above.
TEST(Base64, ErrorFinderAgreesWithTheExactDecoderOnEveryShortText) {
  const std::string letters{'A', '=', '*', 'B', '\xff'};
  const std::size_t inner = 3;  // the letters for all but the last byte
  const std::string prefix = std::string(kUnwrapErr) + ": ";
  for (std::size_t n = 0; n <= 9; ++n) {
    std::size_t count = n == 0 ? 1 : letters.size();
    for (std::size_t i = 1; i < n; ++i) count *= inner;
    std::string text(n, '\0');
    for (std::size_t code = 0; code < count; ++code) {
      std::size_t rest = code;
      for (std::size_t i = n; i-- > 0;) {
        const std::size_t choices = i + 1 == n ? letters.size() : inner;
        text[i] = letters[rest % choices];
        rest /= choices;
      }
      const Outcome exact = outcome_of(exact_decode_vartime, text);
      const Base64Error found = find_base64_error(text);
      if (exact.bytes) {
        ASSERT_EQ(found.kind, Base64Error::Kind::kNone) << ::testing::PrintToString(text);
      } else {
        ASSERT_EQ(prefix + describe(found), exact.error) << ::testing::PrintToString(text);
      }
    }
  }
}

// Random texts biased to meet every rule: mostly symbols, some '=', line feeds,
// NUL, '+', '/', bytes from 0x80 up, any byte; last symbols with and without
// unused bits; trailing padding; lengths 0 to 70.
TEST(Base64, MaskedDecoderAgreesWithTheExactOneOnRandomText) {
  std::mt19937 rng(3);
  const std::string odd_bytes{'=', '\0', '\n', '+', '/', ' ', '\x80', '\xc3', '\xff'};
  auto pick = [&](std::size_t count) { return static_cast<std::size_t>(rng() % count); };
  std::map<std::string, int> kinds;
  for (int round = 0; round < 20000; ++round) {
    std::string text(pick(71), '\0');
    for (char& c : text) {
      const std::size_t roll = pick(64);
      c = roll < 60 ? kAlphabet[pick(64)] : roll < 63 ? odd_bytes[pick(odd_bytes.size())] : static_cast<char>(rng());
    }
    if (!text.empty() && pick(2) == 0) {
      const char* last = std::strchr(kAlphabet, text.back());
      if (last != nullptr && text.back() != '\0') text.back() = kAlphabet[(last - kAlphabet) & 0x30];
    }
    if (text.size() >= 2 && pick(8) == 0) {
      text.back() = '=';
      if (pick(2) == 0) text[text.size() - 2] = '=';
    }
    const Outcome exact = outcome_of(exact_decode_vartime, text);
    ++kinds[kind_of(exact)];
    ASSERT_EQ(outcome_of(safe_decode, text), exact) << ::testing::PrintToString(text);
  }
  for (const char* kind : {"valid", "InvalidByte", "InvalidLength", "InvalidPadding", "InvalidLastSymbol"}) {
    EXPECT_GT(kinds[kind], 100) << kind;
  }
}

}  // namespace
}  // namespace tolvern
