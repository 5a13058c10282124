#pragma once
// Integer and point bytes: integers big-endian in exactly 64 bytes when
// written, any length when read; points as x then y.
#include <cstdint>
#include <span>

#include "common/bigint.hpp"
#include "common/bytes.hpp"
#include "curve/point.hpp"

namespace tolvern {

// Variable time: public values only.
BigInt vec2bigint(std::span<const std::uint8_t> data);
// Variable time: public values only.
Bytes bigint2vec(const BigInt& x);
// Aborts when data holds fewer than 128 bytes; bytes after the 128th are ignored.
// Variable time: public values only.
Point vec2point(const Bytes& data);
// Variable time: public values only.
Bytes point2vec(const Point& p);

}  // namespace tolvern
