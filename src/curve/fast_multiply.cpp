#include "curve/fast_multiply.hpp"

#include <array>
#include <cstdlib>
#include <new>
#include <span>
#include <memory>
#include <mutex>
#include <vector>

#include "common/panic.hpp"
#include "common/secret.hpp"
#include "curve/ec.hpp"
#include "curve/jacobian.hpp"
#include "curve/modulus.hpp"
#include "curve/scalar.hpp"
#include "curve/table_select.hpp"

namespace tolvern::fast {

namespace {

using field::Fe;
using field::u64;
using jacobian::Affine;
using jacobian::Jacobian;
using jacobian::Xyzz;

// Fixed-base tables: row i holds (2j + 1) 128^i B for j = 0..63, so a scalar
// in regular width-7 digits needs one addition per digit and no doubling. Width
// 7 rather than 6 takes 73 additions instead of 85 for twice the bytes per scan
// (600 KB in all, within the second-level cache): faster with either vector scan.
constexpr int kCombWidth = 7;
constexpr int kCombRows = scalar::regular_digit_count(kCombWidth);  // 74
constexpr int kCombEntries = 1 << (kCombWidth - 1);

// Rows start on page boundaries: a row of 64 entries is exactly two 4 KiB
// pages, so each scan touches two pages rather than three.
struct PageFree {
  void operator()(Affine* p) const { std::free(p); }
};

struct CombTable {
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kBytes = sizeof(Affine) * kCombRows * kCombEntries;
  std::unique_ptr<Affine[], PageFree> entries{
      static_cast<Affine*>(std::aligned_alloc(kPage, (kBytes + kPage - 1) / kPage * kPage))};
  const Affine* row(int i) const { return entries.get() + static_cast<std::size_t>(i) * kCombEntries; }
};

// Odd multiples (2j + 1) B, j = 0..count-1, in affine form.
std::vector<Affine> odd_multiples(const Affine& B, int count) {
  std::vector<Jacobian> points(static_cast<std::size_t>(count));
  Jacobian acc = jacobian::from_affine(B);
  points[0] = acc;
  for (int j = 1; j < count; ++j) {
    acc = jacobian::add_mixed_vartime(jacobian::add_mixed_vartime(acc, B), B);
    points[static_cast<std::size_t>(j)] = acc;
  }
  std::vector<Affine> out(points.size());
  jacobian::normalize_all(points, out);
  return out;
}

std::shared_ptr<const CombTable> build_comb(const Affine& B) {
  std::vector<Jacobian> points;
  points.reserve(static_cast<std::size_t>(kCombRows) * kCombEntries);
  Affine base = B;
  for (int i = 0; i < kCombRows; ++i) {
    const Affine twice = *jacobian::to_affine_vartime(jacobian::dbl(jacobian::from_affine(base)));
    Jacobian acc = jacobian::from_affine(base);
    points.push_back(acc);
    for (int j = 1; j < kCombEntries; ++j) {
      acc = jacobian::add_mixed_vartime(acc, twice);
      points.push_back(acc);
    }
    Jacobian next = jacobian::from_affine(base);
    for (int s = 0; s < kCombWidth; ++s) next = jacobian::dbl(next);
    base = *jacobian::to_affine_vartime(next);
  }
  auto table = std::make_shared<CombTable>();
  if (!table->entries) throw std::bad_alloc();
  jacobian::normalize_all(points, std::span<Affine>(table->entries.get(), points.size()));
  return table;
}

const Affine& g_affine() {
  static const Affine g = jacobian::from_point(EllipticCurve::make_curve_a().g);
  return g;
}

std::shared_ptr<const CombTable> g_comb() {
  static const std::shared_ptr<const CombTable> table = build_comb(g_affine());
  return table;
}

// Besides g, a point multiplied again and again (the built-in key of the
// digital converts) earns a table of its own on its second use. There are
// only two such tables, kept to the end of the process: once they are taken,
// other points run the windowed routine, so no pattern of calls can make the
// tables rebuild over and over. Results never depend on the cache.
class CombCache {
 public:
  std::shared_ptr<const CombTable> find_or_build(const Point& P, const Affine& A) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Slot& slot : tables_)
      if (slot.table && slot.key == P) return slot.table;
    if (used_ == tables_.size()) return nullptr;
    for (const Point& seen : seen_) {
      if (seen == P) {
        Slot& slot = tables_[used_++];
        slot.key = P;
        slot.table = build_comb(A);
        return slot.table;
      }
    }
    seen_[next_seen_++ % seen_.size()] = P;
    return nullptr;
  }

 private:
  struct Slot {
    Point key;
    std::shared_ptr<const CombTable> table;
  };
  std::mutex mutex_;
  std::array<Slot, 2> tables_;
  std::array<Point, 8> seen_;  // (0, 0) when empty: never a valid point
  std::size_t used_ = 0;
  std::size_t next_seen_ = 0;
};

CombCache& comb_cache() {
  static CombCache cache;
  return cache;
}

// The digits of a secret scalar do not outlive the multiplication.
void wipe(std::vector<int>& digits) { secure_wipe(digits.data(), digits.size() * sizeof(int)); }

// Two chains over the rows, the upper half and the lower half, run side by
// side and meet in one complete addition at the end. Neither chain can meet
// a doubling or the point at infinity: the upper one holds 128^i k_i B with
// 0 < 128 k_(i+1) +- d_i < q at every step; the lower one holds sums of the
// digits of rows below 37, nonzero and below 2^259 in size, which the next
// digit (an odd multiple of a lower power of 128) can neither equal nor cancel.
// Only the meeting can be a doubling (or, for k = q, reach infinity).
Xyzz multiply_comb(const CombTable& table, const scalar::Scalar& k) {
  std::vector<int> d = scalar::regular_digits(k, kCombWidth, kCombRows);
  constexpr int kSplit = kCombRows / 2;
  static_assert(kCombRows - kSplit == kSplit, "both chains take the same number of rows");
  auto digit = [&](int i) { return d[static_cast<std::size_t>(i)]; };
  Xyzz upper = jacobian::xyzz_from_affine(select(table.row(kCombRows - 1), kCombEntries, digit(kCombRows - 1)));
  Xyzz lower = jacobian::xyzz_from_affine(select(table.row(kSplit - 1), kCombEntries, digit(kSplit - 1)));
  for (int i = kSplit - 2; i >= 0; --i) {
    const Affine A = select(table.row(kSplit + i), kCombEntries, digit(kSplit + i));
    const Affine B = select(table.row(i), kCombEntries, digit(i));
    jacobian::add_mixed_pair(upper, A, lower, B);
  }
  wipe(d);
  return jacobian::add_complete(upper, lower);
}

constexpr int kWindow = 5;
constexpr int kWindowDigits = scalar::regular_digit_count(kWindow);  // 103
constexpr int kWindowEntries = 1 << (kWindow - 1);

// Fixed window over a table of odd multiples; the same argument as for the
// comb leaves only the last addition exposed.
Jacobian multiply_window(const Affine& B, const scalar::Scalar& k) {
  const std::vector<Affine> table = odd_multiples(B, kWindowEntries);
  std::vector<int> d = scalar::regular_digits(k, kWindow, kWindowDigits);
  Jacobian acc = jacobian::from_affine(select(table.data(), kWindowEntries, d[kWindowDigits - 1]));
  for (int i = kWindowDigits - 2; i >= 0; --i) {
    for (int s = 0; s < kWindow; ++s) acc = jacobian::dbl(acc);
    const Affine A = select(table.data(), kWindowEntries, d[static_cast<std::size_t>(i)]);
    acc = i == 0 ? jacobian::add_mixed_complete(acc, A) : jacobian::add_mixed(acc, A);
  }
  wipe(d);
  return acc;
}

// The affine point (X / zx, Y / zy) with coordinates in [0, p), by one
// constant-time inversion of zx zy.
Affine to_affine_ct(const Fe& X, const Fe& Y, const Fe& zx, const Fe& zy) {
  const Fe inverse = field::invert(field::mul(zx, zy));  // 1 / (zx zy)
  return Affine{field::canonical(field::mul(X, field::mul(inverse, zy))),
                field::canonical(field::mul(Y, field::mul(inverse, zx)))};
}

Affine to_affine_ct(const Jacobian& R) {
  const Fe zz = field::sqr(R.Z);
  return to_affine_ct(R.X, R.Y, zz, field::mul(zz, R.Z));
}

Affine to_affine_ct(const Xyzz& R) { return to_affine_ct(R.X, R.Y, R.ZZ, R.ZZZ); }

}  // namespace

bool is_builtin_curve(const EllipticCurve& curve) {
  const EllipticCurve& c = EllipticCurve::make_curve_a();
  return curve.p == c.p && curve.a == c.a && curve.b == c.b && curve.q == c.q && curve.g == c.g;
}

bool is_valid_point(const Point& P) {
  const EllipticCurve& c = EllipticCurve::make_curve_a();
  if (P == c.g) return true;
  if (sgn(P.x) < 0 || sgn(P.y) < 0 || P.x >= c.p || P.y >= c.p) return false;
  const BigInt lhs = P.y * P.y;
  const BigInt rhs = (P.x * P.x + c.a) * P.x + c.b;
  return modulus(lhs - rhs, c.p) == 0;
}

bool is_fast_scalar(const BigInt& k) {
  return sgn(k) > 0 && mpz_size(k.get_mpz_t()) <= 8;
}

Affine multiply_ct(const scalar::Scalar& k, const Point& P) {
  Wiped<scalar::Scalar> odd(scalar::make_odd(k));
  const EllipticCurve& c = EllipticCurve::make_curve_a();
  std::shared_ptr<const CombTable> table;
  const Affine A = P == c.g ? g_affine() : jacobian::from_point(P);
  if (P == c.g) table = g_comb();
  else table = comb_cache().find_or_build(P, A);
  if (table) {
    Wiped<Xyzz> R(multiply_comb(*table, odd.value));
    return to_affine_ct(R.value);
  }
  Wiped<Jacobian> R(multiply_window(A, odd.value));
  return to_affine_ct(R.value);
}

std::optional<Point> multiply(const BigInt& k, const Point& P) {
  const scalar::Scalar s = scalar::reduce_once(scalar::from_bigint(k));
  if (scalar::is_zero_mask(s)) return std::nullopt;
  return jacobian::to_point(multiply_ct(s, P));
}

std::optional<Point> multiply_add(const BigInt& u1, const BigInt& u2, const Point& Q) {
  const EllipticCurve& c = EllipticCurve::make_curve_a();
  const BigInt v1 = modulus(u1, c.q);
  const BigInt v2 = modulus(u2, c.q);
  if (v1 == 0 || v2 == 0) return std::nullopt;

  constexpr int kGWidth = 7;
  constexpr int kQWidth = 5;
  static const std::vector<Affine> g_table = odd_multiples(g_affine(), 1 << (kGWidth - 2));
  const std::vector<Affine> q_table = odd_multiples(jacobian::from_point(Q), 1 << (kQWidth - 2));
  const std::vector<int> n1 = scalar::wnaf(v1, kGWidth);
  const std::vector<int> n2 = scalar::wnaf(v2, kQWidth);

  auto add_digit = [](Jacobian& acc, const std::vector<Affine>& table, int d) {
    if (d > 0) acc = jacobian::add_mixed_vartime(acc, table[static_cast<std::size_t>(d / 2)]);
    if (d < 0) acc = jacobian::add_mixed_vartime(acc, jacobian::negate(table[static_cast<std::size_t>(-d / 2)]));
  };
  Jacobian acc = jacobian::infinity();
  bool started = false;
  for (std::size_t i = std::max(n1.size(), n2.size()); i-- > 0;) {
    if (started) acc = jacobian::dbl(acc);
    const int d1 = i < n1.size() ? n1[i] : 0;
    const int d2 = i < n2.size() ? n2[i] : 0;
    add_digit(acc, g_table, d1);
    add_digit(acc, q_table, d2);
    started = started || d1 != 0 || d2 != 0;
  }
  const std::optional<Affine> sum = jacobian::to_affine_vartime(acc);
  if (!sum) return std::nullopt;
  return jacobian::to_point(*sum);
}

}  // namespace tolvern::fast
