/*
 * Micro-benchmarks for curve A. They cover the field product, square and both inversions,
 * multiplying g, a repeated point, and points cycled from a pool of 64. They also cover the
 * two-scalar multiply_add_vartime, the reference multiply, and scalar arithmetic mod q. Every
 * input comes from scalar(), which draws in [1, q) from a generator seeded per call, so each run
 * sees the same numbers. Field loops feed each result back as the next operand, so iterations form
 * one dependency chain and measure latency; FieldMulThroughput runs four chains to show what
 * overlap gains.
 */
#include <benchmark/benchmark.h>

#include "curve/ec.hpp"
#include "curve/field.hpp"
#include "curve/modulus.hpp"
#include "curve/scalar_bytes.hpp"
#include "curve/scalar_mod_q.hpp"

namespace {

using tolvern::BigInt;
using tolvern::EllipticCurve;
using tolvern::Point;

// Every benchmark calls this accessor, inside the timed loops too, so whatever make_curve_a costs
// per call is part of the figures.
const EllipticCurve& curve() { return EllipticCurve::make_curve_a(); }

BigInt scalar(unsigned long seed) {
  // A fresh Mersenne-twister generator per call, so one seed always gives the same scalar and
  // different seeds give independent inputs.
  gmp_randclass rng(gmp_randinit_mt);
  rng.seed(seed);
  // get_z_range(q - 1) yields [0, q - 2]; adding 1 shifts it to [1, q - 1], so a scalar is never
  // zero.
  return rng.get_z_range(curve().q - 1) + 1;
}

void FieldMul(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint_vartime(scalar(1)), b = f::from_bigint_vartime(scalar(2));
  for (auto _ : state) {
    // The product overwrites a and is the next call's operand, so each multiplication waits for
    // the previous one.
    a = f::mul(a, b);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldMul);

void FieldSqr(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint_vartime(scalar(1));
  for (auto _ : state) {
    // Repeated squaring of one value: the same single chain as FieldMul, with one operand.
    a = f::sqr(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldSqr);

void FieldInvert(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint_vartime(scalar(1));
  for (auto _ : state) {
    // Each inverse is inverted again, so the loop alternates between two values and never hits
    // zero.
    a = f::invert_vartime(a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldInvert);

void FieldInvertConstantTime(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint_vartime(scalar(1));
  for (auto _ : state) {
    // The in-place form, with output and input both a, mirroring how the constant-time routine is
    // called.
    f::invert(a, a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(FieldInvertConstantTime);

void MultiplyBase(benchmark::State& state) {
  // The same seed as ReferenceMultiply, so the two figures compare one k on one point.
  const BigInt k = scalar(3);
  for (auto _ : state) benchmark::DoNotOptimize(curve().multiply(k, curve().g));
}
BENCHMARK(MultiplyBase)->Unit(benchmark::kMicrosecond);

void MultiplyCachedPoint(benchmark::State& state) {
  // Computed once before timing; the loop multiplies this same point every iteration, unlike
  // MultiplyFreshPoint.
  const Point P = *curve().multiply(scalar(4), curve().g);
  const BigInt k = scalar(5);
  for (auto _ : state) benchmark::DoNotOptimize(curve().multiply(k, P));
}
BENCHMARK(MultiplyCachedPoint)->Unit(benchmark::kMicrosecond);

void MultiplyFreshPoint(benchmark::State& state) {
  const BigInt k = scalar(6);
  std::vector<Point> points;
  // 64 distinct multiples of g, from seeds 100 to 163, built before the clock starts.
  for (unsigned long i = 0; i < 64; ++i) points.push_back(*curve().multiply(scalar(100 + i), curve().g));
  std::size_t i = 0;
  // Each point at most a few times in a row would still earn a table: cycle through many.
  for (auto _ : state) benchmark::DoNotOptimize(curve().multiply(k, points[i++ % points.size()]));
}
BENCHMARK(MultiplyFreshPoint)->Unit(benchmark::kMicrosecond);

void MultiplyAdd(benchmark::State& state) {
  const Point Q = *curve().multiply(scalar(7), curve().g);
  const BigInt u1 = scalar(8), u2 = scalar(9);
  // Both scalars and Q stay fixed across iterations.
  for (auto _ : state) benchmark::DoNotOptimize(curve().multiply_add_vartime(u1, u2, Q));
}
BENCHMARK(MultiplyAdd)->Unit(benchmark::kMicrosecond);

void ReferenceMultiply(benchmark::State& state) {
  const BigInt k = scalar(3);
  for (auto _ : state) benchmark::DoNotOptimize(curve().reference_multiply_vartime(k, curve().g));
}
BENCHMARK(ReferenceMultiply)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void FieldMulPortable(benchmark::State& state) {
  namespace f = tolvern::field;
  f::Fe a = f::from_bigint_vartime(scalar(1)), b = f::from_bigint_vartime(scalar(2));
  // The label records whether use_mulx() reported mulx/adx on this machine; mul_portable is timed
  // directly either way.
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
  f::Fe a = f::from_bigint_vartime(scalar(1)), b = f::from_bigint_vartime(scalar(2)),
        c = f::from_bigint_vartime(scalar(3)), d = f::from_bigint_vartime(scalar(4)),
        m = f::from_bigint_vartime(scalar(5));
  for (auto _ : state) {
    // The four chains share only the constant m, so the products of one iteration do not depend on
    // each other.
    a = f::mul(a, m);
    b = f::mul(b, m);
    c = f::mul(c, m);
    d = f::mul(d, m);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(d);
  }
  // Four products per iteration, so items per second counts each multiplication.
  state.SetItemsProcessed(4 * state.iterations());
}
BENCHMARK(FieldMulThroughput);

}  // namespace

namespace {

namespace s = tolvern::scalar;

// Secret keys are read in time linear in their length, up to 1 MiB here.
void ReduceKeyBytes(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> key(length);
  // A byte pattern of i * 131 + 7, wrapping mod 256, so long keys are not all one value.
  for (std::size_t i = 0; i < length; ++i) key[i] = static_cast<std::uint8_t>(i * 131 + 7);
  s::ReducedScalar reduced;
  for (auto _ : state) {
    s::reduce_be_bytes(key, reduced);
    benchmark::DoNotOptimize(reduced);
  }
  // Bytes per second over lengths from 64 B to 1 MiB shows whether the cost per byte stays flat.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}
BENCHMARK(ReduceKeyBytes)->Arg(64)->Arg(100)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void ScalarMulModQ(benchmark::State& state) {
  s::Scalar a = s::from_bigint_vartime(scalar(1));
  const s::Scalar b = s::from_bigint_vartime(scalar(2));
  for (auto _ : state) {
    // In place, with the output aliasing the first operand, so each product feeds the next.
    s::mul_mod_q(a, b, a);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(ScalarMulModQ);

// s = r d + k e mod q, as signing computes it.
void SigningEquation(benchmark::State& state) {
  const s::Scalar r = s::from_bigint_vartime(scalar(1)), d = s::from_bigint_vartime(scalar(2)),
                  k = s::from_bigint_vartime(scalar(3)), e = s::from_bigint_vartime(scalar(4));
  s::Scalar rd, ke, sum;
  for (auto _ : state) {
    // The two products are independent of each other; the sum needs both.
    s::mul_mod_q(r, d, rd);
    s::mul_mod_q(k, e, ke);
    s::add_mod_q(rd, ke, sum);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(SigningEquation);

}  // namespace
