// The mouse wheel over every canvas and preview inside its own dialog: a real wheel event sent to
// the canvas reaches the dialog, which zooms the canvas under the cursor once, keeping the drawing
// point under the cursor in place, and leaves the other canvases of the dialog as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QTreeWidget>
#include <QWheelEvent>
#include <functional>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "support/ProjectTestSupport.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ChildViewOrdinate.h"
#include "wizard/ChildViewOutlines.h"
#include "wizard/ChildViewSideAllegg.h"
#include "wizard/ComponentsDlg.h"
#include "wizard/DialEditOrdinata.h"
#include "wizard/DialEditOrdinate.h"
#include "wizard/EditCanvas.h"
#include "wizard/InitialFormersDlg.h"
#include "wizard/OutlineEditorDlg.h"
#include "wizard/ProjectsDlg.h"

namespace {

// The pointer's screen position, put back at the end.
class CursorScope {
 public:
  CursorScope() : m_saved(QCursor::pos()) {}
  ~CursorScope() { QCursor::setPos(m_saved); }
  CursorScope(const CursorScope&) = delete;
  CursorScope& operator=(const CursorScope&) = delete;

 private:
  QPoint m_saved;
};

struct SOpened {
  std::unique_ptr<QWidget> dialog;
  std::vector<CScrollPanelHost*> canvases;
};

class CanvasWheel : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_name = UnpackSampleProject();
    m_project = std::make_unique<CProgetto>(1, m_name);
    ASSERT_EQ(m_project->CreaCurveRenderedOutlines(1), 1);
    ASSERT_EQ(m_project->RedrawFormers(1, -1), 1);
    m_project->m_Ordinate.DrawControlLines();
    m_document.AttachDrawing(std::string(), nullptr);
    m_section.SetEllipse(0, 0, 50, 20, 0);
    m_section.m_nKind = KIND_ELLIPSE;
  }

  // One notch of the wheel over the canvas at a third of its width and height, sent to the canvas
  // as the windowing system sends it.
  void Wheel(CScrollPanelHost& canvas, int delta) {
    const QPoint local(canvas.viewport()->width() / 3, canvas.viewport()->height() / 3);
    const QPoint global = canvas.viewport()->mapToGlobal(local);
    QCursor::setPos(global);
    QWheelEvent wheel(QPointF(local), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.viewport(), &wheel);
  }

  std::string m_name;
  std::unique_ptr<CProgetto> m_project;
  CDocCadData m_document;
  CCadEntity m_section;
  CShapePartArray m_parts;
};

TEST_F(CanvasWheel, EveryCanvasZoomsOnceAtTheCursorInsideItsDialog) {
  const struct {
    const char* what;
    std::function<SOpened()> open;
  } cases[] = {
      {"projects dialog preview",
       [&] {
         auto dlg = std::make_unique<CProjectsDlg>();
         dlg->show();
         if (!dlg->GetShowPreviewBox()->isChecked()) dlg->GetShowPreviewBox()->click();
         dlg->GetList()->setCurrentItem(dlg->GetList()->topLevelItem(0));
         CScrollPanelHost* preview = dlg->GetPreview();
         return SOpened{std::move(dlg), {preview}};
       }},
      {"initial formers previews",
       [&] {
         auto dlg = std::make_unique<CInitialFormersDlg>(m_project.get());
         dlg->resize(1000, 700);
         dlg->show();
         std::vector<CScrollPanelHost*> canvases = {dlg->GetMainPreview(), dlg->GetShapePreview()};
         return SOpened{std::move(dlg), canvases};
       }},
      {"formers placement and former canvases",
       [&] {
         auto dlg = std::make_unique<CDialEditOrdinate>(m_project.get());
         dlg->show();
         std::vector<CScrollPanelHost*> canvases = {dlg->GetPlacementCanvas(), dlg->GetSectionCanvas()};
         return SOpened{std::move(dlg), canvases};
       }},
      {"selected former canvas",
       [&] {
         auto dlg = std::make_unique<CDialEditOrdinata>(m_project.get(), &m_document, 2);
         dlg->show();
         CScrollPanelHost* canvas = dlg->GetCanvas();
         return SOpened{std::move(dlg), {canvas}};
       }},
      {"components canvas",
       [&] {
         auto dlg = std::make_unique<CComponentsDlg>();
         dlg->m_pProgetto = m_project.get();
         dlg->m_pParts = &m_parts;
         dlg->m_pSection = &m_section;
         dlg->show();
         CScrollPanelHost* canvas = dlg->GetCanvas();
         return SOpened{std::move(dlg), {canvas}};
       }},
      {"outline editor",
       [&] {
         auto dlg = std::make_unique<COutlineEditorDlg>(m_project.get());
         dlg->show();
         CScrollPanelHost* canvas = dlg->GetEditor();
         return SOpened{std::move(dlg), {canvas}};
       }},
  };
  CursorScope cursor;
  for (const auto& c : cases) {
    SOpened opened = c.open();
    QCoreApplication::processEvents();
    for (size_t i = 0; i < opened.canvases.size(); ++i) {
      SCOPED_TRACE(testing::Message() << c.what << ", canvas " << i);
      CScrollPanelHost& canvas = *opened.canvases[i];
      ASSERT_TRUE(canvas.isVisible());
      // Fitted to the window the layout gave it, as a middle click does.
      if (auto* viewer = dynamic_cast<CChildCadViewer*>(&canvas))
        viewer->FitToWindow();
      else if (auto* edit = dynamic_cast<CEditCanvas*>(&canvas))
        edit->ZoomCanvasExtents();
      std::vector<QSize> before;
      for (CScrollPanelHost* other : opened.canvases) before.push_back(other->GetTotalSize());
      const QSize total = canvas.GetTotalSize();
      const QPoint scroll = canvas.GetScrollPosition();
      ASSERT_GT(total.width(), 50);
      Wheel(canvas, 120);
      const QSize zoomed = canvas.GetTotalSize();
      EXPECT_NEAR(zoomed.width(), total.width() * 1.5, 2.0) << "one zoom step, not two";
      EXPECT_NEAR(zoomed.height(), total.height() * 1.5, 2.0);
      // The content pixel under the cursor is the same drawing point before and after.
      const QPoint local(canvas.viewport()->width() / 3, canvas.viewport()->height() / 3);
      const QPoint after = canvas.GetScrollPosition() + local;
      EXPECT_NEAR(after.x(), (scroll.x() + local.x()) * zoomed.width() / double(total.width()), 3.0);
      EXPECT_NEAR(after.y(), (scroll.y() + local.y()) * zoomed.height() / double(total.height()), 3.0);
      for (size_t j = 0; j < opened.canvases.size(); ++j)
        if (j != i) {
          EXPECT_EQ(opened.canvases[j]->GetTotalSize(), before[j]) << "canvas " << j;
        }
      // And back out by 0.6666666.
      Wheel(canvas, -120);
      EXPECT_NEAR(canvas.GetTotalSize().width(), zoomed.width() * 0.6666666, 2.0);
    }
  }
}

}  // namespace
