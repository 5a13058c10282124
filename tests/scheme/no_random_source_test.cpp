// The scheme where the kernel's random source is refused, as restrictive
// container profiles do: what needs no randomness gives the same results as
// with it, and only the draws of keys and nonces abort, with the source's error.
#include <gtest/gtest.h>

#include <cerrno>

#include "curve/ec.hpp"
#include "encoding/base64.hpp"
#include "encoding/tools.hpp"
#include "scheme/aggregate.hpp"
#include "scheme/digest.hpp"
#include "scheme/keys.hpp"
#include "scheme/signature.hpp"
#include "scheme/talon.hpp"
#include "support/helpers.hpp"
#include "support/restricted_process.hpp"

namespace tolvern {
namespace {

using testing::ChildOutcome;
using testing::describe;
using testing::Restrictions;
using testing::run_restricted;
using Ending = ChildOutcome::Ending;

// No getrandom and no /dev/random or /dev/urandom.
Restrictions no_source() { return Restrictions{}.refuse_getrandom(ENOSYS).refuse_open(EACCES); }

// Takes a span so both Bytes and SecretBytes results can be collected.
void append(Bytes& out, std::span<const std::uint8_t> part) { out.insert(out.end(), part.begin(), part.end()); }

Bytes join(const Bytes& first, const Bytes& second) {
  Bytes out = first;
  append(out, second);
  return out;
}

// Each test runs its work in a child under run_restricted and judges the child's ending, output or
// abort message.
class NoRandomSource : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::restricted_process_supported()) GTEST_SKIP() << "no seccomp filter for this processor";
  }
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
};

// The same work runs first in the parent with randomness and then in a child with no source; equal
// output bytes show that none of these calls needs a draw. Each boolean is pushed as one byte.
TEST_F(NoRandomSource, OperationsThatDrawNothingGiveTheirUsualResults) {
  const Bytes key = bigint2vec(BigInt("1234567890abcdef1234567890abcdef", 16));
  const Bytes vk = *_make_verifying_key(key);
  const Bytes hash = _digest({1, 2, 3});
  const Bytes signature = _sign(hash, key);  // drawn here, before the child starts
  const Bytes off_curve = bigint2vec(1);
  const SecretString encoded_key = safe_encode(key);
  const std::string talon_secret(encoded_key.begin(), encoded_key.end());
  const auto everything = [&] {
    Bytes out;
    append(out, *_make_verifying_key(key));
    // Two rounds, so calls after the first use of each operation are covered too.
    for (int round = 0; round < 2; ++round) {
      out.push_back(verify(hash, signature, vk));
      // A key off the curve: the sum runs through the affine chain.
      out.push_back(verify(hash, signature, join(off_curve, off_curve)));
      out.push_back(verify_digital_convert(hash, signature));
      const SecretString payload = extract_digital_convert("AAECAwQFBgcICQ", "", talon_secret);
      out.insert(out.end(), payload.begin(), payload.end());
    }
    append(out, *_agg_public_keys(join(vk, vk)));
    append(out, _agg_signatures(join(key, key)));
    // The key serves as both d and nonce, so no draw is needed.
    append(out, *_agg_sign(hash, key, bigint2vec(5), key));
    append(out, _digest(key));
    return out;
  };
  const Bytes expected = everything();
  const ChildOutcome outcome = run_restricted(no_source(), everything);
  ASSERT_EQ(outcome.ending, Ending::returned) << describe(outcome);
  EXPECT_EQ(outcome.output, expected);
}

// Each draw runs in a fresh child where getrandom fails with ENOSYS and opens with EACCES, whose
// text "Permission denied" ends the abort message.
TEST_F(NoRandomSource, DrawsAbortWithTheSourcesError) {
  const Bytes key = bigint2vec(77);
  struct Draw {
    const char* name;
    std::function<void()> body;
  };
  const Draw draws[] = {{"make_signing_key", [] { (void)_make_signing_key(); }},
                        {"make_keypair", [] { (void)_make_keypair(); }},
                        {"sign", [&] { (void)_sign({1}, key); }},
                        {"make_talon", [] { (void)make_talon(); }}};
  for (const Draw& draw : draws) {
    const ChildOutcome outcome = run_restricted(no_source(), draw.body);
    EXPECT_EQ(outcome.ending, Ending::panicked) << draw.name << ": " << describe(outcome);
    EXPECT_EQ(outcome.message, "could not initialize thread_rng: Permission denied") << draw.name;
  }
}

// Where only getrandom is refused, /dev/urandom serves all four draws, with or
// without a /dev/random beside it.
TEST_F(NoRandomSource, KeysAndSignaturesComeFromTheFallback) {
  const Bytes hash = _digest({5});
  struct Case {
    const char* name;
    Restrictions restrictions;
  };
  // getrandom is refused in both cases, with /dev/random also missing in the second, yet all four
  // draws must succeed.
  const Case cases[] = {
      {"getrandom refused", Restrictions{}.refuse_getrandom(EPERM)},
      {"no /dev/random either",
       Restrictions{}.refuse_getrandom(ENOSYS).refuse_path("/dev/random", ENOENT)}};
  for (const Case& c : cases) {
    const ChildOutcome outcome = run_restricted(c.restrictions, [&] {
      const SecretBytes pair = _make_keypair();
      const Bytes signing_key(pair.begin(), pair.begin() + 64), vk(pair.begin() + 64, pair.end());
      (void)_make_signing_key();
      (void)make_talon();
      // The child returns 1 only if a signature made with the pair's signing key verifies under
      // the pair's own key.
      return Bytes{static_cast<std::uint8_t>(verify(hash, _sign(hash, signing_key), vk))};
    });
    ASSERT_EQ(outcome.ending, Ending::returned) << c.name << ": " << describe(outcome);
    EXPECT_EQ(outcome.output, Bytes{1}) << c.name;
  }
}

}  // namespace
}  // namespace tolvern
