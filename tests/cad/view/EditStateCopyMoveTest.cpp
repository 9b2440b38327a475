// Input states of MOVE, COPY, MIRROR, PASTECLIP and COPYBASE driven through the command line and
// the mouse: the points each step takes, the drag copy its preview places, and the one undo step
// at the end.
#include <gtest/gtest.h>

#include "EditStateTestSupport.h"
#include "shell/Globals.h"
#include "support/TestSupport.h"

namespace {

// The exchange file in a scratch folder of its own.
struct PasteEditFixture : EditFixture {
  // Keeps the shared folder's old value before pointing it at the scratch folder. The paste base
  // is static, shared by every view, so it is reset here and again in the destructor to keep one
  // test's base out of the next.
  PasteEditFixture() : saved(g_strSharedFolder) {
    g_strSharedFolder = dir.Path();
    CViewCad::s_ptPasteBase = CPoint2D(0, 0);
  }
  // Runs before the members are destroyed, so the global stops naming the scratch folder while
  // that folder object still exists.
  ~PasteEditFixture() {
    g_strSharedFolder = saved;
    CViewCad::s_ptPasteBase = CPoint2D(0, 0);
  }
  testsupport::ScratchFolder dir;
  std::string saved;
};

}  // namespace

TEST(EditStateMove, TypedBaseAndSecondPointMoveTheSelectionAsOneStep) {
  EditFixture f;
  const int steps = f.Steps();
  // A space ends an entry as Enter does, so this one string gives the command, the base point and
  // the second point.
  f.Type("MOVE 10,10 20,10");
  EXPECT_EQ(f.view->m_nCommand, 0);
  ASSERT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.Newest().m_nKind, UNDO_MOVE);
  // The step stores the displacement, not the points: 20 - 10 and 10 - 10.
  EXPECT_EQ(f.Newest().m_dValue1, 10.0);
  EXPECT_EQ(f.Newest().m_dValue2, 0.0);
  EXPECT_EQ(f.UndoName(), "Moving 2 objects");
  EXPECT_TRUE(f.Shows("Moved 2 objects"));
  ExpectPoint(End(f.a, 1), 210, 100);
  ExpectPoint(End(f.b, 1), 110, 150);
  f.Type("U");
  ExpectPoint(End(f.a, 1), 200, 100);
}

TEST(EditStateMove, EnterAfterTheBaseTakesItAsTheDisplacementAndDisplacementRemembersIt) {
  EditFixture f;
  f.Type("MOVE");
  EXPECT_EQ(f.view->m_nInputState, 247);
  f.Type("5,7");
  EXPECT_EQ(f.view->m_nInputState, 249);
  EXPECT_EQ(f.LastLine(), "Specify second point or <use first point as displacement>: ");
  // No second point is given, so the base (5, 7) itself is the displacement and (100, 100) goes to
  // (105, 107).
  f.Type("");
  ExpectPoint(End(f.a, 0), 105, 107);

  // Displacement: the prompt offers the last one, a typed pair replaces it, Enter repeats it.
  f.Type("MOVE D");
  EXPECT_EQ(f.view->m_nInputState, 248);
  EXPECT_EQ(f.LastLine(), "Specify displacement <5.000,7.000>: ");
  // The rubber line starts at the origin in this step, so the cursor's coordinates are the
  // displacement.
  EXPECT_EQ(f.view->m_ptRubberBase.x, 0.0);
  f.Type("-5,3");
  ExpectPoint(End(f.a, 0), 100, 110);
  f.Type("MOVE");
  // Enter at the base point prompt leads to the displacement step, just as D does.
  f.Type("");
  EXPECT_EQ(f.LastLine(), "Specify displacement <-5.000,3.000>: ");
  // Repeats (-5, 3): from (100, 110) to (95, 113).
  f.Type("");
  ExpectPoint(End(f.a, 0), 95, 113);
  // A word that is no point ends the move and runs as a command.
  f.Type("MOVE D COPY");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_COPY);
  EXPECT_EQ(f.view->m_nInputState, 163);
  ExpectPoint(End(f.a, 0), 95, 113);
}

TEST(EditStateMove, AClickInTheDisplacementStepIsTheDisplacement) {
  EditFixture f;
  f.Type("MOVE D");
  // The checks use the point ClickAt returns, not the (30, 40) asked for, so they hold wherever
  // the click lands in world units.
  const CPoint2D click = f.ClickAt(CPoint2D(30, 40));
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.view->m_nInputState, 0);
  ExpectPoint(f.view->m_ptDisplacement, click.x, click.y);
  ExpectPoint(End(f.a, 0), 100 + click.x, 100 + click.y);
  EXPECT_EQ(f.Newest().m_nKind, UNDO_MOVE);
}

TEST(EditStateMove, MousePreviewCarriesTheDragCopyAndTheClickMovesBySecondMinusFirst) {
  EditFixture f;
  f.Type("MOVE");
  const CPoint2D first = f.ClickAt(CPoint2D(150, 120));
  ASSERT_EQ(f.view->m_nInputState, 249);
  // The base point fills this drawing with copies of the two selected lines. Mouse moves shift
  // these copies, never the originals.
  ASSERT_EQ(f.view->m_TempDrawing[2].GetSize(), 2);
  const CPoint2D cursor = f.MoveTo(CPoint2D(250, 200));
  const double dx = cursor.x - first.x, dy = cursor.y - first.y;
  ExpectPoint(End(f.Drag(0), 0), 100 + dx, 100 + dy);
  // The rubber line runs from the base point to the cursor.
  ExpectPoint(End(f.view->m_TempEntity[1], 0), first.x, first.y);
  ExpectPoint(End(f.view->m_TempEntity[1], 1), cursor.x, cursor.y);
  // The drawing stays where it was until the click.
  ExpectPoint(End(f.a, 0), 100, 100);
  const CPoint2D second = f.ClickAt(CPoint2D(250, 200));
  EXPECT_EQ(f.view->m_nCommand, 0);
  ExpectPoint(End(f.a, 0), 100 + second.x - first.x, 100 + second.y - first.y);
  EXPECT_TRUE(f.view->m_TempDrawing[2].IsEmpty());
}

TEST(EditStateCopy, BaseThenDisplacementAddsDisplacedUnselectedCopiesAsOneStep) {
  EditFixture f;
  const int steps = f.Steps(), size = f.Drawing().GetSize();
  f.Type("COPY 10,10");
  ASSERT_EQ(f.view->m_nInputState, 164);
  EXPECT_EQ(f.LastLine(), "Specify displacement point or <Enter> to use first point as displacement: ");
  // The grab offset from the copy's lower-left corner (100, 100) to the base point.
  ExpectPoint(f.view->m_ptTransformBase, -90, -90);
  // The displacement is the second point minus the base, (20, 10), so the corner (100, 100) is
  // copied to (120, 110).
  f.Type("30,20");
  EXPECT_EQ(f.view->m_nCommand, 0);
  ASSERT_EQ(f.Drawing().GetSize(), size + 2);
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.UndoName(), "Copy of 2 objects");
  EXPECT_TRUE(f.Shows("Copied 2 objects"));
  // New entities go to the end of the drawing, so the old size is the index of the first copy.
  const CCadEntity& copy = *f.Drawing().GetAt(size);
  ExpectPoint(End(copy, 0), 120, 110);
  ExpectPoint(End(copy, 1), 220, 110);
  EXPECT_FALSE(copy.IsSelected());
  EXPECT_TRUE(f.a.IsSelected());
  f.Type("U");
  EXPECT_EQ(f.Drawing().GetSize(), size);
}

TEST(EditStateCopy, MultipleKeepsCopyingUntilEscapeAndEnterDisplacesByTheLastPoint) {
  EditFixture f;
  const int size = f.Drawing().GetSize(), steps = f.Steps();
  f.Type("COPY M");
  EXPECT_EQ(f.view->m_bCopyMultiple, 1);
  EXPECT_EQ(f.view->m_nInputState, 163);
  EXPECT_EQ(f.LastLine(), "Specify base point : ");
  // One base point and two targets make two copies of two lines. Both are measured from the base
  // (0, 0), so the second starts at x = 120, not 130.
  f.Type("0,0 10,0 20,0");
  EXPECT_EQ(f.view->m_nInputState, 164);
  ASSERT_EQ(f.Drawing().GetSize(), size + 4);
  ExpectPoint(End(*f.Drawing().GetAt(size), 0), 110, 100);
  ExpectPoint(End(*f.Drawing().GetAt(size + 2), 0), 120, 100);
  // Enter: the last point entered, (20, 0), as a displacement.
  f.Type("");
  ASSERT_EQ(f.Drawing().GetSize(), size + 6);
  ExpectPoint(End(*f.Drawing().GetAt(size + 4), 0), 120, 100);
  EXPECT_EQ(f.view->m_nInputState, 164);
  // Each copy is an undo step of its own, so U would take back only the latest.
  EXPECT_EQ(f.Steps(), steps + 3);
  // The drag copy waits for the next copy.
  EXPECT_EQ(f.view->m_TempDrawing[2].GetSize(), 2);
  f.Type("ESC");
  EXPECT_EQ(f.view->m_nCommand, 0);
}

TEST(EditStateCopy, PreviewPutsTheBasePointOnTheCursor) {
  EditFixture f;
  f.Type("COPY 150,125");
  const CPoint2D cursor = f.MoveTo(CPoint2D(300, 200));
  // The base point lies 50, 25 from the lower-left corner of the copies.
  ExpectPoint(End(f.Drag(0), 0), cursor.x - 50, cursor.y - 25);
  ExpectPoint(End(f.view->m_TempEntity[1], 0), 150, 125);
  const CPoint2D click = f.ClickAt(CPoint2D(300, 200));
  // The click appended two entities; the one before the last is the copy of the first line.
  const CCadEntity& copy = *f.Drawing().GetAt(f.Drawing().GetSize() - 2);
  ExpectPoint(End(copy, 0), click.x - 50, click.y - 25);
}

TEST(EditStateCopy, AnEmptyDragCopyCannotBeCompletedAndPushesNothing) {
  EditFixture f;
  const int steps = f.Steps(), size = f.Drawing().GetSize();
  f.Type("COPY 0,0");
  // Empties the drag copy by hand, since the command fills it at the base point. The next point
  // then has nothing to add: it must report this, push no undo step and still end the command.
  f.view->m_TempDrawing[2].RemoveAll();
  f.Type("5,5");
  EXPECT_TRUE(f.Shows("Action cannot be completed"));
  EXPECT_FALSE(f.Shows("Copied"));
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_EQ(f.Drawing().GetSize(), size);
  EXPECT_EQ(f.view->m_nCommand, 0);
}

TEST(EditStateMirror, EqualPointsAskAgainThenTheQuestionShowsTheDefault) {
  EditFixture f;
  f.Type("MIRROR 0,0");
  EXPECT_EQ(f.view->m_nInputState, 166);
  // Two equal points give no direction for a mirror line, so the state stays at 166 and the same
  // prompt returns.
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nInputState, 166);
  EXPECT_EQ(f.LastLine(), "Specify second point of mirror line: ");
  // Closer than "TollUnits" counts as the same point.
  f.Type("0,0.01");
  EXPECT_EQ(f.view->m_nInputState, 166);
  f.Type("0,10");
  EXPECT_EQ(f.view->m_nInputState, 167);
  EXPECT_EQ(f.LastLine(), "Copy to new objects? [Yes/No] <N>: ");
  // A click answers nothing.
  f.ClickAt(CPoint2D(300, 250));
  EXPECT_EQ(f.view->m_nInputState, 167);
}

TEST(EditStateMirror, YesCopiesNoMirrorsInPlaceEnterTakesTheDefault) {
  struct Case {
    const char* answer;
    int transformCopy;
    bool copies;
    const char* undoName;
  };
  // YES is paired with default 0 and NO with default 1, so a typed answer has to win over the
  // default. The two empty answers then show Enter following it.
  for (const Case& c :
       {Case{"YES", 0, true, "Copying and mirroring 2 objects"},
        Case{"NO", 1, false, "Mirroring of 2 objects"}, Case{"", 1, true, "Copying and mirroring 2 objects"},
        Case{"", 0, false, "Mirroring of 2 objects"}}) {
    SCOPED_TRACE(testing::Message() << '"' << c.answer << "\" default " << c.transformCopy);
    EditFixture f;
    const int steps = f.Steps(), size = f.Drawing().GetSize();
    f.Type("MIRROR 0,0 0,10");
    // Set only after both points are in, when the question is already waiting, so the answer below
    // is decided by this value.
    f.view->m_bTransformCopy = c.transformCopy;
    f.Type(c.answer);
    EXPECT_EQ(f.view->m_nCommand, 0);
    EXPECT_EQ(f.Steps(), steps + 1);
    EXPECT_EQ(f.UndoName(), c.undoName);
    if (c.copies) {
      ASSERT_EQ(f.Drawing().GetSize(), size + 2);
      ExpectPoint(End(f.a, 1), 200, 100);
      // The mirror line is the y axis, so (200, 100) goes to (-200, 100), while the original keeps
      // its place.
      ExpectPoint(End(*f.Drawing().GetAt(size), 1), -200, 100);
    } else {
      EXPECT_EQ(f.Drawing().GetSize(), size);
      ExpectPoint(End(f.a, 1), -200, 100);
      EXPECT_EQ(f.Newest().m_nKind, UNDO_MIRROR);
    }
  }
}

TEST(EditStateMirror, PreviewMirrorsFreshCopiesAboutTheLineToTheCursor) {
  EditFixture f;
  f.Type("MIRROR 50,50");
  // The reflection of (200, 100) about the line from (50, 50) to the point.
  auto reflected = [](CPoint2D to) {
    // t places the foot of the perpendicular from (200, 100) on the line, and the reflection is
    // twice the foot minus the point. For (50, 250): u = (0, 200), t = 0.25, foot (50, 100),
    // result (-100, 100).
    const double ux = to.x - 50, uy = to.y - 50, t = (150 * ux + 50 * uy) / (ux * ux + uy * uy);
    return CPoint2D(2 * (50 + t * ux) - 200, 2 * (50 + t * uy) - 100);
  };
  // Two targets are needed to see copies mirrored twice. About the horizontal line to (250, 50) a
  // fresh copy gives (200, 0), but one already at (-100, 100) would give (-100, 0).
  for (const CPoint2D& target : {CPoint2D(50, 250), CPoint2D(250, 50)}) {
    const CPoint2D cursor = f.MoveTo(target);
    ASSERT_EQ(f.view->m_TempDrawing[2].GetSize(), 2);
    EXPECT_TRUE(f.Drag(0).IsSelected());
    // Each move mirrors fresh copies, not the copies already mirrored.
    const CPoint2D expected = reflected(cursor);
    ExpectPoint(End(f.Drag(0), 1), expected.x, expected.y, 1e-6);
    ExpectPoint(End(f.view->m_TempEntity[1], 0), 50, 50);
    ExpectPoint(End(f.view->m_TempEntity[1], 1), cursor.x, cursor.y);
  }
  ExpectPoint(End(f.a, 1), 200, 100);
}

TEST(EditStatePaste, ClickPastesWithTheBaseOnTheClickPreviewFollowsTheCursor) {
  PasteEditFixture f;
  f.Type("COPYBASE");
  EXPECT_EQ(f.view->m_nInputState, 162);
  f.Type("130,120");
  EXPECT_EQ(f.view->m_nCommand, 0);
  // The base is kept relative to the lower-left corner of the selection: (130, 120) minus (100,
  // 100).
  ExpectPoint(CViewCad::s_ptPasteBase, 30, 20);
  f.Type("PASTECLIP");
  ASSERT_EQ(f.view->m_nInputState, 161);
  const CPoint2D cursor = f.MoveTo(CPoint2D(300, 250));
  CExtents2D e;
  f.view->m_TempDrawing[2].GetExtents(e, false);
  // The preview's lower-left corner lies (30, 20) before the cursor, which puts the stored base on
  // it.
  EXPECT_NEAR(e.left + 30, cursor.x, 1e-9);
  EXPECT_NEAR(e.bottom + 20, cursor.y, 1e-9);
  // Counted after COPYBASE and the preview, so the differences below come from the paste alone.
  const int steps = f.Steps(), size = f.Drawing().GetSize();
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nCommand, 0);
  ASSERT_EQ(f.Drawing().GetSize(), size + 2);
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.UndoName(), "Pasting of 2 objects");
  // The copied (130, 120) lies on the typed point.
  ExpectPoint(End(*f.Drawing().GetAt(size), 0), -30, -20);
  EXPECT_FALSE(f.Drawing().GetAt(size)->IsSelected());
}

TEST(EditStatePaste, WithoutAnExchangeFileTheClickCannotBeCompleted) {
  PasteEditFixture f;
  const int steps = f.Steps(), size = f.Drawing().GetSize();
  // The fixture's scratch folder is new and no COPYBASE has run, so there is no file to read. The
  // command still starts and waits for a point; the click then reports the failure and ends it
  // without an undo step.
  f.Type("PASTECLIP");
  EXPECT_TRUE(f.view->m_TempDrawing[2].IsEmpty());
  f.ClickAt(CPoint2D(200, 200));
  EXPECT_TRUE(f.Shows("Action cannot be completed"));
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_EQ(f.Drawing().GetSize(), size);
  EXPECT_EQ(f.view->m_nCommand, 0);
}
