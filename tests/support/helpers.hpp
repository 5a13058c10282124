#pragma once
// Small helpers shared by the native tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/bigint.hpp"
#include "common/bytes.hpp"
#include "common/panic.hpp"
#include "common/secret.hpp"
#include "curve/point.hpp"

namespace tolvern::testing {

inline Bytes hex_bytes(std::string_view hex) {
  Bytes out;
  std::string digits;
  for (char c : hex) if (c != ' ') digits.push_back(c);
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Copies of secret results, to compare them with plain values.
inline Bytes plain(const SecretBytes& bytes) { return Bytes(bytes.begin(), bytes.end()); }
inline std::string plain(const SecretString& text) { return std::string(text.begin(), text.end()); }

// The bytes of exactly N byte-sized hexadecimal digit pairs.
template <std::size_t N>
std::array<std::uint8_t, N> hex_array(std::string_view hex) {
  const Bytes bytes = hex_bytes(hex);
  std::array<std::uint8_t, N> out{};
  if (bytes.size() != N) {
    ADD_FAILURE() << "expected " << N << " bytes of hexadecimal, got " << bytes.size();
    return out;
  }
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

inline BigInt hex_int(const std::string& hex) { return BigInt(hex, 16); }

inline BigInt pow2(unsigned long bits) {
  BigInt v = 1;
  v <<= bits;
  return v;
}

// The message of the Panic that body raises; fails the test when it returns normally.
inline std::string panic_message(const std::function<void()>& body) {
  try {
    body();
  } catch (const Panic& abort) {
    return abort.message();
  }
  ADD_FAILURE() << "expected the call to abort";
  return {};
}

// The Panic itself, for checks of its reported location.
inline Panic caught_panic(const std::function<void()>& body) {
  try {
    body();
  } catch (const Panic& abort) {
    return abort;
  }
  ADD_FAILURE() << "expected the call to abort";
  return Panic("", "", 0, 0);
}

}  // namespace tolvern::testing

namespace tolvern {
// Readable failure messages for points.
inline void PrintTo(const Point& point, std::ostream* os) {
  *os << "(" << point.x.get_str(16) << ", " << point.y.get_str(16) << ")";
}
}  // namespace tolvern
