#include "curve/field.hpp"

#include <gmp.h>

static_assert(sizeof(mp_limb_t) == sizeof(std::uint64_t), "GMP limbs must be 64 bits");

namespace tolvern::field {

Fe from_bigint(const BigInt& x) {
  Fe r{};
  const mpz_srcptr z = x.get_mpz_t();
  const std::size_t n = mpz_size(z);
  for (std::size_t i = 0; i < n && i < 8; ++i) r.v[i] = mpz_getlimbn(z, static_cast<mp_size_t>(i));
  return r;
}

BigInt to_bigint(const Fe& a) {
  BigInt r;
  mpz_import(r.get_mpz_t(), 8, -1, sizeof(u64), 0, 0, a.v);
  return r;
}

Fe invert_vartime(const Fe& a) {
  static const BigInt p = (BigInt(1) << 512) - static_cast<unsigned long>(kFold);
  BigInt v = to_bigint(canonical(a));
  if (v == 0) return zero();
  mpz_invert(v.get_mpz_t(), v.get_mpz_t(), p.get_mpz_t());
  return from_bigint(v);
}

}  // namespace tolvern::field
