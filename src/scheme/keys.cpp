#include "scheme/keys.hpp"

#include "common/declassify.hpp"
#include "common/secret.hpp"
#include "common/stack_wipe.hpp"
#include "curve/ec.hpp"
#include "curve/scalar_bytes.hpp"
#include "scheme/random.hpp"

namespace tolvern {

namespace {

SecretBytes draw_signing_key() {
  SecretBytes key = _bigrandom();
  // The drawn bytes never hold 255, so their integer is below q and the
  // reduction leaves them as drawn.
  Wiped<scalar::ReducedScalar> d;
  scalar::reduce_be_bytes(key, d.value);
  scalar::to_be_bytes(d.value.value, std::span<std::uint8_t, 64>(key.data(), 64));
  return key;
}

std::optional<Bytes> verifying_key_of(std::span<const std::uint8_t> signing_key) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const std::optional<SecretBytes> point = curve.multiply_secret(signing_key, curve.g);
  if (!point) return std::nullopt;
  // A verifying key is public.
  declassify(point->data(), point->size());
  return Bytes(point->begin(), point->end());
}

}  // namespace

SecretBytes draw_keypair() {
  for (;;) {
    SecretBytes pair = draw_signing_key();
    const std::optional<Bytes> verifying_key = verifying_key_of(pair);
    if (!verifying_key) continue;  // only d = 0 has none
    pair.insert(pair.end(), verifying_key->begin(), verifying_key->end());
    return pair;
  }
}

SecretBytes _make_signing_key() { return with_stack_wiped(draw_signing_key); }

std::optional<Bytes> _make_verifying_key(std::span<const std::uint8_t> signing_key) {
  return with_stack_wiped([&] { return verifying_key_of(signing_key); });
}

SecretBytes _make_keypair() { return with_stack_wiped(draw_keypair); }

}  // namespace tolvern
