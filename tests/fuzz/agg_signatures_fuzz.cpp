// _agg_signatures against GMP: the sum of the 64-byte chunks (the last one
// possibly shorter) as big-endian integers, mod q, in 64 bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/support/curve_oracle.hpp"
#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/gmp_bytes.hpp"
#include "scheme/aggregate.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvern;
  using namespace tolvern::fuzz;
  const std::span<const std::uint8_t> all(data, size);
  mpz_class total = 0;
  for (std::size_t begin = 0; begin < size; begin += 64) {
    total += int_from_bytes(all.subspan(begin, std::min<std::size_t>(64, size - begin)));
  }
  const Bytes expected = int_to_bytes(mod(total, oracle::curve().q));
  require_same([&] { return "_agg_signatures(" + hex(Bytes(data, data + size)) + ")"; },
               _agg_signatures(Bytes(data, data + size)), expected);
  return 0;
}
