#include "curve/field.hpp"

#include "curve/inverse_mod.hpp"
#include "curve/limbs.hpp"

namespace tolvern::field {

Fe from_bigint(const BigInt& x) {
  Fe r{};
  limbs::from_bigint(x, r.v, 8);
  return r;
}

BigInt to_bigint(const Fe& a) { return limbs::to_bigint(a.v, 8); }

void to_be_bytes(const Fe& a, std::uint8_t out[64]) {
  const Fe r = canonical(a);
  limbs::to_be_bytes(r.v, 8, out);
}

Fe invert_vartime(const Fe& a) {
  static const BigInt p = (BigInt(1) << 512) - static_cast<unsigned long>(kFold);
  return from_bigint(inverse_mod(to_bigint(canonical(a)), p));
}

}  // namespace tolvern::field
