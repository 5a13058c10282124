#include "scheme/talon.hpp"

#include "curve/ec.hpp"
#include "encoding/base64.hpp"
#include "encoding/tools.hpp"
#include "scheme/app_key.hpp"
#include "scheme/keys.hpp"
#include "scheme/ofb.hpp"
#include "scheme/signature.hpp"

namespace tolvern {

namespace {
constexpr std::size_t kSigningKeyBytes = 64;
constexpr std::size_t kCipherKeyBytes = 32;
}  // namespace

std::string make_talon() {
  const Bytes pair = _make_keypair();
  const auto split = pair.begin() + kSigningKeyBytes;
  const std::string client_private_key = safe_encode(Bytes(pair.begin(), split));
  const std::string client_public_key = safe_encode(Bytes(split, pair.end()));
  return client_private_key + "\n" + client_public_key;
}

std::string extract_digital_convert(std::string digital_convert, std::string /*talon_public*/,
                                    std::string talon_secret) {
  // The secret is decoded before the convert, and the convert is decoded even
  // when no key can be agreed: malformed input aborts whatever the key.
  const BigInt t = vec2bigint(safe_decode(talon_secret));
  const Point app_key = app_public_key();
  const EllipticCurve curve = EllipticCurve::make_curve_a();
  const std::optional<Point> extract_key = curve.multiply(t, app_key);
  const Bytes convert_bytes = safe_decode(digital_convert);
  const Bytes register_bytes = gamma();
  if (!extract_key) return {};
  // The cipher key is the upper half of the shared point's x, as written.
  const Bytes x_bytes = bigint2vec(extract_key->x);
  const Bytes extract_key_bytes(x_bytes.begin(), x_bytes.begin() + kCipherKeyBytes);
  const SecretBytes payload_bytes = extract_signing_key(convert_bytes, register_bytes, extract_key_bytes);
  return safe_encode(Bytes(payload_bytes.begin(), payload_bytes.end()));
}

bool verify_digital_convert(Bytes hash, Bytes signature) {
  return verify(std::move(hash), std::move(signature), point2vec(app_public_key()));
}

}  // namespace tolvern
