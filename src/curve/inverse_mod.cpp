/*
 * Reduces v into [0, n) before GMP inverts it, and returns a zero remainder as it is.
 */
#include "curve/inverse_mod.hpp"

#include "curve/modulus.hpp"

namespace tolvern {

BigInt inverse_mod_vartime(const BigInt& v, const BigInt& n) {
  BigInt r = modulus(v, n);
  if (r == 0) return r;
  mpz_invert(r.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t());
  return r;
}

}  // namespace tolvern
