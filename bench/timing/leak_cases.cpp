/*
 * Collects every timing case in one static table that leak_cases() exposes. Each entry gives a
 * name, what each class holds, kernel bits for the report, whether a leak is planted, and a
 * factory.
 */
#include "timing/aggregate_cases.hpp"
#include "timing/cipher_cases.hpp"
#include "timing/key_cases.hpp"
#include "timing/signing_cases.hpp"
#include "timing/talon_cases.hpp"

namespace tolvern::timing {

namespace {

// Both kernel bits together, given to every case that multiplies a point by a secret scalar.
constexpr unsigned kScalarProduct = kUsesFieldProduct | kUsesTableScan;

// The table's order is the order leak_cases() returns; only planted/product has planted set, and
// the agg cases report no dispatched kernel.
const LeakCase kCases[] = {
    {"sign/key", "fixed key / random key; random nonce", kScalarProduct, false, make_sign_key_case},
    {"sign/nonce", "fixed nonce / random nonce; fixed key", kScalarProduct, false, make_sign_nonce_case},
    {"vk/key", "fixed key / random key", kScalarProduct, false, make_verifying_key_case},
    {"vk/short", "random key below 2^64 in 64 bytes / random 64-byte key", kScalarProduct, false,
     make_short_key_case},
    {"window/key", "fixed key / random key, times 3g (no comb table)", kScalarProduct, false, make_window_case},
    {"talon/secret", "fixed talon secret / random one (86 symbols each)", kScalarProduct | kUsesKuznyechik, false,
     make_talon_case},
    {"agg/key", "fixed secret key / random; random sign secret", kUsesNone, false, make_agg_key_case},
    {"agg/nonce", "fixed sign secret / random; random secret key", kUsesNone, false, make_agg_nonce_case},
    {"cipher/key", "fixed key / random key: key schedule and 4 blocks", kUsesKuznyechik, false,
     make_cipher_key_case},
    {"cipher/data", "fixed 4 blocks / random ones, one key", kUsesKuznyechik, false, make_cipher_data_case},
    {"ofb/key", "fixed key / random key: OFB transform of 100 bytes", kUsesKuznyechik, false, make_ofb_key_case},
    {"planted/product", "sign / sign + one field product; random key and nonce", kScalarProduct, true,
     make_planted_product_case},
};

}  // namespace

// A span over a static array, so it stays valid for the whole program.
std::span<const LeakCase> leak_cases() { return kCases; }

}  // namespace tolvern::timing
