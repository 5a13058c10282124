/*
 * Group law for the a = -3 curve in Jacobian and XYZZ form, mostly adding an affine point. The
 * constant-time additions compute every candidate (general sum, doubling, the affine point) and
 * pick one with masks built from H, R and Z, while the vartime ones branch. To reach affine form,
 * many public points share one inversion, and a secret point gets one constant-time inversion.
 */
#include "curve/jacobian.hpp"

#include <vector>

#include "common/secret.hpp"

namespace tolvern::jacobian {

using namespace field;

Jacobian dbl(const Jacobian& P) {
  const Fe delta = sqr(P.Z);
  const Fe gamma = sqr(P.Y);
  const Fe beta = mul(P.X, gamma);
  const Fe m = mul(sub(P.X, delta), add(P.X, delta));
  // 3 m by a shift and an add; m = X^2 - Z^4, so alpha = 3 X^2 + a Z^4 for a = -3.
  const Fe alpha = add(shl(m, 1), m);
  Jacobian R;
  R.X = sub(sqr(alpha), shl(beta, 3));
  // (Y + Z)^2 - Y^2 - Z^2 = 2 Y Z; for Z = 0 this is 0, so doubling keeps infinity at infinity.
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
  // Z3 = Z1 H is zero when H = 0, so P = -A gives infinity as wanted; it is also zero when Z1 = 0,
  // where the true sum is A.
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
  // dbl(P) is computed on every call, so the time does not depend on whether P = A.
  cmov(sum, dbl(P), same);
  // Applied last, so a P at infinity yields A whatever was chosen before.
  cmov(sum, from_affine(A), at_infinity);
  return sum;
}

// Two XYZZ mixed additions, interleaved: ZZ3 = ZZ H^2, ZZZ3 = ZZZ H^3, X3 = R^2 - H^3 - 2 X1 H^2.
// Both results are stored only after every read of P and Q.
void add_mixed_pair(Xyzz& P, const Affine& A, Xyzz& Q, const Affine& B) {
  const Fe p_u2 = mul(A.x, P.ZZ);
  const Fe q_u2 = mul(B.x, Q.ZZ);
  const Fe p_s2 = mul(A.y, P.ZZZ);
  const Fe q_s2 = mul(B.y, Q.ZZZ);
  const Fe p_h = sub(p_u2, P.X);
  const Fe q_h = sub(q_u2, Q.X);
  const Fe p_r = sub(p_s2, P.Y);
  const Fe q_r = sub(q_s2, Q.Y);
  const Fe p_hh = sqr(p_h);
  const Fe q_hh = sqr(q_h);
  const Fe p_rr = sqr(p_r);
  const Fe q_rr = sqr(q_r);
  const Fe p_hhh = mul(p_h, p_hh);
  const Fe q_hhh = mul(q_h, q_hh);
  const Fe p_v = mul(P.X, p_hh);
  const Fe q_v = mul(Q.X, q_hh);
  const Fe p_zz = mul(P.ZZ, p_hh);
  const Fe q_zz = mul(Q.ZZ, q_hh);
  const Fe p_zzz = mul(P.ZZZ, p_hhh);
  const Fe q_zzz = mul(Q.ZZZ, q_hhh);
  const Fe p_x3 = sub(sub(p_rr, p_hhh), add(p_v, p_v));
  const Fe q_x3 = sub(sub(q_rr, q_hhh), add(q_v, q_v));
  const Fe p_y1hhh = mul(P.Y, p_hhh);
  const Fe q_y1hhh = mul(Q.Y, q_hhh);
  const Fe p_t = mul(p_r, sub(p_v, p_x3));
  const Fe q_t = mul(q_r, sub(q_v, q_x3));
  P = Xyzz{p_x3, sub(p_t, p_y1hhh), p_zz, p_zzz};
  Q = Xyzz{q_x3, sub(q_t, q_y1hhh), q_zz, q_zzz};
}

// With a = -3, 3 X^2 + a ZZ^2 = 3 (X - ZZ)(X + ZZ).
Xyzz dbl(const Xyzz& P) {
  const Fe u = add(P.Y, P.Y);
  const Fe v = sqr(u);
  const Fe w = mul(u, v);
  const Fe s = mul(P.X, v);
  const Fe t = mul(sub(P.X, P.ZZ), add(P.X, P.ZZ));
  const Fe m = add(shl(t, 1), t);
  Xyzz R;
  R.X = sub(sqr(m), add(s, s));
  R.Y = sub(mul(m, sub(s, R.X)), mul(w, P.Y));
  // ZZ3 = 4 Y^2 ZZ is zero for Y = 0, a point of order 2 whose double is infinity, and for ZZ = 0.
  R.ZZ = mul(v, P.ZZ);
  R.ZZZ = mul(w, P.ZZZ);
  return R;
}

// U1 = X1 ZZ2, U2 = X2 ZZ1, S1 = Y1 ZZZ2 and S2 = Y2 ZZZ1, so for points not at infinity H and R
// vanish together exactly when P = Q.
Xyzz add_complete(const Xyzz& P, const Xyzz& Q) {
  const Fe u1 = mul(P.X, Q.ZZ);
  const Fe u2 = mul(Q.X, P.ZZ);
  const Fe s1 = mul(P.Y, Q.ZZZ);
  const Fe s2 = mul(Q.Y, P.ZZZ);
  const Fe H = sub(u2, u1);
  const Fe R = sub(s2, s1);
  const Fe hh = sqr(H);
  const Fe hhh = mul(H, hh);
  const Fe v = mul(u1, hh);
  Xyzz sum;
  sum.X = sub(sub(sqr(R), hhh), add(v, v));
  sum.Y = sub(mul(R, sub(v, sum.X)), mul(s1, hhh));
  sum.ZZ = mul(mul(P.ZZ, Q.ZZ), hh);
  sum.ZZZ = mul(mul(P.ZZZ, Q.ZZZ), hhh);
  // H = 0 with R != 0 is P = -Q: the formula already gives ZZ = 0 there.
  const u64 same = is_zero_mask(H) & is_zero_mask(R);
  const Xyzz twice = dbl(P);
  field::cmov(sum.X, twice.X, same);
  field::cmov(sum.Y, twice.Y, same);
  field::cmov(sum.ZZ, twice.ZZ, same);
  field::cmov(sum.ZZZ, twice.ZZZ, same);
  return sum;
}

Jacobian add_mixed_vartime(const Jacobian& P, const Affine& A) {
  if (is_zero_mask(P.Z)) return from_affine(A);
  Fe H, R;
  Jacobian sum = add_mixed_parts(P, A, H, R);
  // Same x: an equal y means P = A, otherwise P = -A.
  if (is_zero_mask(H)) return is_zero_mask(R) ? dbl(P) : infinity();
  return sum;
}

Affine negate(const Affine& A) { return Affine{A.x, neg(A.y)}; }

// Batch inversion: prefix[i] = Z0 ... Zi, one inversion of the whole product, then a walk down
// that peels off one Z at a time. out must hold in.size() points, and one Z = 0 zeroes every
// prefix from it on.
void normalize_all_vartime(std::span<const Jacobian> in, std::span<Affine> out) {
  const std::size_t n = in.size();
  if (n == 0) return;
  std::vector<Fe> prefix(n);
  prefix[0] = in[0].Z;
  for (std::size_t i = 1; i < n; ++i) prefix[i] = mul(prefix[i - 1], in[i].Z);
  Fe inv = invert_vartime(prefix[n - 1]);
  for (std::size_t i = n; i-- > 0;) {
    // Here inv is 1 / (Z0 ... Zi), so times prefix[i - 1] it is 1 / Zi; e.g. for n = 2, i = 1
    // gives 1 / Z1, then inv becomes 1 / Z0.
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
  normalize_all_vartime(std::span(&P, 1), std::span(&a, 1));
  return a;
}

namespace {

// (X / zx, Y / zy) with coordinates in [0, p), by one inversion of zx zy.
void to_affine_ct(const Fe& X, const Fe& Y, const Fe& zx, const Fe& zy, Affine& out) {
  Wiped<Fe> inverse;  // 1 / (zx zy)
  // One inversion serves both denominators: X / zx = X zy / (zx zy). For zx zy = 0 invert leaves
  // 0, so both coordinates come out 0.
  invert(mul(zx, zy), inverse.value);
  out.x = canonical(mul(X, mul(inverse.value, zy)));
  out.y = canonical(mul(Y, mul(inverse.value, zx)));
}

}  // namespace

void to_affine_ct(const Jacobian& P, Affine& out) {
  Wiped<Fe> zz, zzz;
  zz.value = sqr(P.Z);
  zzz.value = mul(zz.value, P.Z);
  to_affine_ct(P.X, P.Y, zz.value, zzz.value, out);
}

void to_affine_ct(const Xyzz& P, Affine& out) { to_affine_ct(P.X, P.Y, P.ZZ, P.ZZZ, out); }

Affine from_point_vartime(const Point& P) { return Affine{from_bigint_vartime(P.x), from_bigint_vartime(P.y)}; }

Point to_point_vartime(const Affine& A) {
  // Reduced to [0, p) first, because Point compares exact integers.
  return Point{to_bigint_vartime(canonical(A.x)), to_bigint_vartime(canonical(A.y))};
}

}  // namespace tolvern::jacobian
