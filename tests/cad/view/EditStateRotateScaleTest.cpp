// Input states of ROTATE and SCALE driven through the command line and the mouse: angles and
// factors typed, clicked or given by two points, the Reference and Copy options, and the previews
// that turn and scale the drag copy.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "EditStateTestSupport.h"
#include "platform/MessageRecorder.h"

namespace {

// Types command lines and sends clicks and cursor moves to a view with two selected lines, then
// checks the input state, the prompt, the undo stack and the resulting end points. ROTATE waits
// for its angle in state 251, takes a reference in 252 and two points in 253 and 254. SCALE waits
// for its factor in 256, takes a reference in 257 and 258, and a new length in 259 to 261.
// Expected values after a mouse event come from the point the view reports, because a world point
// is first turned into whole pixels.
constexpr double kDegree = std::numbers::pi / 180.0;

// The result is in radians, from -pi to pi, and is not normalised to a positive angle.
double AngleTo(CPoint2D from, CPoint2D to) { return std::atan2(to.y - from.y, to.x - from.x); }

}  // namespace

TEST(EditStateRotate, TypedAngleRotatesAboutTheCentreAndAnAngleThatFailsIsRefused) {
  EditFixture f;
  f.Type("ROTATE 100,100");
  EXPECT_EQ(f.view->m_nInputState, 251);
  EXPECT_EQ(f.LastLine(), "Specify rotation angle or [Copy/Reference/Points] <0.00\xC2\xB0>: ");
  f.Type("90");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.Newest().m_nKind, UNDO_ROTATE);
  // The angle is typed in degrees but recorded in radians, so 90 is stored as about 1.5708.
  EXPECT_NEAR(f.Newest().m_dValue1, 90 * kDegree, 1e-12);
  EXPECT_EQ(f.UndoName(), "Rotating 2 objects");
  ExpectPoint(End(f.a, 1), 100, 200);

  // The lines are still selected after the first rotation, so the command goes straight to the
  // angle step and offers the last angle, 90.00, as its default.
  f.Type("ROTATE 100,100");
  EXPECT_EQ(f.LastLine(), "Specify rotation angle or [Copy/Reference/Points] <90.00\xC2\xB0>: ");
  const int steps = f.Steps();
  // Emptied first so that the count below covers the failed expression alone.
  f.recorder.messages.clear();
  f.Type("1+");
  // The parser reports the expression; the angle step stays, nothing turns.
  EXPECT_EQ(f.recorder.messages.size(), 1u);
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_EQ(f.view->m_nInputState, 251);
  EXPECT_EQ(f.LastLine(), "Specify rotation angle or [Copy/Reference/Points] <90.00\xC2\xB0>: ");
  ExpectPoint(End(f.a, 1), 100, 200);
}

TEST(EditStateRotate, ReferenceThirtyThenAClickAtNinetyRotatesBySixty) {
  EditFixture f;
  f.Type("ROTATE 100,100 R");
  EXPECT_EQ(f.view->m_nInputState, 252);
  EXPECT_EQ(f.LastLine(), "Specify reference angle <0.00\xC2\xB0>: ");
  f.Type("30");
  EXPECT_EQ(f.view->m_nInputState, 251);
  EXPECT_EQ(f.view->m_bRefAngleMode, 1);
  EXPECT_EQ(f.LastLine(), "Specify new angle or [Points]: ");
  // The drag copy is back for the preview.
  EXPECT_EQ(f.view->m_TempDrawing[2].GetSize(), 2);
  // A click straight above the centre: 90 degrees, less the reference.
  const CPoint2D click = f.ClickAt(CPoint2D(100, 250));
  EXPECT_EQ(f.view->m_nCommand, 0);
  // The expected value uses the point the click really entered. The nominal 90 - 30 = 60 degrees
  // is off by the pixel rounding, hence the half degree allowed below.
  const double rotation = AngleTo(CPoint2D(100, 100), click) - 30 * kDegree;
  EXPECT_NEAR(f.Newest().m_dValue1, rotation, 1e-12);
  EXPECT_NEAR(rotation, 60 * kDegree, 0.5 * kDegree);
  ExpectPoint(End(f.a, 1), 100 + 100 * std::cos(rotation), 100 + 100 * std::sin(rotation), 1e-9);
}

TEST(EditStateRotate, ReferenceByTwoClicksThenPointsGiveTheNewAngle) {
  EditFixture f;
  f.Type("ROTATE 100,100 R");
  const CPoint2D r1 = f.ClickAt(CPoint2D(300, 200));
  EXPECT_EQ(f.view->m_bRefFirstSet, 1);
  EXPECT_EQ(f.view->m_nInputState, 252);
  EXPECT_EQ(f.LastLine(), "Specify second point: ");
  // Preview of the second reference point: the rubber line from the first.
  const CPoint2D cursor = f.MoveTo(CPoint2D(350, 250));
  ExpectPoint(End(f.view->m_TempEntity[1], 0), r1.x, r1.y);
  ExpectPoint(End(f.view->m_TempEntity[1], 1), cursor.x, cursor.y);
  // A second click on the first point is no reference.
  f.ClickAt(CPoint2D(300, 200));
  // Two equal points define no direction, so the state must still wait for a second point instead
  // of storing an angle of 0.
  EXPECT_EQ(f.view->m_nInputState, 252);
  const CPoint2D r2 = f.ClickAt(CPoint2D(350, 250));
  EXPECT_EQ(f.view->m_nInputState, 251);
  EXPECT_NEAR(f.view->m_dRefAngle, AngleTo(r1, r2), 1e-12);
  // The reference clicks moved the rubber line's start to r1. Both base points must be back on the
  // centre, or the rotation would turn about a reference point.
  ExpectPoint(f.view->m_ptRubberBase, 100, 100);
  ExpectPoint(f.view->m_ptBase, 100, 100);
  // Points: the new angle is that of the line between them, less the reference.
  f.Type("P");
  EXPECT_EQ(f.view->m_nInputState, 253);
  // One typed line supplies both points, split at the blank. Their line lies at 45 degrees and the
  // reference is nominally 45 as well, so the expected rotation is close to zero.
  f.Type("0,0 10,10");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_NEAR(f.Newest().m_dValue1, 45 * kDegree - AngleTo(r1, r2), 1e-12);
}

TEST(EditStateRotate, ClickOnTheCentreDoesNothingPreviewTurnsTheDragCopy) {
  EditFixture f;
  f.Type("ROTATE 100,100");
  const CPoint2D centre = f.view->m_ptTransformBase;
  const int steps = f.Steps();
  // From the centre to itself there is no direction, so the click must neither end the command nor
  // add an undo step.
  f.ClickAt(centre);
  EXPECT_EQ(f.view->m_nInputState, 251);
  EXPECT_EQ(f.Steps(), steps);
  const CPoint2D cursor = f.MoveTo(CPoint2D(100, 250));
  const double a = AngleTo(centre, cursor);
  EXPECT_NEAR(f.view->m_dPreviewAngle, a, 1e-12);
  ExpectPoint(End(f.Drag(0), 1), 100 + 100 * std::cos(a), 100 + 100 * std::sin(a), 1e-9);
  ExpectPoint(End(f.view->m_TempEntity[1], 1), cursor.x, cursor.y);
  // A second move turns on from where the preview stands.
  const CPoint2D next = f.MoveTo(CPoint2D(0, 100));
  const double b = AngleTo(centre, next);
  // The copy already stands near 90 degrees and must end near 180, so the move may add just the
  // difference of 90. Adding the full 180 would leave it near 270.
  ExpectPoint(End(f.Drag(0), 1), 100 + 100 * std::cos(b), 100 + 100 * std::sin(b), 1e-9);
  const CPoint2D click = f.ClickAt(CPoint2D(0, 100));
  // The recorded angle is measured from the original position, not from where the preview had
  // turned the copy.
  EXPECT_NEAR(f.Newest().m_dValue1, AngleTo(centre, click), 1e-12);
}

TEST(EditStateRotate, PointsPreviewTurnsByTheAngleFromTheFirstPoint) {
  EditFixture f;
  f.Type("ROTATE 100,100 P");
  EXPECT_EQ(f.LastLine(), "Specify first point: ");
  // No angle can be previewed before the first point is known, so the drag copy is empty during
  // this step.
  EXPECT_TRUE(f.view->m_TempDrawing[2].IsEmpty());
  f.Type("200,200");
  ASSERT_EQ(f.view->m_nInputState, 254);
  const CPoint2D cursor = f.MoveTo(CPoint2D(200, 280));
  const double a = AngleTo(CPoint2D(200, 200), cursor);
  // The angle is taken at (200,200) but the copy still turns about the centre (100,100): a cursor
  // nominally 90 degrees up brings the end to about (100,200).
  ExpectPoint(End(f.Drag(0), 1), 100 + 100 * std::cos(a), 100 + 100 * std::sin(a), 1e-9);
  f.Type("200,200");
  EXPECT_EQ(f.view->m_nInputState, 254);
  f.Type("190,200");
  // (190,200) lies straight to the left of (200,200), so the angle is exactly pi. The repeated
  // first point before it was refused.
  EXPECT_NEAR(f.Newest().m_dValue1, std::numbers::pi, 1e-12);
}

TEST(EditStateRotate, CopyLeavesTheSelectionAndLastSelectsOnlyTheCopies) {
  EditFixture f;
  const int size = f.Drawing().GetSize();
  f.Type("ROTATE 100,100 C");
  EXPECT_EQ(f.view->m_bTransformCopy, 1);
  EXPECT_TRUE(f.Shows("Rotate a copy of selected objects"));
  EXPECT_EQ(f.LastLine(), "Specify rotation angle or [Reference/Points] <0.00\xC2\xB0>: ");
  f.Type("90");
  ASSERT_EQ(f.Drawing().GetSize(), size + 2);
  EXPECT_EQ(f.UndoName(), "Copying and rotating 2 objects");
  EXPECT_TRUE(f.a.IsSelected());
  // The original keeps its end at (200,100); the turned geometry is in the appended copies.
  ExpectPoint(End(f.a, 1), 200, 100);
  f.Type("AI_SELLAST");
  EXPECT_EQ(f.Drawing().CountSelected(), 2);
  EXPECT_FALSE(f.a.IsSelected());
  EXPECT_FALSE(f.b.IsSelected());
  // Copies are appended, so the old size is the index of the first one, which is the copy of line
  // a.
  EXPECT_TRUE(f.Drawing().GetAt(size)->IsSelected());
  ExpectPoint(End(*f.Drawing().GetAt(size), 1), 100, 200);
}

TEST(EditStateScale, TypedFactorCopyAndAZeroFactorAskedAgain) {
  EditFixture f;
  f.Type("SCALE 100,100");
  EXPECT_EQ(f.view->m_nInputState, 256);
  EXPECT_EQ(f.LastLine(), "Specify scale factor or [Copy/Reference] <1.00>: ");
  const int steps = f.Steps();
  f.Type("0");
  // A factor of 0 would collapse the lines to a point; it is refused without an undo step and the
  // state stays.
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_EQ(f.view->m_nInputState, 256);
  f.Type("-2");
  EXPECT_EQ(f.Newest().m_nKind, UNDO_CHANGE_WITH_ERASE);
  EXPECT_EQ(f.UndoName(), "Scaling 2 objects");
  // The sign is dropped: -2 acts as 2, giving 100 + 100 * 2 = 300. A mirrored result would have
  // ended at -100.
  ExpectPoint(End(f.a, 1), 300, 100);

  const int size = f.Drawing().GetSize();
  f.Type("SCALE 100,100 C");
  EXPECT_TRUE(f.Shows("Scaling a copy of selected objects"));
  EXPECT_EQ(f.LastLine(), "Specify scale factor or [Reference] <2.00>: ");
  // An empty line accepts the default of 2.00. The end already stands at 300, so the copy reaches
  // 100 + 200 * 2 = 500.
  f.Type("");
  ASSERT_EQ(f.Drawing().GetSize(), size + 2);
  EXPECT_EQ(f.UndoName(), "Copying and scaling 2 objects");
  ExpectPoint(End(*f.Drawing().GetAt(size), 1), 500, 100);
}

TEST(EditStateScale, ReferenceZeroBecomesOneAndTheWordIsTriedAsAPoint) {
  EditFixture f;
  f.Type("SCALE 100,100 R");
  EXPECT_EQ(f.view->m_nInputState, 257);
  EXPECT_EQ(f.LastLine(), "Specify reference length <1.000>: ");
  f.Type("0");
  // The factor is the new length divided by this one, so a zero must not be stored.
  EXPECT_EQ(f.view->m_dRefLength, 1.0);
  // The 0 is a direct distance from the base: the first point of the reference length.
  EXPECT_EQ(f.view->m_nInputState, 258);
  ExpectPoint(f.view->m_ptFirst, 100, 100);
  f.Type("100,100");
  // Repeating the first point gives a length of 0, so the second point is still awaited.
  EXPECT_EQ(f.view->m_nInputState, 258);
  f.Type("100,150");
  EXPECT_EQ(f.view->m_nInputState, 259);
  EXPECT_EQ(f.view->m_dRefLength, 50.0);
  EXPECT_EQ(f.LastLine(), "Specify new length or [Points] <1.000>: ");
  f.Type("100");
  EXPECT_EQ(f.view->m_nCommand, 0);
  // 100 / 50 = 2, which moves the end from 200 to 300.
  EXPECT_EQ(f.view->m_dLastScale, 2.0);
  ExpectPoint(End(f.a, 1), 300, 100);
}

TEST(EditStateScale, TypedReferenceThenNewLengthByPointsWithItsPreview) {
  EditFixture f;
  f.Type("SCALE 100,100 R 40");
  EXPECT_EQ(f.view->m_nInputState, 259);
  f.Type("P");
  EXPECT_EQ(f.view->m_nInputState, 260);
  f.Type("0,0");
  ASSERT_EQ(f.view->m_nInputState, 261);
  const CPoint2D cursor = f.MoveTo(CPoint2D(0, 120));
  // The new length runs from the typed first point (0,0) to the cursor, not from the base:
  // nominally 120 / 40 = 3.
  const double factor = std::hypot(cursor.x, cursor.y) / 40;
  EXPECT_NEAR(f.view->m_dScaleFactor, factor, 1e-12);
  ExpectPoint(End(f.Drag(0), 1), 100 + 100 * factor, 100, 1e-9);
  // A second move scales from the factor the preview shows.
  const CPoint2D next = f.MoveTo(CPoint2D(0, 60));
  // Nominally 60 / 40 = 1.5, which puts the end near 250. Applying 1.5 on top of the earlier 3
  // would put it near 550.
  ExpectPoint(End(f.Drag(0), 1), 100 + 100 * std::hypot(next.x, next.y) / 40, 100, 1e-9);
  f.Type("0,80");
  EXPECT_EQ(f.view->m_dLastScale, 2.0);
  ExpectPoint(End(f.a, 1), 300, 100);
}

TEST(EditStateScale, ClickAppliesTheFactorThePreviewReached) {
  EditFixture f;
  f.Type("SCALE");
  const CPoint2D base = f.ClickAt(CPoint2D(100, 100));
  ASSERT_EQ(f.view->m_nInputState, 256);
  const CPoint2D cursor = f.MoveTo(CPoint2D(175, 100));
  // Width plus height of the selection: 100 + 50.
  const double factor = 4 * std::hypot(cursor.x - base.x, cursor.y - base.y) / 150;
  EXPECT_NEAR(f.view->m_dScaleFactor, factor, 1e-9);
  // The base was clicked and may lie slightly off (100,100), so both coordinates are scaled about
  // the reported point.
  ExpectPoint(End(f.Drag(0), 1), base.x + (200 - base.x) * factor, base.y + (100 - base.y) * factor, 1e-6);
  // The click falls on the pixel of the last move, so it must yield the same factor the preview
  // showed.
  f.ClickAt(CPoint2D(175, 100));
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_NEAR(f.view->m_dLastScale, factor, 1e-9);
  ExpectPoint(End(f.a, 1), base.x + (200 - base.x) * factor, base.y + (100 - base.y) * factor, 1e-6);
}
