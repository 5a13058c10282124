/*
 * Finds or builds comb tables under one mutex. A point earns a table only when it is already in
 * the ring of eight recently seen points and one of the two slots is free. g skips the cache and
 * keeps its own table, built on first use.
 */
#include "curve/comb_cache.hpp"

#include <utility>

#include "curve/base_point.hpp"
#include "curve/ec.hpp"

namespace tolvern::fast {

std::shared_ptr<const CombTable> CombCache::find_or_build_vartime(const Point& P, const jacobian::Affine& A) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Slot& slot : tables_)
    if (slot.table && slot.key == P) return slot.table;
  // With both slots taken, nothing is built and P is not recorded, so a table once stored is never
  // evicted.
  if (used_ == tables_.size()) return nullptr;
  for (const Point& seen : seen_) {
    if (seen == P) {
      // The slot counts as taken only once its table is there.
      std::shared_ptr<const CombTable> table = build_(A);
      Slot& slot = tables_[used_];
      slot.key = P;
      slot.table = std::move(table);
      ++used_;
      return slot.table;
    }
  }
  // On a first sighting, P overwrites the oldest ring entry: the ninth point seen replaces the
  // first.
  seen_[next_seen_++ % seen_.size()] = P;
  return nullptr;
}

namespace {

std::shared_ptr<const CombTable> g_comb() {
  static const std::shared_ptr<const CombTable> table = build_comb_vartime(g_affine());
  return table;
}

CombCache& process_cache() {
  static CombCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<const CombTable> comb_for_vartime(const Point& P, const jacobian::Affine& A) {
  if (P == EllipticCurve::make_curve_a().g) return g_comb();
  return process_cache().find_or_build_vartime(P, A);
}

}  // namespace tolvern::fast
