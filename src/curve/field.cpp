/*
 * Holds the out-of-line field operations: BigInt conversions over eight limbs, canonical
 * big-endian output and a variable-time inverse done through BigInt modular inversion.
 */
#include "curve/field.hpp"

#include "curve/inverse_mod.hpp"
#include "curve/limbs.hpp"

namespace tolvern::field {

Fe from_bigint_vartime(const BigInt& x) {
  Fe r{};
  limbs::from_bigint_vartime(x, r.v, 8);
  return r;
}

BigInt to_bigint_vartime(const Fe& a) { return limbs::to_bigint_vartime(a.v, 8); }

void to_be_bytes(const Fe& a, std::uint8_t out[64]) {
  const Fe r = canonical(a);
  limbs::to_be_bytes(r.v, 8, out);
}

Fe invert_vartime(const Fe& a) {
  // p is rebuilt from kFold once and kept for later calls.
  static const BigInt p = (BigInt(1) << 512) - static_cast<unsigned long>(kFold);
  return from_bigint_vartime(inverse_mod_vartime(to_bigint_vartime(canonical(a)), p));
}

}  // namespace tolvern::field
