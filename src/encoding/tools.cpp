/*
 * Builds point bytes from the integer routines: point2vec writes x and y as two 64-byte big-endian
 * fields, and vec2point reads them back from the same offsets.
 */
#include "encoding/tools.hpp"

#include <cstddef>


namespace tolvern {

namespace {

constexpr std::size_t kIntegerBytes = 64;

}  // namespace

BigInt vec2bigint(std::span<const std::uint8_t> data) { return read_big_endian_vartime(data); }

Bytes bigint2vec(const BigInt& x) {
  // Every caller passes a value below 2^512.
  Bytes out(kIntegerBytes);
  write_big_endian_64_vartime(x, out.data());
  return out;
}

Point vec2point(const Bytes& data) {
  BigInt x = vec2bigint(slice(data, 0, kIntegerBytes));
  // This reads bytes 64 to 127, so for x and y below 2^512, vec2point(point2vec(p)) gives p back.
  BigInt y = vec2bigint(slice(data, kIntegerBytes, 2 * kIntegerBytes));
  return Point{std::move(x), std::move(y)};
}

Bytes point2vec(const Point& p) {
  Bytes out = bigint2vec(p.x);
  Bytes y = bigint2vec(p.y);
  out.insert(out.end(), y.begin(), y.end());
  return out;
}

}  // namespace tolvern
