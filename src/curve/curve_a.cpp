#include "curve/ec.hpp"

#include "common/bigint.hpp"

namespace tolvern {

namespace {

constexpr const char* kP =
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffdc7";
constexpr const char* kA =
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffdc4";
constexpr const char* kB =
    "e8c2505dedfc86ddc1bd0b2b6667f1da34b82574761cb0e879bd081cfd0b6265"
    "ee3cb090f30d27614cb4574010da90dd862ef9d4ebee4761503190785a71c760";
constexpr const char* kOrder =
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
    "27e69532f48d89116ff22b8d4e0560609b4b38abfad2b85dcacdb1411f10b275";
constexpr const char* kGx =
    "0000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000003";
constexpr const char* kGy =
    "7503cfe87a836ae3a61b8816e25450e6ce5e1c93acf1abc1778064fdcbefa921"
    "df1626be4fd036e93d75e6a50e3a41e98028fe5fc235f5b889a589cb5215f2a4";

}  // namespace

const EllipticCurve& EllipticCurve::make_curve_a() {
  static const EllipticCurve parsed = [] {
    EllipticCurve curve;
    curve.p = parse_hex_vartime(kP);
    curve.a = parse_hex_vartime(kA);
    curve.b = parse_hex_vartime(kB);
    curve.q = parse_hex_vartime(kOrder);
    curve.g = Point{parse_hex_vartime(kGx), parse_hex_vartime(kGy)};
    return curve;
  }();
  return parsed;
}

}  // namespace tolvern
