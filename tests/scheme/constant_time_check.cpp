// Run under valgrind's memcheck: every secret is marked undefined (the bytes
// the kernel hands out, and the keys, nonces and talon secrets that callers
// pass in), so a branch or a memory index that depends on one is reported as
// the use of an uninitialised value, wherever it happens, GMP included. The
// library declares public only what its results publish: whether a nonce is
// in range, whether a scalar gives a point, verifying keys and signatures.
// Results are marked defined again before they are compared.
#include <sys/syscall.h>
#include <unistd.h>
#include <valgrind/memcheck.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cipher/ofb.hpp"
#include "common/panic.hpp"
#include "common/secret.hpp"
#include "curve/ec.hpp"
#include "curve/field.hpp"
#include "curve/modulus.hpp"
#include "curve/table_select.hpp"
#include "encoding/base64.hpp"
#include "encoding/tools.hpp"
#include "scheme/aggregate.hpp"
#include "scheme/app_key.hpp"
#include "scheme/digest.hpp"
#include "scheme/keys.hpp"
#include "scheme/signature.hpp"
#include "scheme/talon.hpp"
#include "support/test_keys.hpp"

// The kernel's bytes are secret from the moment they arrive.
extern "C" ssize_t getrandom(void* buffer, std::size_t size, unsigned int flags) {
  const long got = syscall(SYS_getrandom, buffer, size, flags);
  if (got > 0) VALGRIND_MAKE_MEM_UNDEFINED(buffer, static_cast<std::size_t>(got));
  return got;
}

namespace {

using namespace tolvern;

template <typename Container>
void mark_secret(const Container& value) {
  VALGRIND_MAKE_MEM_UNDEFINED(value.data(), value.size());
}

template <typename Container>
void mark_public(const Container& value) {
  VALGRIND_MAKE_MEM_DEFINED(value.data(), value.size());
}

int failures = 0;

void expect(bool condition, const char* what, const Bytes& key) {
  if (condition) return;
  std::fprintf(stderr, "%s differs for the key %s\n", what, vec2bigint(key).get_str(16).c_str());
  ++failures;
}

Bytes plain(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

// Keys and talon secrets: random ones, the ends of the range, the scalars
// whose recoding makes a complete addition double (the last step of the
// windowed routine, and the meeting of the two comb chains for a width-7
// comb), and keys longer than 64 bytes, which are read unreduced.
std::vector<Bytes> scalars(const EllipticCurve& curve) {
  const BigInt& q = curve.q;
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(7);
  const BigInt low7 = q % (BigInt(1) << 259);
  std::vector<Bytes> keys;
  for (const BigInt& k : {BigInt(rng.get_z_range(q)), BigInt(rng.get_z_range(q)), BigInt(1), BigInt(2),
                          BigInt(q - 1), BigInt(q - 2), BigInt(q - 10), BigInt(q - 2 * low7),
                          BigInt(q - 2 * low7 - (BigInt(1) << 260)), BigInt(q), BigInt(0)}) {
    keys.push_back(bigint2vec(k));
  }
  Bytes long_key = bigint2vec(rng.get_z_range(q));
  long_key.insert(long_key.end(), {0x12, 0x34, 0x56, 0x78, 0x9a});
  keys.push_back(long_key);
  Bytes absent_long_key = bigint2vec(2 * q - (BigInt(1) << 512));  // with a leading 1: 2q, then a tail
  absent_long_key.insert(absent_long_key.begin(), 1);
  absent_long_key.push_back(0x01);
  keys.push_back(absent_long_key);
  keys.push_back({0x01});
  return keys;
}

void check_key(const EllipticCurve& curve, const Bytes& key, const std::string& convert) {
  const Point app_key = app_public_key();
  const std::optional<Point> expected_vk = curve.reference_multiply_vartime(vec2bigint(key), curve.g);

  SecretBytes secret(key.begin(), key.end());
  mark_secret(secret);
  const std::optional<Bytes> vk = _make_verifying_key(secret);
  expect(vk == (expected_vk ? std::optional<Bytes>(point2vec(*expected_vk)) : std::nullopt), "verifying key", key);

  const Bytes hash = _digest(Bytes{1, 2, 3});
  if (vk) {
    mark_secret(secret);
    const Bytes signature = _sign(hash, secret);
    expect(verify(hash, signature, *vk), "signature", key);
  }

  SecretBytes nonce(key.rbegin(), key.rend());
  mark_secret(secret);
  mark_secret(nonce);
  const Bytes r = bigint2vec(12345);
  std::optional<Bytes> share = _agg_sign(hash, secret, r, nonce);
  const BigInt s = modulus(12345 * vec2bigint(key) + vec2bigint(Bytes(key.rbegin(), key.rend())) *
                                                       modulus(vec2bigint(hash), curve.q),
                           curve.q);
  expect(share == (s == 0 ? std::nullopt : std::optional<Bytes>(bigint2vec(s))), "share", key);

  SecretString talon_secret = safe_encode(key);
  mark_secret(talon_secret);
  SecretString payload = extract_digital_convert(convert, "", talon_secret);
  mark_public(payload);
  std::string expected;
  if (const std::optional<Point> shared = curve.reference_multiply_vartime(vec2bigint(key), app_key)) {
    const Bytes x = bigint2vec(shared->x);
    const SecretString text = safe_encode(extract_signing_key(safe_decode(convert), gamma(),
                                                              std::span(x.data(), 32)));
    expected.assign(text.begin(), text.end());
  }
  expect(std::string(payload.begin(), payload.end()) == expected, "payload", key);
}

// A malformed talon secret aborts with the decoder's error, found without a
// branch on the secret: only the message is public.
void check_malformed_secrets(const std::string& convert) {
  Bytes key(64);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(7 * i + 3);
  const SecretString encoded = safe_encode(key);
  const std::string valid(encoded.begin(), encoded.end());  // 86 symbols, the last with no unused bits set
  struct Case { std::string text; const char* error; };
  const Case cases[] = {
      {valid.substr(0, 10) + "*" + valid.substr(11), "InvalidByte(10, 42)"},
      {valid.substr(0, 40) + "=" + valid.substr(41), "InvalidByte(40, 61)"},
      {valid.substr(0, 85), "InvalidLength(85)"},
      {valid + "==", "InvalidPadding"},
      {valid.substr(0, 85) + "B", "InvalidLastSymbol(85, 66)"},
  };
  for (const Case& c : cases) {
    const std::string expected = std::string(kUnwrapErr) + ": " + c.error;
    SecretString secret(c.text.begin(), c.text.end());
    mark_secret(secret);
    std::string message = "no abort";
    try {
      extract_digital_convert(convert, "", secret);
    } catch (const Panic& abort) {
      message = abort.message();
    }
    mark_public(message);
    if (message == expected) continue;
    std::fprintf(stderr, "malformed talon secret %s: %s, expected %s\n", c.text.c_str(), message.c_str(),
                 expected.c_str());
    ++failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Each run names the kernels it is for: where the processor (or valgrind)
  // lacks one, the library quietly runs another, and the run would test that.
  std::string field_asked, scan_asked;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--field") field_asked = argv[i + 1];
    else if (flag == "--scan") scan_asked = argv[i + 1];
  }
  if (argc != 5 || field_asked.empty() || scan_asked.empty()) {
    std::fprintf(stderr, "usage: %s --field portable|mulx --scan portable|avx2|avx512\n", argv[0]);
    return 2;
  }
  const std::string field_ran = field::use_mulx() ? "mulx" : "portable";
  const std::string scan_ran = fast::has_avx512() ? "avx512" : fast::has_avx2() ? "avx2" : "portable";
  std::printf("field product: %s, table scan: %s\n", field_ran.c_str(), scan_ran.c_str());
  if (field_asked != field_ran || scan_asked != scan_ran) {
    std::fprintf(stderr, "asked for field product %s, table scan %s; ran field product %s, table scan %s\n",
                 field_asked.c_str(), scan_asked.c_str(), field_ran.c_str(), scan_ran.c_str());
    return 2;
  }
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  Bytes ciphertext;
  for (int i = 0; i < 70; ++i) ciphertext.push_back(static_cast<std::uint8_t>(31 * i + 5));
  const SecretString convert_text = safe_encode(ciphertext);
  const std::string convert(convert_text.begin(), convert_text.end());

  // Twice over: the built-in key's first use runs the windowed routine, the
  // later ones the table it earns.
  for (int pass = 0; pass < 2; ++pass)
    for (const Bytes& key : scalars(curve)) check_key(curve, key, convert);
  check_malformed_secrets(convert);

  for (int i = 0; i < 2; ++i) {
    SecretBytes key = _make_signing_key();
    SecretBytes pair = _make_keypair();
    SecretString talon = make_talon();
    mark_public(key);
    mark_public(pair);
    mark_public(talon);
    const Bytes pair_key = plain(std::span(pair).first(64));
    expect(_make_verifying_key(pair_key) == plain(std::span(pair).subspan(64)), "key pair", pair_key);
    const std::string text(talon.begin(), talon.end());
    const SecretBytes talon_key = safe_decode(text.substr(0, 86));
    expect(_make_verifying_key(talon_key) == plain(safe_decode(text.substr(87))), "talon", plain(talon_key));
    expect(key.size() == 64, "signing key", plain(key));
  }
  return failures == 0 ? 0 : 1;
}
