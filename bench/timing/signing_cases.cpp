// _sign with the key or the nonce fixed against random, and the planted leak:
// signing plus one field product for class 1 only, which the run must see.
#include "timing/signing_cases.hpp"

#include "common/bytes.hpp"
#include "curve/field.hpp"
#include "scheme/signature.hpp"
#include "timing/cycle_clock.hpp"
#include "timing/injected_random.hpp"
#include "timing/input_rows.hpp"

namespace tolvern::timing {

namespace {

// Which input the class decides: the key, the nonce, or, in the planted case, only whether an
// extra field product follows the signature.
enum class SignVaries { kKey, kNonce, kPlantedProduct };

class SignCase final : public Measured {
 public:
  // Draws the hash, then the fixed key, then the fixed nonce from rng in that order, so a seed
  // fixes them. The key and nonce rows get one 64-byte row per slot of the batch.
  SignCase(std::size_t batch, Rng& rng, SignVaries varies)
      : varies_(varies),
        hash_(random_bytes(64, rng)),
        fixed_key_(random_bytes(64, rng)),
        fixed_nonce_(fixed_nonce(rng)),
        keys_(batch, 64),
        nonces_(batch, 64),
        extra_product_(batch, false) {
    for (field::u64& limb : a_.v) limb = rng.next() >> 1;
    for (field::u64& limb : b_.v) limb = rng.next() >> 1;
  }

  // Runs before the clock starts, so drawing and copying inputs are not timed. In kNonce the key
  // is filled as for the fixed class in every measurement, so only the nonce differs. In
  // kPlantedProduct both classes get a random key and nonce, which leaves the extra product as
  // their only difference.
  void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) override {
    switch (varies_) {
      case SignVaries::kKey:
        fill_for_class(keys_[slot], cls, fixed_key_, rng);
        draw_nonce(nonces_[slot], rng);
        break;
      case SignVaries::kNonce:
        fill_for_class(keys_[slot], kClassFixed, fixed_key_, rng);
        if (cls == kClassFixed) fill_for_class(nonces_[slot], cls, fixed_nonce_, rng);
        else draw_nonce(nonces_[slot], rng);
        break;
      case SignVaries::kPlantedProduct:
        rng.fill(keys_[slot]);
        draw_nonce(nonces_[slot], rng);
        break;
    }
    extra_product_[slot] = varies_ == SignVaries::kPlantedProduct && cls == kClassRandom;
  }

  void run(std::size_t slot) override {
    // The slot's nonce is offered before _sign is called, inside the timed call.
    offer_random(nonces_[slot]);
    const Bytes signature = _sign(hash_, keys_[slot]);
    keep(signature.data());
    // Set only for kClassRandom in the planted case, so that class alone pays for one field::mul
    // and two keep calls.
    if (extra_product_[slot]) {
      keep(&a_);
      const field::Fe product = field::mul(a_, b_);
      keep(&product);
    }
  }

 private:
  SignVaries varies_;
  Bytes hash_;
  std::vector<std::uint8_t> fixed_key_;
  std::vector<std::uint8_t> fixed_nonce_;
  InputRows keys_;
  InputRows nonces_;
  std::vector<bool> extra_product_;
  field::Fe a_;
  field::Fe b_;
};

}  // namespace

std::unique_ptr<Measured> make_sign_key_case(std::size_t batch, Rng& rng) {
  return std::make_unique<SignCase>(batch, rng, SignVaries::kKey);
}

std::unique_ptr<Measured> make_sign_nonce_case(std::size_t batch, Rng& rng) {
  return std::make_unique<SignCase>(batch, rng, SignVaries::kNonce);
}

std::unique_ptr<Measured> make_planted_product_case(std::size_t batch, Rng& rng) {
  return std::make_unique<SignCase>(batch, rng, SignVaries::kPlantedProduct);
}

}  // namespace tolvern::timing
