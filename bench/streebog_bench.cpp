// Streebog-512 throughput on 1 MiB: our kernels, the module's digest (with
// its byte reversal) and nettle's streebog512 for comparison.
#include <benchmark/benchmark.h>
#include <nettle/streebog.h>

#include <cstdint>
#include <random>

#include "common/bytes.hpp"
#include "hash/streebog.hpp"
#include "scheme/digest.hpp"

namespace {

using tolvern::Bytes;
using tolvern::Streebog512;

const Bytes& message() {
  // Built on the first call and kept in a function-local static, so every benchmark hashes the
  // same buffer.
  static const Bytes bytes = [] {
    Bytes out(1 << 20);
    // A fixed seed of 7 gives the same 1 MiB each run; each byte is the low byte of one 64-bit
    // draw.
    std::mt19937_64 rng(7);
    for (auto& byte : out) byte = static_cast<std::uint8_t>(rng());
    return out;
  }();
  return bytes;
}

void BM_Streebog512(benchmark::State& state, Streebog512::Kernel kernel) {
  // A kernel the processor lacks is reported as skipped, not timed.
  if (!Streebog512::kernel_available(kernel)) {
    state.SkipWithError("kernel not supported on this processor");
    return;
  }
  const Bytes& data = message();
  for (auto _ : state) {
    // A fresh hasher per iteration, so construction and finish are part of each measurement, as in
    // BM_Nettle.
    Streebog512 hash(kernel);
    hash.update(data.data(), data.size());
    benchmark::DoNotOptimize(hash.finish());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK_CAPTURE(BM_Streebog512, portable, Streebog512::Kernel::kPortable)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Streebog512, avx512, Streebog512::Kernel::kAvx512)->Unit(benchmark::kMillisecond);

void BM_ModuleDigest(benchmark::State& state) {
  const Bytes& data = message();
  // The same message as the kernel benchmarks, so any gap is the module's own work around the
  // hash.
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::_digest(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ModuleDigest)->Unit(benchmark::kMillisecond);

void BM_Nettle(benchmark::State& state) {
  const Bytes& data = message();
  std::uint8_t out[STREEBOG512_DIGEST_SIZE];
  for (auto _ : state) {
    streebog512_ctx ctx;
    // The context is re-initialised every iteration, matching the fresh Streebog512 above.
    streebog512_init(&ctx);
    streebog512_update(&ctx, data.size(), data.data());
    // The full digest is written to out, which DoNotOptimize then keeps alive.
    streebog512_digest(&ctx, sizeof out, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Nettle)->Unit(benchmark::kMillisecond);

}  // namespace
