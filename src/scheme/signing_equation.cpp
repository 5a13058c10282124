/*
 * Computes s = r d + k e mod q as two modular products added mod q, each product held in a Wiped
 * temporary.
 */
#include "scheme/signing_equation.hpp"

#include "common/secret.hpp"
#include "curve/scalar_mod_q.hpp"

namespace tolvern {

void signing_equation(const scalar::Scalar& r, const scalar::Scalar& d, const scalar::Scalar& k,
                      const scalar::Scalar& e, scalar::Scalar& s) {
  Wiped<scalar::Scalar> rd, ke;
  scalar::mul_mod_q(r, d, rd.value);
  scalar::mul_mod_q(k, e, ke.value);
  scalar::add_mod_q(rd.value, ke.value, s);
}

}  // namespace tolvern
