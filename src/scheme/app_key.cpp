#include "scheme/app_key.hpp"

#include <cstdint>

#include "common/bigint.hpp"
#include "curve/compile_time_field.hpp"

namespace tolvern {

namespace {

constexpr const char* kAppKeyX = TOLVERN_APP_PUBLIC_KEY_X;
constexpr const char* kAppKeyY = TOLVERN_APP_PUBLIC_KEY_Y;

// A key that is not a point of the curve with reduced coordinates would send
// every talon secret through the affine reference chain (GMP, variable time,
// unwiped): it is refused when built, whatever configured the build. Each
// check assumes the ones before it, so that a refusal names one fault.
namespace check {
using curve_a::compile_time::below_p;
using curve_a::compile_time::on_curve;
using limbs::Limbs512;
constexpr bool kXWritten = limbs::is_hex512(kAppKeyX);
constexpr bool kYWritten = limbs::is_hex512(kAppKeyY);
constexpr Limbs512 kX = limbs::from_hex(kAppKeyX);
constexpr Limbs512 kY = limbs::from_hex(kAppKeyY);
constexpr bool kReduced = kXWritten && kYWritten && below_p(kX) && below_p(kY);
constexpr bool kZero = kX == Limbs512{} && kY == Limbs512{};
static_assert(kXWritten, "built-in key: TOLVERN_APP_PUBLIC_KEY_X is not 128 lowercase hexadecimal digits");
static_assert(kYWritten, "built-in key: TOLVERN_APP_PUBLIC_KEY_Y is not 128 lowercase hexadecimal digits");
static_assert(!kXWritten || below_p(kX), "built-in key: TOLVERN_APP_PUBLIC_KEY_X is not below p");
static_assert(!kYWritten || below_p(kY), "built-in key: TOLVERN_APP_PUBLIC_KEY_Y is not below p");
static_assert(!kReduced || !kZero,
              "built-in key: (TOLVERN_APP_PUBLIC_KEY_X, TOLVERN_APP_PUBLIC_KEY_Y) is the point (0, 0)");
static_assert(!kReduced || kZero || on_curve(kX, kY),
              "built-in key: (TOLVERN_APP_PUBLIC_KEY_X, TOLVERN_APP_PUBLIC_KEY_Y) is not on the curve");
}  // namespace check

constexpr std::uint8_t kGamma[64] = {
    0x5d, 0x1c, 0x9a, 0x07, 0xe3, 0xb2, 0x4f, 0x68, 0xa0, 0xc7, 0xd9, 0x5e, 0x2b, 0x13, 0xf4, 0x8c,
    0x6e, 0x0a, 0x9d, 0x72, 0xb5, 0xc3, 0x1f, 0x84, 0xe7, 0xd0, 0x2a, 0x6b, 0x9c, 0x45, 0xe1, 0xf3,
    0x7a, 0x8b, 0x0c, 0x6d, 0x2e, 0x49, 0xf1, 0xa3, 0x5b, 0x7c, 0x8d, 0x0e, 0x2f, 0x41, 0x6a, 0x9b,
    0x3c, 0x5d, 0x7e, 0x8f, 0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 0x60, 0x71, 0x82, 0x93, 0xa4, 0xb5};

}  // namespace

Point app_public_key() { return Point{parse_hex_vartime(kAppKeyX), parse_hex_vartime(kAppKeyY)}; }

Bytes gamma() { return Bytes(std::begin(kGamma), std::end(kGamma)); }

}  // namespace tolvern
