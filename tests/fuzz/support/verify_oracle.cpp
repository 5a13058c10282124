/*
 * Verification runs in the library's order: the hash is reduced, the signature lengths are checked
 * before parsing, and z1 and z2 come from the inverse of e. z1 G is formed before the key is read,
 * so a short key aborts only when z1 G exists. Every absent point yields false.
 */
#include "fuzz/support/verify_oracle.hpp"

#include <span>

#include "fuzz/support/curve_oracle.hpp"
#include "fuzz/support/gmp_bytes.hpp"

namespace tolvern::fuzz::oracle {

Outcome<bool> verify(const Bytes& hash, const Bytes& signature, const Bytes& verifying_key) {
  const mpz_class& q = curve().q;
  mpz_class e = mod(int_from_bytes(hash), q);
  if (e == 0) e = 1;
  // A 100-byte signature aborts with range end index 128 out of range for slice of length 100.
  // Bytes past 128 are ignored.
  if (signature.size() < 64) return Outcome<bool>::aborted(slice_abort(64, signature.size()));
  if (signature.size() < 128) return Outcome<bool>::aborted(slice_abort(128, signature.size()));
  const std::span<const std::uint8_t> sig(signature);
  const mpz_class r = int_from_bytes(sig.first(64));
  const mpz_class s = int_from_bytes(sig.subspan(64, 64));

  mpz_class v;
  const mpz_class exponent = q - 2;
  mpz_powm(v.get_mpz_t(), e.get_mpz_t(), exponent.get_mpz_t(), q.get_mpz_t());
  const mpz_class z1 = mod(s * v, q);
  const mpz_class z2 = mod(-r * v, q);

  const std::optional<Point> c1 = multiply(z1, curve().g);
  // z1 = 0 gives no point, so false is returned even for a short key.
  if (!c1) return Outcome<bool>::returned(false);
  // The key is read only once z1 G exists.
  if (verifying_key.size() < 64) return Outcome<bool>::aborted(slice_abort(64, verifying_key.size()));
  if (verifying_key.size() < 128) return Outcome<bool>::aborted(slice_abort(128, verifying_key.size()));
  const std::span<const std::uint8_t> key(verifying_key);
  const Point Q{int_from_bytes(key.first(64)), int_from_bytes(key.subspan(64, 64))};
  const std::optional<Point> c2 = multiply(z2, Q);
  if (!c2) return Outcome<bool>::returned(false);
  const std::optional<Point> c = add(*c1, *c2);
  if (!c) return Outcome<bool>::returned(false);
  // Since mod gives a value below q, an r of q or more never verifies.
  return Outcome<bool>::returned(mod(c->x, q) == r);
}

}  // namespace tolvern::fuzz::oracle
