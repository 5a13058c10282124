#include "scheme/talon.hpp"

#include "cipher/ofb.hpp"
#include "common/stack_wipe.hpp"
#include "curve/ec.hpp"
#include "encoding/base64.hpp"
#include "encoding/tools.hpp"
#include "scheme/app_key.hpp"
#include "scheme/keys.hpp"
#include "scheme/signature.hpp"

namespace tolvern {

namespace {

constexpr std::size_t kSigningKeyBytes = 64;
constexpr std::size_t kCipherKeyBytes = 32;

SecretString talon_of_fresh_keypair() {
  const SecretBytes pair = draw_keypair();
  const std::span<const std::uint8_t> bytes(pair);
  SecretString talon = safe_encode(bytes.first(kSigningKeyBytes));
  talon.push_back('\n');
  talon.append(safe_encode(bytes.subspan(kSigningKeyBytes)));
  return talon;
}

SecretString open_convert(const std::string& digital_convert, std::string_view talon_secret) {
  // The secret is decoded before the convert, and the convert is decoded even
  // when no key can be agreed: malformed input aborts whatever the key.
  const SecretBytes t = safe_decode(talon_secret);
  const Point app_key = app_public_key();
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const std::optional<SecretBytes> extract_key = curve.multiply_secret(t, app_key);
  const SecretBytes convert_bytes = safe_decode(digital_convert);
  const Bytes register_bytes = gamma();
  if (!extract_key) return {};
  // The cipher key is the upper half of the shared point's x, as written.
  const std::span<const std::uint8_t> extract_key_bytes(extract_key->data(), kCipherKeyBytes);
  const SecretBytes payload_bytes = extract_signing_key(convert_bytes, register_bytes, extract_key_bytes);
  return safe_encode(payload_bytes);
}

}  // namespace

SecretString make_talon() { return with_stack_wiped(talon_of_fresh_keypair); }

SecretString extract_digital_convert(std::string digital_convert, std::string /*talon_public*/,
                                     std::string_view talon_secret) {
  return with_stack_wiped([&] { return open_convert(digital_convert, talon_secret); });
}

bool verify_digital_convert(Bytes hash, Bytes signature) {
  return verify(std::move(hash), std::move(signature), point2vec(app_public_key()));
}

}  // namespace tolvern
