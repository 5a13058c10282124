#include "encoding/base64.hpp"

#include <gtest/gtest.h>

#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::panic_message;

TEST(Base64, EncodesWithoutPadding) {
  EXPECT_EQ(safe_encode({}), "");
  EXPECT_EQ(safe_encode({251, 255}), "-_8");
  EXPECT_EQ(safe_encode({65, 66, 67}), "QUJD");
  EXPECT_EQ(safe_encode({0}), "AA");
  for (std::size_t n : {64u, 128u, 192u}) {
    const std::size_t expected = 4 * (n / 3) + (n % 3 == 0 ? 0 : n % 3 + 1);
    EXPECT_EQ(safe_encode(Bytes(n, 0xa5)).size(), expected) << n;
  }
  EXPECT_EQ(safe_encode(Bytes(64, 0)).size(), 86u);
  EXPECT_EQ(safe_encode(Bytes(128, 0)).size(), 171u);
}

TEST(Base64, DecodesEveryLengthBack) {
  Bytes data;
  for (int n = 0; n < 70; ++n) {
    EXPECT_EQ(safe_decode(safe_encode(data)), data) << n;
    data.push_back(static_cast<std::uint8_t>(n * 37 + 11));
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
  EXPECT_EQ(safe_decode(""), Bytes{});
  EXPECT_EQ(safe_decode("-_8"), (Bytes{251, 255}));
  EXPECT_EQ(safe_decode("QUJD"), (Bytes{65, 66, 67}));
}

}  // namespace
}  // namespace tolvern
