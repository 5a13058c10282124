#pragma once
// The Kuznyechik block cipher of GOST R 34.12-2015, blocks and key in the
// standard's written byte order (byte 0 most significant). Both kernels run in
// constant time: no memory index and no branch depends on the key or the data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvern {

using Block = std::array<std::uint8_t, 16>;
using CipherKey = std::array<std::uint8_t, 32>;

namespace kuznyechik {
using RoundKeys = std::array<Block, 10>;
}  // namespace kuznyechik

class Kuznyechik {
 public:
  // The cipher's implementation; every kind gives the same results.
  enum class Kernel {
    kPortable,  // plain C++: S by a multiplexer tree over pi, L by its bit matrix
    kAvx512,    // AVX-512 VBMI and GFNI, on processors that have them
  };
  // The fastest kernel this processor runs.
  static Kernel best_kernel();
  static bool kernel_available(Kernel kernel);

  // Expands the key; an unavailable kernel falls back to the portable one.
  explicit Kuznyechik(std::span<const std::uint8_t, 32> key, Kernel kernel = best_kernel());
  // The round keys are wiped; there is no copy to leave them behind.
  ~Kuznyechik();
  Kuznyechik(const Kuznyechik&) = delete;
  Kuznyechik& operator=(const Kuznyechik&) = delete;

  Block encrypt(const Block& block) const;
  // out[i] = encrypt(in[i]); in and out may be the same array. The vector
  // kernel enciphers four blocks at once.
  void encrypt_blocks(const Block* in, Block* out, std::size_t count) const;

  Kernel kernel() const { return kernel_; }

 private:
  Kernel kernel_;
  kuznyechik::RoundKeys round_keys_;  // in the kernel's own representation
};

}  // namespace tolvern
