// Painting of the CAM view, offscreen: the paint decisions (grid, fast pan, fast zoom, tip, first
// paint), a golden picture of a machining drawing, the lazy toolpath generation under the reader
// guard, the model untouched by drawing, and a fault in the dynamic elements.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cad/view/PaintCache.h"
#include "cam/document/DocCamData.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/MarkerDrawing.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"
#include "support/GoldenImage.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "support/ToolpathFixture.h"
#include "support/ViewTestSupport.h"

namespace {

// A new 300 x 200 job (the stock, id 1, and the print sheet) in a view of 400 x 300 on a screen of
// the same size, at its extents; every repaint request paints at once, as the window does.
struct CamPaintFixture {
  CamPaintFixture() {
    g_Options.m_crCamBGColor = 0xFFFFFF;
    g_Options.m_nCamBackup = 0;
    g_Options.m_dGridSizeX = g_Options.m_dGridSizeY = 10.0;
    g_Options.m_dGridOffsetX = g_Options.m_dGridOffsetY = g_Options.m_dGridAngle = 0.0;
    doc.NewProject(SCamJob());
    view = std::make_unique<CViewCam>(&doc, ScreenOf400By300(), clock.Clock());
    view->SetClientSize(400, 300);
    view->OnInitialUpdate();
    view->OnTimer(CViewport::kTimer1);
    view->m_bShowOrigin = 0;
    view->m_fnRepaint = [v = view.get()](bool) { v->OnPaint(); };
  }
  ~CamPaintFixture() { view.reset(); }
  CDocCamData& Data() { return *doc.GetData(); }
  CRBKCurves& Drawing() { return *Data().m_pDrawing; }
  int CountNot(uint32_t rgb) const { return CountPixelsNot(view->GetWindowImage(), rgb); }
  // Scroll sizes of 4000 x 3000 pixels with the same view rectangle (ten times larger).
  void WideScroll() {
    view->UpdateScrollSizes(MM_TEXT, 4000, 3000);
    view->UpdateMapping();
  }
  // A full redraw, then the shortcuts armed as after a slow one.
  void SlowFullPaint() {
    view->RedrawThisView();
    view->m_nLastDrawMs = 200;
  }

  testsupport::ScopedValue<COptionsData> options{g_Options};
  testsupport::ScopedValue<bool> drawCursor{g_bDrawCursor};
  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCam doc;
  std::unique_ptr<CViewCam> view;
};

// The paint fixture with a command line, over the lines (0, 0)-(100, 0) and (0, 0)-(0, 50).
struct CamZoomCentreFixture : CamPaintFixture {
  CamZoomCentreFixture() {
    panel.OnInitialUpdate();
    panel.SetView(view.get());
    view->SetEditPanel(&panel);
    view->m_bShowGrid = 0;
    AddLine(Drawing(), 0, 0, 100, 0);
    AddLine(Drawing(), 0, 0, 0, 50);
  }
  ~CamZoomCentreFixture() { view->SetEditPanel(nullptr); }
  void Type(const std::string& text) {
    panel.SetText(panel.GetText() + text);
    view->EseguiRigaComando();
  }
  CViewCam_EditPanel panel;
};

// The stream of the document, what a save writes, without the file information block at its end
// (the save time changes with every write).
std::vector<uint8_t> StreamBytes(CDocCamData& data) {
  platform::CMemoryFile file;
  EXPECT_EQ(data.WriteStream(file, false), 1);
  std::vector<uint8_t> bytes = file.Detach();
  const size_t info = 4 + data.m_strCreatedBy.size() + 4 + data.m_strSavedBy.size() + 8 + 20;
  EXPECT_GT(bytes.size(), info);
  bytes.resize(bytes.size() - info);
  return bytes;
}

}  // namespace

// ---- The paint decisions

TEST(CamPaint, DecisionsTable) {
  struct Case {
    const char* name;
    // Prepares the view; the paint follows.
    std::function<void(CamPaintFixture&)> arrange;
    // What the paint did, read afterwards.
    std::function<bool(CamPaintFixture&)> observed;
    bool expected;
  };
  auto painted = [](CamPaintFixture& f) { return f.view->m_nPaintCount > 1; };
  auto gridOf = [](double pixels) {
    return [pixels](CamPaintFixture& f) {
      const double scale = std::fabs(f.view->m_Mapping.scaleX);
      double step = pixels / scale;
      while (step * scale > pixels) step = std::nextafter(step, 0.0);
      g_Options.m_dGridSizeX = g_Options.m_dGridSizeY = step;
      // A third entity keeps the tip away.
      AddLine(f.Drawing(), 10, 10, 50, 10);
      f.view->m_bShowGrid = 1;
      f.view->m_bShowDrawing = 0;
      f.view->m_bCacheValid = 0;
    };
  };
  auto crossesShown = [](CamPaintFixture& f) { return f.CountNot(0xFFFFFF) > 0; };
  auto scrollBy = [](double fraction) {
    return [fraction](CamPaintFixture& f) {
      f.WideScroll();
      f.SlowFullPaint();
      f.view->m_nPaintCount = 1;
      f.view->m_Viewport.m_bScrolling = 1;
      f.view->SetScrollPosition(f.view->GetScrollX() + static_cast<int>(std::lround(400 * fraction)),
                                f.view->GetScrollY(), true);
      f.view->m_bCacheValid = 0;
    };
  };
  auto zoomBy = [](double zoom) {
    return [zoom](CamPaintFixture& f) {
      f.SlowFullPaint();
      f.view->m_nPaintCount = 1;
      f.view->m_Keys.shift = true;
      f.view->m_dPreviewScale = zoom;
    };
  };
  auto entities = [](int count) {
    return [count](CamPaintFixture& f) {
      // The new job holds the stock and the sheet; lines make up the count.
      for (int i = f.Drawing().GetSize(); i < count; ++i) AddLine(f.Drawing(), 10, 10 + i, 50, 10 + i);
      f.view->m_bShowDrawing = 0;
      f.view->m_bCacheValid = 0;
    };
  };
  auto tipShown = [](CamPaintFixture& f) { return f.CountNot(0xFFFFFF) > 0; };
  const std::vector<Case> cases = {
      {"grid at 10 pixels", gridOf(10.0), crossesShown, false},
      {"grid at 11 pixels", gridOf(11.0), crossesShown, true},
      {"scroll of 60 percent: normal paint", scrollBy(0.6), painted, true},
      {"scroll of 59 percent: fast pan", scrollBy(0.59), painted, false},
      {"zoom 1.0: normal paint", zoomBy(1.0), painted, true},
      {"zoom 0.2: normal paint", zoomBy(0.2), painted, true},
      {"zoom 5.0: normal paint", zoomBy(5.0), painted, true},
      {"zoom 0.21: fast zoom", zoomBy(0.21), painted, false},
      {"zoom 4.99: fast zoom", zoomBy(4.99), painted, false},
      {"2 entities: tip", entities(2), tipShown, true},
      {"3 entities: no tip", entities(3), tipShown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CamPaintFixture f;
    f.view->OnPaint();
    c.arrange(f);
    f.view->OnPaint();
    EXPECT_EQ(c.observed(f), c.expected);
  }
}

TEST(CamPaint, FirstPaintAndAPaintWithoutACacheGoStraightToTheWindow) {
  // The first paint has no cache rectangle; a cache rectangle of 10^9 x 10 pixels can have no
  // image at any factor that leaves it a pixel high.
  for (const CPixelRect rect : {CPixelRect{}, CPixelRect{0, 0, 1000000000, 10}}) {
    SCOPED_TRACE(rect.right);
    CamPaintFixture f;
    AddLine(f.Drawing(), 0, 0, 300, 200);
    f.view->m_Viewport.m_rcCache = rect;
    f.view->OnPaint();
    EXPECT_TRUE(f.view->m_bmpCache.isNull());
    EXPECT_EQ(f.view->m_nPaintCount, 0);
    // The stock and the diagonal are in the window all the same.
    EXPECT_GT(f.CountNot(0xFFFFFF), 200);
  }
}

TEST(CamPaint, CacheIsOneAndAHalfTimesTheScreenAndFollowsTheScroll) {
  CamPaintFixture f;
  f.view->OnPaint();
  EXPECT_EQ(f.view->m_bmpCache.width(), 600);
  EXPECT_EQ(f.view->m_bmpCache.height(), 450);
  EXPECT_EQ(f.view->m_rcBitmapSaved.right - f.view->m_rcBitmapSaved.left, 600);
  EXPECT_EQ(f.view->m_bmpScreen.width(), 400);
  // Zoomed in and scrolled beyond the cache: it is recentred on the client and drawn again.
  f.WideScroll();
  f.view->SetScrollPosition(f.view->GetScrollX() + 700, f.view->GetScrollY() + 500, false);
  f.view->OnPaint();
  const CPixelRect& r = f.view->m_Viewport.m_rcCache;
  EXPECT_EQ((r.left + r.right) / 2, f.view->GetScrollX() + 200);
  EXPECT_EQ((r.top + r.bottom) / 2, f.view->GetScrollY() + 150);
  EXPECT_EQ(f.view->m_bCacheValid, 1);
  EXPECT_EQ(f.view->m_dPreviewScale, 1.0);
}

TEST(CamPaint, SharedAllocationShrinksTheFactorUntilTheImageFits) {
  // 25000 x 1.5 is beyond the largest image side (32767): 0.75 times smaller fits.
  QImage cache;
  CPixelRect rect{10, 20, 10 + 25000, 20 + 100};
  ASSERT_TRUE(viewpaint::AllocateCacheImage(cache, rect, 1.5));
  EXPECT_EQ(cache.width(), 28125);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.right - rect.left, cache.width());
  CPixelRect empty{};
  EXPECT_FALSE(viewpaint::AllocateCacheImage(cache, empty, 1.5));
}

TEST(CamPaint, FastPanMovesThePictureAndBlanksTheStrip) {
  CamPaintFixture f;
  AddLine(f.Drawing(), 0, 0, 300, 200);
  f.WideScroll();
  f.SlowFullPaint();
  const QImage before = f.view->GetWindowImage();
  f.view->m_Viewport.m_bScrolling = 1;
  f.view->SetScrollPosition(f.view->GetScrollX() + 100, f.view->GetScrollY(), true);
  f.view->m_bCacheValid = 0;
  f.view->OnPaint();
  ASSERT_EQ(f.view->m_bFastFrame, 1);
  EXPECT_EQ(f.view->m_bPreviewShown, 1);
  const QImage& after = f.view->GetWindowImage();
  for (int y = 0; y < 300; y += 7) {
    for (int x = 0; x < 300; x += 7) EXPECT_EQ(after.pixel(x, y), before.pixel(x + 100, y));
    for (int x = 300; x < 400; x += 7) EXPECT_EQ(after.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
  }
  // The timer does the full redraw once the scroll series is over.
  *f.clock.tick += 1001;
  f.view->m_Viewport.m_nScrollTick = 1000;
  f.view->OnTimer(CViewport::kTimer1);
  EXPECT_EQ(f.view->m_bPreviewShown, 0);
  EXPECT_EQ(f.view->m_Viewport.m_bScrolling, 0);
}

TEST(CamPaint, FastZoomRefusedBeyondAFixedWorkingArea) {
  CamPaintFixture f;
  f.SlowFullPaint();
  f.view->m_Keys.shift = true;
  f.view->m_dPreviewScale = 0.5;
  f.Data().m_bFixedWorkArea = true;
  f.Data().m_rcWorkArea = f.view->GetVisibleWorldRect();
  const int paints = f.view->m_nPaintCount;
  f.view->OnPaint();
  EXPECT_EQ(f.view->m_nPaintCount, paints + 1);
  // Without the limit the same paint is a fast zoom.
  f.Data().m_bFixedWorkArea = false;
  f.view->m_nLastDrawMs = 200;
  f.view->m_dPreviewScale = 0.5;
  f.view->OnPaint();
  EXPECT_EQ(f.view->m_nPaintCount, paints + 1);
  EXPECT_EQ(f.view->m_bPreviewShown, 1);
}

TEST(CamPaint, TipTextIsTheStringTableOne) {
  EXPECT_EQ(platform::LoadString(64236u),
            "Copy and paste here from a Cad drawing the elements you are going to machine");
}

// ---- The drawing pass

TEST(CamPaint, DrawingNeitherChangesTheModelNorAddsASheet) {
  CamPaintFixture f;
  // A drawing without a print sheet stays without one.
  std::vector<int32_t> sheets;
  for (int i = 0; i < f.Drawing().GetSize(); ++i)
    if (f.Drawing().GetAt(i)->GetType() == KIND_PRINT_AREA) sheets.push_back(f.Drawing().GetAt(i)->GetId());
  ASSERT_EQ(sheets.size(), 1u);
  f.Drawing().RemoveAt(f.Drawing().IndexOfId(sheets[0]));
  AddLine(f.Drawing(), 0, 0, 300, 200);
  const int count = f.Drawing().GetSize();
  const std::vector<uint8_t> before = StreamBytes(f.Data());
  const int32_t modified = f.Data().m_nModified;
  f.view->RedrawThisView();
  f.view->RedrawThisView();
  EXPECT_EQ(f.Drawing().GetSize(), count);
  EXPECT_EQ(f.Data().m_nModified, modified);
  EXPECT_EQ(StreamBytes(f.Data()), before);
}

class CamPaintScene : public CamToleranceTest {
 protected:
  void SetUp() override {
    CamToleranceTest::SetUp();
    f = std::make_unique<CamPaintFixture>();
    g_Options.m_nCamShowWorkingToolpathType = 2;
    g_Options.m_nCamShowRapidMovesType = 2;
    g_Options.m_nCamShowPlungeType = 2;
    g_Options.m_nCamApplyThicknessType = 1;
    g_Options.m_nCamDottedRapidMoves = 1;
    g_Options.m_nCamShowElementsNumber = 0;
    // Two pockets of the stock, the first with two bridges, profiled by one toolpath.
    CRBKCurves& d = f->Drawing();
    for (const double x : {40.0, 170.0}) {
      auto outline = Poly({{x, 50}, {x + 90, 50}, {x + 90, 150}, {x, 150}, {x, 50}});
      regions.push_back(Region(d, *outline));
      regions.back()->SetRegionTransparency(85);
    }
    CBridgeArray& bridges = regions[0]->GetCamData(false)->Bridges();
    bridges.Add(CPoint2D(85, 50), 10, 3, -1);
    bridges.Add(CPoint2D(85, 150), 10, 3, -1);
    bridges.m_dHeight = 3;
    toolpath = f->Data().m_Toolpaths.AddNew();
    // Away from the stock's layer (-1).
    toolpath->m_nId = 5;
    toolpath->m_nKind = kToolpathProfiling;
    toolpath->m_dFinalDepth = 9;
    toolpath->m_MainTool.m_nType = kToolSlotDrill;
    toolpath->m_MainTool.m_dDiameter = 6;
    toolpath->m_MainTool.m_dFluteLength = 20;
    toolpath->m_MainTool.m_dStepdown = 1.8;
    toolpath->m_dTolerance = 0.02;
    for (CCadEntity* r : regions) toolpath->m_Items.push_back(static_cast<uint32_t>(r->GetId()));
  }
  void TearDown() override {
    f.reset();
    CamToleranceTest::TearDown();
  }
  std::unique_ptr<CamPaintFixture> f;
  std::vector<CCadEntity*> regions;
  CToolpath* toolpath = nullptr;
};

TEST_F(CamPaintScene, PathsAreMadeLazilyByThePaintUnderTheReaderGuard) {
  auto made = [this] {
    size_t n = 0;
    for (CCadEntity* r : regions) n += Tagged(r->GetCamData(false)->MainPaths(), toolpath->m_nId).size();
    return n;
  };
  ASSERT_EQ(made(), 0u);
  // The paint waits for the writer (a backup in progress) before it makes the paths.
  f->Data().BeginWrite();
  bool painted = false;
  std::thread painter([&] {
    f->view->RedrawThisView();
    painted = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const size_t madeDuringBackup = made();
  f->Data().EndWrite();
  painter.join();
  EXPECT_EQ(madeDuringBackup, 0u);
  EXPECT_TRUE(painted);
  const size_t paths = made();
  EXPECT_GT(paths, 0u);
  EXPECT_FALSE(Tagged(regions[0]->GetCamData(false)->BridgePaths(), toolpath->m_nId).empty());
  // Once made, a full redraw changes nothing in the model.
  const std::vector<uint8_t> before = StreamBytes(f->Data());
  f->view->RedrawThisView();
  EXPECT_EQ(made(), paths);
  EXPECT_EQ(StreamBytes(f->Data()), before);
  // The guard is free again.
  ASSERT_TRUE(f->Data().TryBeginWrite());
  f->Data().EndWrite();
}

TEST_F(CamPaintScene, GoldenPictureOfStockRegionsBridgesBandsRapidsGridAndCursor) {
  f->view->m_bShowGrid = 1;
  f->view->m_ScreenContext.m_bShowBridges = true;
  // The toolpath tree has the toolpath selected: drawn as the current one.
  int asked = 0;
  f->view->m_fnGetSelectedToolpath = [&asked](bool) {
    ++asked;
    return 0;
  };
  f->view->m_bActive = 1;
  f->view->OnPaint();
  f->view->OnMouseMove(300, 60);
  f->view->OnPaint();
  f->view->OnPaint();
  const QImage& image = f->view->GetWindowImage();
  // The toolpath's bands are drawn in the working colour.
  EXPECT_GT(asked, 0);
  const QRgb working = viewpaint::ToQColor(g_Options.m_crCamWorkingToolpathSel).rgb() & 0xFFFFFF;
  int bands = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) bands += (image.pixel(x, y) & 0xFFFFFF) == working;
  EXPECT_GT(bands, 500);
  // The cursor's horizontal line crosses the window on the cursor's row (XORed over the picture).
  int x = 0, y = 0;
  f->view->WorldToClient(f->view->m_ptMouse, x, y);
  int marked = 0;
  for (int i = 0; i < image.width(); ++i) marked += (image.pixel(i, y) & 0xFFFFFF) != 0xFFFFFFu;
  EXPECT_GT(marked, 350);
  ExpectMatchesGolden(image, "cam_view_machining");
}

// ---- Faults

TEST(CamPaint, FaultInTheDynamicElementsEndsOnlyTheOverlay) {
  CamPaintFixture f;
  AddLine(f.Drawing(), 0, 0, 300, 200);
  f.view->OnPaint();
  CDiagLog::m_tLastReport = 0;
  g_TraceList.clear();
  f.view->m_fnDrawOwnedLabels = [](QPainter&) { throw CSeException(kExceptionAccessViolation, nullptr); };
  const int paints = f.view->m_nPaintCount;
  // Labels draw only while the flag is set.
  f.view->OnPaint();
  f.view->m_fnDrawOwnedLabels = nullptr;
  bool traced = false;
  for (const std::string& line : g_TraceList)
    traced = traced || line.find("CViewCam::DisegnaElementiDinamici - ZonaCrash=20") != std::string::npos;
  EXPECT_TRUE(traced);
  EXPECT_EQ(f.view->m_nZonaCrash, 20);
  // The paint went on: counted and the drawing in the window.
  EXPECT_GE(f.view->m_nPaintCount, paints + 1);
  EXPECT_GT(f.CountNot(0xFFFFFF), 200);
}

// ZOOM C shows the asked height centred on the asked point wherever the point lies: the painted
// cross about the point meets at the window's centre, its arms of half the height span half the
// window's height.
TEST(CamPaint, ZoomCentreShowsTheHeightCentredOnThePoint) {
  for (const SZoomCentreCase& c : kZoomCentreCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.height);
    CamZoomCentreFixture f;
    const double height = TypeZoomCentre(f, c);
    EXPECT_EQ(f.view->m_nCommand, 0);
    EXPECT_NEAR(f.view->GetVisibleWorldRect().Height(), height, height * 0.02);
    f.view->RedrawThisView();
    ExpectRedCrossInTheMiddle(f.view->GetWindowImage());
  }
}
