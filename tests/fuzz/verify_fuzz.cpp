// verify against the GMP oracle written from the equations, including the
// aborts of short signatures and keys in their order. Half the inputs are
// raw hash, signature and key; the other half are key d, nonce k and hash,
// signed by the oracle and then left alone (the signature must verify) or
// changed in one place (a bit flipped, bytes cut or added).
#include <cstddef>
#include <cstdint>

#include "fuzz/support/curve_oracle.hpp"
#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/fuzz_input.hpp"
#include "fuzz/support/gmp_bytes.hpp"
#include "fuzz/support/verify_oracle.hpp"
#include "scheme/signature.hpp"

namespace tolvern::fuzz {
namespace {

Bytes join(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct Case {
  Bytes hash;
  Bytes signature;
  Bytes verifying_key;
};

// r = (k G).x mod q, s = r d + k e mod q, and the key d G.
Case signed_case(const Bytes& d_bytes, const Bytes& k_bytes, Bytes hash) {
  const oracle::Parameters& c = oracle::curve();
  // d and k taken from [1, q), as a key and a nonce are.
  mpz_class d = mod(int_from_bytes(d_bytes), c.q);
  if (d == 0) d = 1;
  mpz_class k = mod(int_from_bytes(k_bytes), c.q);
  if (k == 0) k = 1;
  mpz_class e = mod(int_from_bytes(hash), c.q);
  if (e == 0) e = 1;
  const mpz_class r = mod(oracle::multiply(k, c.g)->x, c.q);
  const mpz_class s = mod(r * d + k * e, c.q);
  const Point key = *oracle::multiply(d, c.g);
  return Case{std::move(hash), join(int_to_bytes(r), int_to_bytes(s)), join(int_to_bytes(key.x), int_to_bytes(key.y))};
}

// One change to one of the three: a bit flipped, a cut, or bytes appended.
void change(Case& input, FuzzInput& in) {
  const std::uint8_t how = in.byte();
  Bytes* targets[] = {&input.hash, &input.signature, &input.verifying_key};
  Bytes& target = *targets[(how >> 2) % 3];
  const std::size_t where = in.u16();
  switch (how & 3) {
    case 1:
      if (!target.empty()) target[where % target.size()] ^= static_cast<std::uint8_t>(1u << (how >> 5));
      break;
    case 2:
      target.resize(std::min(target.size(), where % 130));
      break;
    case 3: {
      const Bytes extra = in.field(64);
      target.insert(target.end(), extra.begin(), extra.end());
      break;
    }
    default:
      break;
  }
}

void check(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Case input;
  bool must_hold = false;
  if (in.byte() & 1) {
    const Bytes d = in.field(80);
    const Bytes k = in.field(80);
    input = signed_case(d, k, in.field(100));
    must_hold = in.byte() == 0;
    if (!must_hold) change(input, in);
  } else {
    input.hash = in.field(200);
    input.signature = in.field(200);
    input.verifying_key = in.field(200);
  }
  const Outcome<bool> expected = oracle::verify(input.hash, input.signature, input.verifying_key);
  const Outcome<bool> actual = capture([&] { return verify(input.hash, input.signature, input.verifying_key); });
  const auto what = [&] {
    return "verify(" + hex(input.hash) + ", " + hex(input.signature) + ", " + hex(input.verifying_key) + ")";
  };
  require_same(what, actual, expected);
  if (must_hold)
    require_same([&] { return "oracle's own signature: " + what(); }, expected, Outcome<bool>::returned(true));
}

}  // namespace
}  // namespace tolvern::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvern::fuzz::check(data, size);
  return 0;
}
