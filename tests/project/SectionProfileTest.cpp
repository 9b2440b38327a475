// Section profiles of fairings and slots: outlines by kind and placement, the closed region, the
// measures and the three sweeps.
#include <cmath>
#include <numbers>
#include <set>
#include <tuple>

#include "drawing/model/Extents2D.h"
#include "mesh/StlFile.h"
#include "project/SectionProfile.h"
#include "shell/IniFile.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

// Drives section profiles through their steps: set the kind, sizes, nose point and angle, call
// BuildProfile for the outline, then BuildProfileRegion for the closed region or one of the sweeps
// for a solid. Expected boxes, volumes and vertex counts follow by hand from the numbers given in
// each test. The fixture shares one project with a fixed tolerance, which BuildProfile and
// SweepRound take as an argument. The last test leaves geometry aside and sends a profile through
// a settings file.
class Profile : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // GoogleTest makes a new fixture object for each test, so a change to the project's settings
    // does not carry over to the next one.
    m_project = std::make_unique<CProgetto>(1, "");
    m_project->TollStlMM = 0.1;
  }
  std::unique_ptr<CProgetto> m_project;
};

// A symmetric airfoil-like outline for a chord of 1, from the tail over the top to the nose and
// back under the bottom to the tail.
void Lens(CPointList& points, int n) {
  // The angle runs from 0 to pi: i = 0 gives the tail (1, 0), i = n / 2 the top (0.5, 0.06) and i
  // = n the nose at x = 0.
  for (int i = 0; i <= n; ++i) {
    const double t = std::numbers::pi * i / n;
    points.AddXY(0.5 + 0.5 * std::cos(t), 0.06 * std::sin(t), 0);
  }
  // Starts at 1 because the nose is already in the list. The total is 2n + 1 points, 7 for n = 3,
  // and the last one repeats the tail up to rounding.
  for (int i = 1; i <= n; ++i) {
    const double t = std::numbers::pi + std::numbers::pi * i / n;
    points.AddXY(0.5 + 0.5 * std::cos(t), 0.06 * std::sin(t), 0);
  }
}

// The corners at station y that lie on side triangles (the caps may add inner points).
std::set<std::tuple<double, double>> StationRing(const CTriangleArray& t, double y) {
  std::set<std::tuple<double, double>> ring;
  for (int i = 0; i < t.GetSize(); ++i) {
    const CPointXYZ* v = t[i].vertex;
    // A triangle with all three corners at one y belongs to a cap, so its corners are passed over.
    // The set merges corners that neighbouring side triangles share.
    if (v[0].y == v[1].y && v[1].y == v[2].y) continue;
    for (int k = 0; k < 3; ++k)
      if (v[k].y == y) ring.emplace(v[k].x, v[k].z);
  }
  return ring;
}

}  // namespace

TEST_F(Profile, RectangleIsPlacedAtTheNose) {
  // Nose (100, 50), chord 200, thickness 8. Unturned in the side view: x from 100 to 300, y 50 - 4
  // to 50 + 4. The top view keeps the nose's x but not its y, so y is -4 to 4. A quarter turn
  // points the chord down: y from 50 - 200 = -150 to 50, x 100 - 4 to 100 + 4.
  const struct {
    EProfilePlacement placement;
    double incidence;
    double left, bottom, right, top;
  } cases[] = {{EProfilePlacement::sideView, 0.0, 100, 46, 300, 54},
               {EProfilePlacement::topView, 0.3, 100, -4, 300, 4},  // never turned, nose on the axis
               {EProfilePlacement::sideView, std::numbers::pi / 2, 96, -150, 104, 50}};
  for (const auto& c : cases) {
    CSectionProfile p(c.placement);
    p.CordaMM = 200;
    p.SpessRettMM = 8;
    p.PosNasoMM = CPoint2D(100, 50);
    p.AngoloIncidenza = c.incidence;
    ASSERT_EQ(p.BuildProfile(*m_project), 1);
    ASSERT_EQ(p.m_PlacedOutline.GetSize(), 5);
    const CExtents2D box = p.m_Profile.GetExtents();
    EXPECT_NEAR(box.left, c.left, 1e-9);
    EXPECT_NEAR(box.bottom, c.bottom, 1e-9);
    EXPECT_NEAR(box.right, c.right, 1e-9);
    EXPECT_NEAR(box.top, c.top, 1e-9);
    EXPECT_EQ(p.GetThickness(), 8.0);
    EXPECT_EQ(p.GetLength(), 200.0);
    ASSERT_EQ(p.BuildProfileRegion(), 1);
    EXPECT_EQ(p.m_Region.GetType(), KIND_REGION);
  }
}

TEST_F(Profile, RoundProfileIsCentredAndNotTurned) {
  CSectionProfile p(EProfilePlacement::sideView);
  p.TipoProfilo = kProfileRounded;
  p.DiameterMM = 20;
  // For a round profile this point is the centre: the box runs from 290 to 310 in x, where a
  // rectangle would start at 300.
  p.PosNasoMM = CPoint2D(300, 40);
  p.AngoloIncidenza = 0.4;
  ASSERT_EQ(p.BuildProfile(*m_project), 1);
  EXPECT_EQ(p.m_Profile.GetType(), KIND_POLYLINE);
  const CExtents2D box = p.m_Profile.GetExtents();
  EXPECT_NEAR((box.left + box.right) / 2, 300.0, 1e-6);
  EXPECT_NEAR((box.bottom + box.top) / 2, 40.0, 1e-6);
  EXPECT_NEAR(box.Width(), 20.0, 1e-6);
  EXPECT_EQ(std::tuple(p.GetThickness(), p.GetLength()), std::tuple(20.0, 20.0));
  // A kind that BuildProfile does not know is refused, and both measures drop to 0 instead of
  // keeping the 20 of the earlier build.
  p.TipoProfilo = 7;
  EXPECT_EQ(p.BuildProfile(*m_project), 0);
  EXPECT_EQ(std::tuple(p.GetThickness(), p.GetLength()), std::tuple(0.0, 0.0));
}

TEST_F(Profile, AirfoilOutlines) {
  CSectionProfile two(EProfilePlacement::topView);
  two.TipoProfilo = kProfileAirfoil;
  two.XYProfilo.AddXY(0, 0, 0);
  two.XYProfilo.AddXY(1, 0, 0);
  EXPECT_EQ(two.BuildProfile(*m_project), 0);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "DAT file not loaded");

  for (const int smooth : {0, 1}) {
    SCOPED_TRACE(smooth);
    CSectionProfile p(EProfilePlacement::sideView);
    p.TipoProfilo = kProfileAirfoil;
    p.SMOOTH = smooth;
    p.CordaMM = 100;
    p.PosNasoMM = CPoint2D(20, 30);
    Lens(p.XYProfilo, 12);
    ASSERT_EQ(p.BuildProfile(*m_project), 1);
    // The airfoil outline is scaled to the chord with the nose at the origin; the placed one moved.
    ASSERT_GE(p.m_AirfoilOutline.GetSize(), 4);
    EXPECT_NEAR(p.m_AirfoilOutline.GetAt(0)->x, 100.0, 1e-6) << "starts at the tail, as stored";
    // The lens is 0.06 high on each side, so a chord of 100 gives 2 * 0.06 * 100 = 12. The slack
    // of 0.2 has to cover the smoothed outline too.
    EXPECT_NEAR(p.GetThickness(), 12.0, 0.2);
    EXPECT_NEAR(p.m_PlacedOutline.GetAt(0)->x, 120.0, 1e-6);
    EXPECT_NEAR(p.m_PlacedOutline.GetAt(0)->y, 30.0, 1e-6);
    ASSERT_EQ(p.BuildProfileRegion(), 1);
  }
  // Still the one message from the two-point outline: neither airfoil build in the loop added
  // another.
  EXPECT_EQ(m_messages.messages.size(), 1u);
}

TEST_F(Profile, RegionClosesEndsWithinTheToleranceExactly) {
  // The last point lies c.gap above the first. At 0.01 the ends count as one point and four
  // vertices remain; at 1.0 a closing vertex is added, which makes five.
  const struct {
    double gap;
    int contourVertices;
  } cases[] = {{0.01, 4}, {1.0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    CSectionProfile p(EProfilePlacement::topView);
    p.TipoProfilo = kProfileAirfoil;
    p.SMOOTH = 0;
    p.CordaMM = 1;
    for (auto [x, y] :
         {std::pair(0.0, 0.0), std::pair(50.0, 0.0), std::pair(50.0, 20.0), std::pair(0.0, c.gap)})
      p.XYProfilo.AddXY(x, y, 0);
    ASSERT_EQ(p.BuildProfile(*m_project), 1);
    ASSERT_EQ(p.BuildProfileRegion(), 1);
    CPointList contour;
    ASSERT_TRUE(p.m_Region.GetVertices(contour));
    EXPECT_EQ(contour.GetSize(), c.contourVertices);
    const CPoint2D& first = *contour.GetAt(0);
    const CPoint2D& last = *contour.GetLast();
    // Compared without slack: the contour has to end on the very coordinates it starts with, not
    // just near them.
    EXPECT_EQ(std::tuple(first.x, first.y), std::tuple(last.x, last.y));
  }
}

TEST_F(Profile, SweepsMakeClosedSolidsAlongTheSpan) {
  CSectionProfile p(EProfilePlacement::sideView);
  p.CordaMM = 200;
  p.SpessRettMM = 8;
  p.DiameterMM = 20;
  // Both edges swept back by 50 mm over the span from y = 0 to y = 100.
  p.m_Span = {200, 200, 0, 100, 350, 300, 550, 500};
  CStlFile solids;
  ASSERT_EQ(p.SweepRectangle(solids, "Wing"), 1);
  ASSERT_EQ(solids.GetSize(), 1);
  EXPECT_EQ(solids.GetAt(0)->name, "Wing");
  ExpectClosedManifold(solids.GetAt(0)->triangles, "sweep_rectangle");
  // Sweeping back shifts the sections along x without changing their area, so the volume stays
  // chord * thickness * span.
  EXPECT_NEAR(meshtest::SignedVolume(solids.GetAt(0)->triangles), 200.0 * 8.0 * 100.0, 1e-6);

  ASSERT_EQ(p.SweepRound(solids, "Round", *m_project), 1);
  CTriangleArray& round = solids.GetAt(1)->triangles;
  ExpectClosedManifold(round, "sweep_round");
  EXPECT_EQ(StationRing(round, 0.0), StationRing(round, 100.0)) << "the edges play no part";
  // Radius 10 squared is 100, times the span of 100. The 1% allows for a circle made of straight
  // sides.
  EXPECT_NEAR(meshtest::SignedVolume(round), std::numbers::pi * 100.0 * 100.0, 0.01 * std::numbers::pi * 1e4);

  p.TipoProfilo = kProfileAirfoil;
  // Differs from the chord of 200 in m_Span on purpose: the rings below come out 200 long, so the
  // sweep takes its chord from the span.
  p.CordaMM = 100;
  p.SMOOTH = 0;
  Lens(p.XYProfilo, 12);
  // SweepAirfoil is called after BuildProfile, while the rectangle and round sweeps above ran from
  // the sizes alone.
  ASSERT_EQ(p.BuildProfile(*m_project), 1);
  ASSERT_EQ(p.SweepAirfoil(solids, "Airfoil"), 1);
  CTriangleArray& airfoil = solids.GetAt(2)->triangles;
  ExpectClosedManifold(airfoil, "sweep_airfoil");
  // Each ring keeps the chord of 200 and starts at its station's leading edge.
  for (auto [y, le] : {std::pair(0.0, 300.0), std::pair(100.0, 350.0)}) {
    double low = 1e9, high = -1e9;
    for (const auto& [x, z] : StationRing(airfoil, y)) {
      low = std::min(low, x);
      high = std::max(high, x);
    }
    EXPECT_NEAR(low, le, 1e-9) << y;
    EXPECT_NEAR(high, le + 200.0, 1e-9) << y;
  }
}

TEST_F(Profile, SettingsKeysComeRound) {
  const std::string path = m_appData.File("Settings.ini");
  CSectionProfile p(EProfilePlacement::sideView);
  p.TipoProfilo = kProfileAirfoil;
  p.NomeProfilo = "NACA 0012";
  Lens(p.XYProfilo, 3);
  p.SMOOTH = 0;
  p.AngoloIncidenza = 0.05;
  p.Write(CIniFile(path), "WingFairing_#0");
  p.WritePoints(CIniFile(path), "WingFairing_#0");
  CSectionProfile back(EProfilePlacement::sideView);
  back.Read(CIniFile(path), "WingFairing_#0");
  EXPECT_EQ(back.TipoProfilo, kProfileAirfoil);
  EXPECT_EQ(back.NomeProfilo, "NACA 0012");
  EXPECT_EQ(back.XYProfilo.GetSize(), 7);
  EXPECT_EQ(back.SMOOTH, 0);
  EXPECT_EQ(back.AngoloIncidenza, 0.05);
  // These were left untouched in p, so they are the values a new profile starts with, after a trip
  // through the file.
  EXPECT_EQ(std::tuple(back.CordaMM, back.PosNasoMM.x, back.PosNasoMM.y, back.DiameterMM),
            std::tuple(200.0, 200.0, 0.0, 15.0));
  CSectionProfile top(EProfilePlacement::topView);
  // Unlike the 0.05 stored in the section, so the value shows whether Read touched it.
  top.AngoloIncidenza = 1.0;
  top.Read(CIniFile(path), "WingFairing_#0");
  EXPECT_EQ(top.AngoloIncidenza, 1.0) << "top-view items have no incidence key";
}
