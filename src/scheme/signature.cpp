#include "scheme/signature.hpp"

#include "curve/ec.hpp"
#include "curve/modulus.hpp"
#include "encoding/tools.hpp"
#include "scheme/hash_scalar.hpp"
#include "scheme/random.hpp"

namespace tolvern {

namespace {

constexpr std::size_t kHalf = 64;

// A nonce uniform over [1, q - 1]: 64 fresh kernel bytes, drawn again until in range.
BigInt draw_nonce(const BigInt& q) {
  for (;;) {
    Bytes drawn = kernel_random_bytes(kHalf);
    BigInt k = vec2bigint(drawn);
    std::fill(drawn.begin(), drawn.end(), 0);
    if (k >= 1 && k < q) return k;
  }
}

}  // namespace

Bytes _sign(Bytes hash, Bytes signing_key) {
  const EllipticCurve curve = EllipticCurve::make_curve_a();
  const BigInt d = vec2bigint(signing_key);
  for (;;) {
    const BigInt k = draw_nonce(curve.q);
    const std::optional<Point> c = curve.multiply(k, curve.g);
    if (!c) continue;
    const BigInt r = modulus(c->x, curve.q);
    if (r == 0) continue;
    const BigInt e = hash_scalar(hash, curve.q);
    const BigInt s = modulus(r * d + k * e, curve.q);
    if (s == 0) continue;
    Bytes signature = bigint2vec(r);
    const Bytes s_bytes = bigint2vec(s);
    signature.insert(signature.end(), s_bytes.begin(), s_bytes.end());
    return signature;
  }
}

Bytes sign(Bytes hash, Bytes signing_key) { return _sign(std::move(hash), std::move(signing_key)); }

bool verify(Bytes hash, Bytes signature, Bytes verifying_key) {
  const EllipticCurve curve = EllipticCurve::make_curve_a();
  const BigInt e = hash_scalar(hash, curve.q);
  const BigInt sx = vec2bigint(slice(signature, 0, kHalf));
  const BigInt sy = vec2bigint(slice(signature, kHalf, 2 * kHalf));
  // e lies in [1, q) and q is prime: the gcd inverse equals e^(q-2) mod q.
  BigInt v;
  mpz_invert(v.get_mpz_t(), e.get_mpz_t(), curve.q.get_mpz_t());
  const BigInt z1 = modulus(sy * v, curve.q);
  const BigInt z2 = modulus(-sx * v, curve.q);

  // c1 = z1*g is absent exactly for z1 = 0, as z1 < q. The verifying key is
  // read only once c1 exists: a short key is never looked at when the
  // signature already fails.
  if (z1 == 0) return false;
  const Point vk{vec2bigint(slice(verifying_key, 0, kHalf)),
                 vec2bigint(slice(verifying_key, kHalf, 2 * kHalf))};
  // add_point(z1*g, z2*vk), absent when either product or the sum is.
  const std::optional<Point> c = curve.multiply_add(z1, z2, vk);
  if (!c) return false;
  return modulus(c->x, curve.q) == sx;
}

}  // namespace tolvern
