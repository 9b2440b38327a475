// The mouse wheel over every canvas and preview inside its own dialog: a real wheel event sent to
// the canvas reaches the dialog, which zooms the canvas under the cursor once, keeping the drawing
// point under the cursor in place, and leaves the other canvases of the dialog as they were. Then
// every canvas judged on what it paints: a plan picture with two coloured squares lies under the
// drawing with a small cross at the centre of each square. A real wheel event at each cross keeps the
// cross under the cursor, and the squares stay under the crosses through the wheel, scrolling, "+"
// and the fit, which brings the first view back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <optional>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "support/ProjectTestSupport.h"
#include "wizard/CanvasCommon.h"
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
#include "wizard/ProgettoPageOrdinate.h"
#include "wizard/ProgettoPageOutlines.h"
#include "wizard/ProgettoSheet.h"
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
    QCursor::setPos(canvas.viewport()->mapToGlobal(local));
    Wheel(canvas, local, delta);
  }
  // One notch at a point of the canvas; the pointer is not moved there.
  static void Wheel(CScrollPanelHost& canvas, QPoint local, int delta) {
    const QPoint global = canvas.viewport()->mapToGlobal(local);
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

// The plan picture: white, kSide pixels square, with a square of kBlob colour centred on the pixel
// corners (kInset, kInset) and (kSide - kInset, kSide - kInset).
constexpr int kSide = 200, kInset = 40, kBlobHalf = 6;
constexpr QRgb kBlob = qRgb(97, 211, 43);
// A colour index that the sample's drawings do not use.
constexpr int16_t kCrossColour = 213;
// The cross under the cursor may move by this much; the picture and the drawing may differ by this
// much (both are rounded to whole pixels on their own).
constexpr double kUnderCursor = 1.0;
constexpr double kInRegister = 1.5;

QImage Painted(CScrollPanelHost& panel) {
  return panel.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The box around the pixels that pass (null when none does). Its centre, unlike a mean, stays put
// when other lines of the drawing cross the figure.
QRect Box(const QImage& image, const std::function<bool(int, int)>& pass) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (pass(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

QPointF Centre(const QRect& box) { return QPointF(box.left() + box.right(), box.top() + box.bottom()) / 2.0; }

// A figure cut by the edge of the view has no trustworthy centre.
bool Whole(const QRect& box, const QRect& view) {
  return !box.isNull() && view.adjusted(1, 1, -1, -1).contains(box);
}

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// A canvas inside its dialog or page, with the dialog's own fit and zoom-in commands.
struct SCanvas {
  CScrollPanelHost* panel = nullptr;
  CDocCadData* document = nullptr;
  std::function<void()> fit, zoomIn;
};

CPoint2D ClientToWorld(CScrollPanelHost& panel, QPoint client) {
  if (auto* viewer = dynamic_cast<CChildCadViewer*>(&panel)) return viewer->ClientToWorld(client);
  return dynamic_cast<CEditCanvas&>(panel).ClientToWorld(client);
}

using SCrosses = std::array<std::optional<QPointF>, 2>;

class CanvasPaint : public CanvasWheel {
 protected:
  // The plan picture in place of the document's own, and a cross over each of its squares. The
  // crosses sit on the world points of two whole pixels of the fitted view, inside the drawing's
  // extents, so the fitted view does not change.
  void PlaceMarkers(const SCanvas& c) {
    CDocCadData& document = *c.document;
    document.ClearRaster();
    c.fit();
    Painted(*c.panel);
    const CExtents2D e = wizard::DocumentViewExtents(document);
    const double d = 0.2 * std::min(e.Width(), e.Height());
    const double cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
    const CPoint2D o = ClientToWorld(*c.panel, {0, 0});
    const double perX = ClientToWorld(*c.panel, {1, 0}).x - o.x,
                 perY = ClientToWorld(*c.panel, {0, 1}).y - o.y;
    const CPoint2D targets[2] = {CPoint2D(cx - d, cy + d), CPoint2D(cx + d, cy - d)};
    for (int i = 0; i < 2; ++i) {
      m_pixel[i] = QPoint(int(std::lround((targets[i].x - o.x) / perX)),
                          int(std::lround((targets[i].y - o.y) / perY)));
      m_world[i] = ClientToWorld(*c.panel, m_pixel[i]);
    }
    const double spanX = (m_world[1].x - m_world[0].x) / (kSide - 2 * kInset);
    const double spanY = (m_world[0].y - m_world[1].y) / (kSide - 2 * kInset);
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int k : {kInset, kSide - kInset})
      for (int y = k - kBlobHalf; y < k + kBlobHalf; ++y)
        for (int x = k - kBlobHalf; x < k + kBlobHalf; ++x) picture.setPixel(x, y, kBlob);
    const std::string path = m_raster.File("Squares.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    CExtents2D& rect = document.m_Raster.m_rcRaster;
    document.m_Raster.m_strRasterFile = path;
    rect.left = m_world[0].x - kInset * spanX;
    rect.top = m_world[0].y + kInset * spanY;
    rect.right = rect.left + kSide * spanX;
    rect.bottom = rect.top - kSide * spanY;
    ASSERT_EQ(document.LoadRaster(false), 1);
    const double arm = 0.1 * d;
    for (int i = 0; i < 2; ++i) {
      for (const CPoint2D& along : {CPoint2D(arm, arm), CPoint2D(arm, -arm)}) {
        CCadEntity& line = *document.GetDrawing().AddNew(nullptr);
        ASSERT_EQ(MakeLine(line, CPoint2D(m_world[i].x - along.x, m_world[i].y - along.y),
                           CPoint2D(m_world[i].x + along.x, m_world[i].y + along.y)),
                  1);
        line.SetLayer(0);
        line.m_nColor = kCrossColour;
        m_cross[i].push_back(line.GetId());
      }
    }
  }

  // Where cross i is painted (the pixels that change when it is drawn), or nothing when it is not
  // wholly in view.
  std::optional<QPointF> Cross(const SCanvas& c, int i) {
    auto show = [&](bool shown) {
      for (int id : m_cross[i]) c.document->GetDrawing().FindById(id)->m_nDeleted = shown ? 0 : 1;
    };
    show(false);
    const QImage without = Painted(*c.panel);
    show(true);
    const QImage with = Painted(*c.panel);
    const QRect box = Box(with, [&](int x, int y) { return with.pixel(x, y) != without.pixel(x, y); });
    // Both arms whole: the box of the two diagonals is square.
    if (!Whole(box, with.rect()) || std::abs(box.width() - box.height()) > 1) return std::nullopt;
    return Centre(box);
  }

  // The picture's square around a painted cross, when it is wholly in view.
  static std::optional<QPointF> Square(const QImage& image, QPointF near, double reach) {
    const QRect around = QRectF(near - QPointF(reach, reach), near + QPointF(reach, reach)).toAlignedRect();
    const QRect box = Box(image, [&](int x, int y) {
      if (!around.contains(x, y)) return false;
      const QRgb c = image.pixel(x, y);
      return std::abs(qRed(c) - qRed(kBlob)) + std::abs(qGreen(c) - qGreen(kBlob)) +
                 std::abs(qBlue(c) - qBlue(kBlob)) <
             24;
    });
    if (!Whole(box, around & image.rect())) return std::nullopt;
    return Centre(box);
  }

  // The crosses painted now, each that is in view checked to lie on its square.
  SCrosses Crosses(const SCanvas& c, const char* step) {
    SCOPED_TRACE(step);
    SCrosses at;
    const QImage image = Painted(*c.panel);
    for (int i = 0; i < 2; ++i) {
      at[i] = Cross(c, i);
      if (!at[i]) continue;
      // The square is as large as the cross's arms are long.
      const std::optional<QPointF> square = Square(image, *at[i], 0.1 * image.width());
      if (!square) continue;
      EXPECT_LE(Distance(*square, *at[i]), kInRegister)
          << "cross " << i << " at " << at[i]->x() << ", " << at[i]->y() << ", its square at " << square->x()
          << ", " << square->y();
    }
    EXPECT_TRUE(at[0] || at[1]) << "no cross in view";
    return at;
  }

  void Run(const SCanvas& c) {
    ASSERT_TRUE(c.panel && c.document);
    if (auto* edit = dynamic_cast<CEditCanvas*>(c.panel)) edit->m_bShowCrosshair = false;
    PlaceMarkers(c);
    c.fit();
    const SCrosses fitted = Crosses(c, "fitted");
    ASSERT_TRUE(fitted[0] && fitted[1]);

    // The wheel from the fitted view at each cross: the cross stays under the cursor.
    for (int i : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "wheel at cross " << i);
      c.fit();
      const QSize total = c.panel->GetTotalSize();
      Wheel(*c.panel, m_pixel[i], 120);
      EXPECT_NEAR(c.panel->GetTotalSize().width(), total.width() * wizard::kZoomIn, 1.0);
      const SCrosses zoomed = Crosses(c, "wheel");
      ASSERT_TRUE(zoomed[i].has_value());
      EXPECT_LE(Distance(*zoomed[i], *fitted[i]), kUnderCursor)
          << "fitted at " << fitted[i]->x() << ", " << fitted[i]->y() << ", after the wheel at "
          << zoomed[i]->x() << ", " << zoomed[i]->y();
    }

    // Scrolling by a page each way moves the picture and the drawing by the same amount.
    const QPoint scroll = c.panel->GetScrollPosition();
    const SCrosses before = Crosses(c, "before scrolling");
    c.panel->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    c.panel->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    const QPoint moved = c.panel->GetScrollPosition() - scroll;
    EXPECT_NE(moved, QPoint(0, 0));
    const SCrosses scrolled = Crosses(c, "scrolled");
    for (int i = 0; i < 2; ++i)
      if (before[i] && scrolled[i])
        EXPECT_LE(Distance(*scrolled[i], *before[i] - QPointF(moved)), kUnderCursor);

    c.zoomIn();
    Crosses(c, "zoomed in");

    c.fit();
    const SCrosses refitted = Crosses(c, "fitted again");
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(refitted[i].has_value());
      EXPECT_LE(Distance(*refitted[i], *fitted[i]), kUnderCursor) << "cross " << i;
    }
  }

  QPoint m_pixel[2];
  CPoint2D m_world[2];
  std::vector<int> m_cross[2];
};

SCanvas ViewerCase(CChildCadViewer* viewer, CDocCadData* document) {
  return {viewer, document, [viewer] { viewer->OnCommand(wizard::ID_FIT_TO_SCREEN); },
          [viewer] { viewer->OnCommand(wizard::ID_ZOOM_IN); }};
}

// A host that hands its wheel to the preview, as the dialogs and pages do.
class CWheelHost : public QWidget {
 public:
  CWheelHost() : m_pViewer(new CChildCadViewer(this)) {}
  CChildCadViewer* m_pViewer;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    m_pViewer->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  }
};

TEST_F(CanvasPaint, PreviewWithItsHelpLine) {
  // Wider than the drawing: its height sets the scale, and the help line's band moves it down.
  CWheelHost host;
  host.resize(900, 300);
  host.m_pViewer->m_bShowHelpLine = 1;
  host.m_pViewer->setGeometry(0, 0, 900, 300);
  host.m_pViewer->m_pDocument = m_project->m_pDocCadData.get();
  host.show();
  QCoreApplication::processEvents();
  Run(ViewerCase(host.m_pViewer, host.m_pViewer->m_pDocument));
}

TEST_F(CanvasPaint, ProjectsDialogPreview) {
  CProjectsDlg dlg;
  dlg.show();
  if (!dlg.GetShowPreviewBox()->isChecked()) dlg.GetShowPreviewBox()->click();
  dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(0));
  QCoreApplication::processEvents();
  Run(ViewerCase(dlg.GetPreview(), dlg.GetPreviewDocument()));
}

class CanvasPaintPage : public CanvasPaint {
 protected:
  template <class Page>
  Page* Open(int index) {
    m_sheet = std::make_unique<CProgettoSheet>(*m_project);
    m_sheet->Start();
    m_sheet->show();
    m_sheet->SetActivePage(index);
    QCoreApplication::processEvents();
    return dynamic_cast<Page*>(m_sheet->GetActivePage());
  }
  void TearDown() override {
    m_sheet.reset();
    CanvasPaint::TearDown();
  }
  std::unique_ptr<CProgettoSheet> m_sheet;
};

TEST_F(CanvasPaintPage, FuselageOutlinesPage) {
  auto* page = Open<CProgettoPageOutlines>(kPageOutlines);
  ASSERT_NE(page, nullptr);
  Run(ViewerCase(page->GetPreview(), page->GetPreview()->m_pDocument));
}

TEST_F(CanvasPaintPage, FormerSectionsPage) {
  auto* page = Open<CProgettoPageOrdinate>(kPageFormers);
  ASSERT_NE(page, nullptr);
  Run(ViewerCase(page->GetMainPreview(), page->GetMainPreview()->m_pDocument));
}

// The sample project's outlines lie on its plan pictures in the outline editor (page 3) and on the
// formers placement canvas (page 4), as each opens: the pictures are drawings of those outlines, so
// the box of the one is the box of the other.
TEST_F(CanvasPaint, SampleOutlinesLieOnTheirPlanPictures) {
  const struct {
    const char* what;
    std::function<std::pair<std::unique_ptr<QWidget>, CEditCanvas*>()> open;
  } cases[] = {
      {"outline editor",
       [&] {
         auto dlg = std::make_unique<COutlineEditorDlg>(m_project.get());
         CEditCanvas* canvas = dlg->GetEditor();
         return std::pair<std::unique_ptr<QWidget>, CEditCanvas*>(std::move(dlg), canvas);
       }},
      {"formers placement",
       [&] {
         auto dlg = std::make_unique<CDialEditOrdinate>(m_project.get());
         CEditCanvas* canvas = dlg->GetPlacementCanvas();
         return std::pair<std::unique_ptr<QWidget>, CEditCanvas*>(std::move(dlg), canvas);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The composed picture as the outlines page puts it behind the drawing.
    ASSERT_EQ(m_project->SetFullViewBackground(), 1);
    auto [dialog, canvas] = c.open();
    canvas->m_bShowCrosshair = false;
    dialog->show();
    QCoreApplication::processEvents();
    CDocCadData& document = *m_project->m_pDocCadData;
    ASSERT_TRUE(document.m_Raster.HasImage());
    CRBKCurves& drawing = document.GetDrawing();
    // Unselected: the editor's grips and handles are no part of the outlines' place.
    drawing.SelectAll(false, 0);
    auto paintedWith = [&](bool outlines) {
      for (const char* layer : kOutlineLayers) {
        const int at = FindLayer(drawing, layer);
        for (int i = 0; i < drawing.GetSize(); ++i)
          if (drawing.GetAt(i)->GetLayer() == at) drawing.GetAt(i)->m_nDeleted = outlines ? 0 : 1;
      }
      canvas->RedrawCanvas();
      return Painted(*canvas);
    };
    const QImage picture = paintedWith(false);
    document.ClearRaster();
    const QImage bare = paintedWith(false);
    const QImage outlined = paintedWith(true);
    // Every pixel of the outlines lies within a picture pixel (2 mm at the canvas's scale) and a
    // pixel of rounding of a pixel the picture paints.
    const double mmPerPixel = std::fabs(canvas->ClientToWorld({1, 0}).x - canvas->ClientToWorld({0, 0}).x);
    const int reach = int(std::ceil(1.0 + 2.0 / mmPerPixel));
    auto pictured = [&](int x, int y) {
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
          if (picture.rect().contains(x + dx, y + dy) &&
              picture.pixel(x + dx, y + dy) != bare.pixel(x + dx, y + dy))
            return true;
      return false;
    };
    int drawn = 0, onPicture = 0;
    for (int y = 0; y < outlined.height(); ++y)
      for (int x = 0; x < outlined.width(); ++x)
        if (outlined.pixel(x, y) != bare.pixel(x, y)) {
          ++drawn;
          onPicture += pictured(x, y) ? 1 : 0;
        }
    ASSERT_GT(drawn, 1000);
    EXPECT_GE(onPicture, drawn * 0.98)
        << drawn - onPicture << " of " << drawn << " outline pixels off the picture";
  }
}

TEST_F(CanvasPaint, FormersShapeAndPlacementCanvas) {
  CDialEditOrdinate dlg(m_project.get());
  dlg.show();
  QCoreApplication::processEvents();
  CChildViewOrdinate* canvas = dlg.GetPlacementCanvas();
  Run({canvas, canvas->GetDrawingDocument(), [&] { dlg.GetAction(CDialEditOrdinate::CMD_FIT)->trigger(); },
       [&] { dlg.GetAction(CDialEditOrdinate::CMD_ZOOM_IN)->trigger(); }});
}

// The components and selected-former canvases are fitted when their dialog opens: before any key,
// the drawing fills the canvas and is painted as the fit command paints it.
TEST_F(CanvasPaint, ComponentsAndSelectedFormerCanvasesOpenFitted) {
  const struct {
    const char* what;
    std::function<std::pair<std::unique_ptr<QWidget>, SCanvas>()> open;
  } cases[] = {
      {"selected former",
       [&] {
         auto dlg = std::make_unique<CDialEditOrdinata>(m_project.get(), &m_document, 2);
         CDialEditOrdinata* d = dlg.get();
         SCanvas c{d->GetCanvas(), &m_document, [d] { d->OnCommand(CDialEditOrdinata::CMD_FIT); }, {}};
         return std::pair<std::unique_ptr<QWidget>, SCanvas>(std::move(dlg), c);
       }},
      {"components",
       [&] {
         auto dlg = std::make_unique<CComponentsDlg>();
         dlg->m_pProgetto = m_project.get();
         dlg->m_pParts = &m_parts;
         dlg->m_pSection = &m_section;
         CComponentsDlg* d = dlg.get();
         SCanvas c{d->GetCanvas(),
                   d->GetDocument(),
                   [d] {
                     for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
                       if (b->text() == "&F") b->click();
                   },
                   {}};
         return std::pair<std::unique_ptr<QWidget>, SCanvas>(std::move(dlg), c);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto [dialog, canvas] = c.open();
    // The crosshair spans the canvas wherever the pointer is: only the drawing is measured.
    dynamic_cast<CEditCanvas&>(*canvas.panel).m_bShowCrosshair = false;
    dialog->show();
    QCoreApplication::processEvents();
    const QImage opened = Painted(*canvas.panel);
    const QRgb background = opened.pixel(1, 1);
    const QRect drawn = Box(opened, [&](int x, int y) { return opened.pixel(x, y) != background; });
    ASSERT_FALSE(drawn.isNull());
    // Fitted: the drawing spans the canvas one way, and its middle is near the canvas's middle.
    EXPECT_GT(std::max(drawn.width() / double(opened.width()), drawn.height() / double(opened.height())), 0.6)
        << drawn.width() << "x" << drawn.height() << " of " << opened.width() << "x" << opened.height();
    EXPECT_LT(Distance(Centre(drawn), QPointF(opened.width() / 2.0, opened.height() / 2.0)),
              0.1 * opened.width());
    const QSize total = canvas.panel->GetTotalSize();
    canvas.fit();
    EXPECT_EQ(canvas.panel->GetTotalSize(), total);
    EXPECT_TRUE(Painted(*canvas.panel) == opened) << "the fit command changes nothing";
  }
}

TEST_F(CanvasPaint, ComponentsCanvas) {
  CComponentsDlg dlg;
  dlg.m_pProgetto = m_project.get();
  dlg.m_pParts = &m_parts;
  dlg.m_pSection = &m_section;
  dlg.show();
  QCoreApplication::processEvents();
  auto button = [&](const char* text) {
    for (QAbstractButton* b : dlg.findChildren<QAbstractButton*>())
      if (b->text() == text) return b;
    return static_cast<QAbstractButton*>(nullptr);
  };
  QAbstractButton* fit = button("&F");
  QAbstractButton* zoomIn = button("&E");
  ASSERT_TRUE(fit && zoomIn);
  Run({dlg.GetCanvas(), dlg.GetDocument(), [fit] { fit->click(); }, [zoomIn] { zoomIn->click(); }});
}

}  // namespace
