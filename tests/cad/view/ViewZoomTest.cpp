// Zoom, endless scrolling and the zoom history of the CAD view.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "CommandLineSupport.h"
#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "cad/view/ViewHistory.h"
#include "documents/DocCadData.h"
#include "shell/Globals.h"
#include "support/ScopedValue.h"
#include "support/ViewTestSupport.h"

namespace {

// Arguments go left, bottom, right, top, with world y pointing up, so Rect(0, 0, 100, 50) is 100
// wide and 50 high.
CExtents2D Rect(double l, double b, double r, double t) {
  CExtents2D e;
  e.Set(l, b, r, t);
  return e;
}

// The view is built on a pointer to doc, so doc is declared before view: members are destroyed in
// reverse order and the view goes first. The client size is set before the fit scale and the
// mapping are computed, since the tests compare pixel sizes that start from this 1000 x 700
// window.
struct ZoomFixture {
  ZoomFixture() {
    doc.OnNewDocument();
    view = std::make_unique<CViewCad>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(1000, 700);
    view->OnInitialUpdate();
    view->ComputeFitScale();
    view->UpdateMapping();
    view->m_bZoomPreview = 0;
  }
  FakeClock clock;
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
};

// The tolerance is absolute, in world units. Callers that expect a relative error multiply it by a
// width themselves, and 0.0 demands identical edges.
void ExpectSameView(const CExtents2D& a, const CExtents2D& b, double tolerance) {
  EXPECT_NEAR(a.left, b.left, tolerance);
  EXPECT_NEAR(a.right, b.right, tolerance);
  EXPECT_NEAR(a.bottom, b.bottom, tolerance);
  EXPECT_NEAR(a.top, b.top, tolerance);
}

}  // namespace

// Push returns 1 for each rectangle taken, also once the history is full and the oldest has to go.
// The newest record is at the front: of the lefts 0 to 1490, the 101 kept run from i = 149 at the
// front (1490) down to i = 49 at the back (490).
TEST(ViewHistory, KeepsTheNewest101DistinctRectangles) {
  CViewHistory history;
  for (int i = 0; i < 150; ++i) EXPECT_EQ(history.Push(Rect(i * 10.0, 0, i * 10.0 + 10, 10)), 1);
  ASSERT_EQ(history.GetCount(), 101u);
  EXPECT_DOUBLE_EQ(history.GetRecords().front()->m_rect.left, 1490.0);
  EXPECT_DOUBLE_EQ(history.GetRecords().back()->m_rect.left, 490.0);
}

TEST(ViewHistory, NearlyEqualRectanglesAreNotPushed) {
  struct Case {
    double shift;
    int pushed;
  };
  // Shifting left and right by s changes the coordinate sum by 2 s of the 100 wide rectangle.
  for (const Case& c : {Case{0.0, 0}, Case{2.0, 0}, Case{2.49, 0}, Case{2.5, 1}, Case{10.0, 1}}) {
    SCOPED_TRACE(c.shift);
    CViewHistory history;
    history.Push(Rect(0, 0, 100, 100));
    // The limit lies at 5 of the 100 units: a shift of 2.49 gives 4.98 and is refused, 2.5 gives
    // exactly 5 and is pushed. A refused push leaves the count at 1.
    EXPECT_EQ(history.Push(Rect(c.shift, 0, 100 + c.shift, 100)), c.pushed);
    EXPECT_EQ(history.GetCount(), 1u + c.pushed);
  }
  // Rectangles without width or height give a relative comparison nothing to scale by, yet they
  // must still compare as equal, as must ones that differ only by 1e-8.
  EXPECT_TRUE(AreViewRectsEqual(Rect(0, 0, 0, 0), Rect(0, 0, 0, 0)));
  EXPECT_TRUE(AreViewRectsEqual(Rect(0, 0, 1e-8, 1e-8), Rect(1e-8, 0, 1e-8, 1e-8)));
}

TEST(ViewHistory, PopPreviousSkipsEntriesEqualToTheCurrentView) {
  CViewHistory history;
  history.Push(Rect(0, 0, 100, 100));
  history.Push(Rect(0, 0, 50, 50));
  CExtents2D r;
  // The newest entry equals the current view and is dropped. The next one is returned but stays in
  // the history, hence the count of 1. Asked again from that view, it is dropped as well and
  // nothing is left to return.
  ASSERT_TRUE(history.PopPrevious(Rect(0, 0, 50, 50), r));
  EXPECT_DOUBLE_EQ(r.right, 100.0);
  EXPECT_EQ(history.GetCount(), 1u);
  EXPECT_FALSE(history.PopPrevious(Rect(0, 0, 100, 100), r));
  EXPECT_TRUE(history.IsEmpty());
}

TEST(ViewZoom, PreviousStepsBackThroughTheHistory) {
  ZoomFixture f;
  CViewCad& v = *f.view;
  v.ZoomBy(3.0, false);
  // The test pushes each view itself, so the history holds v2, v1, v0 from the front when the
  // stepping back starts.
  const CExtents2D v0 = v.GetVisibleWorldRect();
  v.m_Viewport.m_ZoomHistory.Push(v0);
  v.ZoomBy(2.0, false);
  const CExtents2D v1 = v.GetVisibleWorldRect();
  EXPECT_NEAR(v1.Width(), v0.Width() / 2, v0.Width() * 0.03);
  v.m_Viewport.m_ZoomHistory.Push(v1);
  v.ZoomBy(2.0, false);
  const CExtents2D v2 = v.GetVisibleWorldRect();
  v.m_Viewport.m_ZoomHistory.Push(v2);
  // The fixed pixel margins of the mapping make each step's scale differ from the ratio by a
  // few percent.
  v.ZoomPrevious();
  ExpectSameView(v.GetVisibleWorldRect(), v1, v1.Width() * 0.03);
  // The view now shown matches v1 only within a few percent. It must still count as equal to the
  // v1 left in the history, or this call would return v1 again instead of v0.
  v.ZoomPrevious();
  ExpectSameView(v.GetVisibleWorldRect(), v0, v0.Width() * 0.03);
  EXPECT_EQ(v.m_Viewport.m_ZoomHistory.GetCount(), 1u);
}

TEST(ViewZoom, RepeatedZoomInEntersWorldModeAndZoomOutRestoresTheRectangle) {
  ZoomFixture f;
  CViewCad& v = *f.view;
  const CExtents2D start = v.m_Viewport.m_rcView;
  int steps = 0;
  // From a width near the client's 1000 pixels, factors of 1.5 pass 200000000 after some 30 steps.
  // The bound of 60 only keeps a failure from looping forever.
  while (!v.m_Viewport.m_bWorldZoom && steps < 60) {
    const double width = v.m_nTotalWidth;
    v.ZoomBy(1.5, false);
    ++steps;
    if (v.m_Viewport.m_bWorldZoom) {
      EXPECT_GT(width * 1.5, 200000000.0);
    } else {
      EXPECT_LE(v.m_nTotalWidth, 200000000);
    }
  }
  ASSERT_TRUE(v.m_Viewport.m_bWorldZoom);
  // Up to the switch, zooming enlarges the pixel area and leaves the world rectangle alone, so the
  // rectangle saved at the switch is still the starting one.
  ExpectSameView(v.m_Viewport.m_rcBeforeWorldZoom, start, 1e-9);
  // Further zooming changes the view rectangle, not the area.
  const int area = v.m_nTotalWidth;
  v.ZoomBy(1.5, false);
  EXPECT_EQ(v.m_nTotalWidth, area);
  EXPECT_LT(v.m_Viewport.m_rcView.Width(), start.Width());
  EXPECT_GT(v.m_Viewport.m_dWorldZoomFactor, 1.0);
  // Leaving world mode must put back the saved rectangle and a factor of exactly 1, without
  // rounding left over from the steps in between.
  for (int i = 0; i < 10 && v.m_Viewport.m_bWorldZoom; ++i) v.ZoomBy(1 / 1.5, false);
  ASSERT_FALSE(v.m_Viewport.m_bWorldZoom);
  EXPECT_DOUBLE_EQ(v.m_Viewport.m_dWorldZoomFactor, 1.0);
  ExpectSameView(v.m_Viewport.m_rcView, start, 1e-9);
}

TEST(ViewZoom, ExtentsTwiceDoesNothingTheSecondTime) {
  ZoomFixture f;
  CViewCad& v = *f.view;
  CRBKCurves& drawing = f.doc.GetData()->GetDrawing();
  AddLine(drawing, 0, 0, 100, 50);
  v.ZoomExtents();
  EXPECT_EQ(v.m_Viewport.m_bAtExtents, 1);
  EXPECT_EQ(v.m_nTotalWidth, 995);
  EXPECT_EQ(v.m_nTotalHeight, 695);
  const CExtents2D first = v.m_Viewport.m_rcView;
  EXPECT_LE(first.left, 0.0);
  EXPECT_GE(first.right, 100.0);
  // The longer line would change the extents, so an unchanged view shows that the second call
  // stops at m_bAtExtents and does not measure the drawing again.
  AddLine(drawing, 0, 0, 400, 300);
  drawing.InvalidateExtents();
  v.ZoomExtents();
  ExpectSameView(v.m_Viewport.m_rcView, first, 0.0);
  // After a scroll at the end of the area the view is no longer at its extents.
  v.OnScroll(SB_HORZ, SB_LINEUP, 0);
  EXPECT_EQ(v.m_Viewport.m_bAtExtents, 0);
  // With the flag cleared by the scroll, the same call measures again and takes in the 400 x 300
  // line.
  v.ZoomExtents();
  EXPECT_GE(v.m_Viewport.m_rcView.right, 400.0);
  EXPECT_GE(v.m_Viewport.m_rcView.top, 300.0);
}

TEST(ViewZoom, ALineScrolledPastTheLeftEndWidensTheArea) {
  ZoomFixture f;
  CViewCad& v = *f.view;
  v.ZoomBy(3.0, false);
  // Horizontally at the left end, but 100 pixels down, so that only the width can grow.
  v.SetScrollPosition(0, 100, false);
  const int width = v.m_nTotalWidth, height = v.m_nTotalHeight;
  const double left = v.m_Viewport.m_rcView.left, scale = std::fabs(v.m_Mapping.scaleX);
  const int line = v.GetLineX();
  v.OnScroll(SB_HORZ, SB_LINEUP, 0);
  EXPECT_EQ(v.m_nTotalWidth, width + line);
  EXPECT_EQ(v.m_nTotalHeight, height);
  // The added pixels are converted at the old scale. The area and its world rectangle grow
  // together, which keeps the scale and the size of what is shown.
  EXPECT_NEAR(v.m_Viewport.m_rcView.left, left - line / scale, 1e-9);
  EXPECT_EQ(v.GetScrollX(), 0);
  EXPECT_NEAR(std::fabs(v.m_Mapping.scaleX), scale, scale * 1e-9);
  // Line down at the bottom end: the bottom moves down by one line.
  v.SetScrollPosition(100, v.GetMaxScrollY(), false);
  // Pixel rows count downwards while world y points up, so growing the area at its lower end makes
  // the bottom coordinate smaller.
  const double bottom = v.m_Viewport.m_rcView.bottom;
  v.OnScroll(SB_VERT, SB_LINEDOWN, 0);
  EXPECT_EQ(v.m_nTotalHeight, height + v.GetLineY());
  EXPECT_NEAR(v.m_Viewport.m_rcView.bottom, bottom - v.GetLineY() / scale, 1e-9);
  // Within the area a line only scrolls.
  v.SetScrollPosition(500, 100, false);
  v.OnScroll(SB_HORZ, SB_LINEUP, 0);
  EXPECT_EQ(v.GetScrollX(), 500 - line);
  EXPECT_EQ(v.m_nTotalWidth, width + line);
}

TEST(ViewZoom, ZoomOutBelowTheClientEnlargesTheWorkingArea) {
  ZoomFixture f;
  CViewCad& v = *f.view;
  // One old width is added on the left and one on the right, so the new rectangle is 1 + 1 + 1 = 3
  // times as wide.
  const double width = v.m_Viewport.m_rcView.Width();
  v.ZoomBy(0.5, false);
  // 100 / 0.5 - 100 = 100 percent on each side.
  EXPECT_NEAR(v.m_Viewport.m_rcView.Width(), width * 3, width * 1e-9);
  EXPECT_EQ(v.m_Viewport.m_bAtExtents, 0);
}

TEST(ViewZoom, RasterResolutionShowsTheImagePixelForPixel) {
  // Declared before the fixture, so the folder with the image outlives the document that refers to
  // it.
  testsupport::ScratchFolder dir;
  QImage source(640, 480, QImage::Format_RGB32);
  source.fill(QColor(0, 128, 0));
  ASSERT_TRUE(source.save(QString::fromStdString(dir.File("plan.png"))));
  ZoomFixture f;
  CViewCad& v = *f.view;
  CDocCadData& data = *f.doc.GetData();
  // Without a raster nothing changes.
  const int width = v.m_nTotalWidth;
  v.ZoomRasterResolution();
  EXPECT_EQ(v.m_nTotalWidth, width);
  EXPECT_EQ(v.m_bRasterResolution, 0);
  data.m_Raster.m_strRasterFile = dir.File("plan.png");
  ASSERT_EQ(data.LoadRasterScaled(0.1), 1);
  v.ZoomRasterResolution();
  EXPECT_EQ(v.m_bRasterResolution, 1);
  const CPixelRect p = v.m_Mapping.WorldToPixelRect(data.m_Raster.m_rcRaster);
  // Either side matching is enough, and one pixel is allowed because the rectangle's edges are
  // rounded to whole pixels.
  EXPECT_TRUE(std::abs(p.right - p.left - 640) <= 1 || std::abs(p.bottom - p.top - 480) <= 1)
      << p.right - p.left << " x " << p.bottom - p.top;
}

// ZOOM C shows the asked height centred on the asked point wherever the point lies: the painted
// cross about the point meets at the window's centre, its arms of half the height span half the
// window's height.
TEST(ViewZoom, ZoomCentreShowsTheHeightCentredOnThePoint) {
  for (const SZoomCentreCase& c : kZoomCentreCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.height);
    // Both globals are saved before the fixture exists and restored after it is gone, in each
    // round of the loop. The cursor is off because its lines would cross the picture that is
    // checked for the red cross.
    testsupport::ScopedValue options(g_Options);
    testsupport::ScopedValue drawCursor(g_bDrawCursor, false);
    g_Options.m_crCadBGColor = 0xFFFFFF;
    CommandLineFixture f;
    f.view->m_bShowOrigin = 0;
    f.view->m_bShowGrid = 0;
    // The full frame, as the paint after the zoom's quick preview shows it.
    f.view->m_bZoomPreview = 0;
    const double height = TypeZoomCentre(f, c);
    // The typed command has to be finished, with none left active, before the view is measured.
    EXPECT_EQ(f.view->m_nCommand, 0);
    const CExtents2D shown = f.view->GetVisibleWorldRect();
    EXPECT_NEAR(shown.Height(), height, height * 0.02);
    f.view->OnPaint();
    ExpectRedCrossInTheMiddle(f.view->GetWindowImage());
  }
}
