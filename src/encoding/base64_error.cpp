#include "encoding/base64_error.hpp"

#include "common/declassify.hpp"
#include "common/opaque.hpp"
#include "encoding/base64_symbol.hpp"

namespace tolvern {

namespace {

using u64 = std::uint64_t;
using Kind = Base64Error::Kind;

constexpr unsigned char kPad = '=';

// A 32-bit mask widened, and hidden from the optimiser so that the selects
// made with it stay selects rather than branches.
u64 wide(std::uint32_t mask) { return opaque(0 - static_cast<u64>(mask & 1)); }

// All ones when v != 0 (v < 2^31), else zero.
std::uint32_t nonzero_mask(std::uint32_t v) { return 0u - ((v | (0u - v)) >> 31); }

// Keeps the first error offered in the order the rules are checked: each one
// offered later is taken only while none has been found.
class FirstError {
 public:
  void offer(u64 found, Kind kind, u64 offset, u64 byte) {
    const u64 take = found & ~found_;
    kind_ |= take & static_cast<u64>(kind);
    offset_ |= take & offset;
    byte_ |= take & byte;
    found_ |= found;
  }

  Base64Error declassified_result() const {
    return {static_cast<Kind>(declassified(kind_)), static_cast<std::size_t>(declassified(offset_)),
            static_cast<std::uint32_t>(declassified(byte_))};
  }

 private:
  u64 found_ = 0;
  u64 kind_ = 0;
  u64 offset_ = 0;
  u64 byte_ = 0;
};

}  // namespace

Base64Error find_base64_error(std::string_view str) {
  const auto* data = reinterpret_cast<const unsigned char*>(str.data());
  const std::size_t n = str.size();
  const std::size_t r = n % 4;
  const std::size_t final_size = r != 0 ? r : (n == 0 ? 0 : 4);
  const std::size_t complete_end = n - final_size;
  FirstError first;

  // A lone last byte is judged before the groups.
  if (r == 1) {
    const unsigned char byte = data[n - 1];
    const std::uint32_t pad = base64::range_mask(byte, kPad, kPad);
    first.offer(wide(~base64::read_symbol(byte).valid & ~pad), Kind::kInvalidByte, n - 1, byte);
  }

  for (std::size_t i = 0; i < complete_end; ++i) {
    first.offer(wide(~base64::read_symbol(data[i]).valid), Kind::kInvalidByte, i, data[i]);
  }

  // The final group: '=' only at positions 2 and 3, and nothing but '=' after one.
  u64 padded = 0;
  u64 first_pad = 0;
  for (std::size_t pos = 0; pos < final_size; ++pos) {
    const std::size_t offset = complete_end + pos;
    const unsigned char byte = data[offset];
    const u64 pad = wide(base64::range_mask(byte, kPad, kPad));
    const u64 symbol = wide(base64::read_symbol(byte).valid);
    if (pos < 2) first.offer(pad, Kind::kInvalidByte, offset, kPad);
    first.offer(~pad & padded, Kind::kInvalidByte, first_pad, kPad);
    first.offer(~pad & ~padded & ~symbol, Kind::kInvalidByte, offset, byte);
    first_pad |= pad & ~padded & offset;
    padded |= pad;
  }

  if (r == 1) first.offer(~u64{0}, Kind::kInvalidLength, n, 0);
  first.offer(padded, Kind::kInvalidPadding, 0, 0);

  // 2 symbols carry one byte and 4 unused bits, 3 carry two bytes and 2.
  if (final_size == 2 || final_size == 3) {
    const std::uint32_t unused = final_size == 2 ? 0x0f : 0x03;
    const unsigned char byte = data[n - 1];
    first.offer(wide(nonzero_mask(base64::read_symbol(byte).value & unused)), Kind::kInvalidLastSymbol, n - 1, byte);
  }

  return first.declassified_result();
}

std::string describe(const Base64Error& error) {
  const auto pair = [&] { return "(" + std::to_string(error.offset) + ", " + std::to_string(error.byte) + ")"; };
  switch (error.kind) {
    case Kind::kInvalidByte: return "InvalidByte" + pair();
    case Kind::kInvalidLength: return "InvalidLength(" + std::to_string(error.offset) + ")";
    case Kind::kInvalidPadding: return "InvalidPadding";
    case Kind::kInvalidLastSymbol: return "InvalidLastSymbol" + pair();
    case Kind::kNone: break;
  }
  return "no error";
}

}  // namespace tolvern
