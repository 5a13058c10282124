#pragma once
// A text that can be a template argument, so that a function's declaration
// can carry its Python name and parameter names as types carry kinds.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tolvern::binding {

template <std::size_t N>
struct FixedString {
  char text[N]{};

  constexpr FixedString(const char (&literal)[N]) { std::copy_n(literal, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

}  // namespace tolvern::binding
