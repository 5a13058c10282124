// The scheme's operations without the interpreter, to tell the native cost of
// each from what the binding adds.
#include <benchmark/benchmark.h>

#include "common/bytes.hpp"
#include "scheme/digest.hpp"
#include "scheme/keys.hpp"
#include "scheme/signature.hpp"
#include "scheme/talon.hpp"

namespace {

using tolvern::Bytes;

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

void MakeKeypair(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::_make_keypair());
}
BENCHMARK(MakeKeypair)->Unit(benchmark::kMicrosecond);

void Sign(benchmark::State& state) {
  const Bytes pair = tolvern::_make_keypair();
  const Bytes hash = tolvern::_digest(Bytes{1, 2, 3});
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::_sign(hash, slice(pair, 0, 64)));
}
BENCHMARK(Sign)->Unit(benchmark::kMicrosecond);

void Verify(benchmark::State& state) {
  const Bytes pair = tolvern::_make_keypair();
  const Bytes hash = tolvern::_digest(Bytes{1, 2, 3});
  const Bytes signature = tolvern::_sign(hash, slice(pair, 0, 64));
  const Bytes key = slice(pair, 64, 192);
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::verify(hash, signature, key));
}
BENCHMARK(Verify)->Unit(benchmark::kMicrosecond);

void MakeTalon(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::make_talon());
}
BENCHMARK(MakeTalon)->Unit(benchmark::kMicrosecond);

void ExtractDigitalConvert(benchmark::State& state) {
  const std::string talon = tolvern::make_talon();
  const std::size_t cut = talon.find('\n');
  const std::string secret = talon.substr(0, cut), pub = talon.substr(cut + 1);
  const std::string convert(64, 'A');  // 48 bytes of ciphertext
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::extract_digital_convert(convert, pub, secret));
}
BENCHMARK(ExtractDigitalConvert)->Unit(benchmark::kMicrosecond);

void DigestMebibyte(benchmark::State& state) {
  const Bytes data(1 << 20, 0x5a);
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::_digest(data));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(DigestMebibyte)->Unit(benchmark::kMicrosecond);

}  // namespace
