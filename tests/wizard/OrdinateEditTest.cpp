// The former editing canvas's logic on the sample project: handle drags with and without the
// preview, undo and Escape, inserting formers and editing custom-spline points.
#include "wizard/OrdinateEdit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/model/EntityKinds.h"
#include "platform/BinaryStream.h"
#include "project/Outlines.h"
#include "shell/IniFile.h"
#include "support/ProjectTestSupport.h"

namespace {

// A drawing view of 10 pixels per millimetre.
void SetMapping(CWorldToPixel& m, double originX, double originY) {
  // The editor works in whole pixels, so a world position that goes through this mapping comes
  // back only to within 0.1 mm. The position checks below allow for it with tolerances of 0.05 to
  // 0.1. scaleY is negative because pixel rows grow downwards and world y grows upwards.
  m.originX = originX;
  m.originY = originY;
  m.scaleX = 10.0;
  m.scaleY = -10.0;
}

// Drives COrdinateEdit with plain mouse calls and plays its host: the callbacks redraw the formers
// after a commit and mark the drawing as painted. The editor writes into m_cursor and m_preview,
// so the tests read its results from these members as well as from its getters.
class OrdinateEditTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_pProject = std::make_unique<CProgetto>(1, UnpackSampleProject());
    // The tests address the formers at 1 to 3 by index, so a sample with fewer would make them
    // read past the list.
    ASSERT_GE(Formers().GetSize(), 4);
    ASSERT_EQ(m_pProject->CreaCurveRenderedOutlines(1), 1);
    ASSERT_EQ(m_pProject->RedrawFormers(1, -1), 1);
    // The handles that the tests look for are points of the drawing, so everything has to be drawn
    // before the extents are taken and before the editor is reset.
    Formers().DrawControlLines();
    // Starts with an empty undo history, so that a later CanUndo tells of the edit under test
    // alone.
    m_pProject->ResetUndo(10);
    CExtents2D box;
    m_pProject->GetMainDrawing()->GetExtents(box, false);
    SetMapping(m_mapping, box.left - 10.0, box.top + 10.0);
    m_edit.SetProject(m_pProject.get());
    m_edit.onCommitted = [this](int index) {
      m_committed.push_back(index);
      // The host recomputes and redraws on WM_USER+4.
      m_pProject->RedrawFormers(1, index);
      // Comes after RedrawFormers, in the same order as in the set-up, so that the next Handle
      // call finds the handles of the changed former.
      Formers().DrawControlLines();
    };
    m_edit.onIdle = [this] {
      ++m_idles;
      MarkDrawn();
    };
    m_edit.onRedraw = [this] { MarkDrawn(); };
    // Comes after the project and the callbacks are set. MarkDrawn is called from onIdle and
    // onRedraw alone, so without these two nothing in this fixture would make entities pickable.
    m_edit.Reset(false);
  }

  // What a paint of the canvas does for picking: every entity of the shown drawing is drawn.
  void MarkDrawn() {
    CRBKCurves& drawing = Drawing();
    for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->SetPickable(true);
  }

  COrdinataArray& Formers() { return m_pProject->m_Ordinate; }
  // Asks the editor for its current document on each call. The section tests give the editor a
  // document of their own, and Handle and MarkDrawn then work on the section drawing without a
  // change.
  CRBKCurves& Drawing() { return *m_edit.GetDrawingDocument()->m_pDrawing; }

  // The settings text of the whole formers list.
  std::string SettingsText() {
    const std::string path = m_temp.File("formers.ini");
    // Removes the text of an earlier call, so that no old entry can survive into this one and
    // spoil a comparison.
    std::remove(path.c_str());
    {
      // The inner block ends the life of the ini object before the file is read, so whatever it
      // writes on destruction is in the text.
      CIniFile ini(path);
      Formers().Write(ini);
    }
    return testsupport::ReadText(path);
  }

  // The live handle point of the former at index with the kind.
  const CCadEntity* Handle(int index, int kind) {
    // Handles carry the former's Id and not its index, so the index is translated first. The
    // point's own tag index is not compared: for a kind with several points per former this gives
    // the first one. The result is null when there is none, and it belongs to the drawing, so copy
    // its position before the next click may redraw it.
    const int id = Formers().GetAt(index)->Id;
    for (int i = 0; i < Drawing().GetSize(); ++i) {
      const CCadEntity* e = Drawing().GetAt(i);
      if (e && !e->IsDeleted() && e->GetType() == KIND_POINT && e->m_nTagOwner == id && e->m_nTagRole == kind)
        return e;
    }
    return nullptr;
  }
  static CPoint2D PointOf(const CCadEntity& e) {
    // A handle is a point entity, and its first grip is taken as its position. The position is
    // returned by value and so outlives the entity.
    CPointList grips;
    e.GetGrips(grips, 1);
    return *grips.GetAt(0);
  }

  void Click(CPoint2D p) {
    // Sends the full sequence of a real click: the move that sets the hover, then press and
    // release at the same pixel without Shift. A handle takes two such clicks, one to pick it up
    // and one to drop it.
    const int px = m_mapping.ToPixelX(p.x), py = m_mapping.ToPixelY(p.y);
    m_edit.MouseMove(px, py, false);
    m_edit.LButtonDown(px, py);
    m_edit.LButtonUp(px, py, false);
  }
  void Move(CPoint2D p) { m_edit.MouseMove(m_mapping.ToPixelX(p.x), m_mapping.ToPixelY(p.y), false); }

  std::unique_ptr<CProgetto> m_pProject;
  CWorldToPixel m_mapping;
  CPoint2D m_cursor;
  wizard::CMeasureTool m_measure;
  CCadEntity m_preview;
  // Declared after the four objects it is built on, since members are constructed in the order of
  // declaration.
  COrdinateEdit m_edit{m_mapping, m_cursor, m_measure, m_preview};
  std::vector<int> m_committed;
  int m_idles = 0;
};

// Takes a former's station handle, pulls it beyond the tail and drops it. The settings text is the
// measure throughout: equal during the drag, different after the drop, and equal again after one
// Undo.
TEST_F(OrdinateEditTest, StationDragWithoutPreviewStopsAtTheNeighbourAndUndoesExactly) {
  m_edit.m_bDraggingPreview = false;
  const std::string before = SettingsText();
  const int undoBefore = m_pProject->CanUndo();
  // Index 2 is the third former, which the read-out shows counted from one as "Former #3".
  const CCadEntity* station = Handle(2, kHandleStationSide);
  ASSERT_NE(station, nullptr);
  const CPoint2D at = PointOf(*station);
  // Hovering the handle tells its former.
  Move(at);
  EXPECT_TRUE(m_edit.IsHoverShown());
  EXPECT_EQ(m_edit.GetReadout(), "Former #3");
  Click(at);
  ASSERT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_HANDLE_PICKED);
  EXPECT_EQ(m_edit.GetDrag(), wizard::FormerDrag::Station);
  // The former's other handles are gone while it is dragged.
  EXPECT_EQ(Handle(2, kHandleStationTop), nullptr);

  CPoint2D nose, tail, topStart, topEnd;
  ASSERT_EQ(FindOutlineCurves(*m_pProject->GetMainDrawing(), nose, tail, topStart, topEnd), 1);
  // PosPerc is a fraction of the length: with 0.5 and a length of 1000 the former stands 500 mm
  // behind the nose. This is the station where the drag must stop.
  const double next = Formers().GetAt(3)->PosPerc * m_pProject->LunghezzaMM;
  // Aims 50 mm behind the tail and 30 mm above the handle, so both limits are put to the test: x
  // stops at the neighbour and y stays on the handle's own height.
  Move(CPoint2D(tail.x + 50.0, at.y + 30.0));
  EXPECT_NEAR(m_cursor.x, nose.x + next, 1e-9) << "held at the next former's station";
  EXPECT_NEAR(m_cursor.y, at.y, 1e-9);
  EXPECT_EQ(m_edit.GetReadout().rfind("Former #3: Position = ", 0), 0u) << m_edit.GetReadout();
  EXPECT_EQ(SettingsText(), before) << "the list is unchanged during the drag";

  // The second click commits. It aims behind the tail again, so the drop goes through the same
  // limit as the move.
  Click(CPoint2D(tail.x + 50.0, at.y));
  EXPECT_EQ(m_committed, std::vector<int>{2});
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_IDLE);
  EXPECT_NE(SettingsText(), before);
  EXPECT_TRUE(m_pProject->CanUndo());
  m_pProject->Undo();
  m_pProject->RedrawFormers(1, -1);
  EXPECT_EQ(SettingsText(), before) << "one Undo restores the former exactly";
  EXPECT_EQ(m_pProject->CanUndo(), undoBefore);
}

TEST_F(OrdinateEditTest, PreviewMovesTheSectionAndEscapeLeavesNoTrace) {
  m_edit.m_bDraggingPreview = true;
  // A section handle of the upper Y radius on the placement drawing.
  int index = -1;
  const CCadEntity* handle = nullptr;
  // A control former whose upper Y handle lies apart from every other handle.
  for (int i = 0; i < Formers().GetSize() && !handle; ++i) {
    // The click must hit this handle and no other. It needs 2 mm, or 20 pixels, of free space
    // around it, and the former must be at least 20 mm high to leave room for the 15 mm drag
    // below.
    const CCadEntity* h = Handle(i, kHandleUpperY);
    if (!h || Formers().GetAt(i)->m_dHeight < 20.0) continue;
    bool apart = true;
    for (int j = 0; j < Drawing().GetSize(); ++j) {
      const CCadEntity* e = Drawing().GetAt(j);
      if (e != h && e->GetType() == KIND_POINT &&
          std::hypot(PointOf(*e).x - PointOf(*h).x, PointOf(*e).y - PointOf(*h).y) < 2.0)
        apart = false;
    }
    if (apart) {
      handle = h;
      index = i;
    }
  }
  ASSERT_NE(handle, nullptr);
  const std::string before = SettingsText();
  const int id = Formers().GetAt(index)->Id;
  // The section's path as bytes.
  const auto sectionPath = [&] {
    // Searches the drawing anew on each call, because a trial redraw may replace the entity. It
    // gives the path of the former's first live polyline or smart shape, or no bytes if there is
    // none.
    for (int i = 0; i < Drawing().GetSize(); ++i) {
      const CCadEntity* e = Drawing().GetAt(i);
      if (e && !e->IsDeleted() && e->m_nTagOwner == id &&
          (e->GetType() == KIND_POLYLINE || e->GetType() == KIND_SMART_SHAPE)) {
        platform::CMemoryFile file;
        e->WritePath(file);
        return file.Detach();
      }
    }
    return std::vector<uint8_t>();
  };
  const std::vector<uint8_t> path = sectionPath();
  // Two empty paths would compare equal, and the checks after Escape would then prove nothing.
  ASSERT_FALSE(path.empty());
  const CPoint2D at = PointOf(*handle);
  Click(at);
  ASSERT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_HANDLE_PICKED);
  Move(CPoint2D(at.x, at.y - 15.0));
  EXPECT_EQ(m_edit.GetReadout().rfind("Former #" + std::to_string(index + 1) + ": Upper Y radius = ", 0), 0u)
      << m_edit.GetReadout();
  EXPECT_NE(sectionPath(), path) << "the section shows the trial value";
  // The trial is the section's only change: the former itself is as it was.
  EXPECT_EQ(SettingsText(), before);

  // Escape has to undo the trial shape in the drawing as well. The settings never changed, so the
  // section's path is what shows whether the drawing was restored.
  m_edit.CancelAction();
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_IDLE);
  EXPECT_EQ(SettingsText(), before);
  EXPECT_EQ(sectionPath(), path);
  EXPECT_TRUE(m_committed.empty());
  EXPECT_FALSE(m_pProject->CanUndo()) << "Escape pushes no undo step";
  EXPECT_NE(Handle(index, kHandleStationSide), nullptr) << "the handles are drawn again";
}

TEST_F(OrdinateEditTest, InsertHoldsTheClickOnTheNoseTailLine) {
  std::vector<std::string> statuses;
  m_edit.onStatus = [&](const std::string& s) { statuses.push_back(s); };
  const int count = Formers().GetSize();
  m_edit.StartInsertFormer();
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_INSERT_FORMER);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.back().rfind("Select where you want to insert the Former", 0), 0u);
  CPoint2D nose, tail, topStart, topEnd;
  ASSERT_EQ(FindOutlineCurves(*m_pProject->GetMainDrawing(), nose, tail, topStart, topEnd), 1);
  // Halfway between the formers at 1 and 2, so the new one must come to stand at index 2 and move
  // the old one there to 3. With fractions of 0.2 and 0.3 the station is 0.25 of the length.
  const double station =
      (Formers().GetAt(1)->PosPerc + Formers().GetAt(2)->PosPerc) / 2.0 * m_pProject->LunghezzaMM;
  // Clicked well above the line: the point is held on it.
  Move(CPoint2D(nose.x + station, nose.y + 80.0));
  EXPECT_NEAR(m_cursor.y, nose.y, 1e-9);
  Click(CPoint2D(nose.x + station, nose.y + 80.0));
  ASSERT_EQ(m_committed.size(), 1u);
  EXPECT_EQ(m_committed[0], 2);
  ASSERT_EQ(Formers().GetSize(), count + 1);
  // The station comes from a clicked pixel, and one pixel is 0.1 mm.
  EXPECT_NEAR(Formers().GetAt(2)->PosPerc * m_pProject->LunghezzaMM, station, 0.1);
  EXPECT_TRUE(m_pProject->CanUndo());
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_IDLE);
  EXPECT_EQ(statuses.back(), "Adjust the number, placement and shape of the Formers then press 'OK'");
}

TEST_F(OrdinateEditTest, MeasuringWithShiftHeldReadsAVerticalLine) {
  m_edit.StartMeasure();
  EXPECT_EQ(m_edit.GetStatus(), "Click the first point of the segment to measure...");
  // Away from every handle, so that nothing snaps.
  const CPoint2D first(m_mapping.ToWorldX(20), m_mapping.ToWorldY(20));
  // The point was made from a whole pixel, so it survives the way through the mapping and the
  // lengths below come out even.
  Click(first);
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_MEASURE_SECOND);
  const CPoint2D second(first.x + 3.0, first.y - 20.0);
  // The true means Shift is held. The cursor is 3 mm to the right and 20 mm below the first point;
  // the smaller part is dropped, which leaves dx 0, dy -20, a length of 20 and an angle of -90
  // degrees.
  m_edit.MouseMove(m_mapping.ToPixelX(second.x), m_mapping.ToPixelY(second.y), true);
  EXPECT_EQ(m_edit.GetStatus(),
            "Click the second point : dx = 0.00 mm, dy = -20.00 mm, d = 20.00 mm, alpha = -90.00°");
  EXPECT_EQ(m_preview.GetType(), KIND_LINE) << "the rubber line";
  const int px = m_mapping.ToPixelX(second.x), py = m_mapping.ToPixelY(second.y);
  // Written out because Click always releases without Shift, and the second point would then keep
  // its 3 mm.
  m_edit.LButtonDown(px, py);
  m_edit.LButtonUp(px, py, true);
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_IDLE);
  EXPECT_EQ(m_edit.GetStatus(), "dx = 0.00 mm, dy = -20.00 mm, d = 20.00 mm, alpha = -90.00°");
  EXPECT_EQ(m_preview.GetType(), KIND_EMPTY);
}

// The section canvas of one former with a custom upper spline of five points.
class OrdinateSectionEditTest : public OrdinateEditTest {
 protected:
  // Builds on the base set-up, then turns the editor to a drawing that shows a single former. The
  // base's commit callback is replaced, since here the section has to be redrawn, and the editor
  // is reset once more for the new document and mapping.
  void SetUp() override {
    OrdinateEditTest::SetUp();
    m_document.AttachDrawing(std::string(), nullptr);
    COrdinata& f = *Formers().GetAt(kIndex);
    f.TipoOrdinata = kFormerQuadrilateral;
    f.TipoRound0 = kRoundCustom;
    // Makes five points, at 0 to 4. The tests rely on it: point 2 is an inner one, and points 0
    // and 1 are neighbours with room between them.
    ASSERT_EQ(f.MakeUpperSplineFromShape(5), 1);
    Refresh();
    m_edit.SetOwnDocument(&m_document);
    m_edit.m_nSplineFormer = kIndex;
    m_edit.m_nDefaultStatusId = 64425;
    m_edit.onCommitted = [this](int index) {
      m_committed.push_back(index);
      Refresh();
    };
    SetMapping(m_mapping, -200.0, 200.0);
    m_edit.Reset(false);
  }
  // Draws the former into the section document and then its control points, which are the handles
  // the tests click. It has to run after each commit, or the handles would still show the old
  // spline.
  void Refresh() {
    m_pProject->RedrawFormers(1, kIndex);
    const COrdinata& f = *Formers().GetAt(kIndex);
    f.DrawOnProjectDrawing(*m_document.m_pDrawing, kIndex, true, true, false);
    f.DrawControlPoints(&m_document);
  }
  // Fetched from the list on each call, so a test sees the spline as the last commit left it.
  CCustomSpline& Upper() { return Formers().GetAt(kIndex)->m_UpperSpline; }

  static constexpr int kIndex = 2;
  CDocCadData m_document;
};

TEST_F(OrdinateSectionEditTest, DeleteMissKeepsTheCommandAndAHitRemovesThePoint) {
  const int count = Upper().GetSize();
  ASSERT_GE(count, 4);
  m_edit.StartDeletePoint();
  // Only the spline point handles are left.
  for (int i = 0; i < Drawing().GetSize(); ++i) {
    const CCadEntity* e = Drawing().GetAt(i);
    if (e && e->GetType() == KIND_POINT) {
      EXPECT_TRUE(e->m_nTagRole == kHandleUpperSplinePoint || e->m_nTagRole == kHandleLowerSplinePoint);
    }
    // Lines must be gone too while a point is being chosen, so that a click can meet nothing but a
    // spline point.
    EXPECT_NE(e->GetType(), KIND_LINE);
  }
  // Lies far from the section, so no point is within reach. The miss gives a message, and the
  // command goes on without an undo step.
  Click(CPoint2D(150.0, -150.0));
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "You haven't clicked a valid control point, please retry or 'Esc' to abort....");
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_DELETE_POINT);
  EXPECT_FALSE(m_pProject->CanUndo());

  const CSplinePoint& middle = *Upper().GetAt(2);
  // The section is drawn mirrored in x: a point stored at x = 12 appears at x = -12. The position
  // is computed before the click, because the deletion may end the life of the point that is
  // referred to.
  const CPoint2D shown(-middle.m_ptAbs.x, middle.m_ptAbs.y);
  Click(shown);
  EXPECT_EQ(m_committed, std::vector<int>{kIndex});
  EXPECT_EQ(Upper().GetSize(), count - 1);
  EXPECT_TRUE(m_pProject->CanUndo());
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_IDLE);
}

TEST_F(OrdinateSectionEditTest, AddingPointsBetweenTwoPointsOfTheUpperSpline) {
  for (const bool corner : {false, true}) {
    const int count = Upper().GetSize();
    const CSplinePoint& a = *Upper().GetAt(0);
    const CSplinePoint& b = *Upper().GetAt(1);
    // The middle of the straight line between two points is close enough to the curve to be
    // accepted as a click on it. The new point becomes index 1, so the second pass works between
    // point 0 and the point added by the first.
    const CPoint2D mid((a.m_ptAbs.x + b.m_ptAbs.x) / 2.0, (a.m_ptAbs.y + b.m_ptAbs.y) / 2.0);
    if (corner)
      m_edit.StartAddCornerPoint();
    else
      m_edit.StartAddSmoothPoint();
    Click(CPoint2D(-mid.x, mid.y));
    ASSERT_EQ(Upper().GetSize(), count + 1) << corner;
    EXPECT_EQ(Upper().GetAt(1)->m_nTipoPunto, corner ? kSplinePointTangent : kSplinePointPlain);
    EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_IDLE);
  }
  EXPECT_TRUE(m_messages.messages.empty());
  // A click on the other half, far from the lower corner, adds nothing and the command stays.
  m_edit.StartAddSmoothPoint();
  Click(CPoint2D(-1.0, 150.0));
  EXPECT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_ADD_POINT);
  EXPECT_EQ(m_messages.messages.size(), 1u);
}

TEST_F(OrdinateSectionEditTest, SplinePointDragMovesThePointAtTheClick) {
  m_edit.m_bDraggingPreview = true;
  const CCadEntity* handle = nullptr;
  for (int i = 0; i < Drawing().GetSize() && !handle; ++i) {
    const CCadEntity* e = Drawing().GetAt(i);
    // Also compares the tag index, which Handle does not, since each spline point has a handle of
    // the same kind.
    if (e && e->GetType() == KIND_POINT && e->m_nTagRole == kHandleUpperSplinePoint && e->m_nTagIndex == 2)
      handle = e;
  }
  ASSERT_NE(handle, nullptr);
  const CPoint2D at = PointOf(*handle);
  Click(at);
  ASSERT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_HANDLE_PICKED);
  EXPECT_EQ(m_edit.GetDrag(), wizard::FormerDrag::SplinePoint);
  Move(CPoint2D(at.x + 1.0, at.y + 1.0));
  // Even with the preview on, the drag shows a trial only; the spline takes the new position at
  // the second click. The sign changes because the drawing is mirrored in x.
  EXPECT_NEAR(Upper().GetAt(2)->m_ptAbs.x, -at.x, 0.05) << "unchanged until the click";
  Click(CPoint2D(at.x + 1.0, at.y + 1.0));
  ASSERT_EQ(m_committed, std::vector<int>{kIndex});
  EXPECT_NEAR(Upper().GetAt(2)->m_ptAbs.x, -(at.x + 1.0), 0.06);
  EXPECT_NEAR(Upper().GetAt(2)->m_ptAbs.y, at.y + 1.0, 0.06);
}

TEST_F(OrdinateSectionEditTest, TangentHandleStretchesItsLineAndSetsTheTangentAtTheClick) {
  // A corner point between the first two points brings tangent handles with their lines.
  const CSplinePoint& a = *Upper().GetAt(0);
  const CSplinePoint& b = *Upper().GetAt(1);
  const CPoint2D mid((a.m_ptAbs.x + b.m_ptAbs.x) / 2.0, (a.m_ptAbs.y + b.m_ptAbs.y) / 2.0);
  m_edit.StartAddCornerPoint();
  Click(CPoint2D(-mid.x, mid.y));
  ASSERT_EQ(Upper().GetAt(1)->m_nTipoPunto, kSplinePointTangent);
  const CCadEntity* handle = nullptr;
  for (int i = 0; i < Drawing().GetSize() && !handle; ++i) {
    const CCadEntity* e = Drawing().GetAt(i);
    if (e->GetType() == KIND_POINT && e->m_nTagRole == kHandleUpperTangent0 && e->m_nTagIndex == 1)
      handle = e;
  }
  ASSERT_NE(handle, nullptr);
  // The handle's sub tag holds the id of its tangent line. It is read before the click, and the
  // line is then looked up by id, so the test does not depend on either entity staying in place.
  const int32_t lineId = handle->m_nTagSub;
  const CPoint2D at = PointOf(*handle);
  Click(at);
  ASSERT_EQ(m_edit.GetCommand(), COrdinateEdit::CMD_HANDLE_PICKED);
  EXPECT_EQ(m_edit.GetDrag(), wizard::FormerDrag::Tangent);
  const CPoint2D to(at.x + 2.0, at.y - 1.0);
  Move(to);
  const CCadEntity* line = Drawing().FindById(lineId);
  ASSERT_NE(line, nullptr);
  CPointList ends;
  line->GetGrips(ends, 1);
  ASSERT_GE(ends.GetSize(), 2);
  EXPECT_NEAR(ends.GetAt(1)->x, to.x, 0.06) << "the line follows the cursor";
  EXPECT_NEAR(ends.GetAt(1)->y, to.y, 0.06);
  Click(to);
  // One commit for the corner point and one for the tangent.
  ASSERT_EQ(m_committed.size(), 2u);
  // Tangent 0 ends at the point minus the tangent, both shown mirrored in x.
  const CSplinePoint& p = *Upper().GetAt(1);
  // With a point at (10, 5) and a tangent of (2, 1) the end is (8, 4), drawn at (-8, 4): x is -10
  // + 2 and y is 5 - 1.
  EXPECT_NEAR(-p.m_ptAbs.x + p.m_dTang0X, to.x, 0.06);
  EXPECT_NEAR(p.m_ptAbs.y - p.m_dTang0Y, to.y, 0.06);
}

}  // namespace
