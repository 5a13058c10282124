// _agg_sign with the secret key, or the sign secret, fixed against random;
// the other one random in both classes.
#include "timing/aggregate_cases.hpp"

#include "common/bytes.hpp"
#include "scheme/aggregate.hpp"
#include "timing/cycle_clock.hpp"
#include "timing/input_rows.hpp"

namespace tolvern::timing {

namespace {

// One case for both aggregate variants: varies_key_ decides whether the secret key or the sign
// secret follows the class.
class AggSignCase final : public Measured {
 public:
  // hash_, sign_public_ and the fixed value are drawn once and shared by every measurement; keys_
  // and sign_secrets_ hold one 64-byte row per slot.
  AggSignCase(std::size_t batch, Rng& rng, bool varies_key)
      : varies_key_(varies_key),
        hash_(random_bytes(64, rng)),
        sign_public_(random_bytes(64, rng)),
        fixed_(random_bytes(64, rng)),
        keys_(batch, 64),
        sign_secrets_(batch, 64) {}

  void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) override {
    // The chosen input gets the fixed value in class 0 and random bytes in class 1.
    fill_for_class(varies_key_ ? keys_[slot] : sign_secrets_[slot], cls, fixed_, rng);
    // The other input is random in both classes, so only the chosen one differs between them.
    rng.fill(varies_key_ ? sign_secrets_[slot] : keys_[slot]);
  }

  void run(std::size_t slot) override {
    const std::optional<Bytes> share = _agg_sign(hash_, keys_[slot], sign_public_, sign_secrets_[slot]);
    // The whole optional is passed to keep so the call cannot be dropped as unused.
    keep(&share);
  }

 private:
  bool varies_key_;
  Bytes hash_;
  Bytes sign_public_;
  std::vector<std::uint8_t> fixed_;
  InputRows keys_;
  InputRows sign_secrets_;
};

}  // namespace

// true: the secret key follows the class.
std::unique_ptr<Measured> make_agg_key_case(std::size_t batch, Rng& rng) {
  return std::make_unique<AggSignCase>(batch, rng, true);
}

// false: the sign secret follows the class.
std::unique_ptr<Measured> make_agg_nonce_case(std::size_t batch, Rng& rng) {
  return std::make_unique<AggSignCase>(batch, rng, false);
}

}  // namespace tolvern::timing
