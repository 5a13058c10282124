// _agg_public_keys against the affine oracle: the 128-byte chunks summed from
// the first, absent for no input or for a sum with no point, and a short
// chunk aborting with its slice bound when it is reached. Half the inputs are
// raw bytes; the other half are lists of keys built from multiples of G,
// their negatives and doubles, (0, 0), points with y = 0 and raw points,
// followed by a tail of any length.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/support/curve_oracle.hpp"
#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/fuzz_input.hpp"
#include "fuzz/support/gmp_bytes.hpp"
#include "scheme/aggregate.hpp"

namespace tolvern::fuzz {
namespace {

Bytes point_bytes(const Point& P) {
  Bytes out = int_to_bytes(P.x);
  const Bytes y = int_to_bytes(P.y);
  out.insert(out.end(), y.begin(), y.end());
  return out;
}

Bytes built_keys(FuzzInput& in) {
  Bytes out;
  Point last = oracle::curve().g;
  for (unsigned count = in.byte() % 8; count > 0; --count) {
    const std::uint8_t how = in.byte();
    switch (how % 6) {
      case 0:
        last = oracle::multiples_of_g()[(how >> 3) % 16];
        break;
      case 1:
        last.y = mod(-last.y, oracle::curve().p);
        break;
      case 2:
        break;  // the same key again
      case 3:
        last = Point{0, 0};
        break;
      case 4:
        last.y = 0;
        break;
      default: {
        const Bytes raw = in.bytes(128);
        const std::span<const std::uint8_t> all(raw);
        last = Point{int_from_bytes(all.first(std::min<std::size_t>(64, raw.size()))),
                     int_from_bytes(all.subspan(std::min<std::size_t>(64, raw.size())))};
        break;
      }
    }
    const Bytes key = point_bytes(last);
    out.insert(out.end(), key.begin(), key.end());
  }
  const Bytes tail = in.rest();
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

Point read_chunk(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 64) throw Panic(slice_abort(64, chunk.size()), "", 0, 0);
  if (chunk.size() < 128) throw Panic(slice_abort(128, chunk.size()), "", 0, 0);
  return Point{int_from_bytes(chunk.first(64)), int_from_bytes(chunk.subspan(64, 64))};
}

std::optional<Bytes> oracle_sum(const Bytes& keys) {
  const std::span<const std::uint8_t> all(keys);
  if (keys.empty()) return std::nullopt;
  const auto chunk = [&](std::size_t begin) {
    return all.subspan(begin, std::min<std::size_t>(128, keys.size() - begin));
  };
  Point sum = read_chunk(chunk(0));
  for (std::size_t begin = 128; begin < keys.size(); begin += 128) {
    const std::optional<Point> next = oracle::add(sum, read_chunk(chunk(begin)));
    if (!next) return std::nullopt;
    sum = *next;
  }
  return point_bytes(sum);
}

void check(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const Bytes keys = in.byte() & 1 ? built_keys(in) : in.rest();
  require_same([&] { return "_agg_public_keys(" + hex(keys) + ")"; }, capture([&] { return _agg_public_keys(keys); }),
               capture([&] { return oracle_sum(keys); }));
}

}  // namespace
}  // namespace tolvern::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvern::fuzz::check(data, size);
  return 0;
}
