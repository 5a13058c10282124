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

// Copies the half-open range [from, to) into a new Bytes; callers cut the keypair at 0..64 and
// 64..192.
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// Turns the span _make_keypair returns into an owning Bytes that slice can cut.
Bytes plain(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

void MakeKeypair(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::_make_keypair());
}
BENCHMARK(MakeKeypair)->Unit(benchmark::kMicrosecond);

// Keys are read whole and unreduced: the cost grows with the length, linearly.
void MakeVerifyingKeyOfLongKey(benchmark::State& state) {
  // The key length is the benchmark argument, from 64 bytes to 1 MiB, filled with a wrapping byte
  // pattern.
  tolvern::SecretBytes key(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 131 + 7);
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::_make_verifying_key(key));
  // Bytes per second across the lengths shows the linear growth directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(MakeVerifyingKeyOfLongKey)->Arg(64)->Arg(1024)->Arg(128 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void Sign(benchmark::State& state) {
  const Bytes pair = plain(tolvern::_make_keypair());
  // One fixed digest of three bytes is signed every time.
  const Bytes hash = tolvern::_digest(Bytes{1, 2, 3});
  // The slice is taken inside the loop, so copying the 64-byte secret is timed along with _sign.
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::_sign(hash, slice(pair, 0, 64)));
}
BENCHMARK(Sign)->Unit(benchmark::kMicrosecond);

void Verify(benchmark::State& state) {
  const Bytes pair = plain(tolvern::_make_keypair());
  const Bytes hash = tolvern::_digest(Bytes{1, 2, 3});
  // The signature is made once before timing; only verify is measured.
  const Bytes signature = tolvern::_sign(hash, slice(pair, 0, 64));
  // Bytes 64 to 192 of the keypair are passed to verify as the public key.
  const Bytes key = slice(pair, 64, 192);
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::verify(hash, signature, key));
}
BENCHMARK(Verify)->Unit(benchmark::kMicrosecond);

void MakeTalon(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tolvern::make_talon());
}
BENCHMARK(MakeTalon)->Unit(benchmark::kMicrosecond);

void ExtractDigitalConvert(benchmark::State& state) {
  const tolvern::SecretString talon = tolvern::make_talon();
  // The talon is split at its first newline: the secret before it, the public part after it.
  const std::size_t cut = talon.find('\n');
  const std::string secret(talon.begin(), talon.begin() + static_cast<std::ptrdiff_t>(cut));
  const std::string pub(talon.begin() + static_cast<std::ptrdiff_t>(cut) + 1, talon.end());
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
