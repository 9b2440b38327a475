// Former rings and the base mold mesh: sampling of the half-rings, bridges and straightening,
// thinning along the length, stitching, caps and the mirrored closed solid.
#include <cmath>
#include <numbers>

#include "mesh/StlTriangleList.h"
#include "project/Ordinata.h"
#include "project/OrdinataArray.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

using MoldMesh = ProjectTest;

// A former of the list at station x with the section of the kind built from its dimensions.
COrdinata& AddFormer(COrdinataArray& list, int kind, double pos, double x, double halfWidth, double bottom,
                     double top) {
  COrdinata& f = *list.AddNew();
  f.TipoOrdinata = kind;
  f.PosPerc = pos;
  f.m_dStationX = x;
  f.m_dTopY = top;
  f.m_dBottomY = bottom;
  f.m_dHeight = top - bottom;
  f.m_dHalfWidth = halfWidth;
  f.m_dWidestY = (top + bottom) / 2.0;
  f.ComputeCorners();
  f.BuildSection();
  return f;
}

std::vector<std::pair<double, double>> Points(const CPointList& list) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < list.GetSize(); ++i) out.emplace_back(list.GetAt(i)->x, list.GetAt(i)->y);
  return out;
}

}  // namespace

TEST_F(MoldMesh, HalfRingsOfAnEllipticFormer) {
  COrdinataArray list;
  COrdinata& f = AddFormer(list, kFormerElliptic, 0.5, 500, 40, -30, 50);
  EXPECT_EQ(f.SampleUpperHalfRing(1), 0);
  EXPECT_TRUE(f.m_HalfRing.IsEmpty());

  // Five of the nine equally spaced points of the upper half ellipse, the last exactly on the axis.
  ASSERT_EQ(f.SampleUpperHalfRing(5), 1);
  ASSERT_EQ(f.m_HalfRing.GetSize(), 5);
  EXPECT_NEAR(f.m_HalfRing.GetAt(0)->x, 40.0, 1e-6);
  EXPECT_NEAR(f.m_HalfRing.GetAt(0)->y, 10.0, 1e-6);
  EXPECT_EQ(f.m_HalfRing.GetLast()->x, 0.0);
  EXPECT_NEAR(f.m_HalfRing.GetLast()->y, 50.0, 1e-3);
  EXPECT_EQ(f.m_HalfRing.GetAt(2)->tag, -1);
  EXPECT_EQ(Points(f.m_HalfRingCopy), Points(f.m_HalfRing));

  ASSERT_EQ(f.SampleLowerHalfRing(5), 1);
  ASSERT_EQ(f.m_HalfRing.GetSize(), 5);
  EXPECT_EQ(f.m_HalfRing.GetAt(0)->x, 0.0);
  EXPECT_NEAR(f.m_HalfRing.GetAt(0)->y, -30.0, 1e-3);
  EXPECT_NEAR(f.m_HalfRing.GetLast()->x, 40.0, 1e-6);
}

TEST_F(MoldMesh, RingLayoutFollowsThePointsAround) {
  // N points around: 0.4 N lower, 0.1 N bridge, 0.4 N upper.
  for (const auto& [around, size, start, end] : {std::tuple(100, 90, 40, 50), std::tuple(150, 135, 60, 75)}) {
    COrdinataArray list;
    AddFormer(list, kFormerQuadrilateral, 0.0, 0.0, 50, -40, 40);
    AddFormer(list, kFormerQuadrilateral, 1.0, 300.0, 50, -40, 40);
    CStlTriangleList solid;
    ASSERT_EQ(list.BuildMoldMesh(solid, around), 1);
    for (int i = 0; i < 2; ++i) {
      const COrdinata& f = *list.GetAt(i);
      EXPECT_EQ(std::tuple(f.m_Ring.GetSize(), f.m_nBridgeStart, f.m_nBridgeEnd),
                std::tuple(size, start, end));
      EXPECT_EQ(f.m_Ring.GetAt(0)->x, 0.0);
      EXPECT_EQ(f.m_Ring.GetLast()->x, 0.0);
    }
    // A box 100 x 80 x 300 with both caps.
    ExpectClosedManifold(solid.triangles, "box_mold");
    EXPECT_NEAR(meshtest::SignedVolume(solid.triangles), 100.0 * 80.0 * 300.0, 1e-6);
  }
}

TEST_F(MoldMesh, BridgesAndStraightening) {
  COrdinata f;
  // The first append of a build adds no bridge and keeps the bridge indexes.
  f.m_nBridgeStart = 7;
  f.m_nBridgeEnd = 8;
  f.m_HalfRing.AddXY(0, 0, 1);
  f.m_HalfRing.AddXY(6, 0, 1);
  f.m_HalfRingCopy = f.m_HalfRing;
  EXPECT_EQ(f.AppendToRing(5, true, false, 0.1), 1);
  EXPECT_EQ(std::tuple(f.m_Ring.GetSize(), f.m_nBridgeStart, f.m_nBridgeEnd), std::tuple(2, 7, 8));

  // Split: two copies of A, three of M; spread: five points at 1/6 .. 5/6 from A to M.
  f.m_HalfRing.RemoveAll();
  f.m_HalfRing.AddXY(6, 6, 1);
  f.m_HalfRingCopy = f.m_HalfRing;
  COrdinata g;
  g.m_Ring = f.m_Ring;
  g.m_HalfRing = f.m_HalfRing;
  g.m_HalfRingCopy = f.m_HalfRing;
  f.AppendToRing(5, true, false, 0.1);
  EXPECT_EQ(Points(f.m_Ring), (std::vector<std::pair<double, double>>{
                                  {0, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 6}, {6, 6}, {6, 6}, {6, 6}}));
  EXPECT_EQ(std::tuple(f.m_nBridgeStart, f.m_nBridgeEnd), std::tuple(2, 7));
  g.AppendToRing(5, false, false, 0.1);
  ASSERT_EQ(g.m_Ring.GetSize(), 8);
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(g.m_Ring.GetAt(1 + i)->y, i, 1e-12);

  // Four collinear points and a corner: the two inner points move onto the ends of their run.
  COrdinata h;
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0.01}, {2, 0}, {3, 0}, {3, 5}})
    h.m_HalfRing.AddXY(x, y, 1);
  h.m_HalfRingCopy = h.m_HalfRing;
  h.AppendToRing(0, false, true, 0.05);
  EXPECT_EQ(Points(h.m_Ring),
            (std::vector<std::pair<double, double>>{{0, 0}, {0, 0}, {3, 0}, {3, 0}, {3, 5}}));

  // Every point within the tolerance of the first: nothing moves.
  COrdinata k;
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.01, 0.02}, {0.03, 0}})
    k.m_HalfRing.AddXY(x, y, 1);
  k.m_HalfRingCopy = k.m_HalfRing;
  k.AppendToRing(0, false, true, 0.1);
  EXPECT_EQ(Points(k.m_Ring), Points(k.m_HalfRing));
}

TEST_F(MoldMesh, TwoFormersToAPointGiveOneBandAndTheNoseCap) {
  COrdinataArray list;
  AddFormer(list, kFormerElliptic, 0.0, 0.0, 50, -40, 40);
  AddFormer(list, kFormerElliptic, 1.0, 1000.0, 0, 0, 0);
  CStlTriangleList solid;
  ASSERT_EQ(list.BuildMoldMesh(solid, 100), 1);
  EXPECT_EQ(solid.name, "Mold");
  ExpectClosedManifold(solid.triangles, "cone_mold");
  int nose = 0, band = 0;
  for (int i = 0; i < solid.triangles.GetSize(); ++i) {
    const CTriangle3D& t = solid.triangles[i];
    const bool flat = t.vertex[0].x == 0.0 && t.vertex[1].x == 0.0 && t.vertex[2].x == 0.0;
    (flat ? nose : band) += 1;
    // Nothing lies in the plane of the point former: no tail cap.
    EXPECT_FALSE(t.vertex[0].x == 1000.0 && t.vertex[1].x == 1000.0 && t.vertex[2].x == 1000.0);
  }
  // One triangle per ring segment on each side: 2 x (39 + 39), the bridge collapsing onto the widest
  // point of the ellipse.
  EXPECT_EQ(band, 2 * 78);
  EXPECT_GT(nose, 0);
  // An elliptic cone: a third of the base area times the length, less the polygon's shortfall.
  const double cone = std::numbers::pi * 50.0 * 40.0 * 1000.0 / 3.0;
  EXPECT_NEAR(meshtest::SignedVolume(solid.triangles), cone, cone * 0.005);
  EXPECT_TRUE(solid.IsSymmetricY());

  // A first former just off the nose gets no cap: the mesh stays open there.
  COrdinataArray off;
  AddFormer(off, kFormerElliptic, 0.0000001, 0.0001, 50, -40, 40);
  AddFormer(off, kFormerElliptic, 1.0, 1000.0, 0, 0, 0);
  CStlTriangleList open;
  off.BuildMoldMesh(open, 100);
  EXPECT_EQ(open.triangles.GetSize(), 2 * 78);

  COrdinataArray one;
  AddFormer(one, kFormerElliptic, 0.0, 0.0, 50, -40, 40);
  CStlTriangleList none;
  none.name = "x";
  EXPECT_EQ(one.BuildMoldMesh(none, 100), 0);
  EXPECT_EQ(std::tuple(none.name, none.triangles.GetSize()), std::tuple(std::string("Mold"), 0));
}

TEST_F(MoldMesh, StraightRunsAlongTheLengthAreThinnedToTheirEnds) {
  COrdinataArray list;
  for (int i = 0; i < 5; ++i) AddFormer(list, kFormerElliptic, i / 4.0, i * 100.0, 30, -30, 30);
  list.SampleLowerHalfRings(40);
  list.AppendRings(40, 0, 0, 0.0);
  list.SampleUpperHalfRings(40);
  list.AppendRings(40, 10, 0, 0.0);
  EXPECT_TRUE(COrdinataArray::IsFormerInLine(*list.GetAt(0), *list.GetAt(4), *list.GetAt(2), 1e-9));
  EXPECT_EQ(list.ThinLengthwise(0.5), 3);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(std::tuple(list.GetAt(0)->m_dStationX, list.GetAt(1)->m_dStationX), std::tuple(0.0, 400.0));
  CStlTriangleList solid;
  list.StitchRings(solid);
  // One band: a triangle pair per segment of the 90-point rings, less the collapsed bridge.
  EXPECT_EQ(solid.triangles.GetSize(), 2 * 78);

  // A run that widens at its end keeps the former where the widening starts; a huge tolerance
  // still keeps the first and the last.
  COrdinataArray bulge;
  for (int i = 0; i < 5; ++i)
    AddFormer(bulge, kFormerElliptic, i / 4.0, i * 100.0, i == 4 ? 40 : 30, -30, 30);
  bulge.SampleLowerHalfRings(40);
  bulge.AppendRings(40, 0, 0, 0.0);
  bulge.SampleUpperHalfRings(40);
  bulge.AppendRings(40, 10, 0, 0.0);
  EXPECT_EQ(bulge.ThinLengthwise(0.5), 2);
  EXPECT_EQ(std::tuple(bulge.GetSize(), bulge.GetAt(1)->m_dStationX), std::tuple(3, 300.0));
  EXPECT_EQ(bulge.ThinLengthwise(1e9), 1);
  EXPECT_EQ(std::tuple(bulge.GetSize(), bulge.GetAt(0)->m_dStationX, bulge.GetAt(1)->m_dStationX),
            std::tuple(2, 0.0, 400.0));
}

TEST_F(MoldMesh, StitchingStopsAtRingsOfAnotherLayout) {
  COrdinataArray list;
  AddFormer(list, kFormerElliptic, 0.0, 0.0, 30, -30, 30);
  AddFormer(list, kFormerElliptic, 1.0, 100.0, 30, -30, 30);
  list.SampleLowerHalfRings(40);
  list.AppendRings(40, 0, 0, 0.0);
  list.SampleUpperHalfRings(40);
  list.AppendRings(40, 10, 0, 0.0);
  list.GetAt(1)->m_nBridgeEnd += 1;
  CStlTriangleList solid;
  EXPECT_EQ(list.StitchRings(solid), 0);
  EXPECT_EQ(solid.triangles.GetSize(), 0);

  // A former without a section gives no ring: the build answers 0 instead of an open mold.
  COrdinataArray broken;
  AddFormer(broken, kFormerElliptic, 0.0, 0.0, 30, -30, 30);
  broken.AddNew()->m_dStationX = 50.0;
  AddFormer(broken, kFormerElliptic, 1.0, 100.0, 30, -30, 30);
  CStlTriangleList open;
  EXPECT_EQ(broken.BuildMoldMesh(open, 100), 0);
  EXPECT_TRUE(broken.GetAt(1)->m_Ring.IsEmpty());
}

TEST_F(MoldMesh, CustomCornersAreSampledSpanBySpan) {
  // Four tangent points, three spans; the editors keep the corner on the left side.
  CCustomSpline spline;
  spline.AddStartTangentPoint(CPoint2D(-50, 0), CPoint2D(-50, 10));
  spline.AddStartTangentPoint(CPoint2D(-46, 22), CPoint2D(-43, 28));
  spline.AddStartTangentPoint(CPoint2D(-32, 35), CPoint2D(-25, 38));
  spline.AddStartTangentPoint(CPoint2D(-12, 40), CPoint2D(-6, 40));
  spline.Normalize();
  COrdinata f;
  f.TipoOrdinata = kFormerQuadrilateral;
  f.TipoRound0 = kRoundCustom;
  f.m_UpperSpline = spline;
  // The last point lies 12 mm off the axis: an axis line takes one of the 20 points.
  ASSERT_EQ(f.SampleUpperHalfRing(20), 1);
  ASSERT_EQ(f.m_HalfRing.GetSize(), 20);
  std::vector<int> perTag(4, 0);
  for (int i = 0; i < 20; ++i) ++perTag[static_cast<size_t>(f.m_HalfRing.GetAt(i)->tag)];
  EXPECT_EQ(perTag, (std::vector<int>{6, 6, 7, 1}));
  EXPECT_EQ(std::tuple(f.m_HalfRing.GetLast()->x, f.m_HalfRing.GetLast()->y), std::tuple(0.0, 40.0));
  // The spans are mirrored onto the right side.
  EXPECT_NEAR(f.m_HalfRing.GetAt(0)->x, 50.0, 1e-6);

  // A lower spline starting off the axis: one axis point with tag 0, then n - 1 points on the spans.
  CCustomSpline lower;
  lower.AddStartTangentPoint(CPoint2D(8, -40), CPoint2D(14, -40));
  lower.AddStartTangentPoint(CPoint2D(30, -34), CPoint2D(36, -30));
  lower.AddStartTangentPoint(CPoint2D(50, 0), CPoint2D(50, 10));
  lower.Normalize();
  f.TipoRound1 = kRoundCustom;
  f.m_LowerSpline = lower;
  ASSERT_EQ(f.SampleLowerHalfRing(20), 1);
  ASSERT_EQ(f.m_HalfRing.GetSize(), 20);
  EXPECT_EQ(std::tuple(f.m_HalfRing.GetAt(0)->x, f.m_HalfRing.GetAt(0)->y, f.m_HalfRing.GetAt(0)->tag),
            std::tuple(0.0, -40.0, 0));
  EXPECT_EQ(f.m_HalfRing.GetAt(1)->tag, 1);
  EXPECT_EQ(f.m_HalfRing.GetLast()->tag, 2);
}
