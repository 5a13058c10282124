#pragma once
#include "common/bigint.hpp"

namespace tolvern {

// An affine point, compared as exact integers (x first): (3, y) and (3 + p, y)
// are different points. The point at infinity is never a Point.
struct Point {
  BigInt x;
  BigInt y;

  friend bool operator==(const Point& lhs, const Point& rhs) {
    return lhs.x == rhs.x && lhs.y == rhs.y;
  }
};

}  // namespace tolvern
