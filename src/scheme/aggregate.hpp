#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "common/bytes.hpp"

namespace tolvern {

// Point sum of verifying keys placed back to back; absent for no keys or a sum with no point.
// Variable time: public values only.
std::optional<Bytes> _agg_public_keys(Bytes public_keys);
// Sum mod q of 64-byte shares placed back to back. Variable time: public values only.
Bytes _agg_signatures(Bytes signatures);
// One party's share s = r*d + k*e mod q, with r taken from agg_sign_public.
std::optional<Bytes> _agg_sign(Bytes hash, std::span<const std::uint8_t> secret_key, Bytes agg_sign_public,
                               std::span<const std::uint8_t> sign_secret);

}  // namespace tolvern
