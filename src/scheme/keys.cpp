#include "scheme/keys.hpp"

#include "curve/ec.hpp"
#include "curve/modulus.hpp"
#include "encoding/tools.hpp"
#include "scheme/random.hpp"

namespace tolvern {

Bytes _make_signing_key() {
  const EllipticCurve curve = EllipticCurve::make_curve_a();
  // The drawn bytes never hold 255, so their integer is below q and the
  // reduction leaves it as drawn.
  const BigInt d = modulus(vec2bigint(_bigrandom()), curve.q);
  return bigint2vec(d);
}

std::optional<Bytes> _make_verifying_key(Bytes signing_key) {
  const EllipticCurve curve = EllipticCurve::make_curve_a();
  const BigInt d = vec2bigint(signing_key);
  const std::optional<Point> point = curve.multiply(d, curve.g);
  if (!point) return std::nullopt;
  return point2vec(*point);
}

Bytes _make_keypair() {
  for (;;) {
    Bytes pair = _make_signing_key();
    std::optional<Bytes> verifying_key = _make_verifying_key(pair);
    if (!verifying_key) continue;  // only d = 0 has none
    pair.insert(pair.end(), verifying_key->begin(), verifying_key->end());
    return pair;
  }
}

Bytes make_signing_key() { return _make_signing_key(); }
std::optional<Bytes> make_verifying_key(Bytes signing_key) {
  return _make_verifying_key(std::move(signing_key));
}
Bytes make_keypair() { return _make_keypair(); }

}  // namespace tolvern
