// What the scheme leaves behind in memory. This program stands in for the
// kernel's getrandom, so that it knows every random byte a call receives, and
// for free, so that it sees every heap block as it goes back: no block may
// still hold a secret, and the stack below a finished call may not hold the
// kernel's bytes. Built without the sanitizers, which interpose free themselves.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/ofb.hpp"
#include "common/secret.hpp"
#include "curve/ec.hpp"
#include "encoding/base64.hpp"
#include "encoding/tools.hpp"
#include "scheme/aggregate.hpp"
#include "scheme/app_key.hpp"
#include "scheme/keys.hpp"
#include "scheme/random.hpp"
#include "scheme/signature.hpp"
#include "scheme/talon.hpp"
#include "support/test_keys.hpp"

extern "C" void __libc_free(void* block);

namespace {

// The bytes getrandom hands out while a test watches: a fixed stream, so that
// the test can tell beforehand which secrets a call will derive from them.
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

// Secrets that no freed block may contain, as 16-byte windows; a shorter
// secret is looked for whole.
constexpr std::size_t kWindow = 16;
std::vector<std::string>* g_needles = nullptr;

bool holds_secret(const std::uint8_t* block, std::size_t size) {
  for (const std::string& needle : *g_needles) {
    const std::size_t window = std::min(kWindow, needle.size());
    for (std::size_t start = 0; start + window <= needle.size(); ++start) {
      if (memmem(block, size, needle.data() + start, window) != nullptr) return true;
    }
  }
  return false;
}

bool g_leaked = false;

}  // namespace

extern "C" ssize_t getrandom(void* buffer, std::size_t size, unsigned int flags) {
  if (!g_kernel.active) return syscall(SYS_getrandom, buffer, size, flags);
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < size; ++i) out[i] = g_kernel.next();
  return static_cast<ssize_t>(size);
}

extern "C" void free(void* block) {
  if (block != nullptr && g_needles != nullptr && !g_leaked) {
    if (holds_secret(static_cast<const std::uint8_t*>(block), malloc_usable_size(block))) g_leaked = true;
  }
  __libc_free(block);
}

namespace tolvern {
namespace {

std::string text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string text(std::string_view chars) { return std::string(chars); }

// The stream's next count bytes, without using them up.
std::string peek_kernel(std::size_t count) {
  KernelStream copy = g_kernel;
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(copy.next()));
  return bytes;
}

// The signing key that 512 kernel bytes make: each 8-byte word as a uniform
// double times 255, truncated.
std::string signing_key_from(const std::string& kernel) {
  std::string key;
  for (std::size_t i = 0; i < 64; ++i) {
    std::uint64_t word;
    std::memcpy(&word, kernel.data() + 8 * i, sizeof word);
    key.push_back(static_cast<char>(static_cast<std::uint8_t>(static_cast<double>(word >> 11) * 0x1.0p-53 * 255.0)));
  }
  return key;
}

class SecretHygiene : public ::testing::Test {
 protected:
  void SetUp() override {
    g_kernel = KernelStream{true, 20261212};
    g_leaked = false;
  }
  void TearDown() override { g_kernel.active = false; }

  // Runs body while every freed block is searched for the needles.
  void expect_no_secret_freed(std::vector<std::string> needles, const std::function<void()>& body) {
    g_needles = &needles;
    body();
    g_needles = nullptr;
    EXPECT_FALSE(g_leaked) << "a freed heap block still held a secret";
  }
};

// A planted leak proves that the watch sees what it should.
TEST_F(SecretHygiene, TheWatchSeesAFreedSecret) {
  const std::string secret = "0123456789abcdef-secret";
  std::vector<std::string> needles = {secret};
  g_needles = &needles;
  {
    std::vector<char> copy(secret.begin(), secret.end());
    // Clang drops a heap block that nothing reads; the barrier keeps it.
    __asm__ volatile("" : : "r"(copy.data()) : "memory");
  }
  g_needles = nullptr;
  EXPECT_TRUE(g_leaked);
  g_leaked = false;
  g_needles = &needles;
  { SecretBytes copy(secret.begin(), secret.end()); }
  g_needles = nullptr;
  EXPECT_FALSE(g_leaked);
}

TEST_F(SecretHygiene, KeyPairsAndTalonsLeaveNoSecretBehind) {
  for (int round = 0; round < 2; ++round) {
    const std::string kernel = peek_kernel(512);
    const std::string key = signing_key_from(kernel);
    const std::string encoded = text(safe_encode(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), 64)));
    SecretBytes pair;
    SecretString talon;
    expect_no_secret_freed({kernel, key, encoded}, [&] {
      if (round == 0) pair = _make_keypair();
      else talon = make_talon();
    });
    if (round == 0) EXPECT_EQ(text(std::span(pair).first(64)), key);
    else EXPECT_EQ(text(talon).substr(0, 86), encoded);
  }
}

TEST_F(SecretHygiene, SigningLeavesNeitherKeyNorNonceBehind) {
  std::string key;
  for (int i = 0; i < 64; ++i) key.push_back(static_cast<char>(0x21 + 3 * i));
  const std::string nonce = peek_kernel(64);
  const Bytes key_bytes(key.begin(), key.end());
  expect_no_secret_freed({key, nonce}, [&] {
    (void)_make_verifying_key(key_bytes);
    (void)_sign(Bytes{1, 2, 3}, key_bytes);
    (void)_agg_sign(Bytes{1, 2, 3}, key_bytes, Bytes{7}, key_bytes);
  });
}

TEST_F(SecretHygiene, OpeningAConvertLeavesNoKeyOrPayloadBehind) {
  // A talon secret, the shared point it agrees, the cipher key, keystream and payload.
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  Bytes secret;
  for (int i = 0; i < 64; ++i) secret.push_back(static_cast<std::uint8_t>(0x17 + 5 * i));
  const Point shared = *curve.multiply(vec2bigint(secret), app_public_key());
  const Bytes x = bigint2vec(shared.x);
  const Bytes cipher_key(x.begin(), x.begin() + 32);
  Bytes payload;
  for (int i = 0; i < 50; ++i) payload.push_back(static_cast<std::uint8_t>(0xc1 ^ (7 * i)));
  const SecretBytes convert = extract_signing_key(payload, gamma(), cipher_key);
  Bytes keystream(payload.size());
  for (std::size_t i = 0; i < payload.size(); ++i) keystream[i] = convert[i] ^ payload[i];
  const std::string convert_text = text(safe_encode(convert));
  const std::string secret_text = text(safe_encode(secret));
  const std::string payload_text = text(safe_encode(payload));

  SecretString opened;
  expect_no_secret_freed({text(secret), secret_text, text(x), text(keystream), text(payload), payload_text},
                         [&] { opened = extract_digital_convert(convert_text, "", secret_text); });
  EXPECT_EQ(text(opened), payload_text);
}

// The kernel's bytes do not outlive the draw on the stack either. The call
// runs on a stack of the test's own, zeroed beforehand and searched afterwards.
constexpr std::size_t kStackSize = 256 * 1024;
alignas(64) std::uint8_t g_stack[kStackSize];
ucontext_t g_caller, g_callee;
const std::function<void()>* g_body = nullptr;

void run_body() { (*g_body)(); }

void run_on_own_stack(const std::function<void()>& body) {
  std::memset(g_stack, 0, sizeof g_stack);
  g_body = &body;
  getcontext(&g_callee);
  g_callee.uc_stack.ss_sp = g_stack;
  g_callee.uc_stack.ss_size = sizeof g_stack;
  g_callee.uc_link = &g_caller;
  makecontext(&g_callee, run_body, 0);
  swapcontext(&g_caller, &g_callee);
}

bool stack_holds(const std::string& secret) {
  for (std::size_t start = 0; start + kWindow <= secret.size(); start += 8) {
    if (memmem(g_stack, sizeof g_stack, secret.data() + start, kWindow) != nullptr) return true;
  }
  return false;
}

TEST_F(SecretHygiene, TheStackKeepsNoKernelBytes) {
  // The method finds bytes that a frame leaves behind.
  const std::string planted = peek_kernel(64);
  run_on_own_stack([] {
    volatile std::uint8_t frame[64];
    for (std::size_t i = 0; i < 64; ++i) frame[i] = g_kernel.next();
    (void)frame[0];
  });
  EXPECT_TRUE(stack_holds(planted));

  const std::string kernel = peek_kernel(512);
  run_on_own_stack([] { (void)_bigrandom(); });
  EXPECT_FALSE(stack_holds(kernel));

  const std::string nonce = peek_kernel(64);
  run_on_own_stack([] { (void)_sign(Bytes{9}, Bytes(64, 0x33)); });
  EXPECT_FALSE(stack_holds(nonce));
}

}  // namespace
}  // namespace tolvern
