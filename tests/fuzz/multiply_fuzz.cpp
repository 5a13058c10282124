// The scalar multiplications against the reference affine chain: multiply,
// multiply_secret (bytes of any length, leading zeros included) and
// multiply_add_vartime against reference_multiply_vartime and add_point, on G and its
// multiples and negatives, raw off-curve points, (0, 0), points with y = 0,
// G with x + p, and valid points with one bit flipped; scalars raw, small,
// near q, near 2^512 and near multiples of q beyond it. The single steps
// (add_point, double_point and a short reference chain) are checked against
// the GMP oracle on the same points.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "curve/ec.hpp"
#include "fuzz/support/curve_oracle.hpp"
#include "fuzz/support/fuzz_check.hpp"
#include "fuzz/support/fuzz_input.hpp"
#include "fuzz/support/gmp_bytes.hpp"
#include "fuzz/support/point_text.hpp"

namespace tolvern::fuzz {
namespace {

// The low three bits of the first byte choose the kind of point, and bits 3 to 6 pick one of 1 G
// to 16 G. For example, 0x29 gives kind 1 and index 5, which is 6 G. Only kinds 2, 4 and 7 read
// further bytes.
Point read_point(FuzzInput& in) {
  const oracle::Parameters& c = oracle::curve();
  const std::uint8_t how = in.byte();
  const Point& multiple = oracle::multiples_of_g()[(how >> 3) % 16];
  switch (how & 7) {
    case 0:
      return c.g;
    case 1:
      return multiple;
    case 2: {
      const Bytes raw = in.bytes(128);
      const std::span<const std::uint8_t> all(raw);
      // Up to 64 bytes make x and the remainder makes y. An input that ends within 64 bytes
      // therefore gives y = 0 from the empty span, while 70 bytes give a 64-byte x and a 6-byte y.
      const std::size_t half = std::min<std::size_t>(64, raw.size());
      return Point{int_from_bytes(all.first(half)), int_from_bytes(all.subspan(half))};
    }
    case 3:
      return Point{0, 0};
    case 4:
      return Point{int_from_bytes(in.bytes(64)), 0};
    case 5:
      // This is the negative of the chosen multiple: same x, different y, so the oracle adds it to
      // that multiple to no point.
      return Point{multiple.x, c.p - multiple.y};
    case 6:
      // x is G's plus p. It is equal to G's mod p but not exactly, so the oracle's exact
      // comparisons do not take this point as G.
      return Point{c.g.x + c.p, c.g.y};
    default: {
      Point flipped = multiple;
      // A u16 of 1500 gives bit 476, flipped in x. Values 512 to 1023 flip y at bit − 512.
      const unsigned bit = in.u16() % 1024;
      mpz_class& coordinate = bit < 512 ? flipped.x : flipped.y;
      mpz_combit(coordinate.get_mpz_t(), bit % 512);
      return flipped;
    }
  }
}

mpz_class read_scalar(FuzzInput& in, std::size_t raw_limit) {
  const oracle::Parameters& c = oracle::curve();
  const std::uint8_t how = in.byte();
  // Delta is read before the switch, so every choice consumes these two bytes. It lies in [−32768,
  // 32767].
  const long delta = static_cast<long>(in.u16()) - 32768;
  mpz_class k;
  switch (how % 6) {
    case 0:
      return int_from_bytes(in.field(raw_limit));
    case 1:
      k = c.q + delta;
      break;
    case 2:
      k = pow2(512) + delta;
      break;
    case 3:
      // A zero byte leaves just delta, which the clamp below turns to 0 when it is negative.
      k = c.q * in.byte() + delta;
      break;
    case 4:
      return in.byte();
    default:
      // This is q times 2^0 to 2^63. Since q is above 2^511, any exponent above 0 lands beyond
      // 2^512.
      k = c.q * pow2(in.byte() % 64) + delta;
      break;
  }
  // Negative sums clamp to 0, so every scalar returned is non-negative.
  return k < 0 ? mpz_class(0) : k;
}

// The scalar's bytes behind up to 255 zero bytes.
Bytes scalar_bytes(const mpz_class& k, std::size_t zeros) {
  // For k = 0x1234 and zeros = 2 this gives 00 00 12 34. k = 0 gives the zeros alone, which is an
  // empty vector when zeros is also 0.
  const std::size_t width = (mpz_sizeinbase(k.get_mpz_t(), 2) + 7) / 8;
  Bytes out(zeros, 0);
  if (k != 0) {
    const Bytes digits = int_to_bytes(k, width);
    out.insert(out.end(), digits.begin(), digits.end());
  }
  return out;
}

// The reference result as multiply_secret writes it: x then y in 64 bytes each.
std::optional<Bytes> written(const std::optional<Point>& P) {
  if (!P) return std::nullopt;
  // Reducing mod 2^512 keeps each coordinate within the 64 bytes that int_to_bytes fills.
  Bytes out = int_to_bytes(mod(P->x, pow2(512)));
  const Bytes y = int_to_bytes(mod(P->y, pow2(512)));
  out.insert(out.end(), y.begin(), y.end());
  return out;
}

std::string call_text(const std::string& operation, const mpz_class& k, const Point& P) {
  return operation + "(" + k.get_str(16) + ", " + *point_text(P) + ")";
}

// Each single step is checked on the point before any scalar is read. small is one input byte, 0
// to 255, and 0 gives no point in the oracle.
void check_steps(const EllipticCurve& curve, const Point& P, unsigned small) {
  const Point& g = curve.g;
  require_same([&] { return "add_point(P, g) for P = " + *point_text(P); }, point_text(curve.add_point(P, g)),
               point_text(oracle::add(P, g)));
  require_same([&] { return "add_point(g, P) for P = " + *point_text(P); }, point_text(curve.add_point(g, P)),
               point_text(oracle::add(g, P)));
  require_same([&] { return "add_point(P, P) for P = " + *point_text(P); }, point_text(curve.add_point(P, P)),
               point_text(oracle::add(P, P)));
  require_same([&] { return "double_point(P) for P = " + *point_text(P); }, point_text(curve.double_point(P)),
               point_text(oracle::twice(P)));
  require_same([&] { return call_text("reference_multiply_vartime", small, P); },
               point_text(curve.reference_multiply_vartime(small, P)), point_text(oracle::multiply(small, P)));
}

void check(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  // The first byte picks the operation. The point and the step byte follow it, then the
  // operation's own fields, in that order.
  const std::uint8_t operation = in.byte() % 3;
  const Point P = read_point(in);
  check_steps(curve, P, in.byte());
  if (operation == 0) {
    const mpz_class k = read_scalar(in, 100);
    // multiply is held to the library's own reference chain, which check_steps ties to the oracle
    // only for scalars below 256.
    require_same([&] { return call_text("multiply", k, P); }, point_text(curve.multiply(k, P)),
                 point_text(curve.reference_multiply_vartime(k, P)));
  } else if (operation == 1) {
    // The count of leading zero bytes, up to 255, is read before the scalar.
    const std::size_t zeros = in.byte();
    const mpz_class k = read_scalar(in, 300);
    const Bytes bytes = scalar_bytes(k, zeros);
    const std::optional<SecretBytes> secret = curve.multiply_secret(bytes, P);
    // The secret result is copied into plain bytes. An absent result stays absent and must match
    // an absent reference.
    const std::optional<Bytes> actual =
        secret ? std::optional<Bytes>(Bytes(secret->begin(), secret->end())) : std::nullopt;
    require_same(
        [&] { return call_text("multiply_secret", k, P) + " with " + std::to_string(zeros) + " leading zero bytes"; },
        actual, written(curve.reference_multiply_vartime(k, P)));
  } else {
    const mpz_class z1 = read_scalar(in, 100);
    const mpz_class z2 = read_scalar(in, 100);
    const std::optional<Point> c1 = curve.reference_multiply_vartime(z1, curve.g);
    // z2 P is formed only when z1 G exists, and the sum uses the library's add_point. Any absent
    // step makes the expectation absent.
    const std::optional<Point> c2 = c1 ? curve.reference_multiply_vartime(z2, P) : std::nullopt;
    const std::optional<Point> expected = c2 ? curve.add_point(*c1, *c2) : std::nullopt;
    require_same(
        [&] { return "multiply_add_vartime(" + z1.get_str(16) + ", " + z2.get_str(16) + ", " + *point_text(P) + ")"; },
        point_text(curve.multiply_add_vartime(z1, z2, P)), point_text(expected));
  }
}

}  // namespace
}  // namespace tolvern::fuzz

// This is the libFuzzer entry point. A mismatch aborts inside check, so 0 is returned for every
// input that passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvern::fuzz::check(data, size);
  return 0;
}
