#include "scheme/aggregate.hpp"

#include <algorithm>

#include "common/declassify.hpp"
#include "common/secret.hpp"
#include "common/stack_wipe.hpp"
#include "curve/ec.hpp"
#include "curve/scalar_bytes.hpp"
#include "curve/modulus.hpp"
#include "encoding/tools.hpp"
#include "scheme/hash_scalar.hpp"
#include "scheme/signing_equation.hpp"

namespace tolvern {

namespace {

// Cut from the start into chunks of `size` bytes; the last may be shorter.
std::vector<Bytes> chunks(const Bytes& data, std::size_t size) {
  std::vector<Bytes> out;
  for (std::size_t begin = 0; begin < data.size(); begin += size) {
    const std::size_t end = std::min(begin + size, data.size());
    out.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(begin),
                     data.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return out;
}

}  // namespace

std::optional<Bytes> _agg_public_keys(Bytes public_keys) {
  const std::vector<Bytes> keys = chunks(public_keys, 128);
  if (keys.empty()) return std::nullopt;
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  Point sum = vec2point(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // A sum with no point ends the walk before the later chunks are decoded.
    std::optional<Point> next = curve.add_point(sum, vec2point(keys[i]));
    if (!next) return std::nullopt;
    sum = std::move(*next);
  }
  return point2vec(sum);
}

Bytes _agg_signatures(Bytes signatures) {
  BigInt total = 0;
  for (const Bytes& share : chunks(signatures, 64)) total += vec2bigint(share);
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  return bigint2vec(modulus(total, curve.q));
}

namespace {

std::optional<Bytes> share_of(const Bytes& hash, std::span<const std::uint8_t> secret_key,
                              const Bytes& agg_sign_public, std::span<const std::uint8_t> sign_secret) {
  const EllipticCurve& curve = EllipticCurve::make_curve_a();
  const BigInt r = modulus(vec2bigint(agg_sign_public), curve.q);
  if (r == 0) return std::nullopt;
  const BigInt e = hash_scalar_vartime(hash, curve.q);
  Wiped<scalar::ReducedScalar> d, k;
  scalar::reduce_be_bytes(secret_key, d.value);
  scalar::reduce_be_bytes(sign_secret, k.value);
  Wiped<scalar::Scalar> s;
  signing_equation(scalar::from_bigint_vartime(r), d.value.value, k.value.value, scalar::from_bigint_vartime(e),
                   s.value);
  // The share is published: public from here on.
  declassify(&s.value, sizeof s.value);
  // The inputs fix s, so a zero share cannot be drawn again: no share, as for r = 0.
  if (scalar::is_zero_mask(s.value)) return std::nullopt;
  Bytes share(64);
  scalar::to_be_bytes(s.value, std::span<std::uint8_t, 64>(share.data(), 64));
  return share;
}

}  // namespace

std::optional<Bytes> _agg_sign(Bytes hash, std::span<const std::uint8_t> secret_key, Bytes agg_sign_public,
                               std::span<const std::uint8_t> sign_secret) {
  return with_stack_wiped([&] { return share_of(hash, secret_key, agg_sign_public, sign_secret); });
}

}  // namespace tolvern
