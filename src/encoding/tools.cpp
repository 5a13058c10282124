#include "encoding/tools.hpp"

#include <cstddef>


namespace tolvern {

namespace {

constexpr std::size_t kIntegerBytes = 64;

}  // namespace

BigInt vec2bigint(std::span<const std::uint8_t> data) {
  BigInt value;
  if (!data.empty()) mpz_import(value.get_mpz_t(), data.size(), 1, 1, 1, 0, data.data());
  return value;
}

Bytes bigint2vec(const BigInt& x) {
  // The magnitude's eight least significant 64-bit words, most significant first;
  // every caller passes a value below 2^512.
  BigInt magnitude = abs(x);
  mpz_fdiv_r_2exp(magnitude.get_mpz_t(), magnitude.get_mpz_t(), 8 * kIntegerBytes);
  Bytes out(kIntegerBytes, 0);
  std::size_t count = 0;
  Bytes digits((mpz_sizeinbase(magnitude.get_mpz_t(), 2) + 7) / 8 + 1);
  mpz_export(digits.data(), &count, 1, 1, 1, 0, magnitude.get_mpz_t());
  std::copy(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(count),
            out.end() - static_cast<std::ptrdiff_t>(count));
  return out;
}

Point vec2point(const Bytes& data) {
  BigInt x = vec2bigint(slice(data, 0, kIntegerBytes));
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
