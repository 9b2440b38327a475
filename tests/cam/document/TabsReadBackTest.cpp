// Tabs read back from the machining code: discs and squares whose bridge gaps cover from half to
// more than the whole tool path, and a region whose island is all gap. A small reader of the
// written program finds the height the tool leaves at each tab's place on the tool path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CamDocTestSupport.h"
#include "cam/document/MachiningCodeExport.h"
#include "cam/document/ToolpathDxfExport.h"
#include "cam/toolpaths/PostProcessor.h"
#include "platform/CLocale.h"
#include "platform/MessageRecorder.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kThickness = 10;

// Every move writes its end point; arcs their centre relative to the start.
constexpr const char* kProgram =
    "DESCRIPTION=T\nFILE_EXTENSION=nc\nEND_OF_LINE=[10]\n"
    "FORMAT=[X||1.5|X]\nFORMAT=[Y||1.5|Y]\nFORMAT=[Z||1.5|Z]\nFORMAT=[I||1.5|I]\nFORMAT=[J||1.5|J]\n"
    "FEED_RATE_MOVE=G1 [X] [Y] [Z]\nRAPID_RATE_MOVE=G0 [X] [Y] [Z]\n"
    "CW_ARC_MOVE=G2 [X] [Y] [I] [J]\nCCW_ARC_MOVE=G3 [X] [Y] [I] [J]\n";

struct SPoint3 {
  double x, y, z;
};

// The tool tip's places along every move of a program written with kProgram, at most `step`
// apart. Rapid moves count too: a rapid inside the stock cuts as well.
std::vector<SPoint3> ReadToolPlaces(const std::string& program, double step) {
  std::vector<SPoint3> out;
  SPoint3 at{0, 0, std::numeric_limits<double>::infinity()};
  std::istringstream lines(program);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string code;
    words >> code;
    SPoint3 to = at;
    double i = 0, j = 0;
    for (std::string w; words >> w;) {
      const double v = std::stod(w.substr(1));
      switch (w[0]) {
        case 'X':
          to.x = v;
          break;
        case 'Y':
          to.y = v;
          break;
        case 'Z':
          to.z = v;
          break;
        case 'I':
          i = v;
          break;
        case 'J':
          j = v;
          break;
        default:
          ADD_FAILURE() << line;
      }
    }
    if (!std::isfinite(at.z)) {
      at = to;
      continue;
    }
    if (code == "G2" || code == "G3") {
      const double cx = at.x + i, cy = at.y + j, r = std::hypot(i, j);
      const double a0 = std::atan2(at.y - cy, at.x - cx);
      double sweep = std::atan2(to.y - cy, to.x - cx) - a0;
      if (code == "G3") {
        while (sweep <= 1e-9) sweep += 2 * kPi;
      } else {
        while (sweep >= -1e-9) sweep -= 2 * kPi;
      }
      EXPECT_NEAR(std::hypot(to.x - cx, to.y - cy), r, 1e-3) << line;
      const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) * r / step)));
      for (int k = 0; k <= n; ++k) {
        const double a = a0 + sweep * k / n;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a), at.z});
      }
    } else {
      EXPECT_TRUE(code == "G0" || code == "G1") << line;
      const double length = std::hypot(std::hypot(to.x - at.x, to.y - at.y), to.z - at.z);
      const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
      for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        out.push_back({at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t, at.z + (to.z - at.z) * t});
      }
    }
    at = to;
  }
  return out;
}

// The lowest tip height of a flat tool of the radius over the point, the stock's top when it
// never passes over it.
double HeightLeftAt(const std::vector<SPoint3>& places, double x, double y, double radius) {
  double h = 0.0;
  for (const SPoint3& p : places)
    if (std::hypot(p.x - x, p.y - y) < radius) h = std::min(h, p.z);
  return h;
}

// A bridge asked for and the point of the tool path at its middle.
struct STab {
  CPoint2D position;
  CPoint2D onPath;
};

class TabsReadBack : public CamDocTest {
 protected:
  void SetUp() override {
    CamDocTest::SetUp();
    m_doc.AttachDrawing(std::string(), nullptr);
    // Spot 13: heights from the stock's top face.
    m_doc.m_Size.m_nOrigin = 13;
    m_doc.m_Size.m_dThickness = kThickness;
    auto stock = Poly({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}});
    Region(m_doc.GetDrawing(), *stock);
  }

  // Where automatic bridges go on a disc's contour: n at odd multiples of its length over 2n
  // from its start.
  static std::vector<CPoint2D> DiscBridges(const CCadEntity& contour, CPoint2D centre, int n) {
    CPoint2D start;
    EXPECT_TRUE(contour.GetEndPointPt(0, &start));
    const double r = std::hypot(start.x - centre.x, start.y - centre.y);
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    std::vector<CPoint2D> out;
    for (int k = 0; k < n; ++k) {
      const double a = a0 + (2 * k + 1) * kPi / n;
      out.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
    }
    return out;
  }
  // The same on a square centred on the origin starting at a corner, for 1, 2 or 4 bridges: the
  // corner opposite the start, the two other corners, or the middles of the edges.
  static std::vector<CPoint2D> SquareBridges(const CCadEntity& contour, double half, int n) {
    CPoint2D s;
    EXPECT_TRUE(contour.GetEndPointPt(0, &s));
    EXPECT_NEAR(std::fabs(s.x), half, 1e-9);
    EXPECT_NEAR(std::fabs(s.y), half, 1e-9);
    if (n == 1) return {CPoint2D(-s.x, -s.y)};
    if (n == 2) return {CPoint2D(-s.x, s.y), CPoint2D(s.x, -s.y)};
    return {CPoint2D(0, half), CPoint2D(half, 0), CPoint2D(0, -half), CPoint2D(-half, 0)};
  }

  CToolpath& Profile(const std::vector<uint32_t>& items, double W, double depth, double step) {
    CToolpath& t = *AddSlotDrillProfile(m_doc.m_Toolpaths, "Tabs", W, items);
    t.m_MainTool.m_dStepdown = step;
    t.m_dFinalDepth = depth;
    return t;
  }

  // Exports the program and checks each tab: the tool leaves it at the tabs' top (neither lower
  // nor taller), or the message names its bridge. The points of `allTab` are left at the top too.
  // The export's message.
  std::string ExpectTabsHold(const std::vector<STab>& tabs, double W, double depth, double H,
                             const std::vector<CPoint2D>& allTab = {}) {
    platform::ScopedMessageRecorder ui;
    CCamPostProcessor post(false);
    testsupport::WriteText(File("tabs.con"), kProgram);
    EXPECT_EQ(post.LoadFile(File("tabs.con")), 1);
    CToolpathExportChoice choice;
    choice.m_nWhich = CToolpathExportChoice::kAll;
    EXPECT_EQ(ExportToolpathsToCode(m_doc, post, File("tabs.nc"), choice), 1);
    if (ui.messages.empty()) {
      ADD_FAILURE() << "no message";
      return {};
    }
    const std::string& message = ui.messages.back().text;
    const std::vector<SPoint3> places = ReadToolPlaces(testsupport::ReadText(File("tabs.nc")), 0.02);
    const double top = H - depth;
    for (const STab& tab : tabs) {
      SCOPED_TRACE(::testing::Message() << "tab at " << tab.position.x << ", " << tab.position.y);
      const std::string named = platform::FormatC("(%.3f, %.3f)", tab.position.x, tab.position.y);
      if (message.find(named) != std::string::npos) continue;
      EXPECT_NEAR(HeightLeftAt(places, tab.onPath.x, tab.onPath.y, W / 2), top, 1e-3);
    }
    for (const CPoint2D& p : allTab)
      EXPECT_NEAR(HeightLeftAt(places, p.x, p.y, W / 2), top, 1e-3) << p.x << ", " << p.y;
    return message;
  }

  CDocCamData m_doc;
};

// The tool path's point beside a disc's contour point.
CPoint2D BesideDisc(CPoint2D centre, CPoint2D p, double distance) {
  const double r = std::hypot(p.x - centre.x, p.y - centre.y);
  return {centre.x + (p.x - centre.x) * distance / r, centre.y + (p.y - centre.y) * distance / r};
}

// The tool path's point beside a point of a square's outline centred on the origin: out along
// the edge's normal, along the bisector at a corner.
CPoint2D BesideSquare(double half, CPoint2D p, double D) {
  double nx = std::fabs(std::fabs(p.x) - half) < 1e-6 ? std::copysign(1.0, p.x) : 0.0;
  double ny = std::fabs(std::fabs(p.y) - half) < 1e-6 ? std::copysign(1.0, p.y) : 0.0;
  const double n = std::hypot(nx, ny);
  return {p.x + nx / n * D, p.y + ny / n * D};
}

TEST_F(TabsReadBack, DiscWhollyWithinItsGapsKeepsEveryTab) {
  // A 6 mm disc, six bridges 5 long and 2 high, a 6 mm slot drill: the gaps (6 x 11) cover the
  // tool path (38 long) wholly.
  CCadEntity circle(-1);
  circle.SetCircle(0, 0, 3);
  circle.m_nKind = KIND_CIRCLE;
  CCadEntity* disc = Region(m_doc.GetDrawing(), circle);
  std::vector<STab> tabs;
  for (const CPoint2D& p : DiscBridges(*disc, {0, 0}, 6)) {
    disc->GetCamData(false)->Bridges().Add(CPoint2D(p.x, p.y, 1), 5, 2, -1);
    tabs.push_back({p, BesideDisc({0, 0}, p, 3 + 3.002)});
  }
  // Pre-drilling asked for: no drill goes down through the tabs either.
  CToolpath& profile = Profile({static_cast<uint32_t>(disc->GetId())}, 6, 6, 2);
  profile.m_bPreDrillPlunges = 1;
  profile.m_PreDrillTool = profile.m_MainTool;
  std::vector<CPoint2D> allTab;
  for (int k = 0; k < 36; ++k)
    allTab.emplace_back(6.002 * std::cos(k * kPi / 18), 6.002 * std::sin(k * kPi / 18));
  // A bridge too far from the disc to be placed is named: its tab is not made.
  disc->GetCamData(false)->Bridges().Add(CPoint2D(50, 50, 1), 5, 2, -1);
  const std::string message = ExpectTabsHold(tabs, 6, 6, 2, allTab);
  EXPECT_NE(message.find("bridge of entity " + std::to_string(disc->GetId()) + " at (50.000, 50.000)"),
            std::string::npos)
      << message;
}

TEST_F(TabsReadBack, IslandWhollyWithinItsGapsKeepsItsTabsAtTheirHeight) {
  // The island's gaps cover its tool path; the contour's leave pieces. Both keep tabs 1.5 high.
  auto outline = Poly({{-30, -30}, {30, -30}, {30, 30}, {-30, 30}, {-30, -30}});
  auto hole = Poly({{10, 0}});
  hole->AddArc(0, 0, 10, 0, kPi, false);
  hole->AddArc(0, 0, 10, kPi, kPi, false);
  CCadEntity* region = Region(m_doc.GetDrawing(), *outline, {hole.get()});
  ASSERT_EQ(region->GetIslandCount(), 1);
  const double W = 6, D = W / 2 + 0.002;
  CBridgeArray& bridges = region->GetCamData(false)->Bridges();
  std::vector<STab> tabs;
  for (const CPoint2D& p : SquareBridges(*region, 30, 4)) {
    bridges.Add(CPoint2D(p.x, p.y, 1), 6, 1.5, -1);
    tabs.push_back({p, BesideSquare(30, p, D)});
  }
  for (const CPoint2D& p : DiscBridges(*region->GetIsland(0), {0, 0}, 4)) {
    bridges.Add(CPoint2D(p.x, p.y, 1), 8, 1.5, 0);
    tabs.push_back({p, BesideDisc({0, 0}, p, 10 - D)});
  }
  // Passes at 1.6, 3.2 and 4.8 over tabs whose top lies at 3.3.
  Profile({static_cast<uint32_t>(region->GetId())}, W, 4.8, 1.6);
  ExpectTabsHold(tabs, W, 4.8, 1.5);
}

TEST_F(TabsReadBack, GapsFromHalfToMoreThanTheWholePathKeepEveryTab) {
  std::mt19937 random(20261217);
  const auto uniform = [&random](double a, double b) {
    return std::uniform_real_distribution<>(a, b)(random);
  };
  int ran = 0;
  for (int trial = 0; trial < 24; ++trial) {
    SCOPED_TRACE(trial);
    m_doc.m_Toolpaths.RemoveAll();
    while (m_doc.GetDrawing().GetSize() > 1) m_doc.GetDrawing().RemoveLast();
    const bool disc = trial % 2 == 0;
    const double W = uniform(3, 8), D = W / 2 + 0.002;
    const double size = disc ? uniform(3, 20) : uniform(6, 40);
    // The tool path's length and the share of it the gaps cover.
    const double path = disc ? 2 * kPi * (size + D) : 4 * size + 2 * kPi * D;
    const double share = uniform(0.5, 1.5);
    // Squares take their bridges at corners and edge middles only, symmetric about the start.
    const std::vector<int> counts =
        disc ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8} : std::vector<int>{1, 2, 4};
    std::vector<int> fit;
    for (int n : counts)
      if (share * path / n - W >= W) fit.push_back(n);
    if (fit.empty()) continue;
    const int n = fit[std::uniform_int_distribution<size_t>(0, fit.size() - 1)(random)];
    const double L = share * path / n - W;
    const double depth = uniform(2, kThickness), H = uniform(0.5, depth - 0.5);
    const double step = uniform(0.7, 3);
    CCadEntity* region = nullptr;
    if (disc) {
      CCadEntity circle(-1);
      circle.SetCircle(0, 0, size);
      circle.m_nKind = KIND_CIRCLE;
      region = Region(m_doc.GetDrawing(), circle);
    } else {
      const double h = size / 2;
      auto square = Poly({{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}});
      region = Region(m_doc.GetDrawing(), *square);
    }
    std::vector<STab> tabs;
    for (const CPoint2D& p : disc ? DiscBridges(*region, {0, 0}, n) : SquareBridges(*region, size / 2, n)) {
      region->GetCamData(false)->Bridges().Add(CPoint2D(p.x, p.y, 1), L, H, -1);
      tabs.push_back({p, disc ? BesideDisc({0, 0}, p, size + D) : BesideSquare(size / 2, p, D)});
    }
    Profile({static_cast<uint32_t>(region->GetId())}, W, depth, step);
    ExpectTabsHold(tabs, W, depth, H);
    ++ran;
  }
  EXPECT_GE(ran, 16);
}

// One region profiled by two tools, in either list order: a bridge near the inside corner of an L
// (2 mm off it is out of a 20 mm path's reach and within a 6 mm path's). Each export of one
// toolpath names the bridge exactly when the program read back shows its tab cut away, and the
// code and 3D DXF exports name the same; an export of both names it for the toolpaths that cut it.
TEST_F(TabsReadBack, TwoToolsOnOneRegionNameTheirOwnLostTabs) {
  m_doc.m_Size.m_dThickness = 18;
  auto outline = Poly({{0, 0}, {80, 0}, {80, 20}, {20, 20}, {20, 80}, {0, 80}, {0, 0}});
  CCadEntity* region = Region(m_doc.GetDrawing(), *outline);
  const uint32_t item = static_cast<uint32_t>(region->GetId());
  testsupport::WriteText(File("tabs.con"), kProgram);
  constexpr double kDepth = 5, kHeight = 2, kTabTop = kHeight - kDepth;
  const struct { double first, second, along; } cases[] = {{20, 6, 2}, {6, 20, 2}, {12, 4, 3}};
  int cut = 0, kept = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second << ", bridge " << c.along);
    CBridgeArray& bridges = region->GetCamData(false)->Bridges();
    bridges.RemoveAll();
    bridges.Add(CPoint2D(20 + c.along, 20, 1), 8, kHeight, -1);
    const std::string named = "bridge of entity " + std::to_string(region->GetId()) +
                              platform::FormatC(" at (%.3f, 20.000)", 20 + c.along);
    m_doc.m_Toolpaths.RemoveAll();
    for (const double W : {c.first, c.second}) {
      CToolpath& t = Profile({item}, W, kDepth, 2);
      t.m_strName = "Tool" + std::to_string(static_cast<int>(W));
    }
    // The new toolpaths reuse the ids of the last ones: their paths are made afresh.
    m_doc.ComputeToolpaths(true);
    std::vector<std::string> cutting;
    for (int which = 0; which <= m_doc.m_Toolpaths.GetSize(); ++which) {
      const bool all = which == m_doc.m_Toolpaths.GetSize();
      CToolpathExportChoice choice;
      choice.m_nWhich = all ? CToolpathExportChoice::kAll : CToolpathExportChoice::kSelected;
      if (!all) choice.m_nSelectedId = m_doc.m_Toolpaths.GetAt(which)->m_nId;
      SCOPED_TRACE(all ? "both" : m_doc.m_Toolpaths.GetAt(which)->m_strName);
      platform::ScopedMessageRecorder ui;
      CCamPostProcessor post(false);
      ASSERT_EQ(post.LoadFile(File("tabs.con")), 1);
      ASSERT_EQ(ExportToolpathsToCode(m_doc, post, File("tabs.nc"), choice), 1);
      ASSERT_EQ(ExportToolpathTo3dDxf(m_doc, File("tabs.dxf"), choice), 1);
      ASSERT_EQ(ui.messages.size(), 2u);
      const auto names = [&](const std::string& text, const std::string& toolpath) {
        return text.find(toolpath + ": " + named) != std::string::npos;
      };
      for (int k = 0; k < m_doc.m_Toolpaths.GetSize(); ++k) {
        const std::string& toolpath = m_doc.m_Toolpaths.GetAt(k)->m_strName;
        EXPECT_EQ(names(ui.messages[0].text, toolpath), names(ui.messages[1].text, toolpath)) << toolpath;
        if (all)
          EXPECT_EQ(names(ui.messages[0].text, toolpath),
                    std::find(cutting.begin(), cutting.end(), toolpath) != cutting.end())
              << toolpath;
        else if (k != which)
          EXPECT_FALSE(names(ui.messages[0].text, toolpath)) << toolpath;
      }
      if (all) continue;
      // Where the tool's centre path passes the bridge: beside the edge, or at the path's corner.
      const CToolpath& toolpath = *m_doc.m_Toolpaths.GetAt(which);
      const double D = toolpath.m_MainTool.m_dDiameter / 2 + 0.002;
      const std::vector<SPoint3> places = ReadToolPlaces(testsupport::ReadText(File("tabs.nc")), 0.02);
      const double left = HeightLeftAt(places, std::max(20 + c.along, 20 + D), 20 + D, 0.5);
      if (names(ui.messages[0].text, toolpath.m_strName)) {
        EXPECT_LT(left, kTabTop - 1) << "named, yet the tab holds";
        cutting.push_back(toolpath.m_strName);
        ++cut;
      } else {
        EXPECT_NEAR(left, kTabTop, 1e-3) << "cut away without a word";
        ++kept;
      }
    }
  }
  // Both outcomes are met.
  EXPECT_GE(cut, 2);
  EXPECT_GE(kept, 4);
}

}  // namespace
