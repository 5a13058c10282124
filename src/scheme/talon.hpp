#pragma once
#include <string>
#include <string_view>

#include "common/bytes.hpp"
#include "common/secret.hpp"

namespace tolvern {

// base64url signing key, a line feed, base64url verifying key.
SecretString make_talon();
// The payload of a digital convert as base64url text, or empty when the talon
// secret agrees no key with the built-in verifying key.
SecretString extract_digital_convert(std::string digital_convert, std::string talon_public,
                                     std::string_view talon_secret);
// Variable time: public values only.
bool verify_digital_convert(Bytes hash, Bytes signature);

}  // namespace tolvern
