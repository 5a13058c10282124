/*
 * Buffers input into 64-byte blocks and compresses each full one with the chosen kernel, advancing
 * the bit counter n_ by 512 and adding the block into sigma_. finish pads a copy of the leftover
 * bytes and runs the closing three compressions on copies of h_, n_ and sigma_. The object can
 * therefore keep absorbing after a digest. Words are read and written little-endian whatever the
 * host order.
 */
#include "hash/streebog.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "hash/streebog_kernels.hpp"

namespace tolvern {

namespace {

using streebog::Word512;

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

std::uint64_t load_le64(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

void store_le64(std::uint64_t word, std::uint8_t* bytes) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

Word512 load_block(const std::uint8_t* block) {
  Word512 words;
  for (std::size_t i = 0; i < 8; ++i) words[i] = load_le64(block + 8 * i);
  return words;
}

// a += b modulo 2^512.
void add(Word512& a, const Word512& b) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::uint64_t sum = a[i] + b[i];
    const std::uint64_t out = sum + carry;
    // A wrapped a[i] + b[i] is at most 2^64 - 2, so adding the carry cannot wrap again and at most
    // one test is true. The carry out of word 7 is dropped.
    carry = static_cast<std::uint64_t>(sum < a[i]) | static_cast<std::uint64_t>(out < sum);
    a[i] = out;
  }
}

void add_bits(Word512& counter, std::uint64_t bits) {
  Word512 addend{};
  addend[0] = bits;
  add(counter, addend);
}

}  // namespace

Streebog512::Streebog512(Kernel kernel)
    : kernel_(kernel_available(kernel) ? kernel : Kernel::kPortable) {}

void Streebog512::update(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const auto absorb = [this](const std::uint8_t* block) {
    const Word512 m = load_block(block);
    streebog::compress_vartime(kernel_, h_, n_, m);
    add_bits(n_, 8 * kBlockSize);
    add(sigma_, m);
  };
  if (pending_size_ > 0) {
    const std::size_t take = std::min(size, kBlockSize - pending_size_);
    std::memcpy(pending_.data() + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    size -= take;
    // Still short of a block: every byte went into pending_.
    if (pending_size_ < kBlockSize) return;
    absorb(pending_.data());
    pending_size_ = 0;
  }
  // Full blocks go at once: the last block is always a padded partial one.
  for (; size >= kBlockSize; data += kBlockSize, size -= kBlockSize) absorb(data);
  // Fewer than 64 bytes remain here. For example, 100 bytes into an empty state absorb one block
  // and keep 36.
  std::memcpy(pending_.data(), data, size);
  pending_size_ = size;
}

Streebog512::Digest Streebog512::finish() const {
  std::array<std::uint8_t, kBlockSize> last{};
  std::memcpy(last.data(), pending_.data(), pending_size_);
  // pending_size_ is below 64 here, so the 0x01 marker always fits.
  last[pending_size_] = 0x01;
  const Word512 m = load_block(last.data());

  Word512 h = h_, n = n_, sigma = sigma_;
  streebog::compress_vartime(kernel_, h, n, m);
  // The counter grows by the true bit count, for example 288 for 36 bytes, not by 512.
  add_bits(n, 8 * pending_size_);
  add(sigma, m);
  const Word512 zero{};
  streebog::compress_vartime(kernel_, h, zero, n);
  streebog::compress_vartime(kernel_, h, zero, sigma);

  Digest out;
  for (std::size_t i = 0; i < 8; ++i) store_le64(h[i], out.data() + 8 * i);
  return out;
}

}  // namespace tolvern
