/*
 * Maps a hash to a nonzero scalar mod q for signing and verifying.
 */
#include "scheme/hash_scalar.hpp"

#include "curve/modulus.hpp"
#include "encoding/tools.hpp"

namespace tolvern {

BigInt hash_scalar_vartime(const Bytes& hash, const BigInt& q) {
  BigInt e = modulus(vec2bigint(hash), q);
  if (e == 0) e = 1;
  return e;
}

}  // namespace tolvern
