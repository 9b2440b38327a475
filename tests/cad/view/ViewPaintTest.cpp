// Painting of the CAD view, offscreen: grid, origin marker, XOR cursor, fast frames, raster tiles.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/geometry/GuideLine.h"
#include "drawing/model/MarkerDrawing.h"
#include "drawing/model/SnapPoint.h"
#include "shell/Globals.h"
#include "support/GoldenImage.h"
#include "support/ViewTestSupport.h"

namespace {

// A new document's view, 400 x 300 on a screen of the same size, showing only what a test enables.
struct PaintFixture {
  explicit PaintFixture(int background = 0xFFFFFF) {
    g_Options.m_crCadBGColor = background;
    g_Options.m_dGridSizeX = g_Options.m_dGridSizeY = 10.0;
    g_Options.m_dGridOffsetX = g_Options.m_dGridOffsetY = g_Options.m_dGridAngle = 0.0;
    doc.OnNewDocument();
    view = std::make_unique<CViewCad>(&doc, ScreenOf400By300(), clock.Clock());
    view->SetClientSize(400, 300);
    view->OnInitialUpdate();
    view->m_bShowOrigin = 0;
    view->m_bShowCadObjects = 0;
    view->ComputeFitScale();
    view->UpdateMapping();
  }
  ~PaintFixture() {
    g_Options = COptionsData();
    g_bDrawCursor = true;
  }
  int CountNot(uint32_t rgb) const { return CountPixelsNot(view->GetWindowImage(), rgb); }
  QRgb At(int x, int y) const { return view->GetWindowImage().pixel(x, y) & 0xFFFFFF; }
  FakeClock clock;
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
};

}  // namespace

TEST(ViewPaint, GridIsSkippedAtTenPixelsAndDrawnAtEleven) {
  for (int pixels : {10, 11}) {
    SCOPED_TRACE(pixels);
    PaintFixture f;
    const double scale = std::fabs(f.view->m_Mapping.scaleX);
    double step = pixels / scale;
    if (pixels == 10)
      while (step * scale > 10.0) step = std::nextafter(step, 0.0);
    g_Options.m_dGridSizeX = g_Options.m_dGridSizeY = step;
    f.view->m_bShowGrid = 1;
    f.view->OnPaint();
    if (pixels == 10) {
      EXPECT_EQ(f.CountNot(0xFFFFFF), 0);
      continue;
    }
    // Black crosses of 5 x 5 pixels every 11 pixels over the whole window.
    const int crosses = f.CountNot(0xFFFFFF) / 9;
    EXPECT_GT(crosses, (400 / 11) * (300 / 11) * 8 / 10);
    EXPECT_LT(crosses, (400 / 11 + 2) * (300 / 11 + 2));
    EXPECT_EQ(f.CountNot(0xFFFFFF) + f.CountNot(0x000000), 400 * 300);
    ExpectMatchesGolden(f.view->GetWindowImage(), "cad_view_grid11");
  }
}

TEST(ViewPaint, OriginMarkerInGrey) {
  g_MarkerDrawing.RemoveAll();
  ASSERT_GT(g_MarkerDrawing.ImportDrawingFile(testsupport::InstallFolder() + "OSMarkers.dxf"), 0);
  PaintFixture f;
  f.view->m_bShowOrigin = 1;
  f.view->OnPaint();
  EXPECT_GT(f.CountNot(0xFFFFFF), 50);
  const QImage& image = f.view->GetWindowImage();
  // Everything drawn is the grey of the marker, within 80 pixels of the origin's pixel.
  const int ox = f.view->m_Mapping.ToPixelX(0.0) - f.view->GetScrollX();
  const int oy = f.view->m_Mapping.ToPixelY(0.0) - f.view->GetScrollY();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      if (p == 0xFFFFFF) continue;
      EXPECT_EQ(p, 0x808080u);
      EXPECT_LE(std::abs(x - ox), 81);
      EXPECT_LE(std::abs(y - oy), 81);
    }
  ExpectMatchesGolden(image, "cad_view_origin");
  g_MarkerDrawing.RemoveAll();
}

// An origin beyond the int range of pixels (a deep zoom far from it) is not drawn; its marker's
// square would overflow.
TEST(ViewPaint, AnOriginFarBeyondThePixelRangeIsNotDrawn) {
  g_MarkerDrawing.RemoveAll();
  ASSERT_GT(g_MarkerDrawing.ImportDrawingFile(testsupport::InstallFolder() + "OSMarkers.dxf"), 0);
  PaintFixture f;
  f.view->m_bShowOrigin = 1;
  f.view->ZoomCentred(CPoint2D(1e6, -1e6), 1e-3);
  ASSERT_LT(f.view->m_Mapping.ToPixelX(0.0), -(1 << 24));
  f.view->OnPaint();
  EXPECT_EQ(f.CountNot(0xFFFFFF), 0);
  g_MarkerDrawing.RemoveAll();
}

TEST(ViewPaint, CursorFromTheSecondPaintInTheContrastColour) {
  struct Case {
    int background;
    QRgb line;
  };
  for (const Case& c : {Case{0x000000, 0xFFFFFF}, Case{0xFFFFFF, 0x000000}}) {
    SCOPED_TRACE(c.background);
    PaintFixture f(c.background);
    f.view->m_bActive = 1;
    f.view->OnMouseMove(200, 150);
    // The first paint draws no cursor.
    EXPECT_EQ(f.view->m_nPaintCount, 1u);
    EXPECT_EQ(f.CountNot(c.background), 0);
    f.view->OnMouseMove(200, 150);
    const int cx = f.view->m_Mapping.ToPixelX(f.view->m_ptCursor.x) - f.view->GetScrollX();
    const int cy = f.view->m_Mapping.ToPixelY(f.view->m_ptCursor.y) - f.view->GetScrollY();
    EXPECT_NEAR(cx, 200, 1);
    EXPECT_NEAR(cy, 150, 1);
    // Both lines cross the whole window; the pick box is a diamond of half size 4.
    EXPECT_EQ(f.At(10, cy), c.line);
    EXPECT_EQ(f.At(390, cy), c.line);
    EXPECT_EQ(f.At(cx, 5), c.line);
    EXPECT_EQ(f.At(cx + 2, cy + 2), c.line);
    EXPECT_EQ(f.At(cx - 2, cy - 2), c.line);
    // Where the lines meet each other or the diamond's corners, two XORs cancel.
    EXPECT_EQ(f.At(cx, cy), QRgb(c.background));
    EXPECT_EQ(f.At(cx + 4, cy), QRgb(c.background));
    EXPECT_EQ(f.At(cx + 3, cy + 3), QRgb(c.background));
    if (c.background == 0) ExpectMatchesGolden(f.view->GetWindowImage(), "cad_view_cursor_black");
    // No cursor while g_bDrawCursor is clear (a file dialog is up).
    g_bDrawCursor = false;
    f.view->OnMouseMove(200, 150);
    EXPECT_EQ(f.CountNot(c.background), 0);
  }
}

// The parallel-snap guide line from the base point along the candidate's direction: drawn by the
// paint that ends a mouse move, in the foreground colour (black on white, white on black).
TEST(ViewPaint, ParallelGuideLineAfterAMouseMove) {
  for (const auto& [background, foreground] : {std::pair{0xFFFFFF, 0x000000u}, {0x000000, 0xFFFFFFu}}) {
    SCOPED_TRACE(background);
    PaintFixture f(background);
    CViewCad& v = *f.view;
    v.OnPaint();
    v.m_ptBase = v.ClientToWorld(100, 200);
    // A parallel candidate whose guide runs along the x axis.
    const CPoint2D at = v.ClientToWorld(300, 100), from = v.ClientToWorld(250, 100);
    CSnapGuides guides;
    guides.guide2X = from.x;
    guides.guide2Y = from.y;
    CSnapPointList& list = f.doc.GetData()->GetDrawing().GetSnapList();
    ASSERT_GE(list.AddCandidate(at.x, at.y, at.x, at.y, SNAP_PARALLEL, 1, guides), 0);
    list.SetChanged(true);
    v.OnMouseMove(200, 150);
    const int y = v.m_Mapping.ToPixelY(v.m_ptBase.y) - v.GetScrollY();
    const int x = v.m_Mapping.ToPixelX(v.m_ptBase.x) - v.GetScrollX();
    // The guide is 100 units long.
    const int length = v.m_Mapping.ToPixelX(v.m_ptBase.x + 100) - v.GetScrollX() - x;
    ASSERT_GT(length, 20);
    // Drawn as a selected entity (dotted): a good part of the row along it, in the foreground colour.
    const auto onRow = [&](int from, int to) {
      int n = 0;
      for (int px = from; px < to; ++px) n += f.At(px, y) == foreground;
      return n;
    };
    EXPECT_GT(onRow(x, x + length / 2), length / 8);
    EXPECT_GT(onRow(x + length / 2, x + length), length / 8);
    // Nothing on the other side of the base point, nor off the line.
    EXPECT_EQ(f.At(x - 10, y), QRgb(background));
    EXPECT_EQ(f.At(x + length / 2, y - 10), QRgb(background));
    if (background == 0xFFFFFF) ExpectMatchesGolden(v.GetWindowImage(), "cad_view_parallel_guide");
    // A later paint keeps it.
    const int before = onRow(x, x + length);
    v.OnPaint();
    EXPECT_EQ(onRow(x, x + length), before);
  }
}

// With Ctrl held while a point is asked for, the cursor's box grows by "MagnifyFactor" only when
// the snap kinds carry the magnify bit 0x100.
TEST(ViewPaint, CtrlMagnifiesTheCursorOnlyWithTheMagnifyBit) {
  for (const bool magnify : {false, true}) {
    SCOPED_TRACE(magnify);
    PaintFixture f;
    g_Options.m_nMagnifyFactor = 3;
    CViewCad& v = *f.view;
    v.m_bActive = 1;
    v.m_bPointInput = 1;
    v.m_Snaps.m_nObjectSnapType = magnify ? 0x100 : SNAP_END_POINT;
    v.m_Keys.ctrl = true;
    v.OnMouseMove(200, 150);
    v.OnMouseMove(200, 150);
    const int cx = v.m_Mapping.ToPixelX(v.m_ptCursor.x) - v.GetScrollX();
    const int cy = v.m_Mapping.ToPixelY(v.m_ptCursor.y) - v.GetScrollY();
    const int h = g_Options.m_nApertureSizePixel;
    EXPECT_EQ(f.At(cx + (magnify ? 3 * h : h), cy + 5), 0x000000u);
    EXPECT_EQ(f.At(cx + (magnify ? h : 3 * h), cy + 5), 0xFFFFFFu);
  }
}

TEST(ViewPaint, GripAndBaseMarkers) {
  PaintFixture f;
  CViewCad& v = *f.view;
  const CPoint2D at = v.ClientToWorld(100, 100);
  v.m_Markers.grip = v.m_Markers.base = at;
  const int x = v.m_Mapping.ToPixelX(at.x) - v.GetScrollX(), y = v.m_Mapping.ToPixelY(at.y) - v.GetScrollY();
  struct Case {
    int snapped, hit;
    QRgb centre;
  };
  // "CadRGBVertHover" 0x00FFFF is yellow, "CadRGBVertSnapped" 0x0000FF red (Windows colour values).
  for (const Case& c :
       {Case{0, 0, 0xFFFFFF}, Case{1, 0, 0xFFFF00}, Case{0, 1, 0xFF0000}, Case{1, 1, 0xFF0000}}) {
    v.m_bSnapped = c.snapped;
    v.m_Markers.gripHit = c.hit;
    v.OnPaint();
    EXPECT_EQ(f.At(x, y), c.centre);
    EXPECT_EQ(f.At(x + 4, y - 4), c.centre);
    EXPECT_EQ(f.At(x + 5, y), 0xFFFFFFu);
  }
  v.m_bSnapped = v.m_Markers.gripHit = 0;
  v.m_Markers.showBase = 1;
  v.OnPaint();
  EXPECT_EQ(f.At(x + 8, y), 0x0000FFu);  // 0xFF0000 is blue
  EXPECT_EQ(f.At(x - 4, y + 2), 0xFF0000u);
  EXPECT_EQ(f.At(x, y), 0xFFFFFFu);
  // Markers live in the back buffer only: the cache keeps the drawing.
  EXPECT_EQ(v.m_bmpCache.pixel(x + 8 + v.GetScrollX() - v.m_Viewport.m_rcCache.left,
                               y + v.GetScrollY() - v.m_Viewport.m_rcCache.top) &
                0xFFFFFF,
            0xFFFFFFu);
}

namespace {

// The installed markers for the scope of a test.
struct InstalledMarkers {
  InstalledMarkers() {
    g_MarkerDrawing.RemoveAll();
    EXPECT_GT(g_MarkerDrawing.ImportDrawingFile(testsupport::InstallFolder() + "OSMarkers.dxf"), 0);
  }
  ~InstalledMarkers() { g_MarkerDrawing.RemoveAll(); }
};

// Pixels of the colour (RGB) and how far the farthest lies from (x, y), in x or y.
struct SColourSpread {
  int count = 0;
  int reach = 0;
};
SColourSpread SpreadOf(const QImage& image, QRgb rgb, int x, int y) {
  SColourSpread s;
  for (int py = 0; py < image.height(); ++py)
    for (int px = 0; px < image.width(); ++px) {
      if ((image.pixel(px, py) & 0xFFFFFF) != rgb) continue;
      ++s.count;
      s.reach = std::max({s.reach, std::abs(px - x), std::abs(py - y)});
    }
  return s;
}

}  // namespace

// With the end-point snap on and the cursor 3 pixels from a line's end, the timed search finds the
// end and the paint shows its marker there, in "CadRGBOSnaps", "AutosnapmarkerSizePixel" in size.
TEST(ViewPaint, EndPointSnapMarker) {
  InstalledMarkers markers;
  PaintFixture f;
  CViewCad& v = *f.view;
  v.m_bShowCadObjects = 1;
  const CPoint2D end = v.ClientToWorld(250, 120);
  AddLine(f.doc.GetData()->GetDrawing(), end.x - 80, end.y - 40, end.x, end.y).SetPickable(true);
  v.m_bPointInput = 1;
  v.m_Snaps.m_nObjectSnap = 1;
  v.m_Snaps.m_nObjectSnapType = SNAP_END_POINT;
  v.m_Viewport.m_ptLastMouse[0] = 253;
  v.m_Viewport.m_ptLastMouse[1] = 120;
  v.m_ptCursor = v.ClientToWorld(253, 120);
  v.SearchForOSnap();
  ASSERT_EQ(f.doc.GetData()->GetDrawing().GetSnapList().GetSize(), 1);
  v.OnPaint();
  const int x = v.m_Mapping.ToPixelX(end.x) - v.GetScrollX(),
            y = v.m_Mapping.ToPixelY(end.y) - v.GetScrollY();
  // 0x7FBFFF as a Windows colour is RGB 0xFFBF7F.
  const SColourSpread spread = SpreadOf(v.GetWindowImage(), 0xFFBF7F, x, y);
  EXPECT_GT(spread.count, 20);
  EXPECT_LE(spread.reach, 11);
  EXPECT_GE(spread.reach, 8);
  ExpectMatchesGolden(v.GetWindowImage(), "cad_view_endpoint_marker");
  // Without point input there are no candidates and no marker.
  v.m_bPointInput = 0;
  v.SearchForOSnap();
  v.OnPaint();
  EXPECT_EQ(SpreadOf(v.GetWindowImage(), 0xFFBF7F, x, y).count, 0);
}

// The ortho, polar and radial markers at the base point, each its own picture, in
// "CadRGBOrthoMarker" and "SnapmarkerSizePixel" in size.
TEST(ViewPaint, OrthoPolarAndRadialMarkersAtTheBasePoint) {
  InstalledMarkers markers;
  struct Case {
    int CViewCad::*flag;
    const char* golden;
  } cases[] = {{&CViewCad::m_bOrthoSnapped, "cad_view_ortho_marker"},
               {&CViewCad::m_bPolarMarker, nullptr},
               {&CViewCad::m_bRadialMarker, nullptr}};
  std::vector<QImage> pictures;
  for (const Case& c : cases) {
    PaintFixture f;
    CViewCad& v = *f.view;
    v.m_ptBase = v.ClientToWorld(200, 150);
    v.*c.flag = 1;
    v.OnPaint();
    const int x = v.m_Mapping.ToPixelX(v.m_ptBase.x) - v.GetScrollX();
    const int y = v.m_Mapping.ToPixelY(v.m_ptBase.y) - v.GetScrollY();
    // 0xFF0000 as a Windows colour is blue; nothing else is drawn.
    const SColourSpread spread = SpreadOf(v.GetWindowImage(), 0x0000FF, x, y);
    EXPECT_GT(spread.count, 10) << c.golden;
    EXPECT_LE(spread.reach, 7);
    EXPECT_GE(spread.reach, 4);
    EXPECT_EQ(f.CountNot(0xFFFFFF), spread.count);
    for (const QImage& other : pictures) EXPECT_NE(other, v.GetWindowImage()) << "markers differ";
    pictures.push_back(v.GetWindowImage());
    if (c.golden) ExpectMatchesGolden(v.GetWindowImage(), c.golden);
  }
}

// Grips picked with Shift show as filled squares in "CadRGBVertT4", "GripSizePixelT4" in half size.
TEST(ViewPaint, ShiftPickedGripSquares) {
  PaintFixture f;
  CViewCad& v = *f.view;
  const CPoint2D grips[] = {v.ClientToWorld(100, 100), v.ClientToWorld(300, 80), v.ClientToWorld(220, 240)};
  for (int i = 0; i < 3; ++i) v.m_HitIndex.Add(7, i, grips[i]);
  v.OnPaint();
  EXPECT_EQ(f.CountNot(0xFFFFFF), 0) << "squares only while grips are being picked";
  v.m_bGripSelect = 1;
  v.OnPaint();
  // 0x0000FF as a Windows colour is red: three squares of 9 x 9 pixels, nothing else.
  EXPECT_EQ(f.CountNot(0xFFFFFF), 3 * 9 * 9);
  for (const CPoint2D& g : grips) {
    const int x = v.m_Mapping.ToPixelX(g.x) - v.GetScrollX(), y = v.m_Mapping.ToPixelY(g.y) - v.GetScrollY();
    EXPECT_EQ(f.At(x, y), 0xFF0000u);
    EXPECT_EQ(f.At(x - 4, y + 4), 0xFF0000u);
    EXPECT_EQ(f.At(x + 5, y), 0xFFFFFFu);
  }
  ExpectMatchesGolden(v.GetWindowImage(), "cad_view_shift_grips");
}

// While a point is asked with smart polar snap on, a guide the cursor is on shows a square in
// "CadRGBSmartMarker"; a deferred perpendicular or tangent snap shows its marker in
// "CadRGBOSnaps" where the rubber line starts.
TEST(ViewPaint, GuideAndDeferredSnapMarkers) {
  InstalledMarkers markers;
  struct Case {
    const char* name;
    int guideActive, perpendicular, tangent;
    QRgb colour;
  } cases[] = {{"active guide", 1, 0, 0, 0x00FFFF},
               {"inactive guide", 0, 0, 0, 0},
               {"deferred perpendicular", 0, 1, 0, 0xFFBF7F},
               {"deferred tangent", 0, 0, 1, 0xFFBF7F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintFixture f;
    CViewCad& v = *f.view;
    v.m_bPointInput = 1;
    v.m_Snaps.m_nSmartPolarSnap = 1;
    const CPoint2D at = v.ClientToWorld(150, 120);
    v.m_GuideLines.AddGuideAtAngle(at, 0.0, GUIDE_ORTHO);
    v.m_GuideLines.GetAt(0)->active = c.guideActive;
    v.m_Deferred.marker = at;
    v.m_Deferred.perp = c.perpendicular;
    v.m_Deferred.tangent = c.tangent;
    v.OnPaint();
    const int x = v.m_Mapping.ToPixelX(at.x) - v.GetScrollX(),
              y = v.m_Mapping.ToPixelY(at.y) - v.GetScrollY();
    if (!c.colour) {
      EXPECT_EQ(SpreadOf(v.GetWindowImage(), 0x00FFFF, x, y).count, 0);
      continue;
    }
    const SColourSpread spread = SpreadOf(v.GetWindowImage(), c.colour, x, y);
    EXPECT_GT(spread.count, 10);
    EXPECT_LE(spread.reach, 11);
  }
}

// The entity under a resting cursor is copied for the hover highlight; the 250 ms timer draws the
// copy red, then green, on the window.
TEST(ViewPaint, HoverCopyBlinksRedAndGreen) {
  PaintFixture f;
  CViewCad& v = *f.view;
  v.m_bShowCadObjects = 1;
  const CPoint2D a = v.ClientToWorld(80, 200), b = v.ClientToWorld(320, 100);
  AddLine(f.doc.GetData()->GetDrawing(), a.x, a.y, b.x, b.y);
  v.Redraw();
  v.OnMouseMove(200, 150);
  v.OnMouseMove(200, 150);
  ASSERT_NE(v.m_BlinkEntity.GetPath(0), nullptr);
  struct Tick {
    QRgb shown, gone;
    const char* golden;
  } ticks[] = {{0xFF0000, 0x00FF00, "cad_view_blink_red"}, {0x00FF00, 0xFF0000, "cad_view_blink_green"}};
  for (const Tick& t : ticks) {
    v.OnTimer(CViewport::kTimer2);
    const QImage& image = v.GetWindowImage();
    EXPECT_GT(SpreadOf(image, t.shown, 200, 150).count, 60) << t.golden;
    EXPECT_EQ(SpreadOf(image, t.gone, 200, 150).count, 0) << t.golden;
    ExpectMatchesGolden(image, t.golden);
  }
  // The other timer does not blink.
  v.OnTimer(CViewport::kTimer1);
  EXPECT_EQ(v.m_nBlinkCount, 2);
}

// A zoom preview stays while Shift holds it; the timer draws the full frame once Shift is
// released, or once Shift has held the preview more than 500 ms.
TEST(ViewPaint, TimerReplacesAZoomPreviewOnReleaseOrAfterAHeldHalfSecond) {
  struct Case {
    bool shift;
    uint32_t heldMs;
    bool redrawn;
  } cases[] = {{false, 0, true}, {true, 500, false}, {true, 501, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldMs);
    PaintFixture f;
    CViewCad& v = *f.view;
    v.Redraw();
    v.m_bPreviewShown = 1;
    v.m_nPreviewTick = *f.clock.tick;
    v.m_Keys.shift = c.shift;
    f.clock.Advance(c.heldMs);
    const int paints = static_cast<int>(v.m_nPaintCount);
    v.OnTimer(CViewport::kTimer1);
    EXPECT_EQ(static_cast<int>(v.m_nPaintCount) - paints, c.redrawn ? 1 : 0);
    EXPECT_EQ(v.m_bPreviewShown, c.redrawn ? 0 : 1);
  }
}

TEST(ViewPaint, DrawingIsCachedAndScrollingGivesFastFrames) {
  PaintFixture f;
  f.view->m_bShowCadObjects = 1;
  // Painting a drawing without a print sheet makes none.
  f.doc.GetData()->AttachDrawing(std::string(), nullptr);
  f.view->Redraw();
  EXPECT_EQ(f.doc.GetData()->GetDrawing().GetSize(), 0);
  EXPECT_FALSE(f.doc.GetData()->IsModified());
  EXPECT_EQ(f.view->m_ScreenContext.m_nPrintSheetId, 0);
  CRBKCurves& drawing = f.doc.GetData()->GetDrawing();
  AddLine(drawing, 10, 10, 200, 150);
  f.view->Redraw();
  const int drawn = f.CountNot(0xFFFFFF);
  EXPECT_GT(drawn, 100);
  EXPECT_EQ(drawing.GetSize(), 1);
  // A repaint with a valid cache reuses it: an entity added without Redraw does not show.
  AddLine(drawing, 0, 200, 290, 200);
  f.view->OnPaint();
  EXPECT_EQ(f.CountNot(0xFFFFFF), drawn);
  // Slow renderings make scrolling show fast frames: the picture moves, the strip is background.
  f.view->ZoomBy(4.0, false);
  f.view->m_nLastDrawMs = 200;
  f.view->SetScrollPosition(f.view->GetScrollX(), 400, false);
  f.view->OnPaint();
  const QImage before = f.view->GetWindowImage();
  f.view->m_bCacheValid = 0;
  f.view->OnScroll(SB_HORZ, SB_THUMBTRACK, f.view->GetScrollX() + 100);
  f.view->OnPaint();
  EXPECT_EQ(f.view->m_bFastFrame, 1);
  const QImage& after = f.view->GetWindowImage();
  for (int y = 0; y < 300; y += 7) {
    for (int x = 0; x < 300; x += 7) EXPECT_EQ(after.pixel(x, y), before.pixel(x + 100, y));
    for (int x = 300; x < 400; x += 7) EXPECT_EQ(after.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
  }
  // A jump of more than 0.6 of the width gives a full frame.
  f.view->OnScroll(SB_HORZ, SB_THUMBTRACK, f.view->GetScrollX() + 250);
  f.view->m_bCacheValid = 0;
  f.view->OnPaint();
  EXPECT_EQ(f.view->m_bFastFrame, 0);
}

TEST(ViewPaint, ZoomPreviewAtScale02IsAFullFrame) {
  PaintFixture f;
  f.view->m_bShowCadObjects = 1;
  AddLine(f.doc.GetData()->GetDrawing(), 10, 10, 200, 150);
  f.view->Redraw();
  f.view->m_Keys.shift = true;
  for (double scale : {0.2, 0.25}) {
    SCOPED_TRACE(scale);
    f.view->m_nLastDrawMs = 200;
    f.view->m_dPreviewScale = scale;
    f.view->m_bCacheValid = 0;
    const uint32_t paints = f.view->m_nPaintCount;
    f.view->OnPaint();
    EXPECT_EQ(f.view->m_bPreviewShown, scale == 0.2 ? 0 : 1);
    EXPECT_EQ(f.view->m_nPaintCount, paints + (scale == 0.2 ? 1u : 0u));
  }
}

TEST(ViewPaint, RasterWiderThan32000PixelsIsDrawnInTiles) {
  testsupport::ScratchFolder dir;
  QImage source(400, 20, QImage::Format_RGB32);
  source.fill(QColor(255, 0, 0));
  ASSERT_TRUE(source.save(QString::fromStdString(dir.File("r.png"))));
  PaintFixture f;
  CDocCadData& data = *f.doc.GetData();
  data.m_Raster.m_strRasterFile = dir.File("r.png");
  ASSERT_EQ(data.LoadRasterScaled(1.0), 1);
  // As a drawing read from a file has it: the bitmap holds the image.
  data.m_Raster.RenderRasterBitmap(false);
  f.view->m_bShowRaster = 1;
  f.view->OnPaint();
  // Widen the raster's world rectangle until it measures exactly so many pixels on screen: a part
  // of a thousand pixels beyond 0.01 makes a column of its own.
  const CWorldToPixel& m = f.view->m_Mapping;
  const double scale = std::fabs(m.scaleX);
  CExtents2D& r = data.m_Raster.m_rcRaster;
  r.left = m.ToWorldX(f.view->GetScrollX() + 10);
  for (const auto& [pixels, columns] : {std::pair{40000, 40}, {40009, 40}, {40500, 41}}) {
    r.right = r.left + pixels / scale;
    for (int i = 0; i < 8 && m.ToPixelX(r.right) - m.ToPixelX(r.left) != pixels; ++i)
      r.right += (pixels - (m.ToPixelX(r.right) - m.ToPixelX(r.left))) / scale;
    ASSERT_EQ(m.ToPixelX(r.right) - m.ToPixelX(r.left), pixels);
    f.view->Redraw();
    EXPECT_EQ(f.view->m_nRasterTileColumns, columns) << pixels;
  }
  // Below 32000 pixels the bitmap is drawn whole.
  r.right = r.left + 3000 / scale;
  f.view->Redraw();
  EXPECT_EQ(f.view->m_nRasterTileColumns, 0);
  EXPECT_GT(f.CountNot(0xFFFFFF), 1000);
  EXPECT_EQ(f.At(200, f.view->m_Mapping.ToPixelY(10.0) - f.view->GetScrollY()), 0xFF0000u);
}
