// Kuznyechik per kernel: the key schedule, one block, four blocks (one
// register of the vector kernel), and the OFB transform of a 100-byte convert
// with the system's 64-byte register, key schedule included. The transform
// runs the best kernel the processor allows; TOLVERN_TEST_KERNELS=portable
// measures the portable one.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "cipher/kuznyechik.hpp"
#include "cipher/ofb.hpp"
#include "common/bytes.hpp"

namespace {

using tolvern::Block;
using tolvern::Bytes;
using tolvern::CipherKey;
using tolvern::Kuznyechik;
using Kernel = Kuznyechik::Kernel;

CipherKey test_key() {
  CipherKey key;
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(37 * i + 11);
  return key;
}

bool skip_unavailable(benchmark::State& state, Kernel kernel) {
  if (Kuznyechik::kernel_available(kernel)) return false;
  state.SkipWithError("kernel not supported on this processor");
  return true;
}

void BM_KeySchedule(benchmark::State& state, Kernel kernel) {
  if (skip_unavailable(state, kernel)) return;
  CipherKey key = test_key();
  for (auto _ : state) {
    const Kuznyechik cipher(key, kernel);
    benchmark::DoNotOptimize(&cipher);
    key[0] ^= 1;
  }
}
BENCHMARK_CAPTURE(BM_KeySchedule, portable, Kernel::kPortable);
BENCHMARK_CAPTURE(BM_KeySchedule, avx512, Kernel::kAvx512);

void BM_Blocks(benchmark::State& state, Kernel kernel) {
  if (skip_unavailable(state, kernel)) return;
  const Kuznyechik cipher(test_key(), kernel);
  const auto count = static_cast<std::size_t>(state.range(0));
  std::array<Block, 4> blocks{};
  for (auto _ : state) {
    cipher.encrypt_blocks(blocks.data(), blocks.data(), count);
    benchmark::DoNotOptimize(blocks);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * sizeof(Block)));
}
BENCHMARK_CAPTURE(BM_Blocks, portable, Kernel::kPortable)->Arg(1)->Arg(4);
BENCHMARK_CAPTURE(BM_Blocks, avx512, Kernel::kAvx512)->Arg(1)->Arg(4);

void BM_Ofb100(benchmark::State& state) {
  state.SetLabel(Kuznyechik::best_kernel() == Kernel::kAvx512 ? "avx512" : "portable");
  const CipherKey key = test_key();
  Bytes reg(64);
  for (std::size_t i = 0; i < reg.size(); ++i) reg[i] = static_cast<std::uint8_t>(5 * i + 1);
  const Bytes data(100, 0x5a);
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::extract_signing_key(data, reg, key));
}
BENCHMARK(BM_Ofb100);

}  // namespace
