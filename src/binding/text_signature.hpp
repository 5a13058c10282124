#pragma once
// The documentation string of a module function in CPython's text-signature
// convention, "name(a, b)\n--\n\n", written at compile time so that it cannot
// drift from the name and parameters the function is declared with.
#include <array>
#include <cstddef>
#include <string_view>

#include "binding/fixed_string.hpp"

namespace tolvern::binding {

template <FixedString Name, FixedString... Parameters>
constexpr auto make_text_signature() {
  constexpr std::string_view kSeparator = ", ";
  constexpr std::string_view kMarker = ")\n--\n\n";
  constexpr std::size_t kCount = sizeof...(Parameters);
  constexpr std::size_t kSize = Name.view().size() + 1 + (Parameters.view().size() + ... + 0) +
                                (kCount > 0 ? (kCount - 1) * kSeparator.size() : 0) +
                                kMarker.size();
  std::array<char, kSize + 1> text{};  // the last one stays NUL
  std::size_t at = 0;
  const auto put = [&](std::string_view part) {
    for (char c : part) text[at++] = c;
  };
  put(Name.view());
  put("(");
  std::size_t index = 0;
  ((put(index++ > 0 ? kSeparator : std::string_view()), put(Parameters.view())), ...);
  put(kMarker);
  return text;
}

// One NUL-terminated text per function, for the life of the process.
template <FixedString Name, FixedString... Parameters>
inline constexpr auto text_signature = make_text_signature<Name, Parameters...>();

}  // namespace tolvern::binding
