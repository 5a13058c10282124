/*
 * Parses hexadecimal text through GMP, aborting with ParseBigIntError when set_str rejects it.
 */
#include "common/bigint.hpp"

#include <string>

#include "common/panic.hpp"

namespace tolvern {

BigInt parse_hex_vartime(const char* text) {
  BigInt value;
  if (value.set_str(text, 16) != 0) panic(std::string(kUnwrapErr) + ": ParseBigIntError");
  return value;
}

}  // namespace tolvern
