// The components dialog: adding, applying, web types, removing, Cancel and the canvas's drags.
#include "wizard/ComponentsDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <iterator>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "kernel/GkPrecision.h"
#include "platform/MessageRecorder.h"
#include "project/Progetto.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "support/PrecisionScope.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "ui/NumEdit.h"
#include "wizard/ChildViewSideAllegg.h"

namespace {

// The fixture owns the component list, the section and the project, and the dialog gets plain
// pointers to them. Handlers called on the dialog therefore change m_parts directly, and the tests
// read their results there. A dialog must not outlive the fixture; each test holds it in a local
// unique_ptr, which is gone before the members are destroyed.
class ComponentsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GkSetResolution(1e-6);
    GkSetToleranceFactor(10000.0);
    // The move test depends on this 0.02: its first offset lies just inside it. This entity's
    // SetEllipse takes half axes, 50 and 20, whereas the components' SetEllipse takes full sizes.
    g_dDrawingTolerance = 0.02;
    // A section 100 wide and 40 high about the origin.
    m_section.SetEllipse(0, 0, 50, 20, 0);
    m_section.m_nKind = KIND_ELLIPSE;
  }
  // Components a test wants to find in the list at opening must be added before this call, since
  // the dialog already checks them while it opens. The three pointers are set before show().
  std::unique_ptr<CComponentsDlg> Open() {
    m_messages.messages.clear();  // the project's own, from a folder it does not find
    auto dlg = std::make_unique<CComponentsDlg>();
    dlg->m_pProgetto = &m_project;
    dlg->m_pParts = &m_parts;
    dlg->m_pSection = &m_section;
    dlg->show();
    return dlg;
  }
  // The list in its settings-file form, as bytes.
  std::string ListBytes() {
    // The old file is removed first, so nothing from an earlier call can be left in the bytes.
    // Save is called on a copy, not on the list the dialog is working with. Two calls can then be
    // compared byte by byte to prove that the list came back unchanged.
    const std::string path = m_folder.File("parts.ini");
    std::remove(path.c_str());
    CShapePartArray copy;
    copy.Copy(m_parts);
    copy.Save(CIniFile(path), "Parts", "Part");
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // Members are built before SetUp() runs, so m_drawingTolerance starts from the value the global
  // had before 0.02 is written. They are destroyed in reverse order, so the project, the list and
  // the section go before the recorder and the precision scope.
  testsupport::PrecisionScope m_precision;
  testsupport::ScopedValue<double> m_drawingTolerance{g_dDrawingTolerance};
  platform::ScopedMessageRecorder m_messages;
  testsupport::ScratchFolder m_folder;
  CProgetto m_project{0, "Test"};
  CShapePartArray m_parts;
  CCadEntity m_section;
};

TEST_F(ComponentsDlgTest, NewHoleIsASquareAboveTheSection) {
  auto dlg = Open();
  EXPECT_EQ(dlg->GetList()->topLevelItemCount(), 0);
  EXPECT_FALSE(dlg->GetApplyButton()->isEnabled());
  dlg->OnAddHole();
  ASSERT_EQ(m_parts.GetSize(), 1);
  const CShapePart& hole = *m_parts.GetAt(0);
  EXPECT_EQ(hole.TipoGeom, kPartHoleShape);
  EXPECT_EQ(hole.TipoWeb, 1);  // the combo starts on "45°"
  EXPECT_NEAR(hole.PcMM.x, 0.0, 1e-9);
  // The section reaches up to y = 20 and half the 28 mm side is 14, so the centre lies at 34 and
  // the lower edge of the hole just touches the top of the section.
  EXPECT_NEAR(hole.PcMM.y, 20.0 + 14.0, 1e-9);
  EXPECT_NEAR(hole.Value1MM, 28.0, 1e-9);
  EXPECT_NEAR(hole.Value2MM, 28.0, 1e-9);
  EXPECT_DOUBLE_EQ(hole.DepthMM, 3.0);
  EXPECT_DOUBLE_EQ(hole.ThicknessMM, 5.0);
  EXPECT_EQ(dlg->GetSelectedIndex(), 0);
  EXPECT_TRUE(dlg->GetApplyButton()->isEnabled());
  EXPECT_TRUE(dlg->IsModified());
  EXPECT_EQ(dlg->GetStatusLine(), "Move the Part to the right position and size/shape it....");
  EXPECT_EQ(dlg->GetList()->topLevelItem(0)->text(1).toStdString(), "28.00 mm");
  EXPECT_EQ(dlg->GetList()->topLevelItem(0)->text(2).toStdString(), "3.00 mm");
  // The fields show the new hole; its outline is the drawing's grip-selected entity.
  EXPECT_NEAR(dlg->GetPosY()->GetLength(), 34.0, 1e-9);
  EXPECT_EQ(dlg->GetGroup()->title().toStdString(), " Selected Part settings : ");
  // Exactly one entity may carry the grip selection, so the section and the axis must not have it.
  int gripSelected = 0;
  const CRBKCurves& drawing = dlg->GetDocument()->GetDrawing();
  for (int i = 0; i < drawing.GetSize(); ++i) gripSelected += drawing.GetAt(i)->IsGripSelected() ? 1 : 0;
  EXPECT_EQ(gripSelected, 1);
  dlg->grab().save(QDir::current().filePath("ComponentsDlg559.png"));
}

TEST_F(ComponentsDlgTest, SizesFromTheFieldsAreAtLeastOne) {
  auto dlg = Open();
  // The fields are filled before the button handler, which reads the new shape from them. The
  // width 0.5 is raised to 1, while the height 6 passes unchanged. The angle is typed in degrees
  // and stored in radians: 30 gives about 0.5236.
  dlg->GetPosX()->SetLength(10.0);
  dlg->GetPosY()->SetLength(-5.0);
  dlg->GetWidthEdit()->SetLength(0.5);
  dlg->GetHeightEdit()->SetLength(6.0);
  dlg->GetAngle()->SetDouble(30.0, 2);
  dlg->OnAddRectangle();
  ASSERT_EQ(m_parts.GetSize(), 1);
  const CShapePart& r = *m_parts.GetAt(0);
  EXPECT_EQ(r.TipoGeom, kPartRectangle);
  EXPECT_DOUBLE_EQ(r.Value1MM, 1.0);
  EXPECT_DOUBLE_EQ(r.Value2MM, 6.0);
  EXPECT_NEAR(r.Angolo, 30.0 * 0.017453292519943295, 1e-12);
  EXPECT_NEAR(r.PcMM.x, 10.0, 1e-9);
  EXPECT_EQ(dlg->GetGroup()->title().toStdString(), " Selected Rectangle settings : ");
  EXPECT_EQ(dlg->GetAngle()->text().toStdString(), "30.00");
  // Adding the rectangle left the fields usable for the next shape, so changing the width alone is
  // enough to give the ellipse 12.
  dlg->GetWidthEdit()->SetLength(12.0);
  dlg->OnAddEllipse();
  ASSERT_EQ(m_parts.GetSize(), 2);
  EXPECT_EQ(m_parts.GetAt(1)->TipoGeom, kPartEllipse);
  EXPECT_DOUBLE_EQ(m_parts.GetAt(1)->Value1MM, 12.0);
  EXPECT_EQ(dlg->GetSelectedIndex(), 1);
  EXPECT_EQ(dlg->GetGroup()->title().toStdString(), " Selected Ellipse settings : ");
}

TEST_F(ComponentsDlgTest, NineDoubleClicksBringTheWebTypeBack) {
  auto dlg = Open();
  dlg->OnAddHole();
  std::vector<int> seen;
  // A new hole starts with type 1. Each double click adds one, and after 8 the value wraps to 0,
  // so the nine types 0 to 8 are back at 1 after nine clicks.
  for (int i = 0; i < 9; ++i) {
    dlg->OnDoubleClickList();
    seen.push_back(m_parts.GetAt(0)->TipoWeb);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 0, 1}));
}

TEST_F(ComponentsDlgTest, ApplyMovesAHoleOnlyBeyondTheTolerance) {
  auto dlg = Open();
  dlg->OnAddHole();
  // Taken by value, because Apply changes the centre in the component itself.
  const CPoint2D start = m_parts.GetAt(0)->PcMM;
  // The offset (0.015, -0.01) has a length of about 0.018, below the tolerance of 0.02. The centre
  // must then stay exactly the same, so the comparison is without a margin.
  dlg->GetPosX()->SetLength(start.x + 0.015);
  dlg->GetPosY()->SetLength(start.y - 0.01);
  dlg->OnApply();
  EXPECT_EQ(m_parts.GetAt(0)->PcMM.x, start.x);
  EXPECT_EQ(m_parts.GetAt(0)->PcMM.y, start.y);
  dlg->GetPosX()->SetLength(start.x + 5.0);
  dlg->GetPosY()->SetLength(start.y + 2.0);
  // The combo index is stored directly as the web type, so index 6 becomes TipoWeb 6. The same
  // Apply moves the hole and must leave its size at 28.
  dlg->GetWebType()->setCurrentIndex(6);
  dlg->OnApply();
  EXPECT_NEAR(m_parts.GetAt(0)->PcMM.x, start.x + 5.0, 1e-9);
  EXPECT_NEAR(m_parts.GetAt(0)->PcMM.y, start.y + 2.0, 1e-9);
  EXPECT_EQ(m_parts.GetAt(0)->TipoWeb, 6);
  EXPECT_NEAR(m_parts.GetAt(0)->Value1MM, 28.0, 1e-9);
  // The centre follows the moved outline: applying the same fields again moves nothing.
  const CExtents2D moved = m_parts.GetAt(0)->m_Entity.GetExtents();
  dlg->OnApply();
  EXPECT_NEAR(m_parts.GetAt(0)->m_Entity.GetExtents().left, moved.left, 1e-9);
  EXPECT_NEAR(m_parts.GetAt(0)->m_Entity.GetExtents().bottom, moved.bottom, 1e-9);
}

TEST_F(ComponentsDlgTest, CancelAsksAndRestoresTheListExactly) {
  m_parts.AddNew().SetRectangle(CPoint2D(-20, 0), 10, 6, 0.3);
  m_parts.AddNew().SetEllipse(CPoint2D(20, 0), 8, 4, 0.0);
  const std::string before = ListBytes();
  auto dlg = Open();
  // Two components plus the hole make three, and two removals leave one. At least one of the
  // original two is gone by then, so Cancel has to bring back removed components and not just drop
  // added ones.
  dlg->OnAddHole();
  dlg->OnRemoveSelected();
  dlg->OnRemoveSelected();
  ASSERT_EQ(m_parts.GetSize(), 1);
  // The answer must be queued before reject(), which asks its question during the call. No keeps
  // the dialog open with the edited list; Yes closes it and restores the list.
  m_messages.QueueAnswer(platform::IDNO);
  dlg->reject();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(m_parts.GetSize(), 1);
  m_messages.QueueAnswer(platform::IDYES);
  dlg->reject();
  EXPECT_FALSE(dlg->isVisible());
  ASSERT_EQ(m_messages.messages.size(), 2u);
  EXPECT_EQ(m_messages.messages[0].text, "Do you really want to exit without saving actual data?");
  EXPECT_EQ(ListBytes(), before);
}

TEST_F(ComponentsDlgTest, CancelWithoutChangesClosesAtOnce) {
  m_parts.AddNew().SetRectangle(CPoint2D(-20, 0), 10, 6, 0.0);
  const std::string before = ListBytes();
  auto dlg = Open();
  // No answer is queued, because an unchanged list must close without a question.
  dlg->reject();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(ListBytes(), before);
}

TEST_F(ComponentsDlgTest, RemovingTheLastLeavesSectionAndAxis) {
  auto dlg = Open();
  dlg->OnAddHole();
  dlg->OnRemoveAll();
  EXPECT_EQ(m_parts.GetSize(), 0);
  EXPECT_EQ(dlg->GetList()->topLevelItemCount(), 0);
  EXPECT_FALSE(dlg->GetRemoveSelectedButton()->isEnabled());
  EXPECT_FALSE(dlg->GetRemoveAllButton()->isEnabled());
  EXPECT_FALSE(dlg->GetApplyButton()->isEnabled());
  const CRBKCurves& drawing = dlg->GetDocument()->GetDrawing();
  // The order matters: the section is entity 0 and the dotted axis entity 1. The axis runs from
  // right to left and extends 5 beyond the section's ±50 on both sides, which gives 55 and -55.
  ASSERT_EQ(drawing.GetSize(), 2);
  EXPECT_EQ(drawing.GetAt(0)->GetType(), KIND_ELLIPSE);
  EXPECT_EQ(drawing.GetAt(1)->GetType(), KIND_LINE);
  EXPECT_EQ(drawing.GetAt(1)->m_nPenStyle, PS_DOT);
  CPoint2D a, b;
  drawing.GetAt(1)->GetEndPointPt(0, &a);
  drawing.GetAt(1)->GetEndPointPt(1, &b);
  EXPECT_EQ(a.x, 55.0);
  EXPECT_EQ(b.x, -55.0);
  EXPECT_EQ(a.y, 0.0);
}

TEST_F(ComponentsDlgTest, AComponentWithoutRegionIsDroppedAndNamed) {
  m_parts.AddNew().SetRectangle(CPoint2D(-20, 0), 10, 6, 0.0);
  m_parts.AddNew();  // never given a shape: no region
  auto dlg = Open();
  // The list shrinks while the dialog opens, without a handler being called. The message counts
  // from one, so index 1 is named as component 2.
  EXPECT_EQ(m_parts.GetSize(), 1);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Component 2 makes no region and has been removed from the list.");
}

TEST_F(ComponentsDlgTest, DraggedOutlineGoesBackIntoTheComponentAndEscapeRestores) {
  m_parts.AddNew().SetEllipse(CPoint2D(0, 0), 20, 10, 0.0);
  auto dlg = Open();
  CChildViewSideAllegg* canvas = dlg->GetCanvas();
  // grab() forces a paint before the mapping is read for pixel positions.
  canvas->grab();
  CSideAlleggEdit& edit = canvas->GetEdit();
  // The ellipse's grips: find one through the drawing's own grip search at a quadrant point.
  const CWorldToPixel& m = canvas->GetMapping();
  auto pixelOf = [&](double x, double y) { return QPoint(m.ToPixelX(x), m.ToPixelY(y)); };
  // The component is 20 wide about the origin, so its right quadrant point lies at x = 10.
  const QPoint grip = pixelOf(10, 0);
  // The order is hover, click, move, click. The move has to find the grip first; pressing and
  // releasing on the same pixel then starts the drag, which follows the mouse with the button up.
  // A second click commits it.
  edit.MouseMove(grip.x(), grip.y(), false);
  ASSERT_TRUE(edit.IsHoverShown());
  const std::string before = ListBytes();
  edit.LButtonDown(grip.x(), grip.y());
  edit.LButtonUp(grip.x(), grip.y(), false);
  ASSERT_EQ(edit.GetEditState(), CSideAlleggEdit::EDIT_DRAG);
  const QPoint far = pixelOf(16, 0);
  edit.MouseMove(far.x(), far.y(), false);
  // Escape goes to the dialog, not to the canvas. With a drag running it must end the drag and put
  // the outline back, leaving the dialog open and unmodified.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(edit.GetEditState(), CSideAlleggEdit::EDIT_IDLE);
  EXPECT_EQ(ListBytes(), before);
  EXPECT_FALSE(dlg->IsModified());

  dlg->OnEditCommitted();  // nothing dragged: the outline is still the component's
  EXPECT_NEAR(m_parts.GetAt(0)->Value1MM, 20.0, 1e-6);
  // A drag that commits widens the ellipse.
  canvas->grab();
  edit.MouseMove(grip.x(), grip.y(), false);
  ASSERT_TRUE(edit.IsHoverShown());
  edit.LButtonDown(grip.x(), grip.y());
  edit.LButtonUp(grip.x(), grip.y(), false);
  edit.MouseMove(far.x(), far.y(), false);
  edit.LButtonDown(far.x(), far.y());
  edit.LButtonUp(far.x(), far.y(), false);
  EXPECT_TRUE(dlg->IsModified());
  // The final width depends on rounding to pixels, so the test asks for a value clearly above the
  // initial 20 instead of an exact one.
  EXPECT_GT(m_parts.GetAt(0)->Value1MM, 25.0);
  EXPECT_EQ(dlg->GetSelectedIndex(), 0);
}

}  // namespace
