#pragma once
// Streebog-512 (GOST R 34.11-2012) with the byte order of nettle's
// streebog512: the message is read least significant byte first and the
// hash is written least significant byte first. The portable kernel indexes
// tables by the message: variable time, for public messages only.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvern {

class Streebog512 {
 public:
  static constexpr std::size_t kBlockSize = 64;
  static constexpr std::size_t kDigestSize = 64;
  using Digest = std::array<std::uint8_t, kDigestSize>;

  // The compression's implementation; every kind gives the same results.
  enum class Kernel {
    kPortable,  // 64-bit table lookups
    kAvx512,    // AVX-512 VBMI and GFNI, on processors that have them
  };
  // The fastest kernel this processor runs; chosen in streebog_kernels.cpp.
  static Kernel best_kernel();
  static bool kernel_available(Kernel kernel);

  // A fresh state; an unavailable kernel falls back to the portable one.
  explicit Streebog512(Kernel kernel = best_kernel());

  void update(const std::uint8_t* data, std::size_t size);
  // The hash of everything absorbed so far; the state is left as it was.
  Digest finish() const;

  Kernel kernel() const { return kernel_; }

 private:
  using Word512 = std::array<std::uint64_t, 8>;

  Kernel kernel_;
  Word512 h_{};      // chaining value
  Word512 n_{};      // message length in bits so far
  Word512 sigma_{};  // sum of the message blocks
  std::array<std::uint8_t, kBlockSize> pending_{};
  std::size_t pending_size_ = 0;
};

}  // namespace tolvern
