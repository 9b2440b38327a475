// View step records: the repeated-step rule and the fields each adder stores.
#include <gtest/gtest.h>

#include "drawing/model/GeoRecord.h"

namespace {

const CPoint2D kA(1.5, -2.0);
const CPoint2D kB(3.0, 4.0);

TEST(GeoRecordArray, RepeatedStepOfOneCommandIsRefused) {
  CGeoRecordArray steps;
  EXPECT_EQ(steps.AddPointsRecord(7, 100, 1, kA, kB), 0);
  // Same kind and command: refused even with other prompt, points and values.
  EXPECT_EQ(steps.AddPointsRecord(7, 101, 2, kB, kA), -1);
  EXPECT_EQ(steps.GetSize(), 1);
  EXPECT_EQ(steps.GetLast().promptId, 100);
  // Another command of the same kind is a new step.
  EXPECT_EQ(steps.AddPointsRecord(8, 100, 1, kA, kB), 1);
  // Only the last record counts: 7 again after 8 is stored.
  EXPECT_EQ(steps.AddPointsRecord(7, 100, 1, kA, kB), 2);
}

TEST(GeoRecordArray, StepsOfDifferentKindsAreAllKept) {
  CGeoRecordArray steps;
  EXPECT_EQ(steps.AddTextRecord(7, "Centre", 3, kA, kB), 0);
  EXPECT_EQ(steps.AddPointsRecord(7, 100, 1, kA, kB), 1);
  EXPECT_EQ(steps.AddValuesRecord(7, 100, 1, kA, kB, 5, 6), 2);
  EXPECT_EQ(steps.AddLabelRecord(7, 100, 1, kA, kB, "R1"), 3);
  EXPECT_EQ(steps.AddLabelRecord(7, 200, 1, kA, kB, "R2"), -1);
  ASSERT_EQ(steps.GetSize(), 4);
  EXPECT_EQ(steps.GetAt(4), nullptr);
  EXPECT_EQ(steps.GetAt(-1), nullptr);

  const CGeoRecord& text = *steps.GetAt(0);
  EXPECT_EQ(text.kind, 0);
  EXPECT_EQ(text.text, "Centre");
  EXPECT_EQ(text.promptArg, 3);
  EXPECT_EQ(text.promptId, 0);
  EXPECT_EQ(text.point1.x, kA.x);
  // A text step keeps only its first point.
  EXPECT_EQ(text.point2.x, 0.0);
  EXPECT_EQ(text.point2.y, 0.0);

  const CGeoRecord& values = *steps.GetAt(2);
  EXPECT_EQ(values.kind, 3);
  EXPECT_EQ(values.value1, 5);
  EXPECT_EQ(values.value2, 6);
  EXPECT_EQ(values.point2.y, kB.y);
  EXPECT_EQ(steps.GetAt(3)->kind, 4);
  EXPECT_EQ(steps.GetAt(3)->label, "R1");
}

TEST(GeoRecordArray, RemoveAllLetsTheSameStepInAgain) {
  CGeoRecordArray steps;
  steps.AddPointsRecord(7, 100, 1, kA, kB);
  steps.RemoveAll();
  EXPECT_EQ(steps.GetSize(), 0);
  EXPECT_EQ(steps.AddPointsRecord(7, 100, 1, kA, kB), 0);
}

TEST(GeoRecord, CopyLeavesTheAnchor) {
  CGeoRecord source;
  source.kind = 1;
  source.flags = 9;
  source.commandId = 4;
  source.anchor = CPoint2D(8.0, 8.0);
  source.point2 = kB;
  CGeoRecord copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.flags, 9);
  EXPECT_EQ(copy.point2.y, kB.y);
  EXPECT_EQ(copy.anchor.x, 0.0);
  EXPECT_TRUE(copy.SameStep(source));
  EXPECT_EQ(CGeoRecord().kind, -1);
}

}  // namespace
