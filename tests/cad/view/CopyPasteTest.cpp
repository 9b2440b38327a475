// Copy and paste of the CAD view through the exchange file, without a window: the placement on
// the cursor, the units of the drawing copied from, the undo steps of PASTEORIG and CUTCLIP, and
// files that are no exchange file.
#include <gtest/gtest.h>

#include <string>

#include "CommandLineSupport.h"
#include "documents/UndoStack.h"
#include "drawing/model/CurveCamData.h"
#include "shell/Globals.h"

using testsupport::ScratchFolder;

namespace {

// Runs copy, cut and paste against an exchange file in a scratch folder of its own, to which the
// shared folder is redirected for the life of the fixture. Copying writes the file; PASTECLIP
// reads it into m_TempDrawing[2], which follows the cursor until CommitPaste, while PASTEORIG adds
// the objects to the drawing at once. The tests compare extents, entity counts and undo steps
// before and after. The paste base point is static, so the fixture zeroes it first.
struct PasteFixture : CommandLineFixture {
  PasteFixture() : saved(g_strSharedFolder) {
    // The old folder is already in saved, since members are initialised before the body runs.
    g_strSharedFolder = dir.Path();
    CViewCad::s_ptPasteBase = CPoint2D(0, 0);
    // The cursor at a pixel that is no whole world point.
    view->m_Viewport.m_ptLastMouse[0] = 37;
    view->m_Viewport.m_ptLastMouse[1] = 81;
    // The lines belong to the base step: a step that appends records what comes after them.
    Data().DiscardPendingUndo();
  }
  // Goes past the panel and the line interpreter straight to the keyword.
  void Run(const std::string& keyword) { view->ParseCommand(keyword, false); }
  // Restores the path before the members are destroyed, so the global no longer names the scratch
  // folder when that goes.
  ~PasteFixture() { g_strSharedFolder = saved; }
  CDocCadData& Data() { return *doc.GetData(); }
  // Counts from the end: 0 is the horizontal line and 1 the vertical one. This holds just until
  // something is appended.
  CCadEntity& Line(int n) { return *Drawing().GetAt(Drawing().GetSize() - 2 + n); }
  int Steps() { return Data().m_UndoStack.GetUndoCount(); }
  std::string UndoName() { return Data().m_UndoStack.GetUndoName(); }
  CPoint2D Cursor() {
    return view->ClientToWorld(view->m_Viewport.m_ptLastMouse[0], view->m_Viewport.m_ptLastMouse[1]);
  }
  CExtents2D DragExtents() {
    CExtents2D e;
    // Recalculated first, so that the result reflects where the dragged objects are now.
    view->m_TempDrawing[2].RecalcExtents(false);
    return view->m_TempDrawing[2].GetExtents(e, false);
  }
  // Deleted entities stay in the array, so GetSize does not show a cut; this count does.
  int CountLive() {
    int n = 0;
    for (int i = 0; i < Drawing().GetSize(); ++i) n += !Drawing().GetAt(i)->IsDeleted();
    return n;
  }

  ScratchFolder dir;
  std::string saved;
};

}  // namespace

TEST(CopyPaste, CopyClipThenPasteClipPutsTheLowerLeftCornerOnTheCursor) {
  PasteFixture f;
  f.Line(1).SetSelected(true, 0);
  f.Type("COPYCLIP");
  EXPECT_NE(f.panel.GetPanelText().find("Copied 1 objects"), std::string::npos);
  f.Type("PASTECLIP");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_PASTE);
  EXPECT_EQ(f.view->m_nInputState, 161);
  EXPECT_EQ(f.LastLine(), "Specify insertion point: ");
  // Pasting deselects the original, and the copy arrives unselected although it was selected when
  // copied.
  EXPECT_EQ(f.Drawing().CountSelected(), 0);
  ASSERT_EQ(f.view->m_TempDrawing[2].GetSize(), 1);
  EXPECT_FALSE(f.view->m_TempDrawing[2].GetAt(0)->IsSelected());
  const CExtents2D e = f.DragExtents();
  EXPECT_NEAR(e.left, f.Cursor().x, 1e-9);
  EXPECT_NEAR(e.bottom, f.Cursor().y, 1e-9);
  EXPECT_NEAR(e.top - e.bottom, 50, 1e-9);
}

TEST(CopyPaste, CopyBaseThenPasteClipPutsTheBasePointOnTheCursor) {
  PasteFixture f;
  f.Drawing().SelectAll(true, 0);
  f.Type("COPYBASE");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_COPY_BASE);
  EXPECT_EQ(f.view->m_nInputState, 162);
  // The click in the insertion step: the base point (30, 20).
  ASSERT_EQ(f.view->CopyWithBasePoint(CPoint2D(30, 20)), 1);
  EXPECT_EQ(CViewCad::s_ptPasteBase.x, 30);
  EXPECT_EQ(CViewCad::s_ptPasteBase.y, 20);
  // Wiped on purpose: the base point used by PASTECLIP must then come from the file and not from
  // this static.
  CViewCad::s_ptPasteBase = CPoint2D(0, 0);
  f.view->ResetCommand(true, false, false, true);
  f.Type("PASTECLIP");
  // The copy's (30, 20), 30 right of and 20 above its lower-left corner, lies on the cursor.
  const CExtents2D e = f.DragExtents();
  EXPECT_NEAR(e.left + 30, f.Cursor().x, 1e-9);
  EXPECT_NEAR(e.bottom + 20, f.Cursor().y, 1e-9);
  const int steps = f.Steps(), size = f.Drawing().GetSize();
  f.view->CommitPaste();
  // The two objects join the drawing here, as one undo step; until then they exist in the drag
  // drawing alone.
  EXPECT_EQ(f.Drawing().GetSize(), size + 2);
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.UndoName(), "Pasting of 2 objects");
}

TEST(CopyPaste, PasteOrigIsOneStepAtTheCopiedCoordinates) {
  PasteFixture f;
  f.Drawing().SelectAll(true, 0);
  f.Type("COPYCLIP");
  const int steps = f.Steps(), size = f.Drawing().GetSize();
  f.Type("PASTEORIG");
  ASSERT_EQ(f.Drawing().GetSize(), size + 2);
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.UndoName(), "Pasting of 2 objects");
  EXPECT_NE(f.panel.GetPanelText().find("Pasted 2 objects"), std::string::npos);
  EXPECT_EQ(f.Drawing().CountSelected(), 0);
  EXPECT_EQ(f.view->m_nCommand, 0);
  // The old size is the index of the first pasted object, the line (0,0)-(100,0), so right is 100
  // and top 0.
  const CExtents2D pasted = f.Drawing().GetAt(size)->GetExtents();
  EXPECT_EQ(pasted.right, 100);
  EXPECT_EQ(pasted.top, 0);
  f.Run("U");
  EXPECT_EQ(f.Drawing().GetSize(), size);
}

TEST(CopyPaste, CutClipIsOneStepThatUndoRestoresWhileTheFileKeepsTheCopy) {
  PasteFixture f;
  f.Drawing().SelectAll(true, 0);
  const int steps = f.Steps(), live = f.CountLive();
  f.Type("CUTCLIP");
  EXPECT_EQ(f.CountLive(), live - 2);
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.UndoName(), "Cutting of 2 objects");
  EXPECT_NE(f.panel.GetPanelText().find("Cut 2 objects"), std::string::npos);
  f.Run("U");
  EXPECT_EQ(f.CountLive(), live);
  CRBKCurves read;
  // Values the file does not hold, here and in origin, so that the zeros below prove both were
  // read.
  CPoint2D base(7, 7);
  uint32_t origin = 9;
  ASSERT_EQ(CDocCadData::ReadExchangeFile(read, base, origin), 1);
  EXPECT_EQ(read.GetSize(), 2);
  EXPECT_EQ(base.x, 0);
  EXPECT_EQ(origin, 0u);
}

TEST(CopyPaste, ACopyFromAnInchDrawingIsScaledAboutTheOriginWithItsOffset) {
  struct Case {
    double mmPerUnit;
    double scale;
  };
  // At 25.4 mm per unit the line from x = 1 to 2 lands at 25.4 to 50.8, and the base 0.5 at 12.7.
  // A factor within 5e-8 of 1 counts as 1: scaling by it would miss the 1e-9 tolerance.
  for (const Case& c : {Case{25.4, 25.4}, Case{1.0 + 5e-8, 1.0}, Case{1.0 / 25.4, 1.0 / 25.4}}) {
    SCOPED_TRACE(c.mmPerUnit);
    PasteFixture f;
    CRBKCurves inches;
    inches.SetUnits("inch", "in", c.mmPerUnit);
    AddLine(inches, 1, 1, 2, 1).SetSelected(true, 0);
    ASSERT_EQ(CDocCadData::WriteExchangeFile(inches, CPoint2D(0.5, 0), 0), 1);
    const int size = f.Drawing().GetSize();
    f.Type("PASTEORIG");
    ASSERT_EQ(f.Drawing().GetSize(), size + 1);
    const CExtents2D e = f.Drawing().GetAt(size)->GetExtents();
    EXPECT_NEAR(e.left, c.scale, 1e-9);
    EXPECT_NEAR(e.right, 2 * c.scale, 1e-9);
    EXPECT_NEAR(e.bottom, c.scale, 1e-9);
    EXPECT_NEAR(CViewCad::s_ptPasteBase.x, 0.5 * c.scale, 1e-9);
  }
}

TEST(CopyPaste, AFileWhoseFirstWordIsNotItsPathLengthIsAbsent) {
  PasteFixture f;
  f.Drawing().SelectAll(true, 0);
  f.Type("COPYCLIP");
  const std::string path = CDocCadData::GetExchangeFileName();
  std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
  ASSERT_GT(bytes.size(), 4u);
  // Flipping one bit changes the first word whatever it was and keeps the file's size.
  bytes[0] ^= 1;
  testsupport::WriteBytes(path, bytes);
  const int steps = f.Steps(), size = f.Drawing().GetSize();
  f.Type("PASTECLIP");
  EXPECT_TRUE(f.view->m_TempDrawing[2].IsEmpty());
  // With nothing to place, the commit reports failure in the panel, opens no message box and
  // records no undo step.
  f.view->CommitPaste();
  EXPECT_EQ(f.LastLine(), "Action cannot be completed");
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_EQ(f.Drawing().GetSize(), size);
  EXPECT_TRUE(f.recorder.messages.empty());
}

TEST(CopyPaste, EntitiesFromACamDrawingTakeBackTheirCadStyle) {
  PasteFixture f;
  CRBKCurves cam;
  CCadEntity& line = AddLine(cam, 0, 0, 1, 1);
  line.SetColor(4);
  line.SaveStyleToCamData();
  // The line now has 6 as its current colour and 4 in its CAM data; the paste has to bring back 4
  // and drop that data.
  line.SetColor(6);
  line.SetSelected(true, 0);
  // The last argument, 1, marks the CAM origin; the copy made in the CAD view above reads back as
  // 0.
  ASSERT_EQ(CDocCadData::WriteExchangeFile(cam, CPoint2D(), 1), 1);
  const int size = f.Drawing().GetSize();
  f.Type("PASTEORIG");
  ASSERT_EQ(f.Drawing().GetSize(), size + 1);
  const CCadEntity& pasted = *f.Drawing().GetAt(size);
  EXPECT_EQ(pasted.GetColor(), 4);
  EXPECT_EQ(pasted.GetCamData(), nullptr);
}
