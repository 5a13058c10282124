#pragma once
// The TC26 512-bit parameter set A (id-tc26-gost-3410-12-512-paramSetA),
// written once, as the standard prints it. The affine curve parses these
// texts (curve_a.cpp, which also checks at compile time what the arithmetic
// assumes of them); the fast path's constants (p's fold and limbs, q's limbs
// and Montgomery constants) follow from their limbs.
#include <cstdint>

#include "curve/hex_limbs.hpp"

namespace tolvern::curve_a {

inline constexpr char kPHex[] =
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffdc7";
inline constexpr char kAHex[] =
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffdc4";
inline constexpr char kBHex[] =
    "e8c2505dedfc86ddc1bd0b2b6667f1da34b82574761cb0e879bd081cfd0b6265"
    "ee3cb090f30d27614cb4574010da90dd862ef9d4ebee4761503190785a71c760";
inline constexpr char kQHex[] =
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "27e69532f48d89116ff22b8d4e0560609b4b38abfad2b85dcacdb1411f10b275";
inline constexpr char kGxHex[] =
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000003";
inline constexpr char kGyHex[] =
    "7503cfe87a836ae3a61b8816e25450e6ce5e1c93acf1abc1778064fdcbefa921"
    "df1626be4fd036e93d75e6a50e3a41e98028fe5fc235f5b889a589cb5215f2a4";

static_assert(limbs::is_hex512(kPHex) && limbs::is_hex512(kAHex) && limbs::is_hex512(kBHex) &&
              limbs::is_hex512(kQHex) && limbs::is_hex512(kGxHex) && limbs::is_hex512(kGyHex));

inline constexpr limbs::Limbs512 kP = limbs::from_hex(kPHex);
inline constexpr limbs::Limbs512 kA = limbs::from_hex(kAHex);
inline constexpr limbs::Limbs512 kB = limbs::from_hex(kBHex);
inline constexpr limbs::Limbs512 kQ = limbs::from_hex(kQHex);
inline constexpr limbs::Limbs512 kGx = limbs::from_hex(kGxHex);
inline constexpr limbs::Limbs512 kGy = limbs::from_hex(kGyHex);

// The field's reduction folds 2^512 = kFold (mod p), a carry times kFold
// within one limb, and takes p's upper limbs for all ones: p must be 2^512
// minus a number below 2^32.
constexpr bool upper_limbs_all_ones(const limbs::Limbs512& x) {
  for (std::size_t i = 1; i < x.size(); ++i)
    if (x[i] != ~std::uint64_t{0}) return false;
  return true;
}
static_assert(upper_limbs_all_ones(kP) && (0 - kP[0]) < (std::uint64_t{1} << 32));
inline constexpr std::uint64_t kFold = 0 - kP[0];  // 2^512 mod p

}  // namespace tolvern::curve_a
