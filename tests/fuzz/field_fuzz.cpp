// Arithmetic modulo p = 2^512 - 569 against GMP, on values anywhere below
// 2^512 (also p and above, where the limbs are not yet canonical): add, sub,
// neg, the portable product and square, the MULX/ADX ones where the kernel
// choice allows them (also the same limbs as the portable ones) and the
// dispatched ones, shifts, the wide reduction, canonical, the zero and
// equality masks, cmov, both inversions and the conversions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "curve/field.hpp"
#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/fuzz_input.hpp"
#include "fuzz/support/gmp_bytes.hpp"

namespace tolvern::fuzz {
namespace {

using field::Fe;
using field::u64;

const mpz_class& prime() {
  static const mpz_class p = pow2(512) - 569;
  return p;
}

mpz_class value_of(const u64* limbs, std::size_t count) {
  mpz_class v;
  mpz_import(v.get_mpz_t(), count, -1, sizeof(u64), 0, 0, limbs);
  return v;
}
mpz_class value_of(const Fe& a) { return value_of(a.v, 8); }

Fe element(const mpz_class& v) {
  Fe a{};
  mpz_export(a.v, nullptr, -1, sizeof(u64), 0, 0, v.get_mpz_t());
  return a;
}

// Values near the edges as well as raw ones: p and above, just below p,
// small, and just below 2^512.
mpz_class read_value(FuzzInput& in) {
  const std::uint8_t how = in.byte();
  const mpz_class raw = int_from_bytes(in.bytes(64));
  const unsigned long low = mpz_get_ui(mpz_class(raw & 0xffff).get_mpz_t());
  switch (how % 5) {
    case 1:
      return prime() + low % 569;
    case 2:
      return prime() - low;
    case 3:
      return low;
    case 4:
      return pow2(512) - 1 - low;
    default:
      return raw;
  }
}

std::string name(const mpz_class& a) { return a.get_str(16); }

// The limbs must hold a value congruent to expected, and below 2^512 as limbs always are.
template <typename What>
void require_congruent(const What& what, const Fe& result, const mpz_class& expected) {
  const mpz_class got = value_of(result);
  if (mod(got - expected, prime()) != 0) mismatch(describe(what), name(got), name(mod(expected, prime())));
}

template <typename What>
void require_limbs(const What& what, const Fe& result, const Fe& expected) {
  if (std::memcmp(result.v, expected.v, sizeof result.v) != 0)
    mismatch(describe(what), name(value_of(result)), name(value_of(expected)));
}

void check(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const mpz_class A = read_value(in);
  const mpz_class B = read_value(in);
  const Fe a = element(A);
  const Fe b = element(B);
  const auto args = [&] { return "(" + name(A) + ", " + name(B) + ")"; };

  require(value_of(a) == A && field::to_bigint_vartime(a) == A && value_of(field::from_bigint_vartime(A)) == A,
          [&] { return "conversions of " + name(A); });
  require_congruent([&] { return "add" + args(); }, field::add(a, b), A + B);
  require_congruent([&] { return "sub" + args(); }, field::sub(a, b), A - B);
  require_congruent([&] { return "neg" + args(); }, field::neg(a), -A);

  // Every kernel of the product and the square against GMP, and all of them
  // to the same limbs: the portable ones, the MULX/ADX ones wherever the
  // kernel choice allows them, and the dispatched ones.
  const Fe product = field::mul_portable(a, b);
  const Fe square = field::sqr_portable(a);
  require_congruent([&] { return "mul_portable" + args(); }, product, A * B);
  require_congruent([&] { return "sqr_portable" + args(); }, square, A * A);
  if (field::kMulxBuilt && cpu::has(cpu::kBmi2Adx)) {
    Fe r;
    tolvern_mulmod512_adx(r.v, a.v, b.v);
    require_congruent([&] { return "tolvern_mulmod512_adx" + args(); }, r, A * B);
    require_limbs([&] { return "tolvern_mulmod512_adx" + args(); }, r, product);
    tolvern_sqrmod512_adx(r.v, a.v);
    require_congruent([&] { return "tolvern_sqrmod512_adx" + args(); }, r, A * A);
    require_limbs([&] { return "tolvern_sqrmod512_adx" + args(); }, r, square);
  }
  require_limbs([&] { return "mul" + args(); }, field::mul(a, b), product);
  require_limbs([&] { return "sqr" + args(); }, field::sqr(a), square);

  const int shift = 1 + in.byte() % 8;
  require_congruent([&] { return "shl" + args() + " by " + std::to_string(shift); }, field::shl(a, shift),
                    A * pow2(shift));

  const Fe canonical = field::canonical(a);
  require(value_of(canonical) == mod(A, prime()), [&] { return "canonical of " + name(A); });
  const u64 zero = mod(A, prime()) == 0 ? ~u64{0} : 0;
  require(field::is_zero_mask(a) == zero, [&] { return "is_zero_mask of " + name(A); });
  const u64 equal = mod(A - B, prime()) == 0 ? ~u64{0} : 0;
  require(field::is_zero_mask(field::sub(a, b)) == equal, [&] { return "is_zero_mask of the difference" + args(); });
  Fe chosen = a;
  field::cmov(chosen, b, equal);
  require_limbs([&] { return "cmov" + args(); }, chosen, equal ? b : a);

  std::uint8_t bytes[64];
  field::to_be_bytes(a, bytes);
  require_same([&] { return "to_be_bytes of " + name(A); }, Bytes(bytes, bytes + 64), int_to_bytes(mod(A, prime())));

  mpz_class inverse = mod(A, prime());
  if (inverse != 0) mpz_invert(inverse.get_mpz_t(), inverse.get_mpz_t(), prime().get_mpz_t());
  field::Fe inverted;
  field::invert(a, inverted);
  require_congruent([&] { return "invert of " + name(A); }, inverted, inverse);
  require(value_of(field::invert_vartime(a)) == inverse, [&] { return "invert_vartime of " + name(A); });

  // Any 1024-bit value folds to one congruent below 2^512.
  const Bytes wide_bytes = in.bytes(128);
  if (wide_bytes.size() == 128) {
    u64 wide[16];
    std::memcpy(wide, wide_bytes.data(), sizeof wide);
    require_congruent("reduce_wide", field::reduce_wide(wide), value_of(wide, 16));
  }
}

}  // namespace
}  // namespace tolvern::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvern::fuzz::check(data, size);
  return 0;
}
