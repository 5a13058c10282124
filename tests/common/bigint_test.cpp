/*
 * Tests parse_hex_vartime: it accepts digits in either case and leading zeros, and reads values
 * beyond 256 bits. Any text that is empty or not hex ends in a panic whose message is the
 * failed-unwrap text followed by ParseBigIntError.
 */
#include "common/bigint.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/panic.hpp"
#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::panic_message;
using testing::pow2;

TEST(ParseHex, ReadsEitherCaseAndLeadingZeros) {
  struct Case { const char* text; BigInt expected; };
  const Case cases[] = {
      {"0", 0}, {"ff", 255}, {"FF", 255}, {"000000000000000000000001", 1},
      {"10000000000000000000000000000000000000000000000000000000000000000", pow2(256)},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_hex_vartime(c.text), c.expected) << c.text;
}

TEST(ParseHex, AnyOtherTextAbortsAsAFailedUnwrap) {
  // The empty string is rejected like any other invalid text, not read as zero.
  const std::string expected = std::string(kUnwrapErr) + ": ParseBigIntError";
  for (const char* text : {"", "xyz", "12g4", "-"})
    EXPECT_EQ(panic_message([&] { parse_hex_vartime(text); }), expected) << text;
}

}  // namespace
}  // namespace tolvern
