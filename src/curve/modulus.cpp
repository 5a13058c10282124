/*
 * One truncated division, then one correction of the sign.
 */
#include "curve/modulus.hpp"

namespace tolvern {

BigInt modulus(const BigInt& a, const BigInt& n) {
  BigInt r;
  mpz_tdiv_r(r.get_mpz_t(), a.get_mpz_t(), n.get_mpz_t());
  // E.g. a = -7, n = 5: the remainder is -2, plus 5 gives 3.
  if (r < 0) r += n;
  return r;
}

}  // namespace tolvern
