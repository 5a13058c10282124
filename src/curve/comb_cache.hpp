#pragma once
// Which points multiply by a comb table. g has one from its first use. Besides
// g, a point multiplied again and again (the built-in key of the digital
// converts) earns a table of its own on its second use. There are only two
// such tables, kept to the end of the process: once they are taken, other
// points run the windowed routine, so no pattern of calls can make the tables
// rebuild over and over. Results never depend on the cache.
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>

#include "curve/comb_table.hpp"
#include "curve/jacobian.hpp"
#include "curve/point.hpp"

namespace tolvern::fast {

class CombCache {
 public:
  using Builder = std::shared_ptr<const CombTable> (*)(const jacobian::Affine&);

  // Tests give a builder that fails.
  explicit CombCache(Builder build = build_comb_vartime) : build_(build) {}

  // P's table (A is P in affine form) if it has one; else, while a slot is
  // free, one built now if P is among the last eight points seen; else null.
  // A build that throws (std::bad_alloc) leaves the slot free for a later call.
  std::shared_ptr<const CombTable> find_or_build_vartime(const Point& P, const jacobian::Affine& A);

 private:
  struct Slot {
    Point key;
    std::shared_ptr<const CombTable> table;
  };
  Builder build_;
  std::mutex mutex_;
  std::array<Slot, 2> tables_;
  std::array<Point, 8> seen_;  // (0, 0) when empty: never a valid point
  std::size_t used_ = 0;
  std::size_t next_seen_ = 0;
};

// The table for multiplying P (A in affine form): g's own, or the one the
// process's cache holds or builds for P; null when P has none.
std::shared_ptr<const CombTable> comb_for_vartime(const Point& P, const jacobian::Affine& A);

}  // namespace tolvern::fast
