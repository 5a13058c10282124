// Kuznyechik on the kernel the process chose: key schedule and four blocks
// (one register of the vector kernel) with a fixed against a random key, four
// blocks under one key with fixed against random data, and the OFB transform
// of a 100-byte convert with a fixed against a random key.
#include "timing/cipher_cases.hpp"

#include <array>
#include <cstring>

#include "cipher/kuznyechik.hpp"
#include "cipher/ofb.hpp"
#include "common/bytes.hpp"
#include "scheme/app_key.hpp"
#include "timing/cycle_clock.hpp"
#include "timing/input_rows.hpp"

namespace tolvern::timing {

namespace {

using Blocks = std::array<Block, 4>;

// Views the first 32 bytes of a row as a fixed-size key; every row and fixed key in this file is
// exactly 32 bytes.
std::span<const std::uint8_t, 32> cipher_key(std::span<const std::uint8_t> row) {
  return std::span<const std::uint8_t, 32>(row.data(), 32);
}

class CipherKeyCase final : public Measured {
 public:
  // in_ is filled once, so every measurement encrypts the same four blocks and only the key
  // differs.
  CipherKeyCase(std::size_t batch, Rng& rng) : fixed_key_(random_bytes(32, rng)), keys_(batch, 32) {
    rng.fill(std::span(reinterpret_cast<std::uint8_t*>(in_.data()), sizeof in_));
  }

  void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) override {
    fill_for_class(keys_[slot], cls, fixed_key_, rng);
  }

  void run(std::size_t slot) override {
    // Built inside run, so the key schedule falls in the timed region along with the four blocks.
    const Kuznyechik cipher(cipher_key(keys_[slot]));
    cipher.encrypt_blocks(in_.data(), out_.data(), in_.size());
    keep(out_.data());
  }

 private:
  std::vector<std::uint8_t> fixed_key_;
  InputRows keys_;
  Blocks in_{};
  Blocks out_{};
};

class CipherDataCase final : public Measured {
 public:
  // The cipher is built once from a random key, so only the data follows the class; data_ holds
  // four blocks per slot.
  CipherDataCase(std::size_t batch, Rng& rng)
      : cipher_(cipher_key(random_bytes(32, rng))), fixed_data_(random_bytes(sizeof(Blocks), rng)), data_(batch) {}

  void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) override {
    // Each slot's block array is viewed as raw bytes, sizeof(Blocks) of them, to match the fixed
    // data.
    fill_for_class(std::span(reinterpret_cast<std::uint8_t*>(data_[slot].data()), sizeof(Blocks)), cls, fixed_data_,
                   rng);
  }

  void run(std::size_t slot) override {
    // Input and output are separate buffers, so a slot's data survives for comparison across runs.
    cipher_.encrypt_blocks(data_[slot].data(), out_.data(), out_.size());
    keep(out_.data());
  }

 private:
  Kuznyechik cipher_;
  std::vector<std::uint8_t> fixed_data_;
  std::vector<Blocks> data_;
  Blocks out_{};
};

class OfbKeyCase final : public Measured {
 public:
  // The 100 data bytes and the gamma() register stay fixed for the whole case; only the 32-byte
  // key follows the class.
  OfbKeyCase(std::size_t batch, Rng& rng)
      : data_(random_bytes(100, rng)), gamma_(gamma()), fixed_key_(random_bytes(32, rng)), keys_(batch, 32) {}

  void prepare(std::size_t slot, std::uint8_t cls, Rng& rng) override {
    fill_for_class(keys_[slot], cls, fixed_key_, rng);
  }

  void run(std::size_t slot) override {
    // The key is taken straight from the row, so the whole OFB transform, key schedule included,
    // is timed.
    const SecretBytes payload = extract_signing_key(data_, gamma_, keys_[slot]);
    keep(payload.data());
  }

 private:
  Bytes data_;
  Bytes gamma_;
  std::vector<std::uint8_t> fixed_key_;
  InputRows keys_;
};

}  // namespace

std::unique_ptr<Measured> make_cipher_key_case(std::size_t batch, Rng& rng) {
  return std::make_unique<CipherKeyCase>(batch, rng);
}

std::unique_ptr<Measured> make_cipher_data_case(std::size_t batch, Rng& rng) {
  return std::make_unique<CipherDataCase>(batch, rng);
}

std::unique_ptr<Measured> make_ofb_key_case(std::size_t batch, Rng& rng) {
  return std::make_unique<OfbKeyCase>(batch, rng);
}

}  // namespace tolvern::timing
