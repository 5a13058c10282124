#include "curve/jacobian.hpp"

#include <vector>

namespace tolvern::jacobian {

using namespace field;

Jacobian dbl(const Jacobian& P) {
  const Fe delta = sqr(P.Z);
  const Fe gamma = sqr(P.Y);
  const Fe beta = mul(P.X, gamma);
  const Fe m = mul(sub(P.X, delta), add(P.X, delta));
  const Fe alpha = add(shl(m, 1), m);
  Jacobian R;
  R.X = sub(sqr(alpha), shl(beta, 3));
  R.Z = sub(sub(sqr(add(P.Y, P.Z)), gamma), delta);
  R.Y = sub(mul(alpha, sub(shl(beta, 2), R.X)), shl(sqr(gamma), 3));
  return R;
}

namespace {

// The general formula; also hands back H = U2 - X1 and R = S2 - Y1, whose
// zeros mark the cases it gets wrong.
Jacobian add_mixed_parts(const Jacobian& P, const Affine& A, Fe& H, Fe& R) {
  // Independent products stand next to each other so that they overlap.
  const Fe z1z1 = sqr(P.Z);
  const Fe u2 = mul(A.x, z1z1);
  const Fe z1z1z1 = mul(P.Z, z1z1);
  H = sub(u2, P.X);
  const Fe s2 = mul(A.y, z1z1z1);
  const Fe hh = sqr(H);
  R = sub(s2, P.Y);
  Jacobian out;
  out.Z = mul(P.Z, H);
  const Fe rr = sqr(R);
  const Fe hhh = mul(H, hh);
  const Fe v = mul(P.X, hh);
  out.X = sub(sub(rr, hhh), add(v, v));
  const Fe y1hhh = mul(P.Y, hhh);
  out.Y = sub(mul(R, sub(v, out.X)), y1hhh);
  return out;
}

void cmov(Jacobian& r, const Jacobian& a, u64 mask) {
  field::cmov(r.X, a.X, mask);
  field::cmov(r.Y, a.Y, mask);
  field::cmov(r.Z, a.Z, mask);
}

}  // namespace

Jacobian add_mixed(const Jacobian& P, const Affine& A) {
  Fe H, R;
  return add_mixed_parts(P, A, H, R);
}

Jacobian add_mixed_complete(const Jacobian& P, const Affine& A) {
  Fe H, R;
  Jacobian sum = add_mixed_parts(P, A, H, R);
  const u64 at_infinity = is_zero_mask(P.Z);
  // H = 0 with R != 0 is P = -A: the formula already gives Z = 0 there.
  const u64 same = is_zero_mask(H) & is_zero_mask(R) & ~at_infinity;
  cmov(sum, dbl(P), same);
  cmov(sum, from_affine(A), at_infinity);
  return sum;
}

Jacobian add_mixed_vartime(const Jacobian& P, const Affine& A) {
  if (is_zero_mask(P.Z)) return from_affine(A);
  Fe H, R;
  Jacobian sum = add_mixed_parts(P, A, H, R);
  if (is_zero_mask(H)) return is_zero_mask(R) ? dbl(P) : infinity();
  return sum;
}

Affine negate(const Affine& A) { return Affine{A.x, neg(A.y)}; }

// Table entries are canonical, so p - y needs no fold.
void cneg(Affine& A, u64 mask) {
  static constexpr u64 kP0 = ~u64{0} - kFold + 1;  // lowest limb of p; the others are all ones
  Fe minus;
  unsigned char borrow = 0;
  minus.v[0] = subb(kP0, A.y.v[0], borrow);
  for (int i = 1; i < 8; ++i) minus.v[i] = subb(~u64{0}, A.y.v[i], borrow);
  field::cmov(A.y, minus, mask);
}

void normalize_all(std::span<const Jacobian> in, std::span<Affine> out) {
  const std::size_t n = in.size();
  if (n == 0) return;
  std::vector<Fe> prefix(n);
  prefix[0] = in[0].Z;
  for (std::size_t i = 1; i < n; ++i) prefix[i] = mul(prefix[i - 1], in[i].Z);
  Fe inv = invert_vartime(prefix[n - 1]);
  for (std::size_t i = n; i-- > 0;) {
    const Fe zinv = i == 0 ? inv : mul(inv, prefix[i - 1]);
    if (i > 0) inv = mul(inv, in[i].Z);
    const Fe zinv2 = sqr(zinv);
    out[i].x = canonical(mul(in[i].X, zinv2));
    out[i].y = canonical(mul(in[i].Y, mul(zinv2, zinv)));
  }
}

std::optional<Affine> to_affine_vartime(const Jacobian& P) {
  if (is_zero_mask(P.Z)) return std::nullopt;
  Affine a;
  normalize_all(std::span(&P, 1), std::span(&a, 1));
  return a;
}

Affine from_point(const Point& P) { return Affine{from_bigint(P.x), from_bigint(P.y)}; }

Point to_point(const Affine& A) {
  return Point{to_bigint(canonical(A.x)), to_bigint(canonical(A.y))};
}

}  // namespace tolvern::jacobian
