#pragma once
// Points of the built-in curve (a = -3) in Jacobian coordinates (X/Z^2, Y/Z^3),
// Z = 0 standing for the point at infinity.
#include <optional>
#include <span>

#include "curve/field.hpp"
#include "curve/point.hpp"

namespace tolvern::jacobian {

using field::Fe;
using field::u64;

struct Affine {
  Fe x;
  Fe y;
};

struct Jacobian {
  Fe X;
  Fe Y;
  Fe Z;
};

// The same points as (X/ZZ, Y/ZZZ) with ZZ^3 = ZZZ^2, ZZ = 0 at infinity: a
// mixed addition needs one square fewer than in Jacobian form, and no chain
// of the comb doubles.
struct Xyzz {
  Fe X;
  Fe Y;
  Fe ZZ;
  Fe ZZZ;
};

inline Jacobian from_affine(const Affine& a) { return Jacobian{a.x, a.y, field::one()}; }
inline Xyzz xyzz_from_affine(const Affine& a) { return Xyzz{a.x, a.y, field::one(), field::one()}; }
inline Jacobian infinity() { return Jacobian{field::one(), field::one(), field::zero()}; }

Jacobian dbl(const Jacobian& P);
// P + A for A not at infinity, correct only when P is not at infinity and P != +-A.
Jacobian add_mixed(const Jacobian& P, const Affine& A);
// P + A for A not at infinity and any P, with no branch on the values: also
// right for P = A (a doubling) and P = -A (infinity) and P at infinity.
Jacobian add_mixed_complete(const Jacobian& P, const Affine& A);
// P + A and Q + B at once, each correct only when the point is not at infinity
// and differs from +-A (+-B): two independent chains side by side, so that the
// processor overlaps their products.
void add_mixed_pair(Xyzz& P, const Affine& A, Xyzz& Q, const Affine& B);
// P + Q for P and Q not at infinity, with no branch on the values: also right
// for P = Q (a doubling) and P = -Q (infinity).
Xyzz add_complete(const Xyzz& P, const Xyzz& Q);
Xyzz dbl(const Xyzz& P);
// P + A for any P, with branches: for public values only.
Jacobian add_mixed_vartime(const Jacobian& P, const Affine& A);

Affine negate(const Affine& A);
// Constant-time negation of A when mask is all ones; A.y must lie in [0, p),
// so p - y needs no fold.
inline void cneg(Affine& A, u64 mask) {
  Fe minus;
  unsigned char borrow = 0;
  for (int i = 0; i < 8; ++i) minus.v[i] = field::subb(curve_a::kP[i], A.y.v[i], borrow);
  field::cmov(A.y, minus, mask);
}

// Affine form of public points, one field inversion for all of them; points at
// infinity are not allowed.
void normalize_all_vartime(std::span<const Jacobian> in, std::span<Affine> out);
// Affine point with canonical coordinates; absent at infinity. Variable time.
std::optional<Affine> to_affine_vartime(const Jacobian& P);
// The same by one constant-time inversion, for points computed from secrets,
// written to out; a point at infinity gives (0, 0).
void to_affine_ct(const Jacobian& P, Affine& out);
void to_affine_ct(const Xyzz& P, Affine& out);

Affine from_point_vartime(const Point& P);  // coordinates already in [0, p)
Point to_point_vartime(const Affine& A);

}  // namespace tolvern::jacobian
