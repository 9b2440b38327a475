// The components canvas: polar snap, the grip drag as a state machine on pixel positions (commit,
// Escape, measuring) and the widget's buttons.
#include "wizard/ChildViewSideAllegg.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <numbers>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

// Checks the components canvas at three levels: the polar snap as plain geometry, the edit object
// fed with pixel positions and no window, and the complete widget with real mouse events. A grip
// drag is click, move, click: the first press and release pick the grip, moves then shift the
// line's end, and the next click commits. A commit adds one undo step, whereas Escape puts the
// outline back and adds none. Measuring uses the same clicks but sends them to a separate tool.
constexpr double kDeg = std::numbers::pi / 180.0;

TEST(PolarSnapTest, SnapsWithinTwicePickDistanceOnly) {
  struct Case {
    double angleDeg;
    double pick;
    const std::vector<double>* extra;
    bool snapped;
    double resultDeg;
  };
  // With a pick distance of 2 the reach is 4. At radius 100 a point at 11 degrees lies about 1.75
  // from the 10 degree ray and snaps to it, but about 19.2 from the 0 degree ray, so without this
  // extra angle it stays where it is.
  const std::vector<double> extra = {10 * kDeg};
  const Case cases[] = {
      // 100 x 1 degree = 1.7453: snapped when twice the pick distance reaches it.
      {44, 0.8727, nullptr, true, 45},
      {44, 0.8726, nullptr, false, 44},
      {46, 0.8727, nullptr, true, 45},
      {-1, 0.8727, nullptr, true, 0},
      {359, 0.8727, nullptr, true, 360},
      // An extra angle wins only when strictly nearer.
      {11, 2.0, &extra, true, 10},
      {11, 2.0, nullptr, false, 11},
  };
  for (const Case& c : cases) {
    // The reference is away from the origin so that a snap which forgot to add it back would fail.
    const CPoint2D ref(5, 7);
    CPoint2D p(5 + 100 * std::cos(c.angleDeg * kDeg), 7 + 100 * std::sin(c.angleDeg * kDeg));
    EXPECT_EQ(wizard::PolarSnap(ref, p, 0.0, std::numbers::pi / 4, c.extra, c.pick), c.snapped) << c.angleDeg;
    // Snapping only turns the point about the reference; its distance of 100 stays, whether it
    // snapped or not.
    EXPECT_NEAR(std::hypot(p.x - 5, p.y - 7), 100.0, 1e-9);
    EXPECT_NEAR(p.x, 5 + 100 * std::cos(c.resultDeg * kDeg), 1e-9) << c.angleDeg;
    EXPECT_NEAR(p.y, 7 + 100 * std::sin(c.resultDeg * kDeg), 1e-9) << c.angleDeg;
  }
  // A point on the reference has no direction, so there is nothing to snap, however large the pick
  // distance.
  CPoint2D same(5, 7);
  EXPECT_FALSE(wizard::PolarSnap(CPoint2D(5, 7), same, 0.0, std::numbers::pi / 4, nullptr, 10.0));
  // This point is only 1 away from the 0 degree ray, well within the reach of 20, so it is the
  // tiny angle step that makes the snap refuse.
  CPoint2D p(100, 1);
  EXPECT_FALSE(wizard::PolarSnap(CPoint2D(0, 0), p, 0.0, 1e-8, nullptr, 10.0));
}

// Turns the whole drawing into bytes, so that two states can be compared without naming each
// property.
std::vector<uint8_t> DrawingBytes(CRBKCurves& drawing) {
  platform::CMemoryFile file;
  drawing.Save(file, false, false);
  return file.Detach();
}

// A document with one grip-selected line from (10, 10) to (60, 10), one pixel per millimetre.
class SideAlleggEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_doc.AttachDrawing(std::string(), nullptr);
    CCadEntity* line = m_doc.GetDrawing().AddNew(nullptr);
    line->SetLinePath(10, 10, 60, 10);
    line->m_nKind = KIND_LINE;
    line->SetSelected(true, 1);
    line->SetPickable(true);  // as a drawing pass leaves it
    // The id is kept instead of the pointer, and Line() looks the entity up afresh on each call,
    // so the tests do not rely on the entity keeping its address across an undo.
    m_nLineId = line->GetId();
    m_doc.PushUndo();  // the line belongs to the state that undo goes back to
    m_edit.SetDocument(&m_doc);
    m_edit.onStatus = [this](const std::string& s) { m_status.push_back(s); };
    m_edit.onCommitted = [this] { ++m_nCommitted; };
    // Taken after the push above, so the tests count only the steps that the edit itself adds.
    m_nUndoBefore = m_doc.m_UndoStack.GetUndoCount();
  }
  CCadEntity& Line() { return *m_doc.GetDrawing().FindById(m_nLineId); }
  CPoint2D Start() {
    CPoint2D p;
    Line().GetEndPointPt(0, &p);
    return p;
  }
  void Click(int x, int y) {
    m_edit.LButtonDown(x, y);
    m_edit.LButtonUp(x, y, false);
  }
  // Press and release on the start grip, then a move to (30, 40).
  void PickStartAndMove() {
    // The hover comes from a move, so the move precedes the click. (11, 9) is one pixel off the
    // grip at (10, 10) on both axes, which shows that a near hit is enough.
    m_edit.MouseMove(11, 9, false);
    EXPECT_TRUE(m_edit.IsHoverShown());
    Click(11, 9);
    ASSERT_EQ(m_edit.GetEditState(), CSideAlleggEdit::EDIT_DRAG);
    m_edit.MouseMove(30, 40, false);
  }

  platform::ScopedMessageRecorder m_messages;
  CDocCadData m_doc;
  CWorldToPixel m_mapping;
  CPoint2D m_cursor;
  wizard::CMeasureTool m_measure;
  // Members are initialised in the order of their declaration, so the mapping, the cursor and the
  // measuring tool must stay above this line.
  CSideAlleggEdit m_edit{m_mapping, m_cursor, m_measure};
  int32_t m_nLineId = 0;
  int m_nCommitted = 0;
  int m_nUndoBefore = 0;
  std::vector<std::string> m_status;
};

TEST_F(SideAlleggEditTest, PressReleaseMoveClickCommitsOnce) {
  PickStartAndMove();
  EXPECT_FALSE(m_edit.IsHoverShown());
  // The end lands on the cursor itself. If the drag kept the offset of the first click, (1, -1),
  // it would be at (29, 41).
  EXPECT_NEAR(Start().x, 30.0, 1e-9);
  EXPECT_NEAR(Start().y, 40.0, 1e-9);
  EXPECT_EQ(m_nCommitted, 0);
  Click(30, 40);
  EXPECT_EQ(m_nCommitted, 1);
  EXPECT_EQ(m_edit.GetEditState(), CSideAlleggEdit::EDIT_IDLE);
  EXPECT_EQ(m_edit.GetGripHitState(), 0);
  // Exactly one step for the whole drag, however many moves it had.
  EXPECT_EQ(m_doc.m_UndoStack.GetUndoCount(), m_nUndoBefore + 1);
  EXPECT_FALSE(Line().IsSelected());
  // After the commit the mouse moves nothing.
  m_edit.MouseMove(50, 50, false);
  EXPECT_NEAR(Start().x, 30.0, 1e-9);
  // Undo brings the line back.
  ASSERT_TRUE(m_doc.Undo());
  EXPECT_NEAR(Start().x, 10.0, 1e-9);
  EXPECT_NEAR(Start().y, 10.0, 1e-9);
}

TEST_F(SideAlleggEditTest, EscapeRestoresTheDrawingByteForByte) {
  // Two snapshots are needed: the line deselected, which is the state expected after Escape, and
  // the line selected, which is the state the drag starts from.
  Line().SetSelected(false, 0);
  const std::vector<uint8_t> deselected = DrawingBytes(m_doc.GetDrawing());
  Line().SetSelected(true, 1);
  const std::vector<uint8_t> before = DrawingBytes(m_doc.GetDrawing());
  PickStartAndMove();
  // Shows that the drag did change the drawing, so the match after the cancel means something.
  EXPECT_NE(DrawingBytes(m_doc.GetDrawing()), before);
  m_edit.CancelAction();
  EXPECT_EQ(m_edit.GetEditState(), CSideAlleggEdit::EDIT_IDLE);
  EXPECT_EQ(m_nCommitted, 0);
  EXPECT_EQ(m_doc.m_UndoStack.GetUndoCount(), m_nUndoBefore);
  // The outline is as before the press; Escape leaves nothing selected.
  EXPECT_EQ(DrawingBytes(m_doc.GetDrawing()), deselected);
  EXPECT_NEAR(Start().x, 10.0, 1e-12);
  // The next push holds no trace of the dropped step.
  m_doc.PushUndo();
  ASSERT_TRUE(m_doc.Undo());
  EXPECT_NEAR(Start().x, 10.0, 1e-12);
}

TEST_F(SideAlleggEditTest, ClickOnEmptySpaceStartsNothing) {
  m_edit.MouseMove(200, 200, false);
  Click(200, 200);
  EXPECT_EQ(m_edit.GetGripHitState(), 0);
  EXPECT_EQ(m_edit.GetEditState(), CSideAlleggEdit::EDIT_IDLE);
  // A further move passes near the line; since no grip was picked, the line stays put.
  m_edit.MouseMove(20, 20, false);
  EXPECT_NEAR(Start().x, 10.0, 1e-12);
  EXPECT_EQ(m_nCommitted, 0);
}

TEST_F(SideAlleggEditTest, MovesBeforeTheReleaseDoNotDrag) {
  m_edit.MouseMove(11, 9, false);
  m_edit.LButtonDown(11, 9);
  // The press alone marks the grip as hit. Dragging waits for the release, so the move that
  // follows leaves the start at 10.
  EXPECT_EQ(m_edit.GetGripHitState(), 2);
  m_edit.MouseMove(30, 30, false);
  EXPECT_NEAR(Start().x, 10.0, 1e-12);
}

TEST_F(SideAlleggEditTest, MeasuringTakesReleasesAndCoordinatesFollowTheCursor) {
  m_edit.m_bShowCoordinates = true;
  m_edit.MouseMove(200, 100, false);
  EXPECT_EQ(m_status.back(), "200.00 mm, 100.00 mm");
  m_edit.StartMeasure();
  EXPECT_EQ(m_edit.GetEditState(), CSideAlleggEdit::EDIT_MEASURE);
  // The first click sets the first point and the tool then waits for the second; the edit stays in
  // its measuring state between the two.
  Click(200, 100);
  EXPECT_EQ(m_measure.GetState(), wizard::CMeasureTool::SECOND_POINT);
  m_edit.MouseMove(230, 140, false);
  // From (200, 100) to (230, 140) is 30 by 40, so the distance is 50 and the angle is atan(40 /
  // 30) = 53.13 degrees.
  EXPECT_EQ(m_status.back(),
            "Click the second point : dx = 30.00 mm, dy = 40.00 mm, d = 50.00 mm, alpha = 53.13°");
  Click(230, 140);
  EXPECT_EQ(m_edit.GetEditState(), CSideAlleggEdit::EDIT_IDLE);
  // The release that ended the measurement runs the move step: coordinates again.
  EXPECT_EQ(m_status.back(), "230.00 mm, 140.00 mm");
  // The result without its prompt was reported just before the coordinates, so it is the last
  // entry but one.
  EXPECT_EQ(m_status[m_status.size() - 2], "dx = 30.00 mm, dy = 40.00 mm, d = 50.00 mm, alpha = 53.13°");
}

TEST(ChildViewSideAlleggTest, RightAndMiddleButtonsFitKeepingTheDrag) {
  platform::ScopedMessageRecorder messages;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  CCadEntity* line = doc.GetDrawing().AddNew(nullptr);
  line->SetLinePath(0, 0, 100, 50);
  line->m_nKind = KIND_LINE;
  line->SetSelected(true, 1);
  // Declared after the document, so it is destroyed first and does not outlive the document it
  // points to.
  CChildViewSideAllegg canvas;
  canvas.SetDocument(&doc);
  canvas.resize(400, 300);
  canvas.show();
  canvas.ZoomCanvasExtents();
  // The paint after the fit settles the mapping; the grip's pixel below is computed from it.
  canvas.grab();
  QSignalSpy committed(&canvas, &CEditCanvas::editCommitted);
  QWidget* port = canvas.viewport();
  // The start grip's pixel in the viewport.
  const QPoint grip = QPoint(canvas.GetMapping().ToPixelX(0.0), canvas.GetMapping().ToPixelY(0.0)) -
                      canvas.GetScrollPosition();
  QTest::mouseMove(port, grip);
  EXPECT_TRUE(canvas.GetEdit().IsHoverShown());
  ASSERT_GE(grip.x(), 0);
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, grip);
  ASSERT_EQ(canvas.GetEdit().GetEditState(), CSideAlleggEdit::EDIT_DRAG);
  for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
    // Zooming in first gives the fit something to undo. After the click the total size must be
    // back to the widget's less 4 each way, 396 by 296, with the drag still active.
    canvas.ZoomCanvasAtCursor(1.5, false);
    QTest::mouseClick(port, b, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(canvas.GetTotalSize(), QSize(canvas.width() - 4, canvas.height() - 4));
    EXPECT_EQ(canvas.GetEdit().GetEditState(), CSideAlleggEdit::EDIT_DRAG);
  }
  // The fit changed the mapping: the drag goes on and commits on the next click.
  canvas.grab();
  QTest::mouseMove(port, QPoint(60, 60));
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
  EXPECT_EQ(committed.count(), 1);
  CPoint2D p;
  doc.GetDrawing().FindById(line->GetId())->GetEndPointPt(0, &p);
  // Where pixel (60, 60) falls depends on the fitted scale, so the test asks only that the start
  // has clearly left (0, 0).
  EXPECT_GT(std::hypot(p.x, p.y), 1.0);
}

}  // namespace
