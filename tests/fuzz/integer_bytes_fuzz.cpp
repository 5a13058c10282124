// Integer and point bytes against GMP: vec2bigint reads any length as one
// big-endian number, bigint2vec writes 64 bytes (of a larger value, its low
// 512 bits), vec2point cuts x and y at fixed offsets and aborts on a short
// input with the slice bound it missed, and point2vec writes them back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "encoding/tools.hpp"
#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/gmp_bytes.hpp"

namespace tolvern::fuzz {
namespace {

Bytes span_bytes(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

void check(const Bytes& data) {
  const std::span<const std::uint8_t> all(data);
  const BigInt whole = vec2bigint(all);
  require(whole == int_from_bytes(all), [&] { return "vec2bigint of " + hex(data); });

  // A value below 2^512, and the low 64 bytes of a longer one.
  const auto head = all.first(std::min<std::size_t>(64, data.size()));
  require_same([&] { return "bigint2vec of " + hex(span_bytes(head)); }, bigint2vec(int_from_bytes(head)),
               int_to_bytes(int_from_bytes(head)));
  Bytes low(64, 0);
  const std::size_t tail = std::min<std::size_t>(64, data.size());
  std::copy(data.end() - static_cast<std::ptrdiff_t>(tail), data.end(), low.end() - static_cast<std::ptrdiff_t>(tail));
  require_same("bigint2vec keeps the low 512 bits", bigint2vec(whole), low);

  const Outcome<Bytes> point = capture([&] {
    const Point P = vec2point(data);
    require(P.x == int_from_bytes(all.first(64)) && P.y == int_from_bytes(all.subspan(64, 64)),
            [&] { return "vec2point coordinates of " + hex(data); });
    return point2vec(P);
  });
  if (data.size() < 64) {
    require_same("vec2point of a short input", point, Outcome<Bytes>::aborted(slice_abort(64, data.size())));
  } else if (data.size() < 128) {
    require_same("vec2point of a short input", point, Outcome<Bytes>::aborted(slice_abort(128, data.size())));
  } else {
    require_same("point2vec of vec2point", point, Outcome<Bytes>::returned(span_bytes(all.first(128))));
  }
}

}  // namespace
}  // namespace tolvern::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvern::fuzz::check(tolvern::Bytes(data, data + size));
  return 0;
}
