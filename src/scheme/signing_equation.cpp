#include "scheme/signing_equation.hpp"

#include "common/secret.hpp"
#include "curve/scalar_mod_q.hpp"

namespace tolvern {

scalar::Scalar signing_equation(const scalar::Scalar& r, const scalar::Scalar& d, const scalar::Scalar& k,
                                const scalar::Scalar& e) {
  const Wiped<scalar::Scalar> rd(scalar::mul_mod_q(r, d));
  const Wiped<scalar::Scalar> ke(scalar::mul_mod_q(k, e));
  return scalar::add_mod_q(rd.value, ke.value);
}

}  // namespace tolvern
