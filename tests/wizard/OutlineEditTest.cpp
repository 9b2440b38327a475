// The outline editor's editing logic on the sample project without a window: the drag constraints,
// the one-layer grip pick, point edits with their undo steps, Escape and measuring.
#include "wizard/OutlineEdit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/geometry/GripDrag.h"
#include "drawing/model/EntityData.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "project/OutlineEditing.h"
#include "project/Outlines.h"
#include "support/ProjectTestSupport.h"

namespace {

// Gives the drawing as it would be saved. Comparing two results shows a change in any entity's
// saved data, which checks of single points would miss.
std::vector<uint8_t> DrawingBytes(CRBKCurves& drawing) {
  platform::CMemoryFile file;
  drawing.Save(file, false, false);
  return file.Detach();
}

// The sample project opened as the wizard opens it, its drawing framed on a 1920 x 1080 panel, the
// undo history reset as the outline editing dialog does.
class OutlineEditTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_project = std::make_unique<CProgetto>(1, UnpackSampleProject());
    // The margin of 5 percent keeps the outline ends away from the panel's edge. All positions
    // below pass through this mapping, so its scale decides how exact a clicked point can be.
    CExtents2D box = GetOutlineExtents(Drawing());
    box.InflatePercent(5.0);
    m_mapping.SetMapping(0, 0, 1920, 1080, box, 1, 0);
    m_edit.SetProject(m_project.get());
    m_edit.onStatus = [this](const std::string& s) { m_status = s; };
    m_edit.onStateChanged = [this] { ++m_nStateChanges; };
    m_edit.ResetState(false, false);
    m_project->m_pDocCadData->SetUndoLimit(100);
  }
  CRBKCurves& Drawing() { return m_project->m_pDocCadData->GetDrawing(); }
  CUndoStack& Stack() { return m_project->m_pDocCadData->m_UndoStack; }
  // A drawing pass marks what it drew as pickable.
  void MarkDrawn() {
    // Restored or newly made entities have not been drawn yet. MoveTo therefore marks everything
    // before each move, or the editor could miss the entity under the cursor.
    for (int i = 0; i < Drawing().GetSize(); ++i) Drawing().GetAt(i)->SetPickable(true);
  }
  int Px(const CPoint2D& p) const { return m_mapping.ToPixelX(p.x); }
  int Py(const CPoint2D& p) const { return m_mapping.ToPixelY(p.y); }
  // The length of one pixel in the drawing, used as the tolerance wherever a result follows the
  // mouse. The sign is dropped because only the size counts.
  double PixelLength() const { return std::fabs(m_mapping.PixelsToLengthX(1)); }
  void MoveTo(const CPoint2D& p) {
    MarkDrawn();
    m_edit.MouseMove(Px(p), Py(p), false);
  }
  // Moves first, so that the editor has its hover and hits for the place, then presses and
  // releases at the same pixel. The release completes the click; a press alone starts nothing.
  void Click(const CPoint2D& p) {
    MoveTo(p);
    m_edit.LButtonDown(Px(p), Py(p));
    m_edit.LButtonUp(Px(p), Py(p), false);
  }
  CCadEntity& Spline(const char* layer, int which = 0) {
    // Looks the spline up anew on each call, since edits, Undo and Escape may replace it. at()
    // throws for a piece that does not exist instead of reading past the list.
    return *LiveOn(Drawing(), layer, KIND_SPLINE).at(which);
  }
  CPoint2D FitPoint(const char* layer, int index, int which = 0) {
    // Returned by value, so a position taken before an edit can still be compared after it.
    return *Spline(layer, which).GetSplineData()->points.GetAt(index);
  }
  int FitCount(const char* layer, int which = 0) {
    return Spline(layer, which).GetSplineData()->points.GetSize();
  }
  // The point of the layer's first spline nearest to p.
  CPoint2D OnCurve(const char* layer, CPoint2D p) {
    int k = 0;
    double t = 0.0;
    CPoint2D nearest;
    // The segment and the parameter are required outputs that the tests don't use. The point lies
    // on the curve itself, so a click there is off by the rounding to a pixel at most.
    EXPECT_TRUE(Spline(layer).ProjectPoint(&k, &t, p.x, p.y, &nearest));
    return nearest;
  }

  std::unique_ptr<CProgetto> m_project;
  CWorldToPixel m_mapping;
  CPoint2D m_cursor;
  wizard::CMeasureTool m_measure;
  CCadEntity m_preview;
  COutlineEdit m_edit{m_mapping, m_cursor, m_measure, m_preview};
  std::string m_status;
  int m_nStateChanges = 0;
};

// Each case picks a fit point, pulls it to a target, checks where it was held and cancels. Since
// Escape restores the drawing, every case starts from the same sample.
TEST_F(OutlineEditTest, DragsStayInsideTheirConstraintsAndEscapeRestoresTheDrawing) {
  // The sample: side nose at x 60, tail at 1010; SIDE_LOWER starts at y 346 and ends at 391, SIDE_UPPER
  // at 426 and 411; the top axis is y 106. Approximate height 174.49, width 129.31.
  const double A = m_project->AltezzaApproxMM, W = m_project->LarghezzaApproxMM;
  ASSERT_NEAR(A, 174.49, 1e-9);
  ASSERT_NEAR(W, 129.31, 1e-9);
  // NAN marks a coordinate that is free to follow the mouse; a number is the limit at which it
  // must stop.
  struct Case {
    const char* layer;
    int index;  // -1: the last fit point
    CPoint2D target;
    // Expected: a coordinate bounded exactly, or (NAN) the target's within one pixel.
    double x, y;
  };
  // The ends keep their x. SIDE_UPPER's start may go from SIDE_LOWER's start at 346 up by twice
  // the height, to 346 + 348.98 = 694.98: a target of 186 stops at 346 and one of 886 at 694.98.
  // SIDE_LOWER is limited the same way downwards from 426, to 77.02. TOP_RIGHT stays between the
  // axis at 106 and 106 + 258.62 = 364.62.
  const Case cases[] = {
      {kLayerSideUpper, 0, {360, 186}, 60, 346},
      {kLayerSideUpper, 0, {10, 886}, 60, 346 + 2 * A},
      {kLayerSideUpper, 0, {70, 486}, 60, NAN},
      {kLayerSideUpper, -1, {960, 86}, 1010, 391},
      {kLayerSideUpper, 2, {360, 86}, NAN, NAN},  // an inner point moves freely
      {kLayerSideLower, 0, {100, 586}, 60, 426},
      {kLayerSideLower, 0, {60, -114}, 60, 426 - 2 * A},
      {kLayerSideLower, -1, {1020, -14}, 1010, 411 - 2 * A},
      {kLayerTopRight, 1, {310, 76}, NAN, 106},
      {kLayerTopRight, 2, {460, 506}, NAN, 106 + 2 * W},
      {kLayerTopRight, 0, {90, 206}, 60, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.index));
    const std::vector<uint8_t> before = DrawingBytes(Drawing());
    const int undoCount = Stack().GetUndoCount();
    const int index = c.index < 0 ? FitCount(c.layer) - 1 : c.index;
    // The id is kept so that the same spline can be found while it is dragged, whatever else is on
    // its layer.
    const int32_t id = Spline(c.layer).GetId();
    Click(FitPoint(c.layer, index));
    ASSERT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_DRAG);
    ASSERT_FALSE(m_edit.GetHits().primaryIds.empty());
    EXPECT_EQ(m_edit.GetHits().primaryIds[0], id);
    MoveTo(c.target);
    const CPoint2D moved = *Drawing().FindById(id)->GetSplineData()->points.GetAt(index);
    // Tested with isnan because NAN compares unequal to everything, itself included.
    if (std::isnan(c.x))
      EXPECT_NEAR(moved.x, c.target.x, PixelLength());
    else
      EXPECT_DOUBLE_EQ(moved.x, c.x);
    if (std::isnan(c.y))
      EXPECT_NEAR(moved.y, c.target.y, PixelLength());
    else
      EXPECT_NEAR(moved.y, c.y, 1e-9);
    if (std::string(c.layer) == kLayerTopRight) {
      // The mirror about the axis follows during the drag.
      const CPoint2D mirrored = FitPoint(kLayerTopLeft, index);
      EXPECT_NEAR(mirrored.x, moved.x, 1e-9);
      // Mirroring about y = 106 turns y into 212 - y: a point held at 364.62 has its mirror at
      // -152.62.
      EXPECT_NEAR(mirrored.y, 2 * 106 - moved.y, 1e-9);
    }
    m_edit.CancelAction();
    EXPECT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_IDLE);
    EXPECT_EQ(DrawingBytes(Drawing()), before) << "Escape restores the drawing byte for byte";
    // The count must be as before too: a drag that pushed a step and left it there would offer an
    // Undo for nothing.
    EXPECT_EQ(Stack().GetUndoCount(), undoCount);
    EXPECT_FALSE(m_edit.CanUndo());
  }
}

TEST_F(OutlineEditTest, ADropIsOneUndoStepAndUndoRebuildsTheMirror) {
  Click(FitPoint(kLayerTopRight, 1));
  MoveTo({260, 196});
  // The position after rounding to whole pixels, which is what the editor receives. With it the
  // checks can ask for 1e-9 instead of a pixel.
  const CPoint2D target(m_mapping.ToWorldX(Px({260, 196})), m_mapping.ToWorldY(Py({260, 196})));
  // One notice for the pick and none for the moves; the drop brings the second.
  EXPECT_EQ(m_nStateChanges, 1);
  Click({260, 196});
  EXPECT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_IDLE);
  EXPECT_EQ(m_status, "Adjust the outer shape, then press 'OK'");
  EXPECT_EQ(m_nStateChanges, 2);
  ASSERT_TRUE(m_edit.CanUndo());
  EXPECT_EQ(Stack().GetUndoRecord(0)->m_nKind, UNDO_CHANGE);
  EXPECT_NEAR(FitPoint(kLayerTopRight, 1).y, target.y, 1e-9);
  m_edit.Undo();
  EXPECT_FALSE(m_edit.CanUndo());
  EXPECT_TRUE(m_edit.CanRedo());
  // Undo brings the point back to y = 168, and its mirror must be rebuilt to match: 212 - 168 =
  // 44.
  EXPECT_NEAR(FitPoint(kLayerTopRight, 1).y, 168.0, 1e-9);
  EXPECT_NEAR(FitPoint(kLayerTopLeft, 1).y, 44.0, 1e-9);
  m_edit.Redo();
  EXPECT_NEAR(FitPoint(kLayerTopRight, 1).y, target.y, 1e-9);
  EXPECT_NEAR(FitPoint(kLayerTopLeft, 1).y, 2 * 106 - target.y, 1e-9);
  EXPECT_TRUE(Spline(kLayerTopRight).IsSelected()) << "the editable outlines show their grips again";
}

TEST_F(OutlineEditTest, AClickWhereTheSideOutlinesMeetTakesOneLayersGrip) {
  // The sample's side outlines start apart; bring SIDE_LOWER's first point onto SIDE_UPPER's.
  const CPoint2D nose = FitPoint(kLayerSideUpper, 0);
  // Moves the grip in the drawing directly, past the editor, so the editor is reset below before
  // it is used on the changed outline.
  MovePrimaryGrip(Spline(kLayerSideLower), nose.x, nose.y, 0);
  ASSERT_NEAR(FitPoint(kLayerSideLower, 0).y, nose.y, 1e-9);
  m_edit.ResetState(false, false);
  Click(nose);
  ASSERT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_DRAG);
  ASSERT_EQ(m_edit.GetHits().primaryIds.size(), 1u);
  EXPECT_EQ(m_edit.GetHits().primaryIds[0], Spline(kLayerSideUpper).GetId());
  // The height of 470 lies inside the limits of SIDE_UPPER's start, so it follows the mouse. Had
  // both grips been taken, SIDE_LOWER's point would have moved along.
  MoveTo({0, 470});
  EXPECT_NEAR(FitPoint(kLayerSideUpper, 0).y, 470, PixelLength());
  EXPECT_NEAR(FitPoint(kLayerSideLower, 0).y, nose.y, 1e-9) << "the other layer's point stays";
}

TEST_F(OutlineEditTest, APressWithoutReleaseMovesNothing) {
  const CPoint2D grip = FitPoint(kLayerSideUpper, 2);
  MoveTo(grip);
  m_edit.LButtonDown(Px(grip), Py(grip));
  // The button is still down here. A drag begins with the release of the first click, so this move
  // finds the editor idle and the point stays.
  MoveTo({330, 600});
  EXPECT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_IDLE);
  EXPECT_NEAR(FitPoint(kLayerSideUpper, 2).y, grip.y, 1e-9);
}

TEST_F(OutlineEditTest, APointTooNearAControlPointIsRefusedWithoutChange) {
  m_edit.StartAddSmooth();
  EXPECT_EQ(m_status, platform::LoadString(COutlineEdit::kStatusAddSmooth));
  const std::vector<uint8_t> before = DrawingBytes(Drawing());
  // 0.01 x 950 = 9.5 mm around the control point (210, 454).
  Click(OnCurve(kLayerSideUpper, {215, 455}));
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Control point too near to an existing one");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Information);
  EXPECT_EQ(DrawingBytes(Drawing()), before);
  EXPECT_FALSE(m_edit.CanUndo());
  EXPECT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_ADD_SMOOTH) << "the action keeps running";
  Click({660, 240});  // nothing there
  EXPECT_EQ(DrawingBytes(Drawing()), before);
  EXPECT_EQ(m_edit.GetMode(), COutlineEdit::MODE_ADD);
}

TEST_F(OutlineEditTest, PointsAreAddedOnTheEditableOutlinesOnly) {
  // TOP_LEFT is rebuilt from TOP_RIGHT after every change: a point added there would be lost.
  m_edit.StartAddSmooth();
  const std::vector<uint8_t> before = DrawingBytes(Drawing());
  int k = 0;
  double t = 0.0;
  CPoint2D onMirror;
  ASSERT_TRUE(Spline(kLayerTopLeft).ProjectPoint(&k, &t, 300, -60, &onMirror));
  // Clicks exactly on the mirrored curve, so the lack of a change can't come from a miss; the
  // layer itself is refused.
  Click(onMirror);
  EXPECT_EQ(DrawingBytes(Drawing()), before);
  EXPECT_FALSE(m_edit.CanUndo());
  EXPECT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_ADD_SMOOTH);
}

TEST_F(OutlineEditTest, ASmoothPointIsOneChangeStep) {
  m_edit.StartAddSmooth();
  // At x = 240 the click lies between the control points at 210 and 390 and 30 mm from the nearer
  // one, far enough to be accepted. The new point therefore becomes index 2.
  const CPoint2D p = OnCurve(kLayerSideUpper, {240, 483});
  Click(p);
  EXPECT_TRUE(m_messages.messages.empty());
  ASSERT_EQ(FitCount(kLayerSideUpper), 6);
  EXPECT_NEAR(FitPoint(kLayerSideUpper, 2).x, p.x, PixelLength());
  EXPECT_EQ(LiveOn(Drawing(), kLayerSideUpper, KIND_SPLINE).size(), 1u);
  // The count is 2 after this single edit, so it does not equal the number of edits. The other
  // tests compare it with a count taken beforehand.
  EXPECT_EQ(Stack().GetUndoCount(), 2);
  EXPECT_EQ(Stack().GetUndoRecord(0)->m_nKind, UNDO_CHANGE);
  EXPECT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_IDLE);
  m_edit.Undo();
  EXPECT_EQ(FitCount(kLayerSideUpper), 5);
}

// Goes through split, join and two Undos for a side outline and for the mirrored top one. Each
// pass ends with one spline and the old undo count, so the second layer starts clean.
TEST_F(OutlineEditTest, ACornerSplitsTheSplineOnItsLayerAndDeletingItJoinsThem) {
  for (const char* layer : {kLayerSideLower, kLayerTopRight}) {
    SCOPED_TRACE(layer);
    const int undoCount = Stack().GetUndoCount();
    m_edit.StartAddCorner();
    const CPoint2D p = OnCurve(layer, {290, layer == std::string(kLayerTopRight) ? 60.0 : 329.0});
    Click(p);
    const auto pieces = LiveOn(Drawing(), layer, KIND_SPLINE);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(Stack().GetUndoCount(), undoCount + 1);
    // Record 0 is the newest step. A split takes one spline away and puts two in its place, so the
    // step is of the erase kind and not a change of one entity; the join is recorded the same way.
    EXPECT_EQ(Stack().GetUndoRecord(0)->m_nKind, UNDO_ERASE);
    // Copied out of the pieces, because the join below replaces them and the position is still
    // needed for the click.
    const CPoint2D end = *pieces[0]->GetSplineData()->points.GetLast();
    const CPoint2D start = *pieces[1]->GetSplineData()->points.GetAt(0);
    EXPECT_NEAR(end.x, start.x, 1e-9);
    EXPECT_NEAR(end.y, start.y, 1e-9);
    if (layer == std::string(kLayerTopRight)) {
      EXPECT_EQ(LiveOn(Drawing(), kLayerTopLeft, KIND_SPLINE).size(), 2u) << "mirrored in the same step";
    }
    // Delete mode on the junction joins the two pieces again.
    m_edit.StartDeleteOrSmooth();
    EXPECT_EQ(m_status, platform::LoadString(COutlineEdit::kStatusDelete));
    MoveTo(end);
    EXPECT_TRUE(m_edit.IsHoverShown());
    Click(end);
    ASSERT_EQ(LiveOn(Drawing(), layer, KIND_SPLINE).size(), 1u);
    EXPECT_EQ(Stack().GetUndoRecord(0)->m_nKind, UNDO_ERASE);
    EXPECT_EQ(FitCount(layer), layer == std::string(kLayerTopRight) ? 5 : 6);
    // Undo runs backwards: the first call takes back the join and gives two pieces, the second
    // takes back the split.
    m_edit.Undo();
    EXPECT_EQ(LiveOn(Drawing(), layer, KIND_SPLINE).size(), 2u);
    m_edit.Undo();
    EXPECT_EQ(LiveOn(Drawing(), layer, KIND_SPLINE).size(), 1u);
    EXPECT_EQ(Stack().GetUndoCount(), undoCount);
  }
  EXPECT_EQ(LiveOn(Drawing(), kLayerTopLeft, KIND_SPLINE).size(), 1u);
}

TEST_F(OutlineEditTest, DeleteModeTakesInnerPointsOnlyAndShowsNoHoverOnOutlineEnds) {
  m_edit.StartDeleteOrSmooth();
  const std::vector<uint8_t> before = DrawingBytes(Drawing());
  for (const char* layer : {kLayerSideUpper, kLayerSideLower, kLayerTopRight}) {
    // The first and last points hold the outline's ends, so delete mode must neither highlight nor
    // remove them. The mode stays on after these clicks, and the inner point below is taken
    // without starting it again.
    for (const int index : {0, FitCount(layer) - 1}) {
      const CPoint2D end = FitPoint(layer, index);
      MoveTo(end);
      EXPECT_FALSE(m_edit.IsHoverShown()) << layer << " " << index;
      Click(end);
    }
  }
  EXPECT_EQ(DrawingBytes(Drawing()), before);
  EXPECT_FALSE(m_edit.CanUndo());
  EXPECT_EQ(m_edit.GetMode(), COutlineEdit::MODE_DELETE);
  const CPoint2D inner = FitPoint(kLayerSideUpper, 1);
  MoveTo(inner);
  EXPECT_TRUE(m_edit.IsHoverShown());
  Click(inner);
  EXPECT_EQ(FitCount(kLayerSideUpper), 4);
  // The point at 390 was index 2 and moves up to 1 once the point before it is gone.
  EXPECT_NEAR(FitPoint(kLayerSideUpper, 1).x, 390.0, 1e-9);
  EXPECT_EQ(Stack().GetUndoRecord(0)->m_nKind, UNDO_CHANGE);
  EXPECT_EQ(m_edit.GetMode(), COutlineEdit::MODE_NONE);
}

TEST_F(OutlineEditTest, MeasuringShowsTheReadOutAndEndsIdle) {
  m_edit.StartMeasure();
  EXPECT_EQ(m_edit.GetMode(), COutlineEdit::MODE_MEASURE_FIRST);
  EXPECT_EQ(m_status, "Click the first point of the segment to measure...");
  const CPoint2D a(600, 100), b(700, 100);
  Click(a);
  EXPECT_EQ(m_edit.GetMode(), COutlineEdit::MODE_MEASURE_SECOND);
  MoveTo(b);
  EXPECT_EQ(m_preview.GetType(), KIND_LINE);
  // The measured points are the clicked pixels turned back into drawing units. The expected text
  // has to be built from these, since the plain 600 and 700 could differ in the decimals shown.
  const CPoint2D wa(m_mapping.ToWorldX(Px(a)), m_mapping.ToWorldY(Py(a)));
  const CPoint2D wb(m_mapping.ToWorldX(Px(b)), m_mapping.ToWorldY(Py(b)));
  EXPECT_EQ(m_edit.GetTipText(), wizard::FormatMeasure(wa, wb));
  EXPECT_EQ(m_status, "Click the second point : " + wizard::FormatMeasure(wa, wb));
  Click(b);
  EXPECT_EQ(m_status, wizard::FormatMeasure(wa, wb));
  EXPECT_EQ(m_edit.GetMode(), COutlineEdit::MODE_NONE);
  EXPECT_EQ(m_edit.GetAction(), COutlineEdit::ACTION_IDLE);
  EXPECT_EQ(m_preview.GetType(), KIND_EMPTY);
  // Measuring only reads the drawing, so it must leave no undo step.
  EXPECT_FALSE(m_edit.CanUndo());
}

}  // namespace
