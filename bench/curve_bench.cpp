#include <benchmark/benchmark.h>

#include "curve/ec.hpp"
#include "curve/field.hpp"
#include "curve/modulus.hpp"

namespace {

using tolvern::BigInt;
using tolvern::EllipticCurve;
using tolvern::Point;

const EllipticCurve& curve() {
  static const EllipticCurve c = EllipticCurve::make_curve_a();
  return c;
}

BigInt scalar(unsigned long seed) {
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(seed);
  return rng.get_z_range(curve().q - 1) + 1;
}

void FieldMul(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint(scalar(1)), b = f::from_bigint(scalar(2));
  for (auto _ : state) {
    a = f::mul(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldMul);

void FieldSqr(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint(scalar(1));
  for (auto _ : state) {
    a = f::sqr(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldSqr);

void FieldInvert(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint(scalar(1));
  for (auto _ : state) {
    a = f::invert_vartime(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldInvert);

void FieldInvertConstantTime(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint(scalar(1));
  for (auto _ : state) {
    a = f::invert(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldInvertConstantTime);

void MultiplyBase(benchmark::State& state) {
  const BigInt k = scalar(3);
  for (auto _ : state) benchmark::DoNotOptimize(curve().multiply(k, curve().g));
}
BENCHMARK(MultiplyBase)->Unit(benchmark::kMicrosecond);

void MultiplyCachedPoint(benchmark::State& state) {
  const Point P = *curve().multiply(scalar(4), curve().g);
  const BigInt k = scalar(5);
  for (auto _ : state) benchmark::DoNotOptimize(curve().multiply(k, P));
}
BENCHMARK(MultiplyCachedPoint)->Unit(benchmark::kMicrosecond);

void MultiplyFreshPoint(benchmark::State& state) {
  const BigInt k = scalar(6);
  std::vector<Point> points;
  for (unsigned long i = 0; i < 64; ++i) points.push_back(*curve().multiply(scalar(100 + i), curve().g));
  std::size_t i = 0;
  // Each point at most a few times in a row would still earn a table: cycle through many.
  for (auto _ : state) benchmark::DoNotOptimize(curve().multiply(k, points[i++ % points.size()]));
}
BENCHMARK(MultiplyFreshPoint)->Unit(benchmark::kMicrosecond);

void MultiplyAdd(benchmark::State& state) {
  const Point Q = *curve().multiply(scalar(7), curve().g);
  const BigInt u1 = scalar(8), u2 = scalar(9);
  for (auto _ : state) benchmark::DoNotOptimize(curve().multiply_add(u1, u2, Q));
}
BENCHMARK(MultiplyAdd)->Unit(benchmark::kMicrosecond);

void ReferenceMultiply(benchmark::State& state) {
  const BigInt k = scalar(3);
  for (auto _ : state) benchmark::DoNotOptimize(curve().reference_multiply(k, curve().g));
}
BENCHMARK(ReferenceMultiply)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void FieldMulPortable(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint(scalar(1)), b = f::from_bigint(scalar(2));
  state.SetLabel(f::use_mulx() ? "mulx/adx present" : "no mulx/adx");
  for (auto _ : state) {
    a = f::mul_portable(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldMulPortable);

}  // namespace

namespace {

// Four independent chains: the cost per product when the processor can overlap them.
void FieldMulThroughput(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint(scalar(1)), b = f::from_bigint(scalar(2)), c = f::from_bigint(scalar(3)),
        d = f::from_bigint(scalar(4)), m = f::from_bigint(scalar(5));
  for (auto _ : state) {
    a = f::mul(a, m);
    b = f::mul(b, m);
    c = f::mul(c, m);
    d = f::mul(d, m);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(FieldMulThroughput);

}  // namespace
