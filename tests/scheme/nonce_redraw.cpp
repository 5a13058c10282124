// Which kernel draw becomes the nonce. This program stands in for the
// kernel's getrandom and serves scripted bytes, so that a test knows every
// draw that signing receives; the signature is then recomputed with GMP from
// the one draw that should have been kept. Built without the sanitizers,
// which intercept getrandom themselves.
#include <gtest/gtest.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "curve/ec.hpp"
#include "curve/modulus.hpp"
#include "encoding/tools.hpp"
#include "scheme/signature.hpp"

namespace {

// The scripted draws back to back; getrandom hands them out in order. Past
// their end it reports an overrun and serves the kernel's own bytes.
struct Script {
  bool active = false;
  std::vector<std::uint8_t> bytes;
  std::size_t served = 0;
  bool overrun = false;
};
Script g_script;

}  // namespace

extern "C" ssize_t getrandom(void* buffer, std::size_t size, unsigned int flags) {
  if (!g_script.active) return syscall(SYS_getrandom, buffer, size, flags);
  if (g_script.served + size > g_script.bytes.size()) {
    g_script.overrun = true;
    return syscall(SYS_getrandom, buffer, size, flags);
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < size; ++i) out[i] = g_script.bytes[g_script.served++];
  return static_cast<ssize_t>(size);
}

namespace tolvern {
namespace {

// 64 big-endian bytes of k < 2^512.
Bytes draw_of(const BigInt& k) { return bigint2vec(k); }

// A draw in range that the test can recognise in r.
Bytes kept_draw() {
  Bytes draw(64);
  for (std::size_t i = 0; i < draw.size(); ++i) draw[i] = static_cast<std::uint8_t>(0x3c + 11 * i);
  return draw;
}

// r || s by the signing equation, with GMP and the affine reference group law.
Bytes expected_signature(const EllipticCurve& curve, const Bytes& hash, const Bytes& key, const BigInt& k) {
  const BigInt r = modulus(curve.reference_multiply_vartime(k, curve.g)->x, curve.q);
  BigInt e = modulus(vec2bigint(hash), curve.q);
  if (e == 0) e = 1;
  const BigInt s = modulus(r * vec2bigint(key) + k * e, curve.q);
  Bytes out = bigint2vec(r);
  const Bytes s_bytes = bigint2vec(s);
  out.insert(out.end(), s_bytes.begin(), s_bytes.end());
  return out;
}

// A draw of 0 or of q or more is no nonce: signing draws again, and signs
// with the first draw in [1, q).
TEST(NonceRedraw, SigningKeepsTheFirstDrawInRange) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const Bytes hash = {0x48, 0x61, 0x73, 0x68};
  Bytes key;
  for (int i = 0; i < 64; ++i) key.push_back(static_cast<std::uint8_t>(0x91 ^ (5 * i)));
  const Bytes all_ones(64, 0xff), zero(64, 0x00), q = draw_of(curve.q), below_q = draw_of(curve.q - 1);
  struct Case {
    std::string name;
    std::vector<Bytes> draws;  // the last one is kept
  };
  const Case cases[] = {
      {"all ones, then in range", {all_ones, kept_draw()}},
      {"zero, then in range", {zero, kept_draw()}},
      {"q, then in range", {q, kept_draw()}},
      {"all ones, zero, q, then in range", {all_ones, zero, q, kept_draw()}},
      {"q - 1 at once", {below_q}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_script = Script{};
    g_script.active = true;
    for (const Bytes& draw : c.draws) g_script.bytes.insert(g_script.bytes.end(), draw.begin(), draw.end());
    const Bytes signature = _sign(hash, key);
    g_script.active = false;
    EXPECT_FALSE(g_script.overrun) << "signing drew past the kept draw";
    EXPECT_EQ(g_script.served, g_script.bytes.size()) << "signing stopped before the kept draw";
    EXPECT_EQ(signature, expected_signature(curve, hash, key, vec2bigint(c.draws.back())));
  }
}

}  // namespace
}  // namespace tolvern
