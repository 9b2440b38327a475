// Dialog 490 on the sample project: Cancel and OK, Undo and Redo states, the optional slider and
// formers box, Escape during a drag, the bound keys, and an offscreen screenshot with its menu.
#include "wizard/OutlineEditorDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include "drawing/model/EntityData.h"
#include "drawing/model/Layer.h"
#include "platform/BinaryStream.h"
#include "project/Outlines.h"
#include "support/GoldenImage.h"
#include "support/ProjectTestSupport.h"
#include "support/TestSupport.h"
#include "wizard/ChildViewOutlines.h"

namespace {

// Drives the outline editor dialog on a sample project with commands, direct mouse calls, key and
// wheel events, and checks what becomes of the drawing behind it. The fixture builds a new project
// for each test, and the dialog edits that project's drawing in place, so the tests compare the
// dialog's state with Drawing(). Saved byte images taken before and after an edit show whether a
// cancel restored everything. Open has to come before Pixel or Click, because those convert
// drawing coordinates through the editor's current mapping. Questions go to m_messages, so an
// answer is queued before the call that asks.
std::vector<uint8_t> DrawingBytes(CRBKCurves& drawing) {
  platform::CMemoryFile file;
  drawing.Save(file, false, false);
  return file.Detach();
}

// Owns the project the dialogs work on. The dialogs are locals of the test bodies, so they are
// destroyed before m_project, to which they were given a raw pointer.
class OutlineEditorDlgTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // A new project per test keeps purged entities, removed formers and the like from reaching the
    // next test.
    m_project = std::make_unique<CProgetto>(1, UnpackSampleProject());
  }
  // Asks the document for its drawing at each call instead of keeping a reference, since a cancel
  // reads the drawing back.
  CRBKCurves& Drawing() { return m_project->m_pDocCadData->GetDrawing(); }
  // Shows the dialog and paints the editor once, which frames the drawing.
  void Open(COutlineEditorDlg& dlg) {
    dlg.show();
    // Delivers the pending show and paint events first, so the fit below works with the size the
    // shown window really has.
    QCoreApplication::processEvents();
    dlg.GetEditor()->ZoomCanvasExtents();
  }
  // Converts with the mapping of this moment, so a result is stale after a zoom or resize. The
  // result is in whole pixels and can lie a fraction of a pixel off the drawing point.
  QPoint Pixel(COutlineEditorDlg& dlg, const CPoint2D& p) {
    const CWorldToPixel& m = dlg.GetEditor()->GetMapping();
    return {m.ToPixelX(p.x), m.ToPixelY(p.y)};
  }
  // Calls the edit object directly, with no Qt mouse events. The order is that of a real mouse: it
  // arrives at the point, presses, and releases on the same pixel. On a grip this leaves a drag
  // running after the release, which the Escape test depends on.
  void Click(COutlineEditorDlg& dlg, const CPoint2D& p) {
    const QPoint at = Pixel(dlg, p);
    COutlineEdit& edit = dlg.GetEditor()->GetEdit();
    edit.MouseMove(at.x(), at.y(), false);
    edit.LButtonDown(at.x(), at.y());
    edit.LButtonUp(at.x(), at.y(), false);
  }
  // Returns a copy of the fit point, so call it again after an edit to see the new position. If
  // the layer has no live spline, at(0) throws and the test fails there.
  CPoint2D FitPoint(const char* layer, int index) {
    return *LiveOn(Drawing(), layer, KIND_SPLINE).at(0)->GetSplineData()->points.GetAt(index);
  }
  // A smooth point added in the middle of SIDE_UPPER.
  void AddSmoothPoint(COutlineEditorDlg& dlg) {
    // The command must come first: it arms the mode in which the next click adds a point. The
    // click position is found by projecting (240, 483) onto the live spline, so it lies on the
    // curve; k and t are filled in by the call but not needed.
    dlg.OnCommand(COutlineEditorDlg::ID_ADD_SMOOTH);
    CPoint2D nearest;
    int k = 0;
    double t = 0.0;
    LiveOn(Drawing(), kLayerSideUpper, KIND_SPLINE).at(0)->ProjectPoint(&k, &t, 240, 483, &nearest);
    Click(dlg, nearest);
  }
  // Returns the menu state and on each call also checks that the button agrees. A mismatch fails
  // the test without stopping it.
  bool UndoEnabled(COutlineEditorDlg& dlg) {
    const bool menu = dlg.GetMenuAction(COutlineEditorDlg::ID_UNDO)->isEnabled();
    EXPECT_EQ(dlg.Button(COutlineEditorDlg::IDC_UNDO)->isEnabled(), menu);
    return menu;
  }
  bool RedoEnabled(COutlineEditorDlg& dlg) {
    const bool menu = dlg.GetMenuAction(COutlineEditorDlg::ID_REDO)->isEnabled();
    EXPECT_EQ(dlg.Button(COutlineEditorDlg::IDC_REDO)->isEnabled(), menu);
    return menu;
  }

  std::unique_ptr<CProgetto> m_project;
};

TEST_F(OutlineEditorDlgTest, CancelWithoutEditsClosesAtOnceAndAfterEditsAsks) {
  const std::vector<uint8_t> before = DrawingBytes(Drawing());
  {
    // The block destroys this dialog before the second one opens on the same project.
    COutlineEditorDlg dlg(m_project.get());
    Open(dlg);
    EXPECT_EQ(dlg.GetStatusLine()->text().toStdString(), "Adjust the outer shape, then press 'OK'");
    dlg.reject();
    EXPECT_TRUE(m_messages.messages.empty());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
  }
  EXPECT_EQ(DrawingBytes(Drawing()), before);

  COutlineEditorDlg dlg(m_project.get());
  Open(dlg);
  AddSmoothPoint(dlg);
  // The spline starts with five fit points, so six prove that the click hit the curve and there is
  // a change to ask about.
  ASSERT_EQ(LiveOn(Drawing(), kLayerSideUpper, KIND_SPLINE).at(0)->GetSplineData()->points.GetSize(), 6);
  // The question is asked inside reject, so the answer has to be waiting before the call.
  m_messages.QueueAnswer(platform::IDNO);
  dlg.reject();
  // An ASSERT, because the next lines index the first message.
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Do you really want to exit without saving actual data?");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Question);
  EXPECT_TRUE(dlg.isVisible()) << "No keeps the dialog with its changes";
  // The second reject asks again and needs an answer of its own.
  m_messages.QueueAnswer(platform::IDYES);
  dlg.reject();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(DrawingBytes(Drawing()), before) << "the drawing is read back from the snapshot";
}

// Uses the button, the menu action and OnCommand in turn, so all three routes are seen to act on
// one history.
TEST_F(OutlineEditorDlgTest, UndoAndRedoAreGreyedAsTheStackAllowsAndUndoingAllClosesWithoutAsking) {
  COutlineEditorDlg dlg(m_project.get());
  Open(dlg);
  EXPECT_FALSE(UndoEnabled(dlg));
  EXPECT_FALSE(RedoEnabled(dlg));
  AddSmoothPoint(dlg);
  EXPECT_TRUE(UndoEnabled(dlg));
  EXPECT_FALSE(RedoEnabled(dlg));
  dlg.Button(COutlineEditorDlg::IDC_UNDO)->click();
  EXPECT_FALSE(UndoEnabled(dlg));
  EXPECT_TRUE(RedoEnabled(dlg));
  dlg.GetMenuAction(COutlineEditorDlg::ID_REDO)->trigger();
  EXPECT_TRUE(UndoEnabled(dlg));
  EXPECT_FALSE(RedoEnabled(dlg));
  // This leaves a step to redo but none to undo. The reject below then asks nothing, so the
  // question depends on the undo side alone.
  dlg.OnCommand(COutlineEditorDlg::ID_UNDO);
  dlg.reject();
  EXPECT_TRUE(m_messages.messages.empty()) << "nothing left to undo";
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(OutlineEditorDlgTest, OkPurgesDeletedEntitiesAndStartsTheHistoryAgain) {
  COutlineEditorDlg dlg(m_project.get());
  Open(dlg);
  dlg.OnCommand(COutlineEditorDlg::ID_ADD_CORNER);
  CPoint2D nearest;
  int k = 0;
  double t = 0.0;
  // Projects (280, 329) onto the lower outline so that the click falls on the curve. A corner
  // added there splits the spline, hence the two live splines expected below.
  LiveOn(Drawing(), kLayerSideLower, KIND_SPLINE).at(0)->ProjectPoint(&k, &t, 280, 329, &nearest);
  Click(dlg, nearest);
  ASSERT_EQ(LiveOn(Drawing(), kLayerSideLower, KIND_SPLINE).size(), 2u);
  int deleted = 0;
  // Deleted entities stay in the drawing with a mark, so the count walks all of it instead of
  // using LiveOn.
  for (int i = 0; i < Drawing().GetSize(); ++i) deleted += Drawing().GetAt(i)->IsDeleted() ? 1 : 0;
  // Without at least one deleted entity here, the check after accept would prove nothing.
  ASSERT_GT(deleted, 0);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  for (int i = 0; i < Drawing().GetSize(); ++i) {
    EXPECT_FALSE(Drawing().GetAt(i)->IsDeleted());
    EXPECT_FALSE(Drawing().GetAt(i)->IsSelected());
  }
  EXPECT_EQ(LiveOn(Drawing(), kLayerSideLower, KIND_SPLINE).size(), 2u) << "the changes stay";
  EXPECT_FALSE(m_project->m_pDocCadData->m_UndoStack.CanUndo()) << "no step names a purged entity";
}

TEST_F(OutlineEditorDlgTest, TheSliderNeedsPlanImagesAndTheFormersBoxTwoFormers) {
  {
    COutlineEditorDlg dlg(m_project.get());
    Open(dlg);
    EXPECT_FALSE(dlg.GetSlider()->isVisible()) << "the sample shows no plan image yet";
    EXPECT_FALSE(dlg.GetSliderLabel()->isVisible());
    EXPECT_TRUE(dlg.GetFormersBox()->isVisible());
    // The layer belongs to the drawing, so the pointer is used only while this dialog is open.
    CLayer* formers = Drawing().GetLayerAt(static_cast<int16_t>(FindLayer(Drawing(), kLayerFormers)));
    // setChecked sends no signal when the state stays the same. Setting both states in turn makes
    // sure at least one real toggle reaches the layer.
    dlg.GetFormersBox()->setChecked(true);
    EXPECT_EQ(formers->m_bOn, 1);
    dlg.GetFormersBox()->setChecked(false);
    EXPECT_EQ(formers->m_bOn, 0);
    dlg.reject();
  }
  // The plan picture has to be there before the second dialog is built and shown.
  ASSERT_EQ(m_project->SetFullViewBackground(), 1);
  ASSERT_TRUE(m_project->m_pDocCadData->m_Raster.HasImage());
  while (m_project->m_Ordinate.GetSize() > 1) m_project->m_Ordinate.RemoveAt(0);
  // With a plan image loaded and no more than one former left, the expectations are the reverse of
  // those for the first dialog.
  COutlineEditorDlg dlg(m_project.get());
  Open(dlg);
  EXPECT_TRUE(dlg.GetSlider()->isVisible());
  EXPECT_EQ(dlg.GetSlider()->value(), 128);
  EXPECT_EQ(dlg.GetEditor()->m_nFade, 128);
  EXPECT_FALSE(dlg.GetFormersBox()->isVisible());
  // The slider's signal runs its slot within this call, so the editor's fade can be read on the
  // next line.
  dlg.GetSlider()->setValue(200);
  EXPECT_EQ(dlg.GetEditor()->m_nFade, 200);
  dlg.reject();
}

TEST_F(OutlineEditorDlgTest, EscapeDuringADragRestoresTheOutlineAndNeverClosesTheDialog) {
  COutlineEditorDlg dlg(m_project.get());
  Open(dlg);
  const std::vector<uint8_t> before = DrawingBytes(Drawing());
  Click(dlg, FitPoint(kLayerSideUpper, 2));
  // The drag is still active although Click has released the button; a later move drags the point.
  ASSERT_EQ(dlg.GetEditor()->GetEdit().GetAction(), COutlineEdit::ACTION_DRAG);
  const QPoint to = Pixel(dlg, {390, 586});
  dlg.GetEditor()->GetEdit().MouseMove(to.x(), to.y(), false);
  // The point starts at y 484, so a value above 536 means it moved by more than 52 units. This
  // proves there is something for Escape to restore.
  ASSERT_GT(FitPoint(kLayerSideUpper, 2).y, 536);
  QTest::keyClick(dlg.GetEditor(), Qt::Key_Escape);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.GetEditor()->GetEdit().GetAction(), COutlineEdit::ACTION_IDLE);
  EXPECT_NEAR(FitPoint(kLayerSideUpper, 2).y, 484.0, 1e-9);
  // Now nothing is being dragged and the key goes to the dialog itself. QDialog by default answers
  // Escape with reject, so staying visible shows that this is overridden.
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(DrawingBytes(Drawing()), before);
  // An aborted drag leaves no undo step, which is also why the last reject needs no queued answer.
  EXPECT_FALSE(dlg.GetEditor()->CanUndo());
  dlg.reject();
}

TEST_F(OutlineEditorDlgTest, TheKeysTheMenuPromisesAreBound) {
  COutlineEditorDlg dlg(m_project.get());
  Open(dlg);
  // Pairs a command with its shortcut; the command number is printed on failure to tell which row
  // is wrong.
  struct Case {
    int command;
    QKeySequence keys;
  };
  const Case cases[] = {
      {COutlineEditorDlg::ID_UNDO, QKeySequence("Ctrl+Z")},
      {COutlineEditorDlg::ID_REDO, QKeySequence("Ctrl+Y")},
      {COutlineEditorDlg::ID_ADD_SMOOTH, QKeySequence("Ctrl+A")},
      {COutlineEditorDlg::ID_ADD_CORNER, QKeySequence("Ctrl+B")},
      {COutlineEditorDlg::ID_DELETE_POINT, QKeySequence("Ctrl+D")},
      {COutlineEditorDlg::ID_FIT, QKeySequence("Ctrl+F")},
      {COutlineEditorDlg::ID_ZOOM_IN, QKeySequence("Ctrl+E")},
      {COutlineEditorDlg::ID_ZOOM_OUT, QKeySequence("Ctrl+O")},
      {COutlineEditorDlg::ID_MEASURE, QKeySequence("Ctrl+Q")},
  };
  for (const Case& c : cases) EXPECT_EQ(dlg.GetMenuAction(c.command)->shortcut(), c.keys) << c.command;
  EXPECT_EQ(dlg.GetMenuAction(COutlineEditorDlg::ID_UNDO)->text().toStdString(), "Undo");
  dlg.activateWindow();
  // Qt matches shortcuts only in the active window, so without this wait the key presses below
  // could have no effect.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  QTest::keyClick(dlg.GetEditor(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(dlg.GetEditor()->GetEdit().GetAction(), COutlineEdit::ACTION_ADD_CORNER);
  EXPECT_EQ(
      dlg.GetStatusLine()->text().toStdString(),
      "Click the point on the Outline where you want to add a corner control point (or 'Esc' to abort) ...");
  // Sent while the corner mode is still armed, so it also shows that measuring can take over from
  // it.
  QTest::keyClick(dlg.GetEditor(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(dlg.GetEditor()->GetEdit().GetMode(), COutlineEdit::MODE_MEASURE_FIRST);
  QTest::keyClick(dlg.GetEditor(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(dlg.GetEditor()->GetEdit().GetMode(), COutlineEdit::MODE_MEASURE_FIRST)
      << "Alt keys are swallowed";
  dlg.reject();
}

}  // namespace

namespace {

// Leaves a picture in the working directory to look at. It is compared with nothing; only the
// saving itself is checked.
TEST_F(OutlineEditorDlgTest, ScreenshotOfTheDialogWithItsMenu) {
  ASSERT_EQ(m_project->SetFullViewBackground(), 1);
  COutlineEditorDlg dlg(m_project.get());
  Open(dlg);
  dlg.resize(1200, 800);
  // The resize has to reach the layout before the drawing is fitted, or the fit would use the old
  // editor size.
  QCoreApplication::processEvents();
  dlg.GetEditor()->ZoomCanvasExtents();
  const QImage shot = dlg.grab().toImage();
  EXPECT_TRUE(dlg.GetMenu()->isVisible());
  EXPECT_EQ(dlg.GetMenu()->actions().size(), 4) << "Edit, Control points, Zoom and Measure";
  EXPECT_TRUE(shot.save(QDir::current().filePath("OutlineEditorDlg490.png")));
  dlg.reject();
}

// The editor alone on a fixed panel: the outlines with their grips over the plan picture faded to
// 128, the two outline axes, the hover marker on SIDE_UPPER's middle point and the crosshair there.
TEST_F(OutlineEditorDlgTest, GoldenPictureOfTheEditor) {
  ASSERT_EQ(m_project->SetFullViewBackground(), 1);
  // No dialog stands behind this editor, so the test itself sets the project, the fade, the axes
  // and the starting state.
  CChildViewOutlines editor;
  editor.SetProject(m_project.get());
  editor.m_nFade = 128;
  DrawOutlineBaseLines(Drawing(), editor.m_ReferenceLines);
  ASSERT_EQ(editor.m_ReferenceLines.GetSize(), 2);
  editor.ResetState(false, false, false);
  // A fixed size, since the stored picture can match only at the same pixel dimensions.
  editor.resize(480, 320);
  editor.show();
  QCoreApplication::processEvents();
  editor.ZoomCanvasExtents();
  const CWorldToPixel& m = editor.GetMapping();
  const CPoint2D grip = FitPoint(kLayerSideUpper, 2);
  // Aims two pixels right of the grip and one above it, so the hover and the snap are tested off
  // the exact spot.
  editor.GetEdit().MouseMove(m.ToPixelX(grip.x) + 2, m.ToPixelY(grip.y) - 1, false);
  ASSERT_TRUE(editor.GetEdit().IsHoverShown());
  // Exact equality is meant: the cursor takes over the grip's own coordinate, not one converted
  // back from pixels.
  EXPECT_EQ(editor.GetCursorPoint().x, grip.x) << "the cursor snaps onto the grip";
  // A fixed pixel format keeps the comparison independent of the format the platform grabs in.
  const QImage picture = editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ExpectMatchesGolden(picture, "outline_editor");
}

}  // namespace

namespace {

TEST_F(OutlineEditorDlgTest, TheWheelOverTheEditorZoomsAtTheCursor) {
  COutlineEditorDlg dlg(m_project.get());
  Open(dlg);
  dlg.resize(1200, 800);
  QCoreApplication::processEvents();
  dlg.GetEditor()->ZoomCanvasExtents();
  // The size after the fit is the reference for both wheel turns, so it is read after the resize
  // has settled.
  const QSize fitted = dlg.GetEditor()->GetTotalSize();
  QWidget* viewport = dlg.GetEditor()->viewport();
  const QPoint at(viewport->width() / 2, viewport->height() / 2);
  // An angle delta of 120 is one notch of a common wheel, turned away from the user.
  QWheelEvent in(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(viewport, &in);
  // The cast cuts off the fraction: a fitted width of 1001 would give 1501.5 and so 1501.
  EXPECT_EQ(dlg.GetEditor()->GetTotalSize().width(), static_cast<int>(fitted.width() * 1.5));
  QWheelEvent out(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(viewport, &out);
  // Seven sixes bring 1.5 times the fitted width just below the window: the fit again.
  EXPECT_EQ(dlg.GetEditor()->GetTotalSize(), fitted);
  dlg.reject();
}

}  // namespace
