/*
 * Checks the integer and point byte codecs. vec2bigint reads any length as one big-endian number.
 * bigint2vec always writes 64 bytes. point2vec writes x then y in 128 bytes, and vec2point reads
 * them back. A short input aborts with a Rust-style slice-bound message.
 */
#include "encoding/tools.hpp"

#include <gtest/gtest.h>

#include "support/helpers.hpp"

namespace tolvern {
namespace {

using testing::caught_panic;
using testing::panic_message;
using testing::pow2;

TEST(IntegerBytes, ReadsAnyLengthBigEndian) {
  EXPECT_EQ(vec2bigint({}), 0);
  EXPECT_EQ(vec2bigint(Bytes(64, 0)), 0);
  EXPECT_EQ(vec2bigint(Bytes{0, 0, 1}), 1);
  EXPECT_EQ(vec2bigint(Bytes{1, 0}), 256);
  Bytes hundred(100, 0);
  hundred[0] = 0x80;
  // Setting 0x80 in byte 0 of 100 sets bit 8·99+7, so the value is 2^799.
  EXPECT_EQ(vec2bigint(hundred), pow2(799));
}

TEST(IntegerBytes, WritesExactlySixtyFourBytes) {
  Bytes one(64, 0);
  one[63] = 1;
  Bytes high(64, 0);
  // 2^448 has a single 1 bit at the bottom of byte 448/8 = 56 counted from the end, which is index
  // 63 − 56 = 7 from the front.
  high[7] = 1;
  struct Case { BigInt value; Bytes expected; };
  const Case cases[] = {
      {0, Bytes(64, 0)},
      {1, one},
      {pow2(448), high},
      {pow2(512) - 1, Bytes(64, 0xff)},
  };
  for (const Case& c : cases) EXPECT_EQ(bigint2vec(c.value), c.expected) << c.value.get_str(16);
  EXPECT_EQ(vec2bigint(bigint2vec(pow2(300) + 12345)), pow2(300) + 12345);
}

TEST(PointBytes, RoundTripAndLengths) {
  EXPECT_EQ(point2vec(Point{0, 0}), Bytes(128, 0));
  EXPECT_EQ(vec2point(Bytes(128, 0)), (Point{0, 0}));

  // Bytes past the first 128 are ignored, so re-encoding yields only the head of the input.
  Bytes long_input(200);
  for (std::size_t i = 0; i < long_input.size(); ++i) long_input[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const Point read = vec2point(long_input);
  EXPECT_EQ(point2vec(read), Bytes(long_input.begin(), long_input.begin() + 128));
  EXPECT_EQ(read.x, vec2bigint(Bytes(long_input.begin(), long_input.begin() + 64)));
}

TEST(PointBytes, ShortInputAbortsAtTheSliceThatRunsPastIt) {
  struct Case { std::size_t length; const char* message; };
  // Inputs under 64 bytes fail at the x slice, which ends at 64. Inputs of 64 to 127 bytes fail at
  // the y slice, which ends at 128.
  const Case cases[] = {
      {0, "range end index 64 out of range for slice of length 0"},
      {63, "range end index 64 out of range for slice of length 63"},
      {64, "range end index 128 out of range for slice of length 64"},
      {100, "range end index 128 out of range for slice of length 100"},
      {127, "range end index 128 out of range for slice of length 127"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panic_message([&] { vec2point(Bytes(c.length, 1)); }), c.message) << c.length;
  }
  // The abort is reported where the decoder slices, not inside the slicing
  // helper, and names its file relative to the source root.
  const Panic abort = caught_panic([] { vec2point(Bytes(10, 0)); });
  EXPECT_TRUE(abort.file().ends_with("tools.cpp")) << abort.file();
  EXPECT_FALSE(abort.file().starts_with("/")) << abort.file();
  EXPECT_GT(abort.line(), 0u);
  EXPECT_GT(abort.column(), 0u);
}

}  // namespace
}  // namespace tolvern
