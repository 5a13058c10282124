#pragma once
// Points compared and printed as text, so that a wrong result of any size or
// sign shows as it is.
#include <optional>
#include <string>

#include "curve/point.hpp"

namespace tolvern::fuzz {

inline std::optional<std::string> point_text(const std::optional<Point>& P) {
  if (!P) return std::nullopt;
  return "(" + P->x.get_str(16) + ", " + P->y.get_str(16) + ")";
}

}  // namespace tolvern::fuzz
