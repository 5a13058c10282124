#pragma once
// The group law of the 512-bit curve written from its equations with GMP
// alone, for the fuzz targets to check the library against: affine
// coordinates, every value reduced mod p, inverses by GMP. Its inputs are
// taken as they stand, as the library takes them: (0, 0) is neutral where an
// addition receives it, points with equal x and different y (exactly, not mod
// p) add to no point, and a multiplication that passes through no point on
// its way gives none.
#include <gmpxx.h>

#include <optional>
#include <vector>

#include "curve/point.hpp"

namespace tolvern::fuzz::oracle {

struct Parameters {
  mpz_class p;
  mpz_class a;
  mpz_class q;
  Point g;
};

// The TC26 parameter set A, typed in here once more.
const Parameters& curve();

std::optional<Point> add(const Point& P, const Point& Q);
std::optional<Point> twice(const Point& P);
// Left-to-right double-and-add over the bits of k >= 0 below its leading one.
std::optional<Point> multiply(const mpz_class& k, const Point& P);
// 1 G to 16 G, found once: points that targets pick by an input byte.
const std::vector<Point>& multiples_of_g();

}  // namespace tolvern::fuzz::oracle
