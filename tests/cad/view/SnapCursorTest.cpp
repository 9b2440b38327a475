// Cursor snapping in the CAD view: the drag threshold, ortho, polar and radial directions, the
// grid, the raster snap and the order of object snap and grip snap.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <numbers>

#include "PickingTestSupport.h"
#include "drawing/model/SnapPoint.h"
#include "platform/Image.h"
#include "shell/Globals.h"

namespace {

constexpr double kPi = std::numbers::pi;

double DirectionDegrees(CPoint2D base, CPoint2D p) {
  double a = std::atan2(p.y - base.y, p.x - base.x) * 180.0 / kPi;
  return a < 0 ? a + 360.0 : a;
}

CPoint2D AtAngle(CPoint2D base, double degrees, double d) {
  return CPoint2D(base.x + d * std::cos(degrees * kPi / 180.0), base.y + d * std::sin(degrees * kPi / 180.0));
}

// The view's object-snap search with the mouse resting over the world point.
void SearchSnapsAt(CViewCad& v, CPoint2D world) {
  int x = 0, y = 0;
  v.WorldToClientPoint(world, x, y);
  v.m_Viewport.m_ptLastMouse[0] = x;
  v.m_Viewport.m_ptLastMouse[1] = y;
  v.m_ptCursor = v.ClientToWorld(x, y);
  v.SearchForOSnap();
}

// Restores the options a case changes.
struct OptionsGuard {
  COptionsData saved = g_Options;
  ~OptionsGuard() { g_Options = saved; }
};

}  // namespace

TEST(ViewSnap, PressBecomesADragAt35PixelsInEitherAxis) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  v.m_bPressArmed = 1;
  v.m_nPressKind = 0;
  v.m_ptLastDown[0] = 400;
  v.m_ptLastDown[1] = 300;
  struct Case {
    int dx, dy, dragged;
  };
  for (const Case& c : {Case{34, 34, 0}, Case{-34, -34, 0}, Case{35, 0, 1}, Case{0, -35, 1}}) {
    CPoint2D p;
    int x = 400 + c.dx, y = 300 + c.dy;
    EXPECT_EQ(v.SnapCursor(p, x, y, false), c.dragged) << c.dx << " " << c.dy;
  }
  // A press that hit something drags at once; no armed press never does.
  v.m_nPressKind = 1;
  CPoint2D p;
  int x = 401, y = 300;
  EXPECT_EQ(v.SnapCursor(p, x, y, false), 1);
  v.m_bPressArmed = 0;
  x = 900;
  EXPECT_EQ(v.SnapCursor(p, x, y, false), 0);
}

TEST(ViewSnap, OrthoFollowsTheGridAngle) {
  OptionsGuard guard;
  g_Options.m_dGridAngle = kPi / 6.0;
  PickViewFixture f;
  const CPoint2D base(100, 100);
  struct Case {
    double from, to;
  };
  for (const Case& c : {Case{10, 30}, Case{50, 30}, Case{100, 120}, Case{170, 210}, Case{250, 210},
                        Case{290, 300}, Case{330, 300}, Case{349, 30}}) {
    CPoint2D p = AtAngle(base, c.from, 50.0);
    EXPECT_EQ(f.view->SnapOrtho(base, p), 1);
    EXPECT_NEAR(DirectionDegrees(base, p), c.to, 1e-9) << c.from;
    EXPECT_NEAR(std::hypot(p.x - base.x, p.y - base.y), 50.0, 1e-9);
  }
  CPoint2D same = base;
  EXPECT_EQ(f.view->SnapOrtho(base, same), 0);
}

TEST(ViewSnap, PolarLeavesAPointBeyondTwoPickBoxes) {
  OptionsGuard guard;
  PickViewFixture f;
  const CPoint2D base(100, 100);
  const double limit = 2.0 * f.PixelLength(g_Options.m_nPickBoxSizePixel);
  const double d = 200.0;
  // The arc distance from the 45 degree direction is d x deviation.
  const double within = (0.9 * limit / d) * 180.0 / kPi, beyond = (1.1 * limit / d) * 180.0 / kPi;
  CPoint2D p = AtAngle(base, 45.0 + within, d);
  EXPECT_EQ(f.view->SnapPolar(base, p), 1);
  EXPECT_NEAR(DirectionDegrees(base, p), 45.0, 1e-9);
  const CPoint2D far = AtAngle(base, 45.0 + beyond, d);
  p = far;
  EXPECT_EQ(f.view->SnapPolar(base, p), 0);
  EXPECT_EQ(p.x, far.x);
  EXPECT_EQ(p.y, far.y);
  // A further angle nearer than the step's direction wins.
  g_Options.m_nPolarSnapUseOtherAngles = 1;
  g_Options.m_PolarSnapOtherAngles = {(45.0 + beyond) * kPi / 180.0};
  EXPECT_EQ(f.view->SnapPolar(base, p), 1);
  EXPECT_NEAR(DirectionDegrees(base, p), 45.0 + beyond, 1e-9);
}

TEST(ViewSnap, RadialAndGrid) {
  OptionsGuard guard;
  PickViewFixture f;
  const CPoint2D base(100, 100);
  const double two = 2.0 * f.PixelLength(g_Options.m_nPickBoxSizePixel);
  // Spacing 10: less than half a spacing out targets one spacing.
  CPoint2D p = AtAngle(base, 30.0, 10.0 - 0.5 * two);
  EXPECT_EQ(f.view->SnapRadial(base, p), 1);
  EXPECT_NEAR(std::hypot(p.x - base.x, p.y - base.y), 10.0, 1e-9);
  g_Options.m_dRadialSnapSpace = 100.0;
  p = AtAngle(base, 30.0, 30.0);
  EXPECT_EQ(f.view->SnapRadial(base, p), 0);

  g_Options.m_dGridSizeX = 10;
  g_Options.m_dGridSizeY = 5;
  g_Options.m_dGridOffsetX = 1;
  CPoint2D g(-14.9, 7.4);
  EXPECT_EQ(f.view->SnapToGrid(g, 0), 1);
  EXPECT_NEAR(g.x, -19.0, 1e-9);
  EXPECT_NEAR(g.y, 5.0, 1e-9);
}

TEST(ViewSnap, RasterSnapFindsTheCentreOfADarkLine) {
  PickViewFixture f;
  CRasterBackground& raster = f.doc.GetData()->m_Raster;
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  raster.m_strRasterFile = "plan.png";
  raster.m_pRasterImage = std::make_unique<platform::CImage>();
  raster.m_pRasterImage->SetImage(image, 96, 96);
  // One world unit per pixel over 0..100, rows downwards.
  raster.m_RasterMapping.scaleX = 1.0;
  raster.m_RasterMapping.scaleY = -1.0;
  raster.m_RasterMapping.originX = 0.0;
  raster.m_RasterMapping.originY = 100.0;
  CPoint2D p(50.2, 49.7);
  EXPECT_EQ(f.view->SnapToRaster(p, 3.0), 0);

  for (int y = 0; y < 100; ++y) image.setPixel(52, y, qRgb(0, 0, 0));
  raster.m_pRasterImage->SetImage(image, 96, 96);
  EXPECT_EQ(f.view->SnapToRaster(p, 3.0), 1);
  EXPECT_DOUBLE_EQ(p.x, 52.5);
  EXPECT_EQ(raster.m_RasterMapping.ToPixelY(p.y), raster.m_RasterMapping.ToPixelY(49.7));
  // Out of reach of a small tolerance.
  CPoint2D q(40.2, 49.7);
  EXPECT_EQ(f.view->SnapToRaster(q, 3.0), 0);
}

TEST(ViewSnap, ObjectSnapFoundSkipsTheGripSearch) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  CCadEntity& line = f.Line(200, 200, 400, 200);
  line.SetSelected(true, 1);
  int x = 0, y = 0;
  v.WorldToClientPoint(CPoint2D(200, 200), x, y);
  // No object snap: the grip under the cursor takes the point.
  CPoint2D p;
  v.SnapCursor(p, x, y, false);
  EXPECT_EQ(v.m_bSnapped, 1);
  EXPECT_NEAR(p.x, 200.0, 1e-9);
  EXPECT_NEAR(p.y, 200.0, 1e-9);

  // A candidate within the aperture: taken, its kind reported, and no grip searched.
  v.m_bPointInput = 1;
  v.m_Snaps.m_nObjectSnap = 1;
  const CPoint2D cursor = v.ClientToWorld(x, y);
  const double offset = 0.5 * f.PixelLength(g_Options.m_nAutosnapMarkerSizePixel);
  f.Drawing().GetSnapList().AddCandidate(cursor.x, cursor.y, cursor.x + offset, cursor.y, SNAP_MID_POINT, 7);
  v.SnapCursor(p, x, y, true);
  EXPECT_EQ(v.m_bSnapped, 0);
  EXPECT_EQ(v.m_nOSnapFound, SNAP_MID_POINT);
  EXPECT_NEAR(p.x, cursor.x + offset, 1e-9);
  // The final step keeps the deferred snap's source and empties the list.
  EXPECT_EQ(v.m_Deferred.id, 7);
  EXPECT_EQ(f.Drawing().GetSnapList().GetSize(), 0);
}

TEST(ViewSnap, OneTimerSliceFindsTheEndPointUnderTheCursor) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  // 2000 lines away from the cursor come first: a scan in drawing order would need four slices
  // of 500 before it reached the line under the cursor.
  for (int i = 0; i < 2000; ++i) f.Line(10 + (i % 40) * 5, 600 + (i / 40) * 0.1, 12 + (i % 40) * 5, 650);
  f.Line(500, 300, 700, 300);
  v.m_bPointInput = 1;
  v.m_Snaps.m_nObjectSnap = 1;
  v.m_Snaps.m_nObjectSnapType = SNAP_END_POINT;
  SearchSnapsAt(v, CPoint2D(501, 301));
  CSnapPointList& list = f.Drawing().GetSnapList();
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list.GetAt(0)->kind, SNAP_END_POINT);
  EXPECT_NEAR(list.GetAt(0)->x, 500.0, 1e-9);
  EXPECT_NEAR(list.GetAt(0)->y, 300.0, 1e-9);
  // Without point input the candidates go.
  v.m_bPointInput = 0;
  v.SearchForOSnap();
  EXPECT_EQ(list.GetSize(), 0);
}

// The search resumes where the same view stopped and times hovers for that view alone: a second
// view (here over a drawing of its own) starts from the beginning whatever the first has done.
TEST(ViewSnap, EachViewKeepsItsOwnSnapSearchState) {
  PickViewFixture a, b;
  for (PickViewFixture* f : {&a, &b}) {
    CViewCad& v = *f->view;
    v.m_bPointInput = 1;
    v.m_Snaps.m_nObjectSnap = 1;
    v.m_Snaps.m_nObjectSnapType = SNAP_END_POINT;
  }
  // Six lines about the cursor in a, one ending under it in b.
  for (int i = 0; i < 6; ++i) a.Line(500, 300, 700, 310 + i);
  b.Line(200, 100, 500, 300);
  auto search = [](PickViewFixture& f) {
    SearchSnapsAt(*f.view, CPoint2D(501, 301));
    return f.Drawing().GetSnapList().GetSize();
  };
  search(a);
  EXPECT_EQ(a.view->m_Viewport.m_SnapSearch.resume, 6);
  EXPECT_EQ(b.view->m_Viewport.m_SnapSearch.resume, 0);
  ASSERT_EQ(search(b), 1);
  EXPECT_NEAR(b.Drawing().GetSnapList().GetAt(0)->x, 500.0, 1e-9);
  EXPECT_EQ(b.view->m_Viewport.m_SnapSearch.resume, 1);
  EXPECT_EQ(a.view->m_Viewport.m_SnapSearch.resume, 6);
}

TEST(ViewSnap, XorPreviewErasesWhatItDrew) {
  PickViewFixture f;
  CViewCad& v = *f.view;
  v.OnPaint();
  const QImage before = v.GetWindowImage().copy();
  CCadEntity previous, next;
  next.SetLinePath(100, 100, 600, 400);
  next.m_nKind = KIND_LINE;
  v.DrawXorPreview(previous, next, false, 0x0000FF, nullptr, -1);
  EXPECT_NE(v.GetWindowImage(), before);
  EXPECT_EQ(previous.GetType(), KIND_LINE);
  v.DrawXorPreview(previous, next, true, 0x0000FF, nullptr, -1);
  EXPECT_EQ(v.GetWindowImage(), before);
  EXPECT_LE(previous.GetType(), 0);
}
