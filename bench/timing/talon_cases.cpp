// extract_digital_convert with a fixed against a random talon secret: both
// the base64url text of 64 bytes, so of the same length (86 symbols).
#include "timing/talon_cases.hpp"

#include <string>
#include <vector>

#include "common/secret.hpp"
#include "encoding/base64.hpp"
#include "scheme/talon.hpp"
#include "timing/cycle_clock.hpp"
#include "timing/input_rows.hpp"

namespace tolvern::timing {

namespace {

// Encodes through safe_encode and copies the symbols into an ordinary std::string.
std::string base64url(std::span<const std::uint8_t> bytes) {
  const SecretString text = safe_encode(bytes);
  return std::string(text.begin(), text.end());
}

class TalonCase final : public Measured {
 public:
  // The convert text, made from 48 random bytes, is drawn once and shared by every measurement;
  // only the secret changes.
  TalonCase(std::size_t batch, Rng& rng)
      : convert_(base64url(random_bytes(48, rng))),
        fixed_secret_(random_bytes(64, rng)),
        secret_bytes_(batch, 64),
        secrets_(batch) {}

  void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) override {
    // Drawn and encoded before the clock starts, so base64url is not timed. Both classes yield 64
    // bytes and so texts of one length.
    fill_for_class(secret_bytes_[slot], cls, fixed_secret_, rng);
    secrets_[slot] = base64url(secret_bytes_[slot]);
  }

  void run(std::size_t slot) override {
    // Times only the extraction, with an empty second argument and the slot's secret.
    const SecretString payload = extract_digital_convert(convert_, "", secrets_[slot]);
    keep(payload.data());
  }

 private:
  std::string convert_;
  std::vector<std::uint8_t> fixed_secret_;
  InputRows secret_bytes_;
  std::vector<std::string> secrets_;
};

}  // namespace

std::unique_ptr<Measured> make_talon_case(std::size_t batch, Rng& rng) {
  return std::make_unique<TalonCase>(batch, rng);
}

}  // namespace tolvern::timing
