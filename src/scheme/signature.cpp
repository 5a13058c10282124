#include "scheme/signature.hpp"

#include "common/declassify.hpp"
#include "common/kernel_random.hpp"
#include "common/secret.hpp"
#include "common/stack_wipe.hpp"
#include "curve/ec.hpp"
#include "curve/inverse_mod.hpp"
#include "curve/modulus.hpp"
#include "curve/scalar_bytes.hpp"
#include "encoding/tools.hpp"
#include "scheme/hash_scalar.hpp"
#include "scheme/signing_equation.hpp"

namespace tolvern {

namespace {

constexpr std::size_t kHalf = 64;

// A nonce uniform over [1, q - 1]: 64 fresh kernel bytes, drawn again until
// in range. Only the verdict on each draw is made public.
struct Nonce {
  SecretBytes bytes = SecretBytes(kHalf);
  Wiped<scalar::Scalar> value;
};

void draw_nonce(Nonce& k) {
  do {
    fill_from_kernel(k.bytes.data(), k.bytes.size());
    scalar::from_be_bytes(std::span<const std::uint8_t, kHalf>(k.bytes.data(), kHalf), k.value.value);
  } while (!declassified(scalar::is_nonzero_below_q_mask(k.value.value)));
}

Bytes signature_bytes(const scalar::Scalar& r, const scalar::Scalar& s) {
  Bytes out(2 * kHalf);
  scalar::to_be_bytes(r, std::span<std::uint8_t, kHalf>(out.data(), kHalf));
  scalar::to_be_bytes(s, std::span<std::uint8_t, kHalf>(out.data() + kHalf, kHalf));
  return out;
}

Bytes sign_with_fresh_nonce(const Bytes& hash, std::span<const std::uint8_t> signing_key) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  Wiped<scalar::ReducedScalar> d;
  scalar::reduce_be_bytes(signing_key, d.value);
  Nonce k;
  Wiped<scalar::Scalar> s;
  for (;;) {
    draw_nonce(k);
    std::optional<SecretBytes> c = curve.multiply_secret(k.bytes, curve.g);
    if (!c) continue;  // k = 0 mod q: never, as k lies in [1, q)
    // The nonce point's x gives r, which the signature publishes; its y stays secret.
    declassify(c->data(), kHalf);
    scalar::ReducedScalar r;
    scalar::reduce_be_bytes(std::span(c->data(), kHalf), r);
    if (scalar::is_zero_mask(r.value)) continue;
    const scalar::Scalar e = scalar::from_bigint_vartime(hash_scalar_vartime(hash, curve.q));
    signing_equation(r.value, d.value.value, k.value.value, e, s.value);
    // The signature publishes s.
    declassify(&s.value, sizeof s.value);
    if (scalar::is_zero_mask(s.value)) continue;
    return signature_bytes(r.value, s.value);
  }
}

}  // namespace

Bytes _sign(Bytes hash, std::span<const std::uint8_t> signing_key) {
  return with_stack_wiped([&] { return sign_with_fresh_nonce(hash, signing_key); });
}

bool verify(Bytes hash, Bytes signature, Bytes verifying_key) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const BigInt e = hash_scalar_vartime(hash, curve.q);
  const BigInt sx = vec2bigint(slice(signature, 0, kHalf));
  const BigInt sy = vec2bigint(slice(signature, kHalf, 2 * kHalf));
  // e lies in [1, q) and q is prime: the gcd inverse equals e^(q-2) mod q.
  const BigInt v = inverse_mod_vartime(e, curve.q);
  const BigInt z1 = modulus(sy * v, curve.q);
  const BigInt z2 = modulus(-sx * v, curve.q);

  // c1 = z1*g is absent exactly for z1 = 0, as z1 < q. The verifying key is
  // read only once c1 exists: a short key is never looked at when the
  // signature already fails.
  if (z1 == 0) return false;
  const Point vk{vec2bigint(slice(verifying_key, 0, kHalf)),
                 vec2bigint(slice(verifying_key, kHalf, 2 * kHalf))};
  // add_point(z1*g, z2*vk), absent when either product or the sum is.
  const std::optional<Point> c = curve.multiply_add_vartime(z1, z2, vk);
  if (!c) return false;
  return modulus(c->x, curve.q) == sx;
}

}  // namespace tolvern
