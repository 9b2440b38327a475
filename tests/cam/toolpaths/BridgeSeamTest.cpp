// Tabs at every distance from a closed profile's seam: the moves of a bridged profile, sampled,
// never go below the tabs' top within L / 2 + W / 2 (along the tool's path) of a bridge, and reach
// the final depth everywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cam/toolpaths/BridgePlacement.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "support/ToolpathFixture.h"

namespace {

constexpr double kW = 6.0;
constexpr double kHeight = 3.0;
constexpr double kFinal = 9.0;
constexpr double kOracle = 0.001;
// Length of the sample steps along the moves and of the coverage bins.
constexpr double kStep = 0.1;

// The tool's path as a dense chain: the length along it of any point near it.
class PathChain {
 public:
  explicit PathChain(const CCadEntity& curve) : m_points(Samples(curve, 0.25)) {
    m_along.push_back(0.0);
    for (size_t i = 1; i < m_points.size(); ++i)
      m_along.push_back(m_along.back() + Distance(m_points[i - 1], m_points[i]));
    for (size_t i = 0; i + 1 < m_points.size(); ++i) m_cells[Cell(m_points[i])].push_back(i);
  }
  double Length() const { return m_along.back(); }
  // The nearest point of the chain to p, by a walk over every piece: its length along the chain
  // and its distance.
  void Nearest(CPoint2D p, double* along, double* distance) const {
    *distance = HUGE_VAL;
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
      const CPoint2D a = m_points[i], b = m_points[i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
      const double t =
          squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
      const double d = std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
      if (d < *distance) {
        *distance = d;
        *along = m_along[i] + t * std::sqrt(squared);
      }
    }
  }
  // The length along the path of the foot of p; false when p lies farther than 0.01 from it.
  bool Along(CPoint2D p, double* along) const {
    double best = 0.01 * 0.01;
    bool found = false;
    const auto [cx, cy] = Cell(p);
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const auto it = m_cells.find({cx + dx, cy + dy});
        if (it == m_cells.end()) continue;
        for (const size_t i : it->second) {
          const CPoint2D a = m_points[i], b = m_points[i + 1];
          const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
          double t = squared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared : 0.0;
          t = std::clamp(t, 0.0, 1.0);
          const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
          if (ex * ex + ey * ey <= best) {
            best = ex * ex + ey * ey;
            *along = m_along[i] + t * std::sqrt(squared);
            found = true;
          }
        }
      }
    }
    return found;
  }

 private:
  static double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }
  static std::pair<int, int> Cell(CPoint2D p) {
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
  }
  std::vector<CPoint2D> m_points;
  std::vector<double> m_along;
  std::map<std::pair<int, int>, std::vector<size_t>> m_cells;
};

// Points of a move with its lowest height: a vertical move at its point, a horizontal one along
// its path.
std::vector<CPoint2D> MovePoints(const CCadEntity& move) {
  if (move.GetType() == KIND_POINT) {
    CPoint2D p;
    move.GetEndPointPt(0, &p);
    return {p};
  }
  return Samples(move, kStep / 2);
}

double CyclicDistance(double a, double b, double period) {
  const double d = std::fmod(std::fabs(a - b), period);
  return std::min(d, period - d);
}

struct Shape {
  const char* name;
  std::unique_ptr<CCadEntity> outline;
  std::unique_ptr<CCadEntity> island;
  double L;
};

std::unique_ptr<CCadEntity> Circle(double cx, double cy, double r) {
  auto c = Poly({{cx + r, cy}});
  c->AddArc(cx, cy, r, 0, std::numbers::pi, false);
  c->AddArc(cx, cy, r, std::numbers::pi, std::numbers::pi, false);
  return c;
}

class BridgeSeam : public CamToleranceTest {
 protected:
  // Builds the region, profiles it without bridges, and answers the curve the bridges go on: the
  // outer contour's path, or the island's when there is one.
  const CCadEntity* Profile(const Shape& shape) {
    m_drawing = std::make_unique<CRBKCurves>();
    std::vector<CCadEntity*> islands;
    if (shape.island) islands.push_back(shape.island.get());
    m_region = Region(*m_drawing, *shape.outline, islands);
    m_job = std::make_unique<CToolpath>();
    m_job->m_nKind = kToolpathProfiling;
    m_job->m_nId = 4;
    m_job->m_MainTool.m_nType = kToolSlotDrill;
    m_job->m_MainTool.m_dDiameter = kW;
    m_job->m_MainTool.m_dFluteLength = 20;
    m_job->m_MainTool.m_dStepdown = 1.8;
    m_job->m_dFinalDepth = kFinal;
    m_job->m_dSafeZ = 5;
    m_job->m_dHomeZ = 20;
    m_job->m_dTolerance = 0.01;
    m_job->m_Items = {static_cast<uint32_t>(m_region->GetId())};
    m_job->GenerateMainPaths(*m_drawing, true);
    const auto curves = Tagged(m_region->GetCamData(false)->MainPaths(), m_job->m_nId);
    EXPECT_EQ(curves.size(), shape.island ? 2u : 1u) << shape.name;
    // The island's curve is sorted first, the contour's last.
    return curves.empty() ? nullptr : curves.front();
  }

  // Bridges of length L at the lengths along the curve; checks the moves against the oracle.
  void Check(const std::string& name, const CCadEntity& curve, const PathChain& chain, double L,
             const std::vector<double>& at) {
    SCOPED_TRACE(name);
    const double P = chain.Length();
    CBridgeArray& bridges = m_region->GetCamData(false)->Bridges();
    bridges.RemoveAll();
    for (const double s : at) {
      double x = 0, y = 0, angle = 0;
      ASSERT_TRUE(PointAtLength(curve, std::fmod(s + P, P), &x, &y, &angle));
      bridges.Add(CPoint2D(x, y), L, kHeight, -1);
    }
    const double half = L / 2 + kW / 2;
    CRBKCurves out;
    ASSERT_NO_FATAL_FAILURE(Cut(&out));
    // Where the tabs are: each bridge's place on the curve, within its half gap of where it was
    // put (the seam rule moves it at most that far).
    std::vector<double> tabs;
    std::vector<CPoint2D> tabPoints;
    for (int b = 0; b < bridges.GetSize(); ++b) {
      const CBridge& bridge = *bridges.GetAt(b);
      ASSERT_EQ(bridge.m_bPlaced, 1) << b;
      double along = 0;
      ASSERT_TRUE(chain.Along(bridge.m_ptProjection, &along)) << b;
      EXPECT_LE(CyclicDistance(along, at[static_cast<size_t>(b)], P), half + kOracle) << b;
      tabs.push_back(along);
      tabPoints.push_back(bridge.m_ptProjection);
    }
    CheckMoves(out, chain, tabs, tabPoints, half);
  }

  // The bridge paths and the moves of the whole toolpath.
  void Cut(CRBKCurves* out) {
    m_job->GenerateBridgePaths(*m_drawing, true);
    ASSERT_TRUE(m_job->ComputeToolpathGeometry(*m_drawing, *out, 0, 0, 0, false, true));
  }

  // The moves never go below the tabs' top within the half gap (along the tool's path) of a tab,
  // and reach the final depth everywhere else on the curve.
  static void CheckMoves(const CRBKCurves& out, const PathChain& chain, const std::vector<double>& tabs,
                         const std::vector<CPoint2D>& tabPoints, double half) {
    const double P = chain.Length();
    const double top = -kFinal + kHeight;
    std::vector<bool> cut(static_cast<size_t>(std::ceil(P / kStep)) + 1, false);
    int below = 0;
    for (int i = 0; i < out.GetSize(); ++i) {
      const CCadEntity& move = *out.GetAt(i);
      double from = 0, to = 0;
      uint8_t positioning = 0, rapid = 0;
      ASSERT_TRUE(move.GetMoveData(&from, &to, &positioning, &rapid));
      const double z = std::min(from, to);
      if (z >= top - kOracle) continue;
      for (const CPoint2D& p : MovePoints(move)) {
        double along = 0;
        if (!chain.Along(p, &along)) {
          // Another curve of the region (the outer contour of a hole): away from every tab.
          for (const CPoint2D& tab : tabPoints) ASSERT_GE(std::hypot(p.x - tab.x, p.y - tab.y), half) << i;
          continue;
        }
        ++below;
        for (const double tab : tabs)
          ASSERT_GE(CyclicDistance(along, tab, P), half - kOracle)
              << i << " at " << along << ", tab at " << tab;
        if (std::fabs(z + kFinal) < 1e-9) cut[static_cast<size_t>(std::floor(along / kStep))] = true;
      }
    }
    EXPECT_GT(below, 0);
    // Away from the gaps (by the tolerance and a bin), the final depth is reached everywhere.
    for (size_t k = 0; k + 1 < cut.size(); ++k) {
      const double along = (static_cast<double>(k) + 0.5) * kStep;
      bool inGap = false;
      for (const double tab : tabs) inGap |= CyclicDistance(along, tab, P) < half + 0.01 + 2 * kStep;
      if (!inGap && along < P - kStep) EXPECT_TRUE(cut[k]) << "not cut at " << along;
    }
  }

  std::unique_ptr<CRBKCurves> m_drawing;
  CCadEntity* m_region = nullptr;
  std::unique_ptr<CToolpath> m_job;
};

}  // namespace

TEST_F(BridgeSeam, TabsHoldAtEveryDistanceFromTheSeam) {
  std::vector<Shape> shapes;
  shapes.push_back({"rectangle", Poly({{0, 0}, {40, 0}, {40, 30}, {0, 30}, {0, 0}}), nullptr, 8});
  shapes.push_back({"circle", Circle(0, 0, 15), nullptr, 6});
  shapes.push_back(
      {"hole", Poly({{-40, -40}, {40, -40}, {40, 40}, {-40, 40}, {-40, -40}}), Circle(0, 0, 20), 6});
  for (const Shape& shape : shapes) {
    const CCadEntity* curve = Profile(shape);
    ASSERT_NE(curve, nullptr) << shape.name;
    const double P = GetLength(*curve);
    const PathChain chain(*curve);
    const double half = shape.L / 2 + kW / 2;
    // Every distance from the seam on both sides, the edges of the half bridge and of the gap
    // included, and one bridge far from it.
    std::vector<double> distances = {0, shape.L / 2, -shape.L / 2, half, -half, P / 2};
    for (double s = -half - 2; s <= half + 2; s += 1.0) distances.push_back(s);
    for (const double s : distances)
      Check(std::string(shape.name) + " " + std::to_string(s), *curve, chain, shape.L, {s});
    // Two bridges whose gaps meet across the seam, and two whose gaps overlap.
    Check(std::string(shape.name) + " both sides", *curve, chain, shape.L, {-half, half});
    Check(std::string(shape.name) + " overlapping", *curve, chain, shape.L, {-1, 2});
  }
}

// Bridges near an inside corner of the contour, where the tool's path turns a sharp corner at
// W / 2 x sqrt(2) from the contour's: each one is placed on the path's nearest point and holds its
// tab there, or, beyond the search distance, is named among the unplaced bridges and the path is
// cut whole.
TEST_F(BridgeSeam, TabsNearInsideCornersHoldOrAreNamed) {
  constexpr double L = 4;
  struct Corner {
    Shape shape;
    CPoint2D corner;
  };
  std::vector<Corner> corners;
  corners.push_back(
      {{"L", Poly({{300, 0}, {380, 0}, {380, 20}, {320, 20}, {320, 80}, {300, 80}, {300, 0}}), nullptr, L},
       CPoint2D(320, 20)});
  corners.push_back({{"square hole", Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}),
                      Poly({{50, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 30}, {50, 30}}), L},
                     CPoint2D(30, 30)});
  // The search distance of a profile with this tool: 2 x the tolerance plus W / 2.
  const double reach = 1.2 * (2 * 0.01 + kW / 2);
  for (const Corner& c : corners) {
    const CCadEntity* curve = Profile(c.shape);
    ASSERT_NE(curve, nullptr) << c.shape.name;
    const PathChain chain(*curve);
    // Along both sides of the corner: the L's foot top and its inner upright, the hole's bottom
    // and left sides.
    for (const CPoint2D side : {CPoint2D(1, 0), CPoint2D(0, 1)}) {
      for (const double t : {0.0, 0.5, 1.0, 2.0, 5.0}) {
        const CPoint2D at(c.corner.x + t * side.x, c.corner.y + t * side.y);
        SCOPED_TRACE(std::string(c.shape.name) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
        CBridgeArray& bridges = m_region->GetCamData(false)->Bridges();
        bridges.RemoveAll();
        bridges.Add(at, L, kHeight, -1);
        CRBKCurves out;
        ASSERT_NO_FATAL_FAILURE(Cut(&out));
        double nearest = 0, distance = 0;
        chain.Nearest(at, &nearest, &distance);
        std::vector<SUnplacedBridge> unplaced;
        CollectUnplacedBridges(*m_job, *m_drawing, &unplaced);
        const CBridge& bridge = *bridges.GetAt(0);
        // A bridge 2 or more from the corner lies within the search distance of the path's
        // corner: it is always placed.
        if (t >= 2) EXPECT_EQ(bridge.m_bPlaced, 1);
        if (!bridge.m_bPlaced) {
          // Only beyond the search distance, and then named.
          EXPECT_GE(distance, reach - kOracle);
          ASSERT_EQ(unplaced.size(), 1u);
          EXPECT_EQ(unplaced[0].entityId, m_region->GetId());
          EXPECT_EQ(unplaced[0].position.x, at.x);
          EXPECT_EQ(unplaced[0].position.y, at.y);
          CheckMoves(out, chain, {}, {}, L / 2 + kW / 2);
          continue;
        }
        EXPECT_TRUE(unplaced.empty());
        EXPECT_LT(distance, reach);
        // On the path's nearest point, where the tab is then held.
        double along = 0;
        ASSERT_TRUE(chain.Along(bridge.m_ptProjection, &along));
        EXPECT_LE(CyclicDistance(along, nearest, chain.Length()), kOracle);
        CheckMoves(out, chain, {along}, {bridge.m_ptProjection}, L / 2 + kW / 2);
      }
    }
  }
}
