// Run under valgrind's memcheck: the secret scalars are marked undefined, so
// any branch or memory index that depends on them is reported as the use of
// an uninitialised value. The library marks as defined only what may be
// public: whether k mod q is 0, the blinded value it inverts, and the result.
#include <valgrind/memcheck.h>

#include <cstdio>
#include <vector>

#include "curve/ec.hpp"
#include "curve/fast_multiply.hpp"

namespace {

using tolvern::BigInt;
using tolvern::EllipticCurve;
using tolvern::Point;

void mark(const BigInt& k, bool secret) {
  const mpz_srcptr z = k.get_mpz_t();
  const std::size_t bytes = mpz_size(z) * sizeof(mp_limb_t);
  if (secret) VALGRIND_MAKE_MEM_UNDEFINED(mpz_limbs_read(z), bytes);
  else VALGRIND_MAKE_MEM_DEFINED(mpz_limbs_read(z), bytes);
}

}  // namespace

int main() {
  const EllipticCurve curve = EllipticCurve::make_curve_a();
  const BigInt& q = curve.q;
  const BigInt top = (BigInt(1) << 512) - 1;
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(7);
  // Random scalars, and those that make a complete addition double: the last
  // step of the windowed routine (q - 10, q - 2) and the meeting of the two comb
  // chains for g (built from q mod 2^259 for the width-7 comb; q mod 2^258 for
  // the width-6 one it had before).
  const BigInt low = q % (BigInt(1) << 258);
  const BigInt low7 = q % (BigInt(1) << 259);
  std::vector<BigInt> scalars = {rng.get_z_bits(512), rng.get_z_bits(512), q - 10, q - 2, 2, top, 1,
                                 q - 2 * low, q - 2 * low - (BigInt(1) << 259), q - 2 * low7,
                                 q - 2 * low7 - (BigInt(1) << 260)};
  // A point other than g: its first use runs the windowed routine, later ones its table.
  const Point other = *curve.reference_multiply(BigInt(12345), curve.g);

  int failures = 0;
  for (const BigInt& k : scalars) {
    if (!tolvern::fast::is_fast_scalar(k)) {
      std::fprintf(stderr, "scalar outside the constant-time range: %s\n", k.get_str(16).c_str());
      ++failures;
      continue;
    }
    for (const Point* P : {&curve.g, &other}) {
      mark(k, true);
      const std::optional<Point> fast = curve.multiply(k, *P);
      mark(k, false);
      if (fast != curve.reference_multiply(k, *P)) {
        std::fprintf(stderr, "result differs from the reference law for k = %s\n", k.get_str(16).c_str());
        ++failures;
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
