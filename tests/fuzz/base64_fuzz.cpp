// The strict base64url decoder against the exact decoder (the same bytes or
// the same abort) and against nettle (a text is accepted exactly when nettle
// reads it and writes it back unchanged); the encoder against nettle's and
// back through the decoder. The input is both the text and the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "encoding/base64.hpp"
#include "encoding/base64_exact.hpp"
#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/nettle_base64url.hpp"

namespace tolvern::fuzz {
namespace {

Bytes plain(const SecretBytes& bytes) { return Bytes(bytes.begin(), bytes.end()); }
std::string plain(const SecretString& text) { return std::string(text.begin(), text.end()); }

// The error named in an abort must point at what the text holds.
void check_error(const std::string& text, const std::string& message) {
  const std::string prefix = "called `Result::unwrap()` on an `Err` value: ";
  require(message.rfind(prefix, 0) == 0, [&] { return "abort message prefix: " + message; });
  const std::string error = message.substr(prefix.size());
  const std::size_t n = text.size();
  unsigned long offset = 0, value = 0;
  if (std::sscanf(error.c_str(), "InvalidByte(%lu, %lu)", &offset, &value) == 2) {
    require(offset < n && static_cast<unsigned char>(text[offset]) == value,
            [&] { return "InvalidByte names a byte: " + error; });
  } else if (std::sscanf(error.c_str(), "InvalidLastSymbol(%lu, %lu)", &offset, &value) == 2) {
    require(offset + 1 == n && static_cast<unsigned char>(text[offset]) == value,
            [&] { return "InvalidLastSymbol names the last byte: " + error; });
  } else if (std::sscanf(error.c_str(), "InvalidLength(%lu)", &value) == 1) {
    require(value == n && n % 4 == 1, [&] { return "InvalidLength names the length: " + error; });
  } else {
    require(error == "InvalidPadding" && text.find('=') != std::string::npos, [&] { return "known error: " + error; });
  }
}

void check_decode(const std::string& text) {
  const Outcome<Bytes> strict = capture([&] { return plain(safe_decode(text)); });
  const Outcome<Bytes> exact = capture([&] { return exact_decode_vartime(text); });
  require_same([&] { return "safe_decode against exact_decode_vartime of " + show(text); }, strict, exact);

  const std::optional<Bytes> canonical = canonical_decode(text);
  require_same([&] { return "safe_decode against nettle of " + show(text); }, strict.value, canonical);
  if (strict.abort_message) check_error(text, *strict.abort_message);
}

void check_encode(const Bytes& bytes) {
  const std::string text = plain(safe_encode(bytes));
  require_same("safe_encode against nettle", text, nettle_encode(bytes));
  require_same("safe_decode of safe_encode", capture([&] { return plain(safe_decode(text)); }),
               Outcome<Bytes>::returned(bytes));
}

}  // namespace
}  // namespace tolvern::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvern::fuzz;
  check_decode(std::string(reinterpret_cast<const char*>(data), size));
  check_encode(tolvern::Bytes(data, data + size));
  return 0;
}
