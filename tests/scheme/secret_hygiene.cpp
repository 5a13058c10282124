// What the scheme's operations leave behind in memory once they return. The
// program stands in for the kernel's getrandom, so that it knows every random
// byte a call receives, and for free and realloc, so that it sees every heap
// block as it goes back. Each call runs on a zeroed stack of its own; then the
// dead part of that stack and every block freed during the call are searched
// for each secret the call handled, in each form the arithmetic keeps it in.
// Built without the sanitizers, which interpose free themselves.
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cipher/kuznyechik.hpp"
#include "cipher/kuznyechik_kernels.hpp"
#include "cipher/ofb.hpp"
#include "common/panic.hpp"
#include "common/secret.hpp"
#include "common/stack_wipe.hpp"
#include "curve/ec.hpp"
#include "curve/scalar.hpp"
#include "curve/scalar_bytes.hpp"
#include "encoding/base64.hpp"
#include "encoding/tools.hpp"
#include "scheme/aggregate.hpp"
#include "scheme/app_key.hpp"
#include "scheme/hash_scalar.hpp"
#include "scheme/keys.hpp"
#include "scheme/signature.hpp"
#include "scheme/talon.hpp"

extern "C" void __libc_free(void* block);

namespace {

// The bytes getrandom hands out: a fixed stream, so that the test can tell
// beforehand which secrets a call will derive from them.
struct KernelStream {
  bool active = false;
  std::uint64_t state = 0;
  std::uint8_t next() {
    state += 0x9e3779b97f4a7c15;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return static_cast<std::uint8_t>(z ^ (z >> 31));
  }
};
KernelStream g_kernel;

// Copies of the blocks freed while a call is watched, each after its size.
// Plain data, zero before any allocation can reach free.
struct FreedLog {
  std::uint8_t* base;
  std::size_t capacity;
  std::size_t used;
  bool recording;
  bool overflowed;
};
FreedLog g_freed;

void record_freed(const void* block, std::size_t size) {
  const std::size_t need = sizeof size + ((size + 7) & ~std::size_t{7});
  if (g_freed.used + need > g_freed.capacity) {
    g_freed.overflowed = true;
    return;
  }
  std::memcpy(g_freed.base + g_freed.used, &size, sizeof size);
  std::memcpy(g_freed.base + g_freed.used + sizeof size, block, size);
  g_freed.used += need;
}

}  // namespace

extern "C" ssize_t getrandom(void* buffer, std::size_t size, unsigned int flags) {
  if (!g_kernel.active) return syscall(SYS_getrandom, buffer, size, flags);
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < size; ++i) out[i] = g_kernel.next();
  return static_cast<ssize_t>(size);
}

extern "C" void free(void* block) noexcept {
  if (block != nullptr) {
    const std::size_t size = malloc_usable_size(block);
    if (g_freed.recording) record_freed(block, size);
    // Zeroed on every return, so that the slack of a block reused later
    // carries no bytes of an earlier owner (the test's own needles included)
    // into a watched call's log.
    std::memset(block, 0, size);
  }
  __libc_free(block);
}

// Always a new block, so that the old one goes back through free above.
extern "C" void* realloc(void* block, std::size_t size) noexcept {
  if (block == nullptr) return std::malloc(size);
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void* moved = std::malloc(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, std::min(size, malloc_usable_size(block)));
  std::free(block);
  return moved;
}

namespace tolvern {
namespace {

// ---------------------------------------------------------------- values

std::string text_of(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string text_of(const SecretString& text) { return std::string(text.begin(), text.end()); }
Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

const BigInt& order() { return EllipticCurve::make_curve_a().q; }

// The value's 64-bit limbs, least significant first, each little-endian.
std::string limbs(const BigInt& value, std::size_t count) {
  std::string out(8 * count, '\0');
  std::size_t written = 0;
  mpz_export(out.data(), &written, -1, 1, 0, 0, value.get_mpz_t());
  EXPECT_LE(written, out.size());
  return out;
}

Bytes be64(const BigInt& value) { return bigint2vec(value); }

// Arbitrary but fixed test bytes, a different run for each seed.
Bytes pattern(std::size_t size, std::uint64_t seed) {
  KernelStream stream{true, seed * 0x2545f4914f6cdd1d};
  Bytes out(size);
  for (std::uint8_t& byte : out) byte = stream.next();
  return out;
}

// A 64-byte key below q and even: its odd form is k + q.
Bytes even_below_q(Bytes key) {
  key[0] &= 0x7f;
  key[63] &= 0xfe;
  return key;
}

// A 64-byte key above q: its limbs differ from those of its residue.
Bytes above_q(Bytes key) {
  std::fill(key.begin(), key.begin() + 32, 0xff);
  key[32] = 0xc3;
  return key;
}

// The stream's next count bytes, without using them up.
std::string peek_kernel(std::size_t count) {
  KernelStream copy = g_kernel;
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(copy.next()));
  return bytes;
}

// The nonce the next signature draws: 64 bytes at a time until in [1, q).
std::string peek_nonce() {
  KernelStream copy = g_kernel;
  for (;;) {
    std::string bytes;
    for (std::size_t i = 0; i < 64; ++i) bytes.push_back(static_cast<char>(copy.next()));
    const BigInt k = read_big_endian_vartime(bytes_of(bytes));
    if (k > 0 && k < order()) return bytes;
  }
}

// The signing key that 512 kernel bytes make: each 8-byte word as a uniform
// double times 255, truncated.
Bytes signing_key_from(const std::string& kernel) {
  Bytes key;
  for (std::size_t i = 0; i < 64; ++i) {
    std::uint64_t word;
    std::memcpy(&word, kernel.data() + 8 * i, sizeof word);
    key.push_back(static_cast<std::uint8_t>(static_cast<double>(word >> 11) * 0x1.0p-53 * 255.0));
  }
  return key;
}

bool has_vector_kuznyechik() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
}

// ---------------------------------------------------------------- needles

// Secrets are searched in 16-byte windows, one at every 8 bytes of the
// secret and one at its end; a shorter secret (a text a string object keeps
// inside itself, a short payload) in 8-byte windows, as moving a string out
// of an object clears its first character. A
// window of mostly 0x00 or 0xff bytes (the zero top limbs of a residue, the
// ones of a key above q) is left out: such runs fill memory everywhere.
constexpr std::size_t kWindow = 16;
constexpr std::size_t kShortestWindow = 8;
constexpr int kTellingBytes = 6;

bool telling(const char* window, std::size_t width = kWindow) {
  return std::count_if(window, window + width, [](char c) { return c != '\0' && c != '\xff'; }) >= kTellingBytes;
}

struct Needle {
  std::string secret;
  std::string form;
  std::string bytes;
  std::size_t width;                 // of each window
  std::vector<std::size_t> windows;  // where each searched window starts
};

class Secrets {
 public:
  void bytes(const std::string& name, const std::string& value) { add(name, "as written", value); }

  // A number written big-endian, as written and as the arithmetic keeps it.
  void number(const std::string& name, std::span<const std::uint8_t> written) {
    add(name, "as written", text_of(written));
    add(name, "as 64-bit limbs", limbs(read_big_endian_vartime(written), (written.size() + 7) / 8));
  }

  // A secret scalar: also reduced mod q, in the odd form the multiplication
  // takes (k, or k + q when k is even) and in the Montgomery form of the
  // signing equation (k 2^512 mod q), each on the nine limbs of a Scalar.
  // A form that adds no window to the earlier ones is not searched.
  void scalar(const std::string& name, std::span<const std::uint8_t> written) {
    number(name, written);
    const BigInt value = read_big_endian_vartime(written);
    const BigInt k = value % order();
    add(name, "mod q as 9 limbs", limbs(k, 9));
    add(name, "odd form k + q as 9 limbs", limbs(mpz_odd_p(k.get_mpz_t()) ? k : BigInt(k + order()), 9));
    add(name, "Montgomery form mod q as 9 limbs", limbs(BigInt((k << 512) % order()), 9));
  }

  const std::vector<Needle>& needles() const { return needles_; }

 private:
  void add(const std::string& name, const std::string& form, const std::string& value) {
    const std::size_t width = value.size() >= kWindow ? kWindow : kShortestWindow;
    if (value.size() < width) return;
    Needle needle{name, form, value, width, {}};
    std::vector<std::size_t> starts;
    for (std::size_t start = 0; start + width <= value.size(); start += 8) starts.push_back(start);
    if (value.size() % 8 != 0 && value.size() > width) starts.push_back(value.size() - width);
    for (const std::size_t start : starts) {
      if (!telling(value.data() + start, width)) continue;
      // A window another form of the secret shares (the top limbs of k and
      // k + q) is searched and reported with that form only.
      const bool shared = std::any_of(needles_.begin(), needles_.end(), [&](const Needle& other) {
        return other.secret == name && other.width == width &&
               std::any_of(other.windows.begin(), other.windows.end(), [&](std::size_t at) {
                 return other.bytes.compare(at, width, value, start, width) == 0;
               });
      });
      if (!shared) needle.windows.push_back(start);
    }
    if (!needle.windows.empty()) needles_.push_back(std::move(needle));
  }

  std::vector<Needle> needles_;
};

// ---------------------------------------------------------------- the watch

// A megabyte of stack with a guard page below, and the log of freed blocks.
constexpr std::size_t kStackSize = std::size_t{1} << 20;
constexpr std::size_t kGuardSize = 4096;
constexpr std::size_t kFreedLogSize = std::size_t{256} << 20;
std::uint8_t* g_stack = nullptr;  // its lowest usable byte
ucontext_t g_caller, g_callee;
const std::function<void()>* g_body = nullptr;

void run_body() { (*g_body)(); }

void map_watch_memory() {
  if (g_stack != nullptr) return;
  void* stack = mmap(nullptr, kStackSize + kGuardSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  void* log = mmap(nullptr, kFreedLogSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (stack == MAP_FAILED || log == MAP_FAILED || mprotect(stack, kGuardSize, PROT_NONE) != 0) std::abort();
  g_stack = static_cast<std::uint8_t*>(stack) + kGuardSize;
  g_freed.base = static_cast<std::uint8_t*>(log);
  g_freed.capacity = kFreedLogSize;
}

// The bytes of the watched stack that a call wrote: from the lowest non-zero
// byte to the top, the test's own few frames included.
std::size_t stack_used() {
  std::size_t lowest = 0;
  while (lowest < kStackSize && g_stack[lowest] == 0) ++lowest;
  return kStackSize - lowest;
}

// Runs body on the zeroed stack with every freed block logged; gives the
// depth of stack it used. The test's needles never sit on that stack: body
// gets at them only through references to the heap.
std::size_t run_watched(const std::function<void()>& body) {
  map_watch_memory();
  std::memset(g_stack, 0, kStackSize);
  g_freed.used = 0;
  g_freed.overflowed = false;
  g_body = &body;
  getcontext(&g_callee);
  g_callee.uc_stack.ss_sp = g_stack;
  g_callee.uc_stack.ss_size = kStackSize;
  g_callee.uc_link = &g_caller;
  makecontext(&g_callee, run_body, 0);
  g_freed.recording = true;
  swapcontext(&g_caller, &g_callee);
  g_freed.recording = false;
  return stack_used();
}

struct Finding {
  std::string round;
  std::string secret;
  std::string form;
  std::size_t depth = 0;  // on the stack: the deepest window found, in bytes below the top
  std::size_t block = 0;  // else: the size of the first freed block that held one
  std::size_t windows_found = 0;
  std::size_t windows = 0;

  std::string where() const {
    const std::string count = " (" + std::to_string(windows_found) + " of " + std::to_string(windows) + " windows)";
    if (block != 0) return "in a freed block of " + std::to_string(block) + " bytes" + count;
    return "on the stack " + std::to_string(depth) + " bytes below its top" + count;
  }
  std::string describe() const {
    return (round.empty() ? "" : round + ": ") + secret + ", " + form + ", " + where();
  }
};

// Searches the used stack and the freed blocks for every secret.
std::vector<Finding> search(const Secrets& secrets, std::size_t used, const std::string& round) {
  const std::uint8_t* top = g_stack + kStackSize;
  std::vector<Finding> found;
  for (const Needle& needle : secrets.needles()) {
    Finding on_stack{round, needle.secret, needle.form, 0, 0, 0, needle.windows.size()};
    Finding in_block = on_stack;
    for (const std::size_t start : needle.windows) {
      const char* window = needle.bytes.data() + start;
      const std::uint8_t* low = top - used;
      bool window_on_stack = false;
      for (const void* hit = memmem(low, used, window, needle.width); hit != nullptr;) {
        const auto* at = static_cast<const std::uint8_t*>(hit);
        window_on_stack = true;
        on_stack.depth = std::max(on_stack.depth, static_cast<std::size_t>(top - at));
        hit = memmem(at + 1, static_cast<std::size_t>(top - at - 1), window, needle.width);
      }
      if (window_on_stack) ++on_stack.windows_found;
      for (std::size_t at = 0; at < g_freed.used;) {
        std::size_t size;
        std::memcpy(&size, g_freed.base + at, sizeof size);
        const std::uint8_t* data = g_freed.base + at + sizeof size;
        if (memmem(data, size, window, needle.width) != nullptr) {
          if (in_block.block == 0) in_block.block = size;
          ++in_block.windows_found;
          break;
        }
        at += sizeof size + ((size + 7) & ~std::size_t{7});
      }
    }
    if (on_stack.windows_found != 0) found.push_back(on_stack);
    if (in_block.windows_found != 0) found.push_back(in_block);
  }
  return found;
}

// The library's stack wipes during a watched call, seen as they begin.
struct Wipes {
  std::size_t count = 0;
  std::size_t reached = 0;  // the deepest the call had written below a wiping frame
  std::size_t cleared = 0;  // the fewest bytes a wipe cleared
};
Wipes g_wipes;

// How deep one watched call went.
struct Depth {
  std::string round;
  std::size_t used = 0;  // below the top of the watched stack, after the call
  Wipes wipes;
};

// What one operation left behind over all its watched rounds.
struct Observation {
  std::vector<Finding> findings;
  std::vector<Depth> depths;
  std::vector<std::string> errors;  // the test's own expectations that failed
};

class Watch {
 public:
  // One watched call of body, whose secrets are given.
  void round(const std::string& label, const Secrets& secrets, const std::function<void()>& body) {
    g_wipes = Wipes{};
    const std::size_t used = run_watched(body);
    observation_.depths.push_back(Depth{label, used, g_wipes});
    if (g_freed.overflowed) observation_.errors.push_back(label + ": the log of freed blocks overflowed");
    for (Finding& finding : search(secrets, used, label)) observation_.findings.push_back(std::move(finding));
  }
  // The test's own prediction of a result: when it fails, the needles are wrong.
  void expect(bool holds, const std::string& what) {
    if (!holds) observation_.errors.push_back("the test's prediction failed: " + what);
  }
  Observation& observation() { return observation_; }

 private:
  Observation observation_;
};

// ---------------------------------------------------------------- the operations
//
// Each works out the secrets of its next call and watches every call it
// makes, from the operation's first call in the process on: that one binds
// whatever imports are still unbound and builds the tables it needs (the
// process's first multiplication of g builds g's comb table).

bool first_use_of_g() {
  static bool used = false;
  return !std::exchange(used, true);
}

std::string first_call(bool uses_g) {
  std::string label = "its first call in the process";
  if (uses_g && first_use_of_g()) label += ", the first use of g (its comb table built)";
  return label;
}

// The next signing key drawn, and the secrets its draw handles.
struct DrawnKey {
  Bytes key;
  Secrets secrets;
};

DrawnKey next_drawn_key() {
  const std::string kernel = peek_kernel(512);
  DrawnKey drawn{signing_key_from(kernel), {}};
  drawn.secrets.bytes("kernel bytes", kernel);
  drawn.secrets.scalar("signing key", drawn.key);
  return drawn;
}

void watch_make_signing_key(Watch& watch) {
  for (const std::string& label : {first_call(false), std::string()}) {
    const auto [key, secrets] = next_drawn_key();
    SecretBytes drawn;
    watch.round(label, secrets, [&] { drawn = _make_signing_key(); });
    watch.expect(Bytes(drawn.begin(), drawn.end()) == key, "the signing key drawn");
  }
}

void watch_make_verifying_key(Watch& watch) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  // A key of 64 bytes, and a longer one, read bit by bit beyond its head.
  const Bytes keys[] = {even_below_q(pattern(64, 1)), pattern(80, 2)};
  const auto round = [&](const Bytes& key, const std::string& label) {
    const std::string name = "signing key of " + std::to_string(key.size()) + " bytes";
    Secrets secrets;
    secrets.scalar("signing key", key);
    std::optional<Bytes> verifying_key;
    watch.round(name + label, secrets, [&] { verifying_key = _make_verifying_key(key); });
    watch.expect(verifying_key == point2vec(*curve.reference_multiply_vartime(read_big_endian_vartime(key), curve.g)),
                 "the verifying key of the " + name);
  };
  round(keys[0], ", " + first_call(true));
  for (const Bytes& key : keys) round(key, "");
}

void watch_make_keypair(Watch& watch) {
  for (const std::string& label : {first_call(true), std::string()}) {
    const auto [key, secrets] = next_drawn_key();
    SecretBytes pair;
    watch.round(label, secrets, [&] { pair = _make_keypair(); });
    watch.expect(pair.size() == 192 && std::equal(key.begin(), key.end(), pair.begin()), "the signing key drawn");
  }
}

void watch_sign(Watch& watch) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const BigInt& q = curve.q;
  const Bytes key = even_below_q(pattern(64, 3));
  const Bytes hash = pattern(64, 4);
  const BigInt d = read_big_endian_vartime(key) % q;
  const BigInt e = hash_scalar_vartime(hash, q);
  for (const std::string& label : {first_call(true), std::string()}) {
    const std::string nonce = peek_nonce();
    const BigInt k = read_big_endian_vartime(bytes_of(nonce));
    const Point nonce_point = *curve.reference_multiply_vartime(k, curve.g);
    const BigInt r = nonce_point.x % q;
    Secrets secrets;
    secrets.scalar("signing key", key);
    secrets.scalar("nonce k", bytes_of(nonce));
    secrets.number("y of the nonce point", be64(nonce_point.y));
    secrets.scalar("r d mod q", be64(r * d % q));
    secrets.scalar("k e mod q", be64(k * e % q));
    Bytes signature;
    watch.round(label, secrets, [&] { signature = _sign(hash, key); });
    Bytes expected = be64(r);
    const Bytes s = be64(BigInt((r * d + k * e) % q));
    expected.insert(expected.end(), s.begin(), s.end());
    watch.expect(signature == expected, "the signature made with the nonce drawn");
  }
}

void watch_agg_sign(Watch& watch) {
  const BigInt& q = order();
  const Bytes secret_key = above_q(pattern(64, 5));
  const Bytes sign_secret = pattern(80, 6);
  const Bytes agg_sign_public = pattern(64, 7);
  const Bytes hash = pattern(64, 8);
  const BigInt d = read_big_endian_vartime(secret_key) % q;
  const BigInt k = read_big_endian_vartime(sign_secret) % q;
  const BigInt r = read_big_endian_vartime(agg_sign_public) % q;
  const BigInt e = hash_scalar_vartime(hash, q);
  Secrets secrets;
  secrets.scalar("secret key", secret_key);
  secrets.scalar("sign secret", sign_secret);
  secrets.scalar("r d mod q", be64(r * d % q));
  secrets.scalar("k e mod q", be64(k * e % q));
  for (const std::string& label : {first_call(false), std::string()}) {
    std::optional<Bytes> share;
    watch.round(label, secrets, [&] { share = _agg_sign(hash, secret_key, agg_sign_public, sign_secret); });
    watch.expect(share == be64(BigInt((r * d + k * e) % q)), "the share");
  }
}

void watch_make_talon(Watch& watch) {
  for (const std::string& label : {first_call(true), std::string()}) {
    auto [key, secrets] = next_drawn_key();
    const std::string key_text = text_of(safe_encode(key));
    secrets.bytes("signing key's base64url text", key_text);
    SecretString talon;
    watch.round(label, secrets, [&] { talon = make_talon(); });
    watch.expect(text_of(talon).substr(0, key_text.size() + 1) == key_text + "\n", "the talon's signing key");
  }
}

// A convert to the talon secret, and the secrets opening it handles besides
// those of the key agreement.
struct Convert {
  std::string text;
  std::string payload_text;
  Secrets secrets;
};

Convert convert_of(const Bytes& payload, std::span<const std::uint8_t, 32> cipher_key, Secrets secrets) {
  const SecretBytes convert = extract_signing_key(payload, gamma(), cipher_key);
  std::string keystream;
  for (std::size_t i = 0; i < payload.size(); ++i) keystream.push_back(static_cast<char>(convert[i] ^ payload[i]));
  Convert out{text_of(safe_encode(convert)), text_of(safe_encode(payload)), std::move(secrets)};
  out.secrets.bytes("keystream", keystream);
  out.secrets.bytes("payload", text_of(payload));
  out.secrets.bytes("payload's base64url text", out.payload_text);
  return out;
}

void watch_extract_digital_convert(Watch& watch) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const Bytes talon_secret = even_below_q(pattern(64, 9));
  const std::string talon_secret_text = text_of(safe_encode(talon_secret));
  const Point shared = *curve.reference_multiply_vartime(read_big_endian_vartime(talon_secret), app_public_key());
  const Bytes x = be64(shared.x);
  const Bytes y = be64(shared.y);
  const std::span<const std::uint8_t, 32> cipher_key(x.data(), 32);
  kuznyechik::RoundKeys round_keys;
  kuznyechik::expand_key_portable(cipher_key, round_keys);
  const std::string portable_round_keys(reinterpret_cast<const char*>(round_keys.data()), sizeof round_keys);

  Secrets agreement;
  agreement.scalar("talon secret", talon_secret);
  agreement.bytes("talon secret's base64url text", talon_secret_text);
  agreement.number("shared point x", x);
  agreement.number("shared point y", y);
  agreement.number("cipher key", cipher_key);
  agreement.bytes("round keys of the portable kernel", portable_round_keys);
  if (has_vector_kuznyechik()) {
    kuznyechik::expand_key_avx512(cipher_key, round_keys);
    agreement.bytes("round keys of the AVX-512 kernel",
                    std::string(reinterpret_cast<const char*>(round_keys.data()), sizeof round_keys));
  }
  secure_wipe(round_keys.data(), sizeof round_keys);
  // Longer than the register, so that keystream feeds it; and 11 bytes, whose
  // 15-character text a string keeps inside the object itself.
  const Convert long_convert = convert_of(pattern(100, 10), cipher_key, agreement);
  const Convert short_convert = convert_of(pattern(11, 11), cipher_key, agreement);

  // The built-in key's own multiplication runs the fixed window on its first
  // use and earns a comb table on its second.
  const std::pair<const char*, const Convert*> rounds[] = {
      {"its first call in the process, the first use of the built-in key (fixed window)", &long_convert},
      {"the second use of the built-in key (its comb table built)", &long_convert},
      {"the third use of the built-in key (its comb table)", &long_convert},
      {"an 11-byte payload, its text inside the string object", &short_convert},
  };
  for (const auto& [label, convert] : rounds) {
    SecretString opened;
    watch.round(label, convert->secrets,
                [&] { opened = extract_digital_convert(convert->text, "", talon_secret_text); });
    watch.expect(text_of(opened) == convert->payload_text, std::string("the payload, ") + label);
  }
  // A malformed convert aborts the call after the key is agreed: the wipe
  // runs while the abort unwinds.
  bool aborted = false;
  watch.round("a malformed convert, after the key is agreed", agreement, [&] {
    try {
      (void)extract_digital_convert("not base64url!", "", talon_secret_text);
    } catch (const Panic&) {
      aborted = true;
    }
  });
  watch.expect(aborted, "an abort on the malformed convert");
  // A talon secret of no bytes agrees no key.
  watch.expect(extract_digital_convert(long_convert.text, "", "").empty(), "no key from an empty talon secret");
}

struct Operation {
  const char* name;
  void (*watch)(Watch&);
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

constexpr Operation kOperations[] = {
    {"make_signing_key", watch_make_signing_key},
    {"make_verifying_key", watch_make_verifying_key},
    {"make_keypair", watch_make_keypair},
    {"sign", watch_sign},
    {"agg_sign", watch_agg_sign},
    {"make_talon", watch_make_talon},
    {"extract_digital_convert", watch_extract_digital_convert},
};

// Each operation is watched once per process, its tables and caches fresh:
// the comb table of the built-in key exists only after the second use.
const Observation& observe(const Operation& operation) {
  static std::map<std::string, Observation> observed;
  if (const auto it = observed.find(operation.name); it != observed.end()) return it->second;
  g_kernel = KernelStream{true, 20261212};
  Watch watch;
  operation.watch(watch);
  g_kernel.active = false;
  Observation& observation = observed.emplace(operation.name, std::move(watch.observation())).first->second;
  // Whatever the search finds or misses, a round that wiped nothing left
  // the stack it used as it was.
  for (const Depth& depth : observation.depths) {
    if (depth.wipes.count == 0) {
      observation.errors.push_back(std::string(operation.name) + (depth.round.empty() ? "" : ", " + depth.round) +
                                   ": no stack wipe ran");
    }
  }
  // Printed whether or not a test fails: the depth the stack wipe must reach.
  for (const Depth& depth : observation.depths) {
    std::printf("stack used by %s%s%s: %zu bytes", operation.name, depth.round.empty() ? "" : ", ",
                depth.round.c_str(), depth.used);
    if (depth.wipes.count != 0) {
      std::printf("; %zu below the frame that wipes %zu", depth.wipes.reached, depth.wipes.cleared);
    }
    std::printf("\n");
  }
  for (const Finding& finding : observation.findings) {
    std::printf("residue\t%s\t%s\t%s\t%s\t%s\n", operation.name, finding.round.c_str(), finding.secret.c_str(),
                finding.form.c_str(), finding.where().c_str());
  }
  return observation;
}

// ---------------------------------------------------------------- the tests

class SecretHygiene : public ::testing::Test {
 protected:
  void SetUp() override {
    // A symbol bound lazily during a watched call would run the resolver,
    // which saves every vector register, stale test data included, on the
    // watched stack. CTest sets it; -z now on this program alone does not
    // reach the libraries' own calls.
    const char* bind_now = std::getenv("LD_BIND_NOW");
    ASSERT_TRUE(bind_now != nullptr && *bind_now != '\0') << "run with LD_BIND_NOW=1";
  }
};

class SecretHygieneOf : public SecretHygiene, public ::testing::WithParamInterface<Operation> {};

// The depth is measured with the imports bound at start-up and, as a module
// that Python loads binds them, lazily: the resolver's frames then lie below
// the first call of each import.
class StackDepthOf : public ::testing::TestWithParam<Operation> {};

TEST_P(SecretHygieneOf, NoSecretStaysOnTheStackOrInAFreedBlock) {
  const Observation& observation = observe(GetParam());
  for (const std::string& error : observation.errors) ADD_FAILURE() << error;
  for (const Finding& finding : observation.findings) {
    ADD_FAILURE() << GetParam().name << " left " << finding.describe();
  }
}

// The stack an operation writes, and below it a signal arriving at its
// deepest point, lie within what its wipe clears: measured below the frame
// that wipes as the wipe begins (the wipe's own frame lies deeper still).
TEST_P(StackDepthOf, ReachAndASignalStayWithinTheWipe) {
  const Observation& observation = observe(GetParam());
  for (const std::string& error : observation.errors) ADD_FAILURE() << error;
  std::size_t deepest = 0;
  for (const Depth& depth : observation.depths) {
    if (depth.wipes.count == 0) continue;  // an error above
    const std::string call = std::string(GetParam().name) + (depth.round.empty() ? "" : ", " + depth.round);
    const std::size_t reached = depth.wipes.reached;
    deepest = std::max(deepest, reached);
    EXPECT_LE(reached, kSecretStackDepth) << call << " wrote " << reached << " bytes deep into the stack";
    EXPECT_LE(reached + signal_stack_depth(), depth.wipes.cleared)
        << call << " wrote " << reached << " bytes deep, a signal there takes " << signal_stack_depth()
        << " more, its wipe cleared " << depth.wipes.cleared;
  }
  RecordProperty("deepest_stack_use", std::to_string(deepest));
}

std::string operation_name(const ::testing::TestParamInfo<Operation>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Operations, SecretHygieneOf, ::testing::ValuesIn(kOperations), operation_name);
INSTANTIATE_TEST_SUITE_P(Operations, StackDepthOf, ::testing::ValuesIn(kOperations), operation_name);

// What the kernel and a handler lay below an interrupted stack pointer fits
// the allowance the wipe makes for a signal on this processor.
std::uintptr_t g_interrupted_sp = 0;

[[gnu::noinline]] void handler_frame() {
  volatile std::uint8_t locals[256];
  for (std::size_t i = 0; i < sizeof locals; ++i) locals[i] = static_cast<std::uint8_t>(i | 1);
}

void on_signal(int, siginfo_t*, void* context) {
  g_interrupted_sp = static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
  handler_frame();
}

TEST(SignalAllowance, ASignalFrameAndItsHandlerFitBelowTheInterruptedStack) {
  struct sigaction action {}, previous{};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  g_interrupted_sp = 0;
  const std::size_t used = run_watched([] { syscall(SYS_tgkill, getpid(), gettid(), SIGUSR1); });
  sigaction(SIGUSR1, &previous, nullptr);
  const auto top = reinterpret_cast<std::uintptr_t>(g_stack + kStackSize);
  ASSERT_GT(g_interrupted_sp, top - used) << "the signal did not arrive on the watched stack";
  const std::size_t below = g_interrupted_sp - (top - used);
  std::printf("a signal wrote %zu bytes below the interrupted stack pointer; the allowance is %zu\n", below,
              signal_stack_depth());
  EXPECT_LE(below, signal_stack_depth());
}

// A frame that returns with a secret still in it.
[[gnu::noinline]] void leave_in_dead_frame(const std::string& secret) {
  volatile std::uint8_t frame[256];
  for (std::size_t i = 0; i < secret.size() && i < sizeof frame; ++i) frame[i] = static_cast<std::uint8_t>(secret[i]);
}

// Planted residue proves that the watch sees each form of a secret where it
// stays, and that the wiping containers leave nothing it could see.
TEST_F(SecretHygiene, TheWatchSeesEachFormLeftInADeadFrame) {
  Secrets secrets;
  secrets.scalar("planted key", pattern(80, 13));
  secrets.scalar("planted even key", even_below_q(pattern(64, 14)));
  for (const Needle& needle : secrets.needles()) {
    Watch watch;
    watch.round("", secrets, [&] { leave_in_dead_frame(needle.bytes); });
    const Observation& seen = watch.observation();
    const auto hit = std::find_if(seen.findings.begin(), seen.findings.end(), [&](const Finding& finding) {
      return finding.secret == needle.secret && finding.form == needle.form && finding.block == 0;
    });
    ASSERT_NE(hit, seen.findings.end()) << needle.secret << ", " << needle.form;
    EXPECT_EQ(hit->windows_found, hit->windows);
    EXPECT_GT(hit->depth, 0u);
    EXPECT_LE(hit->depth, seen.depths.front().used);
  }
}

TEST_F(SecretHygiene, TheWatchSeesAFreedSecretAndNoWipedOne) {
  const Bytes key = pattern(64, 15);
  Secrets secrets;
  secrets.bytes("planted secret", text_of(key));
  const std::string& secret = secrets.needles().front().bytes;
  struct Case {
    const char* what;
    std::function<void()> leave;
    bool freed_copy_seen;
  };
  const Case cases[] = {
      {"a vector freed as it stands",
       [&] {
         std::vector<char> copy(secret.begin(), secret.end());
         // Clang drops a heap block that nothing reads; the barrier keeps it.
         __asm__ volatile("" : : "r"(copy.data()) : "memory");
       },
       true},
      {"a block that realloc moved",
       [&] {
         void* block = std::malloc(secret.size());
         std::memcpy(block, secret.data(), secret.size());
         __asm__ volatile("" : : "r"(block) : "memory");
         block = std::realloc(block, 1 << 16);
         secure_wipe(block, 1 << 16);
         std::free(block);
       },
       true},
      {"SecretBytes", [&] { SecretBytes copy(secret.begin(), secret.end()); }, false},
      {"a Wiped copy on the stack",
       [&] {
         Wiped<std::array<char, 64>> copy;
         std::copy_n(secret.begin(), 64, copy.value.begin());
         __asm__ volatile("" : : "r"(copy.value.data()) : "memory");
       },
       false},
  };
  for (const Case& c : cases) {
    Watch watch;
    watch.round(c.what, secrets, c.leave);
    const std::vector<Finding>& findings = watch.observation().findings;
    if (c.freed_copy_seen) {
      ASSERT_EQ(findings.size(), 1u) << c.what;
      EXPECT_NE(findings.front().block, 0u) << c.what;
      EXPECT_EQ(findings.front().windows_found, findings.front().windows) << c.what;
    } else {
      for (const Finding& finding : findings) ADD_FAILURE() << finding.describe();
    }
  }
}

// Every window of the forms the library keeps a scalar in (its residue and
// the odd form of the multiplication, as they lie in memory) is searched.
TEST_F(SecretHygiene, TheFormsTheLibraryKeepsAreSearched) {
  const Bytes keys[] = {pattern(80, 16), even_below_q(pattern(64, 17)), above_q(pattern(64, 18)),
                        pattern(64, 19)};
  for (const Bytes& key : keys) {
    Secrets secrets;
    secrets.scalar("key", key);
    scalar::ReducedScalar read;
    scalar::reduce_be_bytes(key, read);
    const scalar::Scalar& reduced = read.value;
    scalar::Scalar odd;
    scalar::make_odd(reduced, odd);
    const std::pair<const char*, const scalar::Scalar*> forms[] = {{"its residue", &reduced}, {"its odd form", &odd}};
    for (const auto& [name, form] : forms) {
      const auto* bytes = reinterpret_cast<const char*>(form->v);
      for (std::size_t start = 0; start + kWindow <= sizeof form->v; start += 8) {
        const std::string window(bytes + start, kWindow);
        if (!telling(window.data())) continue;
        const bool searched = std::any_of(secrets.needles().begin(), secrets.needles().end(), [&](const Needle& n) {
          return std::any_of(n.windows.begin(), n.windows.end(),
                             [&](std::size_t at) { return n.bytes.compare(at, kWindow, window) == 0; });
        });
        EXPECT_TRUE(searched) << "a key of " << key.size() << " bytes: the window at byte " << start << " of "
                              << name;
      }
    }
  }
}

}  // namespace
}  // namespace tolvern

// The library's stack wipe, linked with --wrap: before it clears, the depth
// the call reached below the frame that wipes (this wrapper's caller) is
// taken, the wrapper's own small frame included.
extern "C" void __real__ZN7tolvern10wipe_stackEm(std::size_t bytes) noexcept;

extern "C" void __wrap__ZN7tolvern10wipe_stackEm(std::size_t bytes) noexcept {
  using namespace tolvern;
  const auto* caller = static_cast<const std::uint8_t*>(__builtin_frame_address(0)) + 2 * sizeof(void*);
  if (g_freed.recording && caller > g_stack && caller <= g_stack + kStackSize) {
    const std::uint8_t* deepest = g_stack + (kStackSize - stack_used());
    g_wipes.reached = std::max(g_wipes.reached, static_cast<std::size_t>(caller - deepest));
    g_wipes.cleared = g_wipes.count == 0 ? bytes : std::min(g_wipes.cleared, bytes);
    ++g_wipes.count;
  }
  __real__ZN7tolvern10wipe_stackEm(bytes);
}
