// Area clearance toolpaths: raster lines and their zig-zags, the finishing contour, the corner
// retry, rings and their chaining, the kernel precision put back, and the clearance invariants on
// a table of regions (material left between the paths, distance kept from islands).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cam/toolpaths/AreaClearance.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkPrecision.h"
#include "support/EntityFixture.h"
#include "support/ToolpathFixture.h"

namespace {

constexpr double pi = std::numbers::pi;

class AreaClearance : public EntityTest {};

std::unique_ptr<CToolpath> Clearance(int id, double width, double stepover, int pattern) {
  auto t = std::make_unique<CToolpath>();
  t->m_nKind = kToolpathAreaClearance;
  t->m_nId = id;
  t->m_MainTool.m_nType = kToolSlotDrill;
  t->m_MainTool.m_dDiameter = width;
  t->m_MainTool.m_dFluteLength = 20;
  t->m_MainTool.m_dStepover = stepover;
  t->m_dFinalDepth = 5;
  t->m_nAreaPattern = pattern;
  return t;
}

std::unique_ptr<CCadEntity> Rectangle(double x0, double y0, double x1, double y1) {
  return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

std::vector<CPoint2D> Vertices(const CCadEntity& e) {
  CPointList list;
  EXPECT_TRUE(e.GetVertices(list));
  std::vector<CPoint2D> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(*list.GetAt(i));
  return out;
}

// A raster of the plane at the step h over the box: material cells and the cells the tool swept.
class CoverGrid {
 public:
  CoverGrid(CExtents2D box, double h)
      : m_box(box),
        m_h(h),
        m_nx(static_cast<int>(box.Width() / h) + 1),
        m_ny(static_cast<int>(box.Height() / h) + 1),
        m_inside(static_cast<size_t>(m_nx) * m_ny, 0),
        m_swept(m_inside.size(), 0) {}

  // Even-odd fill of the closed polylines, cell centres tested.
  void FillInside(const std::vector<std::vector<CPoint2D>>& rings) {
    for (int j = 0; j < m_ny; ++j) {
      const double y = Y(j);
      std::vector<double> xs;
      for (const auto& ring : rings)
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
          const CPoint2D a = ring[i], b = ring[i + 1];
          if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2) Mark(m_inside, j, xs[k], xs[k + 1]);
    }
  }
  // Marks the cells within r of the segment, row by row: the disc at each end and the band
  // between them, whose hull is the swept capsule's row.
  void Sweep(CPoint2D a, CPoint2D b, double r) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy, len = std::sqrt(len2);
    const int j0 = std::max(0, static_cast<int>((std::min(a.y, b.y) - r - m_box.bottom) / m_h) - 1);
    const int j1 = std::min(m_ny - 1, static_cast<int>((std::max(a.y, b.y) + r - m_box.bottom) / m_h) + 1);
    for (int j = j0; j <= j1; ++j) {
      const double y = Y(j);
      double lo = 1e300, hi = -1e300;
      for (const CPoint2D c : {a, b})
        if (std::fabs(y - c.y) <= r) {
          const double w = std::sqrt(r * r - (y - c.y) * (y - c.y));
          lo = std::min(lo, c.x - w);
          hi = std::max(hi, c.x + w);
        }
      // The band: 0 <= (x - a.x) dx + (y - a.y) dy <= len2 and |(x - a.x) dy - (y - a.y) dx| <= r len.
      double blo = -1e300, bhi = 1e300;
      const auto limit = [&](double coef, double rest, double low, double high) {
        if (coef == 0) {
          if (rest < low || rest > high) blo = 1e300;
          return;
        }
        double p = (low - rest) / coef, q = (high - rest) / coef;
        if (p > q) std::swap(p, q);
        blo = std::max(blo, p);
        bhi = std::min(bhi, q);
      };
      if (len2 > 0) {
        limit(dx, -a.x * dx + (y - a.y) * dy, 0, len2);
        limit(dy, -a.x * dy - (y - a.y) * dx, -r * len, r * len);
        if (blo <= bhi) {
          lo = std::min(lo, blo);
          hi = std::max(hi, bhi);
        }
      }
      if (lo <= hi) Mark(m_swept, j, lo, hi);
    }
  }
  // The largest distance, up to `limit` (infinity beyond), from a material cell left unswept to
  // the nearest swept cell; cells the filter turns down are not counted.
  template <class Counts>
  double WidestUnswept(double limit, Counts counts) const {
    const int reach = static_cast<int>(limit / m_h) + 1;
    double widest = 0;
    for (int j = 0; j < m_ny; ++j)
      for (int i = 0; i < m_nx; ++i) {
        if (!m_inside[Index(i, j)] || m_swept[Index(i, j)]) continue;
        if (!counts(CPoint2D(m_box.left + (i + 0.5) * m_h, Y(j)))) continue;
        double nearest = std::numeric_limits<double>::infinity();
        for (int q = std::max(0, j - reach); q <= std::min(m_ny - 1, j + reach); ++q)
          for (int p = std::max(0, i - reach); p <= std::min(m_nx - 1, i + reach); ++p)
            if (m_swept[Index(p, q)]) nearest = std::min(nearest, m_h * std::hypot(p - i, q - j));
        widest = std::max(widest, nearest);
        if (!(nearest <= limit)) return widest;
      }
    return widest;
  }

 private:
  double Y(int j) const { return m_box.bottom + (j + 0.5) * m_h; }
  size_t Index(int i, int j) const { return static_cast<size_t>(j) * m_nx + i; }
  void Mark(std::vector<uint8_t>& cells, int j, double x0, double x1) {
    const int i0 = std::max(0, static_cast<int>(std::ceil((x0 - m_box.left) / m_h - 0.5)));
    const int i1 = std::min(m_nx - 1, static_cast<int>(std::floor((x1 - m_box.left) / m_h - 0.5)));
    if (i0 <= i1) std::memset(cells.data() + Index(i0, j), 1, static_cast<size_t>(i1 - i0 + 1));
  }
  CExtents2D m_box;
  double m_h;
  int m_nx, m_ny;
  std::vector<uint8_t> m_inside, m_swept;
};

// The distance from the point to the polyline.
double DistanceToChain(CPoint2D p, const std::vector<CPoint2D>& chain) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    const CPoint2D a = chain[i], b = chain[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return best;
}

}  // namespace

TEST_F(AreaClearance, RasterOfRectangleIsOneZigZagThenTheContour) {
  CRBKCurves drawing;
  auto outline = Rectangle(0, 0, 100, 60);
  CCadEntity* region = Region(drawing, *outline);
  const auto job = Clearance(7, 10, 4, 0);
  const double resolution = GkGetResolution(), ratio = GkGetToleranceRatio();
  ComputeRasterClearance(*region, *job, drawing);
  EXPECT_EQ(GkGetResolution(), resolution) << "the region's precision is put back";
  EXPECT_EQ(GkGetToleranceRatio(), ratio);
  const auto curves = Tagged(region->GetCamData(false)->MainPaths(), 7);
  ASSERT_EQ(curves.size(), 2u);
  // Lines y = 10, 14, ..., 50 from x = 9 to x = 91, joined end to end.
  const std::vector<CPoint2D> zig = Vertices(*curves[0]);
  ASSERT_EQ(zig.size(), 22u);
  std::vector<double> ys;
  for (size_t i = 0; i < zig.size(); i += 2) {
    EXPECT_NEAR(zig[i].y, zig[i + 1].y, 1e-9);
    EXPECT_NEAR(std::fabs(zig[i].x - zig[i + 1].x), 82, 1e-6);
    EXPECT_NEAR(std::min(zig[i].x, zig[i + 1].x), 9, 1e-6);
    if (i > 0) {
      EXPECT_NEAR(zig[i].x, zig[i - 1].x, 1e-9) << "a line starts where the previous one ended";
    }
    ys.push_back(zig[i].y);
  }
  std::sort(ys.begin(), ys.end());
  for (size_t k = 0; k < ys.size(); ++k) EXPECT_NEAR(ys[k], 10 + 4.0 * k, 1e-6);
  const CExtents2D contour = curves[1]->GetExtents();
  EXPECT_NEAR(contour.left, 5, 1e-6);
  EXPECT_NEAR(contour.right, 95, 1e-6);
  EXPECT_NEAR(contour.bottom, 5, 1e-6);
  EXPECT_NEAR(contour.top, 55, 1e-6);
  EXPECT_NEAR(GetLength(*curves[1]), 2 * (90 + 50), 1e-6);
}

TEST_F(AreaClearance, RasterAngleTurnsTheLines) {
  CRBKCurves boundary;
  boundary.AddCopy(*Rectangle(9, 9, 91, 51), nullptr, CRBKCurves::kKeepLayer);
  CSegment2DArray lines;
  RasterFill(boundary, lines, pi / 2, 4);
  ASSERT_EQ(lines.GetSize(), 21);  // x = 10, 14, ..., 90
  std::vector<double> xs;
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CSegment2D& s = *lines.GetAt(i);
    EXPECT_NEAR(s.startX, s.endX, 1e-9);
    EXPECT_NEAR(std::fabs(s.endY - s.startY), 42, 1e-6);
    xs.push_back(s.startX);
  }
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()) || std::is_sorted(xs.rbegin(), xs.rend()))
      << "the lines run across the area from one side to the other";
  EXPECT_NEAR(std::fabs(xs.front() - xs.back()), 80, 1e-6);
  // A step of 0 fills nothing rather than sweeping forever.
  CSegment2DArray none;
  RasterFill(boundary, none, 0, 0);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(AreaClearance, LineThroughACornerIsMovedAndRetried) {
  // The line y = 10 touches the notch's vertex (10, 10): three crossings. Moved by 0.005 x 5, it
  // crosses four times and gives two segments.
  CRBKCurves boundary;
  boundary.AddCopy(*Poly({{0, 0}, {20, 0}, {20, 20}, {10, 10}, {0, 20}, {0, 0}}), nullptr,
                   CRBKCurves::kKeepLayer);
  CSegment2DArray lines;
  RasterFill(boundary, lines, 0, 5);
  std::vector<const CSegment2D*> moved;
  for (int i = 0; i < lines.GetSize(); ++i)
    if (std::fabs(lines.GetAt(i)->startY - 10.025) < 1e-9) moved.push_back(lines.GetAt(i));
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_NEAR(moved[0]->startX, 0, 1e-9);
  EXPECT_NEAR(moved[0]->endX, 9.975, 1e-9);
  EXPECT_NEAR(moved[1]->startX, 10.025, 1e-9);
  EXPECT_NEAR(moved[1]->endX, 20, 1e-9);
  for (int i = 0; i < lines.GetSize(); ++i) EXPECT_NE(lines.GetAt(i)->startY, 10.0);
}

TEST_F(AreaClearance, RasterAroundAnIslandJoinsOnlyWithinATool) {
  // Lines y = 1, 5, ..., 41; the island splits y = 13 to 29 into pieces 60 apart. The top lines
  // run on down the left pieces; the right pieces form a zig-zag of their own, and so do the
  // bottom lines, whose ends lie 20.4 from where either side ended.
  CRBKCurves boundary;
  boundary.AddCopy(*Rectangle(0, 0, 100, 42), nullptr, CRBKCurves::kKeepLayer);
  boundary.AddCopy(*Rectangle(20, 10, 80, 30), nullptr, CRBKCurves::kKeepLayer);
  CSegment2DArray lines;
  RasterFill(boundary, lines, 0, 4);
  ASSERT_EQ(lines.GetSize(), 11 + 5);
  CRBKCurves target;
  JoinZigZags(lines, target, 10, -3);
  ASSERT_EQ(target.GetSize(), 3);
  EXPECT_EQ(Vertices(*target.GetAt(0)).size(), 2u * (3 + 5));
  EXPECT_EQ(Vertices(*target.GetAt(1)).size(), 2u * 5);
  EXPECT_EQ(Vertices(*target.GetAt(2)).size(), 2u * 3);
  for (const CPoint2D& p : Vertices(*target.GetAt(0))) EXPECT_TRUE(p.y > 30 || p.x <= 20 + 1e-9) << p.x;
  for (const CPoint2D& p : Vertices(*target.GetAt(1))) {
    EXPECT_GE(p.x, 80 - 1e-9);
    EXPECT_GE(p.y, 13 - 1e-9);
    EXPECT_LE(p.y, 29 + 1e-9);
  }
  for (int i = 0; i < target.GetSize(); ++i) EXPECT_EQ(target.GetAt(i)->GetLayer(), -3);
}

TEST_F(AreaClearance, RingsOfASquareChainIntoOnePolyline) {
  CRBKCurves drawing;
  auto outline = Rectangle(0, 0, 100, 100);
  CCadEntity* region = Region(drawing, *outline);
  CCurveCamData& cam = *region->GetCamData(false);
  // A bridge piece of another toolpath stays where it is.
  cam.BridgePaths().AddCopy(*Poly({{0, -5}, {50, -5}}), nullptr, CRBKCurves::kKeepLayer);
  cam.BridgePaths().GetAt(0)->m_nLayer = -1;
  const auto job = Clearance(9, 10, 4, 1);
  CRBKCurves rings;
  OffsetRings(*region, rings, 5, 4, -9);
  ASSERT_EQ(rings.GetSize(), 12);  // at 5, 9, ..., 49
  for (int k = 0; k < rings.GetSize(); ++k) {
    const CExtents2D box = rings.GetAt(k)->GetExtents();
    EXPECT_NEAR(box.left, 5 + 4.0 * k, 1e-6) << k;
    EXPECT_NEAR(box.Width(), 90 - 8.0 * k, 1e-6) << k;
  }
  ComputeRingClearance(*region, *job, drawing);
  const auto chains = Tagged(cam.MainPaths(), 9);
  ASSERT_EQ(chains.size(), 1u);
  double perimeters = 0;
  for (int k = 0; k < 12; ++k) perimeters += 4 * (90 - 8.0 * k);
  EXPECT_GE(GetLength(*chains[0]), perimeters - 1e-6);
  EXPECT_LE(GetLength(*chains[0]), perimeters + 11 * 10);
  ASSERT_EQ(cam.BridgePaths().GetSize(), 1);
  EXPECT_TRUE(Tagged(cam.BridgePaths(), 9).empty());
}

TEST_F(AreaClearance, ZeroStepOverComputesNothing) {
  CRBKCurves drawing;
  auto outline = Rectangle(0, 0, 50, 50);
  CCadEntity* region = Region(drawing, *outline);
  for (const int pattern : {0, 1}) {
    const auto job = Clearance(4, 6, 0, pattern);
    if (pattern == 0)
      ComputeRasterClearance(*region, *job, drawing);
    else
      ComputeRingClearance(*region, *job, drawing);
    EXPECT_TRUE(Tagged(region->GetCamData(false)->MainPaths(), 4).empty()) << pattern;
  }
}

TEST_F(AreaClearance, PathsClearTheAreaAndKeepOffTheIslands) {
  struct Case {
    std::string name;
    std::vector<std::vector<CPoint2D>> outlines;  // the contour, then the islands
    double width, stepover, tolerance, angle;
    int pattern;
  };
  const std::vector<Case> cases = {
      {"square island, raster",
       {{{0, 0}, {80, 0}, {80, 50}, {0, 50}, {0, 0}}, {{30, 15}, {50, 15}, {50, 35}, {30, 35}, {30, 15}}},
       6,
       2.5,
       0,
       0,
       0},
      {"L with a triangle, slanted raster, arcs fitted",
       {{{0, 0}, {70, 0}, {70, 25}, {30, 25}, {30, 60}, {0, 60}, {0, 0}},
        {{10, 8}, {22, 10}, {12, 18}, {10, 8}}},
       5,
       2,
       0.05,
       0.4,
       0},
      {"two islands, rings",
       {{{0, 0}, {90, 0}, {90, 60}, {0, 60}, {0, 0}},
        {{15, 15}, {35, 15}, {35, 40}, {15, 40}, {15, 15}},
        {{60, 20}, {70, 30}, {60, 40}, {50, 30}, {60, 20}}},
       8,
       3,
       0,
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRBKCurves drawing;
    std::vector<std::unique_ptr<CCadEntity>> polys;
    for (const auto& outline : c.outlines) {
      auto p = std::make_unique<CCadEntity>(-1);
      p->SetPath(nullptr, false, KIND_POLYLINE);
      for (const CPoint2D& v : outline) p->AddPoint(v.x, v.y);
      p->m_nKind = KIND_POLYLINE;
      polys.push_back(std::move(p));
    }
    std::vector<CCadEntity*> islands;
    for (size_t i = 1; i < polys.size(); ++i) islands.push_back(polys[i].get());
    CCadEntity* region = Region(drawing, *polys[0], islands);
    auto job = Clearance(5, c.width, c.stepover, c.pattern);
    job->m_dTolerance = c.tolerance;
    job->m_dRasterAngle = c.angle;
    if (c.pattern == 0)
      ComputeRasterClearance(*region, *job, drawing);
    else
      ComputeRingClearance(*region, *job, drawing);
    const auto paths = Tagged(region->GetCamData(false)->MainPaths(), 5);
    ASSERT_FALSE(paths.empty());
    CoverGrid grid(region->GetExtents(), 0.05);
    std::vector<std::vector<CPoint2D>> finishing;
    for (const CCadEntity* path : paths) {
      const std::vector<CPoint2D> vertices = Samples(*path, 1e9);
      for (size_t i = 0; i + 1 < vertices.size(); ++i) grid.Sweep(vertices[i], vertices[i + 1], c.width / 2);
      const std::vector<CPoint2D> points = Samples(*path, 0.2);
      if (points.size() > 2 &&
          std::hypot(points.front().x - points.back().x, points.front().y - points.back().y) < 1e-9)
        finishing.push_back(vertices);
      for (size_t k = 1; k < c.outlines.size(); ++k)
        for (const CPoint2D& p : points) ASSERT_GE(DistanceToChain(p, c.outlines[k]), c.width / 2 - 0.001);
    }
    // The raster's finishing contour bounds the area to clear. The rings are checked over the
    // region less the band within a tool radius of its walls, where a round tool leaves the
    // corners of the part. The step-over is below the tool width in every case, so the passes
    // overlap: beyond the raster's own two cells no material is left, far below the step-over.
    const double limit = 2 * 0.05;
    if (c.pattern == 0) {
      ASSERT_FALSE(finishing.empty());
      grid.FillInside(finishing);
      EXPECT_LE(grid.WidestUnswept(limit, [](CPoint2D) { return true; }), limit);
    } else {
      grid.FillInside(c.outlines);
      EXPECT_LE(grid.WidestUnswept(limit,
                                   [&c](CPoint2D p) {
                                     for (const auto& outline : c.outlines)
                                       if (DistanceToChain(p, outline) < c.width / 2) return false;
                                     return true;
                                   }),
                limit);
    }
  }
}
