#pragma once
// Fixed-base tables: row i holds (2j + 1) 128^i B for j = 0..63, so a scalar
// in regular width-7 digits needs one addition per digit and no doubling. Width
// 7 rather than 6 takes 73 additions instead of 85 for twice the bytes per scan
// (600 KB in all, within the second-level cache): faster with either vector scan.
#include <cstddef>
#include <cstdlib>
#include <memory>

#include "curve/jacobian.hpp"
#include "curve/scalar.hpp"

namespace tolvern::fast {

inline constexpr int kCombWidth = 7;
inline constexpr int kCombRows = scalar::regular_digit_count(kCombWidth);  // 74
inline constexpr int kCombEntries = 1 << (kCombWidth - 1);

// Rows start on page boundaries: a row of 64 entries is exactly two 4 KiB
// pages, so each scan touches two pages rather than three.
struct PageFree {
  void operator()(jacobian::Affine* p) const { std::free(p); }
};

struct CombTable {
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kBytes = sizeof(jacobian::Affine) * kCombRows * kCombEntries;
  std::unique_ptr<jacobian::Affine[], PageFree> entries{
      static_cast<jacobian::Affine*>(std::aligned_alloc(kPage, (kBytes + kPage - 1) / kPage * kPage))};
  const jacobian::Affine* row(int i) const { return entries.get() + static_cast<std::size_t>(i) * kCombEntries; }
};

// The table of the public point B; throws std::bad_alloc when the pages are not to be had.
std::shared_ptr<const CombTable> build_comb_vartime(const jacobian::Affine& B);

}  // namespace tolvern::fast
