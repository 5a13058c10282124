#pragma once
// The Kuznyechik block cipher of GOST R 34.12-2015, blocks and key in the
// standard's written byte order (byte 0 most significant).
#include <array>
#include <cstdint>

namespace tolvern {

using Block = std::array<std::uint8_t, 16>;
using CipherKey = std::array<std::uint8_t, 32>;

class Kuznyechik {
 public:
  explicit Kuznyechik(const CipherKey& key);
  Block encrypt(const Block& block) const;

 private:
  std::array<Block, 10> round_keys_;
};

}  // namespace tolvern
