#pragma once
// Signature verification written from its equations with GMP, step by step
// in the library's order, so that the same short inputs abort at the same
// step: e = hash mod q (1 for 0), v = e^(q-2) mod q, z1 = s v, z2 = -r v,
// C = z1 G + z2 Q by the affine oracle, valid when C.x mod q = r.
#include "common/bytes.hpp"
#include "fuzz/support/fuzz_check.hpp"

namespace tolvern::fuzz::oracle {

Outcome<bool> verify(const Bytes& hash, const Bytes& signature, const Bytes& verifying_key);

}  // namespace tolvern::fuzz::oracle
