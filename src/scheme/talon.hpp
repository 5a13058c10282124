#pragma once
#include <string>

#include "common/bytes.hpp"

namespace tolvern {

// base64url signing key, a line feed, base64url verifying key.
std::string make_talon();
// The payload of a digital convert as base64url text, or empty when the talon
// secret agrees no key with the built-in verifying key.
std::string extract_digital_convert(std::string digital_convert, std::string talon_public,
                                    std::string talon_secret);
bool verify_digital_convert(Bytes hash, Bytes signature);

}  // namespace tolvern
