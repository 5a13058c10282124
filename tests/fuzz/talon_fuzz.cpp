// extract_digital_convert against an oracle of its steps: the talon secret
// decoded first and the convert second (a malformed text aborts with the
// exact decoder's message, the convert's also when no key is agreed), the
// shared point by the reference affine multiplication, the cipher key from
// the upper half of its x, the payload by textbook Kuznyechik in OFB mode
// from the built-in register, written back by nettle. Each text is either
// raw or the base64url of raw bytes; the talon's public half is ignored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "curve/ec.hpp"
#include "encoding/base64_exact.hpp"
#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/fuzz_input.hpp"
#include "fuzz/support/gmp_bytes.hpp"
#include "fuzz/support/nettle_base64url.hpp"
#include "scheme/app_key.hpp"
#include "cipher/kuznyechik_reference.hpp"
#include "scheme/talon.hpp"

namespace tolvern::fuzz {
namespace {

// OFB with the key expanded once: each keystream block enciphers the
// register's first block, and the register moves on by that block.
Bytes textbook_ofb(const Bytes& data, Bytes reg, const CipherKey& key) {
  namespace ref = testing::reference;
  const kuznyechik::RoundKeys keys = ref::expand_key(key);
  Bytes out = data;
  for (std::size_t offset = 0; offset < out.size(); offset += 16) {
    Block block;
    std::copy_n(reg.begin(), 16, block.begin());
    for (std::size_t round = 0; round < 9; ++round)
      block = ref::linear(ref::substitute(ref::xor_blocks(block, keys[round])));
    block = ref::xor_blocks(block, keys[9]);
    for (std::size_t i = 0; i < 16 && offset + i < out.size(); ++i) out[offset + i] ^= block[i];
    reg.erase(reg.begin(), reg.begin() + 16);
    reg.insert(reg.end(), block.begin(), block.end());
  }
  return out;
}

std::string oracle_extract(const std::string& convert, const std::string& secret) {
  const Bytes t = exact_decode_vartime(secret);
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const std::optional<Point> shared = curve.reference_multiply_vartime(int_from_bytes(t), app_public_key());
  const Bytes ciphertext = exact_decode_vartime(convert);
  if (!shared) return {};
  CipherKey key;
  const Bytes x = int_to_bytes(shared->x);
  std::copy_n(x.begin(), key.size(), key.begin());
  return nettle_encode(textbook_ofb(ciphertext, gamma(), key));
}

std::string text(FuzzInput& in, bool encode, std::size_t limit) {
  const Bytes raw = in.field(limit);
  return encode ? nettle_encode(raw) : std::string(raw.begin(), raw.end());
}

void check(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t how = in.byte();
  const std::string secret = text(in, how & 1, 200);
  const std::string convert = text(in, how & 2, 600);
  const std::string talon_public = in.text_rest();
  const Outcome<std::string> actual = capture([&] {
    const SecretString payload = extract_digital_convert(convert, talon_public, secret);
    return std::string(payload.begin(), payload.end());
  });
  require_same(
      [&] {
        return "extract_digital_convert(" + show(convert) + ", " + show(talon_public) + ", " + show(secret) + ")";
      },
      actual, capture([&] { return oracle_extract(convert, secret); }));
}

}  // namespace
}  // namespace tolvern::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvern::fuzz::check(data, size);
  return 0;
}
