#include "curve/divsteps.hpp"

#include "common/opaque.hpp"

namespace tolvern::field {
namespace {

using i64 = std::int64_t;
using u64 = std::uint64_t;

// opaque() also keeps the grouping of a sum that shortens the chain from one
// step to the next.

// A chunk of k <= 19 steps carries f and g each in one word together with its
// row of the chunk's matrix, scaled by 2^k:
//   F = f~ + 2^21 u + 2^42 v,   G = g~ + 2^21 q + 2^42 r,
// from f~ = f mod 2^20, g~ = g mod 2^20 and 2^k times the identity. A step
// keeps f or replaces it by g, and replaces g by (g + x f) / 2, x in {-1, 0, 1}:
// the same map on every field, so one operation on the words does it for the
// values and the matrix alike, and the matrix costs nothing. The halving is
// exact field by field: g~ + x f~ is even, and after i <= k steps the matrix
// is 2^k times a product of i step matrices, whose entries are multiples of
// 1/2, so it stays integral. After i steps f~ and g~ are still right modulo
// 2^(k - i), enough for the parities that decide the remaining steps. The
// fields stay apart: the rows of a step matrix have absolute sums of at most
// 1, so |f~|, |g~| < 2^20 throughout and the entries are at most 2^k <= 2^19.
constexpr int kMid = 21, kTop = 42;
constexpr u64 kLow20 = (u64{1} << 20) - 1;

struct Chunk {
  i64 u, v, q, r;
};

// The matrix row (a, b) of a word. Lifting the low field by 2^20 into
// (0, 2^21), and a by 2^20 into [0, 2^21), stops their borrows.
inline void matrix_row(u64 word, i64& a, i64& b) {
  const u64 lifted = word + (u64{1} << 20);
  a = static_cast<i64>(lifted << (64 - kTop)) >> (64 - kMid);
  b = static_cast<i64>(lifted + (u64{1} << (kTop - 1))) >> kTop;
}

// K steps on f and g, valid modulo 2^m for some m >= K; afterwards they are
// the new values, valid modulo 2^(m - K). y = ~delta: its sign is delta >= 0,
// and both updates of delta take two instructions on it.
template <int K>
[[gnu::always_inline]] inline Chunk chunk(i64& y, u64& f, u64& g) {
  static_assert(K <= 19);
  // With F odd, h = F >> 1 gives (g + f) / 2 = (g >> 1) + 1 + h and
  // (g - f) / 2 = (g >> 1) + 1 + ~h for odd g, one addition after the parity.
  u64 h = ((f & kLow20) >> 1) + (u64{1} << (K + kMid - 1));
  i64 G = static_cast<i64>((g & kLow20) + (u64{1} << (K + kTop)));
  u64 positive = static_cast<u64>((y + 1) >> 63);  // delta > 0
#pragma GCC unroll 19
  for (int i = 0; i < K; ++i) {
    const u64 nonnegative = static_cast<u64>(y >> 63);  // delta >= 0
    const u64 odd = 0 - (static_cast<u64>(G) & 1);
    const u64 swap = opaque(positive & odd);
    const i64 half = G >> 1;
    G = static_cast<i64>(opaque(static_cast<u64>(half) - odd) + ((h ^ positive) & odd));
    h ^= (h ^ static_cast<u64>(half)) & swap;                        // f <- g
    y = static_cast<i64>((static_cast<u64>(y) ^ swap) + swap - 1);  // ~(1 - delta) or ~(1 + delta)
    positive = ~swap & nonnegative;  // a swap leaves delta <= 0
  }
  Chunk c;
  matrix_row((h << 1) | 1, c.u, c.v);
  matrix_row(static_cast<u64>(G), c.q, c.r);
  const u64 next_f = (static_cast<u64>(c.u) * f + static_cast<u64>(c.v) * g) >> K;
  g = (static_cast<u64>(c.q) * f + static_cast<u64>(c.r) * g) >> K;
  f = next_f;
  return c;
}

// The steps of a, then those of b.
Chunk then(const Chunk& a, const Chunk& b) {
  return {b.u * a.u + b.v * a.q, b.u * a.v + b.v * a.r, b.q * a.u + b.r * a.q, b.q * a.v + b.r * a.r};
}

}  // namespace

std::int64_t divsteps_62(std::int64_t delta, std::uint64_t f, std::uint64_t g, Transition& t) {
  // 64 - 47 = 17 valid bits remain for the last chunk of 15.
  i64 y = ~delta;
  const Chunk a = chunk<16>(y, f, g);
  const Chunk b = chunk<16>(y, f, g);
  const Chunk c = chunk<15>(y, f, g);
  const Chunk d = chunk<15>(y, f, g);
  static_assert(16 + 16 + 15 + 15 == kBatchSteps);
  const Chunk m = then(then(a, b), then(c, d));
  t = {m.u, m.v, m.q, m.r};
  return ~y;
}

}  // namespace tolvern::field
