// The object-snap candidate list on a fake clock: add-or-replace, expiry, nearest and kind names.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "drawing/model/SnapPoint.h"
#include "shell/Globals.h"

namespace {

// Sets the snap options and the drawing tolerance to known values and puts the old ones back
// afterwards, since they are globals that other tests share. The normal life is 2 seconds and the
// far life 4, so the expiry of an entry tells which one it got.
class SnapListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_old[0] = g_Options.m_nOSnapElementsLifeSeconds;
    m_old[1] = g_Options.m_nOSnapElementsLifeSecondsFar;
    m_old[2] = g_Options.m_nMultiOSnap;
    m_oldTolerance = g_dDrawingTolerance;
    g_Options.m_nOSnapElementsLifeSeconds = 2;
    g_Options.m_nOSnapElementsLifeSecondsFar = 4;
    g_Options.m_nMultiOSnap = 1;
    g_dDrawingTolerance = 0.02;
  }
  void TearDown() override {
    g_Options.m_nOSnapElementsLifeSeconds = m_old[0];
    g_Options.m_nOSnapElementsLifeSecondsFar = m_old[1];
    g_Options.m_nMultiOSnap = m_old[2];
    g_dDrawingTolerance = m_oldTolerance;
  }

  // Seconds on the fake clock. The list reads it through the lambda, so a test moves time on by
  // assigning here.
  int64_t m_now = 1000;
  CSnapPointList m_list{[this] { return m_now; }};

 private:
  int m_old[3] = {};
  double m_oldTolerance = 0.0;
};

TEST_F(SnapListTest, AddOrReplaceByKind) {
  const double inf = std::numeric_limits<double>::infinity();
  // An infinite coordinate is refused before anything is stored, so the list stays empty and
  // unchanged.
  EXPECT_EQ(m_list.AddCandidate(0, 0, inf, 1, SNAP_END_POINT, 5), -1);
  EXPECT_EQ(m_list.AddCandidate(0, 0, 1, -inf, SNAP_END_POINT, 5), -1);
  EXPECT_EQ(m_list.GetSize(), 0);
  EXPECT_FALSE(m_list.IsChanged());

  EXPECT_EQ(m_list.AddCandidate(0, 0, 3, 4, SNAP_END_POINT, 5), 0);
  EXPECT_TRUE(m_list.IsChanged());
  // 1000 plus the normal life of 2.
  EXPECT_EQ(m_list.GetAt(0)->expiry, 1002);
  m_list.SetChanged(false);
  // Farther is refused, equally far replaces.
  EXPECT_EQ(m_list.AddCandidate(0, 0, 6, 0, SNAP_END_POINT, 5), -1);
  EXPECT_EQ(m_list.GetAt(0)->x, 3);
  m_now = 1001;
  // (0, 5) is as far from the origin as (3, 4), so it takes the slot, and its life starts again at
  // 1001.
  EXPECT_EQ(m_list.AddCandidate(0, 0, 0, 5, SNAP_END_POINT, 5), 0);
  EXPECT_EQ(m_list.GetAt(0)->x, 0);
  EXPECT_EQ(m_list.GetAt(0)->expiry, 1003);
  EXPECT_TRUE(m_list.IsChanged());
  // A move within the curve tolerance is no change; beyond it in y it is.
  const struct {
    double y;
    bool changed;
  } moves[] = {{4.99, false}, {4.98, false}, {4.95, true}};
  // Each y is nearer than the one before, so none is refused for its distance. The steps are 0.01,
  // 0.01 and 0.03, and the last exceeds the tolerance of 0.02.
  for (const auto& m : moves) {
    m_list.SetChanged(false);
    ASSERT_EQ(m_list.AddCandidate(0, 0, 0, m.y, SNAP_END_POINT, 5), 0);
    EXPECT_EQ(m_list.IsChanged(), m.changed) << m.y;
  }

  // A centre replaces however far; in multi mode each entity has its own slot.
  EXPECT_EQ(m_list.AddCandidate(0, 0, 1, 1, SNAP_CENTER, 5), 1);
  EXPECT_EQ(m_list.AddCandidate(0, 0, 100, 100, SNAP_CENTER, 5), 1);
  EXPECT_EQ(m_list.GetAt(1)->x, 100);
  // Centres get the far life: 1001 + 4.
  EXPECT_EQ(m_list.GetAt(1)->expiry, 1005);
  EXPECT_EQ(m_list.AddCandidate(0, 0, 9, 9, SNAP_END_POINT, 6), 2);
  // Outside multi mode the kind alone decides the slot, so entity 6 meets the end point of entity
  // 5: (9, 9) is farther and refused, (1, 0) is nearer and takes the slot over.
  g_Options.m_nMultiOSnap = 0;
  EXPECT_EQ(m_list.FindKind(SNAP_END_POINT, 6), 0);
  EXPECT_EQ(m_list.AddCandidate(0, 0, 9, 9, SNAP_END_POINT, 6), -1);
  EXPECT_EQ(m_list.AddCandidate(0, 0, 1, 0, SNAP_END_POINT, 6), 0);
  EXPECT_EQ(m_list.GetAt(0)->entity, 6);
}

TEST_F(SnapListTest, PurgeAtTheExpiryAndParallels) {
  m_list.AddCandidate(0, 0, 1, 0, SNAP_END_POINT, 1);
  m_list.AddCandidate(0, 0, 2, 0, SNAP_CENTER, 1);
  m_list.AddCandidate(0, 0, 3, 0, SNAP_PARALLEL, 1);
  // A new parallel lives an hour: 1000 + 3600.
  EXPECT_EQ(m_list.GetAt(2)->expiry, 4600);
  m_now = 1001;
  m_list.Purge();
  EXPECT_EQ(m_list.GetSize(), 3);
  // An entry goes at the very second of its expiry, not one later: the end point ends at 1000 + 2.
  m_now = 1002;
  m_list.SetChanged(false);
  m_list.Purge();
  ASSERT_EQ(m_list.GetSize(), 2);
  EXPECT_TRUE(m_list.IsChanged());
  EXPECT_EQ(m_list.GetAt(0)->kind, SNAP_CENTER);
  // The centre's far life ends at 1000 + 4, which leaves the parallel.
  m_now = 1004;
  m_list.Purge();
  ASSERT_EQ(m_list.GetSize(), 1);
  // A replaced parallel gets the normal life.
  EXPECT_EQ(m_list.AddCandidate(0, 0, 3, 1, SNAP_PARALLEL, 1), 0);
  EXPECT_EQ(m_list.GetAt(0)->expiry, 1006);
  m_list.RemoveParallel();
  EXPECT_EQ(m_list.GetSize(), 0);
}

TEST_F(SnapListTest, FindNearestSkipsParallelsAndTheLimit) {
  double x = 0, y = 0;
  int kind = 7, entity = 7;
  EXPECT_FALSE(m_list.FindNearest(x, y, 10, &kind, &entity));
  // The kind is reset to 0 even when nothing is found.
  EXPECT_EQ(kind, 0);
  m_list.AddCandidate(0, 0, 0.5, 0, SNAP_PARALLEL, 1);
  m_list.AddCandidate(0, 0, 3, 4, SNAP_END_POINT, 8);
  // This ties with (3, 4) at distance 5; the search below keeps the earlier entry.
  m_list.AddCandidate(0, 0, 0, 5, SNAP_MID_POINT, 9);
  entity = 7;
  // The limit itself is excluded, so distance 5 fails against 5 and passes against 5.0001. The
  // parallel at 0.5 would be nearest but does not count. A failed search leaves the point and the
  // entity as they were.
  EXPECT_FALSE(m_list.FindNearest(x, y, 5, &kind, &entity));
  EXPECT_EQ(std::pair(x, y), std::pair(0.0, 0.0));
  EXPECT_EQ(entity, 7);
  ASSERT_TRUE(m_list.FindNearest(x, y, 5.0001, &kind, &entity));
  EXPECT_EQ(std::pair(x, y), std::pair(3.0, 4.0));
  EXPECT_EQ(kind, SNAP_END_POINT);
  EXPECT_EQ(entity, 8);
}

TEST(SnapKindName, TextsOfTheKindBits) {
  EXPECT_EQ(GetSnapKindName(SNAP_END_POINT), "End point Snap");
  EXPECT_EQ(GetSnapKindName(SNAP_PERPENDICULAR), "Perpendicolar Snap");
  EXPECT_EQ(GetSnapKindName(SNAP_DEFERRED_TANGENT), "Deferred Tangent Snap");
  // 3 has two bits set and 0 has none, and neither gets a name.
  EXPECT_EQ(GetSnapKindName(3), "");
  EXPECT_EQ(GetSnapKindName(0), "");
}

}  // namespace
