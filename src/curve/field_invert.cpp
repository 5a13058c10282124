// Constant-time inversion modulo p by Bernstein and Yang's divsteps ("Fast
// constant-time gcd computation and modular inversion", 2019). The steps are
// in divsteps.cpp, the arithmetic on the full values in signed62.cpp.
//
// Their Theorem 11.2: for f odd and f^2 + 4 g^2 <= 5 * 2^(2b), b >= 46,
// floor((49 b + 57) / 17) divsteps from delta = 1 bring g to 0 and leave
// f = +-gcd(f, g). Here f = p, odd, and 0 <= g < p < 2^512, so
// f^2 + 4 g^2 < 5 * 2^1024: b = 512, and 1479 divsteps suffice; 24 batches of
// 62 run 1488. Once g is 0 a divstep only doubles f's row of the matrix, which
// the division by 2^62 takes back, so the extra steps change nothing.
//
// The matrix of a batch, 2^62 (f', g') = t (f, g), divides the full values
// exactly. Applied to (d, e), kept with f = d a and g = e a modulo p, it
// divides by 2^62 modulo p instead. At the end f = +-1 and a^-1 = +-d; for
// a = 0, f stays p and d stays 0.
#include <cstdint>

#include "common/secret.hpp"
#include "curve/divsteps.hpp"
#include "curve/field.hpp"
#include "curve/signed62.hpp"

namespace tolvern::field {
namespace {

constexpr int kBatches = 24;
static_assert(kBatches * kBatchSteps >= 1479);

// p, where f starts.
constexpr Fe kP = [] {
  Fe p{};
  for (int i = 0; i < 8; ++i) p.v[i] = curve_a::kP[i];
  return p;
}();

// The low 64 bits, from limbs whose lower ones are in [0, 2^62).
u64 low_word(const Signed62& a) { return static_cast<u64>(a.v[0]) | static_cast<u64>(a.v[1]) << 62; }

// The whole state reveals a; it is wiped before the inverse is returned.
struct State {
  Signed62 f, g, d, e;
  Transition t;
};

}  // namespace

void invert(const Fe& a, Fe& out) {
  State s{to_signed62(kP), to_signed62(canonical(a)), {}, {}, {}};
  s.e.v[0] = 1;
  std::int64_t delta = 1;
  for (int batch = 0; batch < kBatches; ++batch) {
    delta = divsteps_62(delta, low_word(s.f), low_word(s.g), s.t);
    transform_exact(s.f, s.g, s.t);  // first: the next batch waits on its low limbs
    transform_mod_p(s.d, s.e, s.t);
  }
  out = normalise_mod_p(s.d, s.f.v[kSigned62Limbs - 1]);
  secure_wipe(&s, sizeof s);
}

}  // namespace tolvern::field
