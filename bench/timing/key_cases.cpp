// Multiplications by a secret scalar: _make_verifying_key (the comb of g)
// with a fixed against a random key and a short against a full-size key, and
// a point with no comb table of its own (the windowed routine).
#include "timing/key_cases.hpp"

#include <algorithm>

#include "common/panic.hpp"
#include "curve/ec.hpp"
#include "scheme/app_key.hpp"
#include "scheme/keys.hpp"
#include "timing/cycle_clock.hpp"
#include "timing/input_rows.hpp"

namespace tolvern::timing {

namespace {

// 64 bytes whose first 56 are zero: a scalar below 2^64, never 0.
void fill_short_key(std::span<std::uint8_t> row, Rng& rng) {
  std::fill(row.begin(), row.end(), 0);
  do {
    rng.fill(row.last(8));
  } while (std::all_of(row.begin(), row.end(), [](std::uint8_t b) { return b == 0; }));
}

class VerifyingKeyCase final : public Measured {
 public:
  VerifyingKeyCase(std::size_t batch, Rng& rng, bool short_against_full)
      : short_against_full_(short_against_full), fixed_key_(random_bytes(64, rng)), keys_(batch, 64) {}

  void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) override {
    if (!short_against_full_) fill_for_class(keys_[slot], cls, fixed_key_, rng);
    else if (cls == kClassFixed) fill_short_key(keys_[slot], rng);
    else rng.fill(keys_[slot]);
  }

  void run(std::size_t slot) override {
    const std::optional<Bytes> key = _make_verifying_key(keys_[slot]);
    keep(&key);
  }

 private:
  bool short_against_full_;
  std::vector<std::uint8_t> fixed_key_;
  InputRows keys_;
};

Point multiple_of_g(unsigned long k) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const std::optional<Point> point = curve.reference_multiply_vartime(BigInt(k), curve.g);
  if (!point) panic("a small multiple of g has no point");
  return *point;
}

// The process keeps comb tables for two points besides g, handed to the first
// two that come back. Taking both (the built-in key and 2g, each multiplied
// twice) leaves 3g to the windowed routine for the rest of the run.
class WindowCase final : public Measured {
 public:
  WindowCase(std::size_t batch, Rng& rng)
      : point_(multiple_of_g(3)), fixed_key_(random_bytes(64, rng)), keys_(batch, 64) {
    const EllipticCurve& curve = EllipticCurve::make_curve_a();
    const Point owners[] = {app_public_key(), multiple_of_g(2)};
    for (const Point& owner : owners)
      for (int use = 0; use < 2; ++use) {
        const std::optional<SecretBytes> product = curve.multiply_secret(fixed_key_, owner);
        keep(&product);
      }
  }

  void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) override {
    fill_for_class(keys_[slot], cls, fixed_key_, rng);
  }

  void run(std::size_t slot) override {
    const std::optional<SecretBytes> product = EllipticCurve::make_curve_a().multiply_secret(keys_[slot], point_);
    keep(&product);
  }

 private:
  Point point_;
  std::vector<std::uint8_t> fixed_key_;
  InputRows keys_;
};

}  // namespace

std::unique_ptr<Measured> make_verifying_key_case(std::size_t batch, Rng& rng) {
  return std::make_unique<VerifyingKeyCase>(batch, rng, false);
}

std::unique_ptr<Measured> make_short_key_case(std::size_t batch, Rng& rng) {
  return std::make_unique<VerifyingKeyCase>(batch, rng, true);
}

std::unique_ptr<Measured> make_window_case(std::size_t batch, Rng& rng) {
  return std::make_unique<WindowCase>(batch, rng);
}

}  // namespace tolvern::timing
