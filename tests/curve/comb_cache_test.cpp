#include "curve/comb_cache.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "curve/base_point.hpp"
#include "curve/curve_fixture.hpp"
#include "curve/jacobian.hpp"

namespace tolvern {
namespace {

using fast::CombCache;
using Table = std::shared_ptr<const fast::CombTable>;

// Each test has a cache of its own: the process's cache keeps what other
// tests leave in it.
class CombCacheTest : public testing::CurveFixture {
 protected:
  CombCache cache;

  Table ask(const Point& P) { return ask(cache, P); }
  static Table ask(CombCache& from, const Point& P) {
    return from.find_or_build_vartime(P, jacobian::from_point_vartime(P));
  }
  // Row 0 of a table starts P, 3P; row 1 starts 128 P.
  void expect_table_of(const Table& table, const BigInt& k) const {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(jacobian::to_point_vartime(table->row(0)[0]), point_of(k));
    EXPECT_EQ(jacobian::to_point_vartime(table->row(0)[1]), point_of(3 * k));
    EXPECT_EQ(jacobian::to_point_vartime(table->row(1)[0]), point_of(128 * k));
  }
};

TEST_F(CombCacheTest, APointEarnsATableOnItsSecondUse) {
  const Point P = point_of(5);
  EXPECT_EQ(ask(P), nullptr);
  const Table table = ask(P);
  expect_table_of(table, 5);
  EXPECT_EQ(ask(P), table);
}

TEST_F(CombCacheTest, OnlyTwoTablesAreEverBuilt) {
  const Point first = point_of(5), second = point_of(6), third = point_of(7);
  for (const Point& P : {first, second}) ask(P);
  const Table first_table = ask(first), second_table = ask(second);
  expect_table_of(first_table, 5);
  expect_table_of(second_table, 6);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ask(third), nullptr) << i;
  EXPECT_EQ(ask(first), first_table);
  EXPECT_EQ(ask(second), second_table);
}

TEST_F(CombCacheTest, OnlyTheLastEightPointsSeenCount) {
  const Point kept = point_of(5), forgotten = point_of(6);
  ask(kept);
  for (int k = 100; k < 107; ++k) EXPECT_EQ(ask(point_of(k)), nullptr) << k;
  expect_table_of(ask(kept), 5);
  ask(forgotten);
  for (int k = 200; k < 208; ++k) EXPECT_EQ(ask(point_of(k)), nullptr) << k;
  EXPECT_EQ(ask(forgotten), nullptr);  // seen again only now
  expect_table_of(ask(forgotten), 6);
}

// As when the pages of a table are not to be had: the next builds throw.
int g_builds_to_fail = 0;

Table build_unless_failing(const jacobian::Affine& A) {
  if (g_builds_to_fail > 0) {
    --g_builds_to_fail;
    throw std::bad_alloc();
  }
  return fast::build_comb_vartime(A);
}

TEST_F(CombCacheTest, AFailedBuildLeavesItsSlotFree) {
  CombCache failing(build_unless_failing);
  const Point first = point_of(5), second = point_of(6);
  for (const Point& P : {first, second}) EXPECT_EQ(ask(failing, P), nullptr);
  g_builds_to_fail = 1;
  EXPECT_THROW(ask(failing, first), std::bad_alloc);
  // Both slots are still to be had, and first is still among the points seen.
  const Table first_table = ask(failing, first), second_table = ask(failing, second);
  expect_table_of(first_table, 5);
  expect_table_of(second_table, 6);
  EXPECT_EQ(ask(failing, first), first_table);
}

TEST_F(CombCacheTest, GHasItsOwnTableFromTheFirstUse) {
  const Table table = fast::comb_for_vartime(g, fast::g_affine());
  expect_table_of(table, 1);
  EXPECT_EQ(fast::comb_for_vartime(g, fast::g_affine()), table);
}

}  // namespace
}  // namespace tolvern
