/*
 * Reads one entry of a row of odd multiples in constant time. entry_index turns the signed odd
 * digit into a sign mask and an index. Each of the count entries is loaded and kept only under
 * hit_mask, and the OR of all of them is the wanted entry, which jacobian::cneg negates when the
 * sign mask is set. The portable, AVX2 and AVX-512F versions share this path, and select picks the
 * widest one the processor offers on every call.
 */
#include "curve/table_select.hpp"

#include <cstring>

#include "common/cpu.hpp"
#include "common/opaque.hpp"
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tolvern::fast {

using field::u64;
using jacobian::Affine;

namespace {

// sign is all ones for a negative d and zero otherwise, and (x ^ sign) - sign negates under that
// mask to give |d|. An odd |d| = 2j + 1 shifts to j: d = -7 gives sign all ones, magnitude 7 and
// index 3, the entry 7B to be negated.
u64 entry_index(int d, u64& sign) {
  sign = static_cast<u64>(static_cast<std::int64_t>(d) >> 63);
  const u64 magnitude = (static_cast<u64>(static_cast<std::int64_t>(d)) ^ sign) - sign;
  return magnitude >> 1;
}

// Behind the barrier: clang turned the mask back into a compare and a branch
// on the digit.
u64 hit_mask(u64 index, int j) { return opaque(0 - (((index ^ static_cast<u64>(j)) - 1) >> 63)); }

}  // namespace

// Every turn loads all 16 words of entry j, so the same memory is read whatever the digit. Only
// the entry with j == index passes its mask, and the zeros ORed in from the others leave acc equal
// to that entry.
void select_portable(const Affine* row, int count, int d, Affine& out) {
  u64 sign;
  const u64 index = entry_index(d, sign);
  static_assert(sizeof(Affine) == 16 * sizeof(u64));
  u64 acc[16] = {};
  for (int j = 0; j < count; ++j) {
    const u64 hit = hit_mask(index, j);
    u64 entry[16];
    std::memcpy(entry, &row[j], sizeof entry);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) acc[i] |= entry[i] & hit;
  }
  std::memcpy(&out, acc, sizeof out);
  jacobian::cneg(out, sign);
}

#if defined(__x86_64__)
bool has_avx2() { return cpu::has(cpu::kAvx2); }

// Four accumulators held in registers: an array here would go through memory
// and wait on store forwarding at every entry.
[[gnu::target("avx2")]] void select_avx2(const Affine* row, int count, int d, Affine& out) {
  u64 sign;
  const u64 index = entry_index(d, sign);
  __m256i acc0 = _mm256_setzero_si256(), acc1 = acc0, acc2 = acc0, acc3 = acc0;
  for (int j = 0; j < count; ++j) {
    const __m256i hit = _mm256_set1_epi64x(static_cast<long long>(hit_mask(index, j)));
    const auto* entry = reinterpret_cast<const __m256i*>(&row[j]);
    // An Affine is 128 bytes, so four unaligned 256-bit loads cover one entry; each is ANDed with
    // the broadcast mask and ORed into its own accumulator.
    acc0 = _mm256_or_si256(acc0, _mm256_and_si256(_mm256_loadu_si256(entry + 0), hit));
    acc1 = _mm256_or_si256(acc1, _mm256_and_si256(_mm256_loadu_si256(entry + 1), hit));
    acc2 = _mm256_or_si256(acc2, _mm256_and_si256(_mm256_loadu_si256(entry + 2), hit));
    acc3 = _mm256_or_si256(acc3, _mm256_and_si256(_mm256_loadu_si256(entry + 3), hit));
  }
  auto* dest = reinterpret_cast<__m256i*>(&out);
  _mm256_storeu_si256(dest + 0, acc0);
  _mm256_storeu_si256(dest + 1, acc1);
  _mm256_storeu_si256(dest + 2, acc2);
  _mm256_storeu_si256(dest + 3, acc3);
  jacobian::cneg(out, sign);
}

bool has_avx512() { return cpu::has(cpu::kAvx512f); }

// An entry is two 64-byte words; one ternary-logic step keeps acc | (word & hit).
[[gnu::target("avx512f")]] void select_avx512(const Affine* row, int count, int d, Affine& out) {
  u64 sign;
  const u64 index = entry_index(d, sign);
  __m512i acc0 = _mm512_setzero_si512(), acc1 = acc0;
  for (int j = 0; j < count; ++j) {
    const __m512i hit = _mm512_set1_epi64(static_cast<long long>(hit_mask(index, j)));
    const auto* entry = reinterpret_cast<const __m512i*>(&row[j]);
    acc0 = _mm512_ternarylogic_epi64(acc0, _mm512_loadu_si512(entry + 0), hit, 0xf8);
    acc1 = _mm512_ternarylogic_epi64(acc1, _mm512_loadu_si512(entry + 1), hit, 0xf8);
  }
  auto* dest = reinterpret_cast<__m512i*>(&out);
  _mm512_storeu_si512(dest + 0, acc0);
  _mm512_storeu_si512(dest + 1, acc1);
  jacobian::cneg(out, sign);
}
#else
// Away from x86_64 the vector names report no support and run the portable loop, so the tests can
// call them anywhere.
bool has_avx2() { return false; }
void select_avx2(const Affine* row, int count, int d, Affine& out) { select_portable(row, count, d, out); }
bool has_avx512() { return false; }
void select_avx512(const Affine* row, int count, int d, Affine& out) { select_portable(row, count, d, out); }
#endif

// Prefers AVX-512F, then AVX2, then the portable loop; all three yield the same entry.
void select(const Affine* row, int count, int d, Affine& out) {
#if defined(__x86_64__)
  if (has_avx512()) return select_avx512(row, count, d, out);
  if (has_avx2()) return select_avx2(row, count, d, out);
#endif
  select_portable(row, count, d, out);
}

}  // namespace tolvern::fast
