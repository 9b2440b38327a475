// Custom splines: settings form, normalisation and placement, and point editing with its notices.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "drawing/model/CustomSpline.h"
#include "drawing/model/EntityKinds.h"
#include "shell/IniFile.h"
#include "support/ProjectTestSupport.h"

namespace {

using CustomSplines = ProjectTest;

// The notice texts are compared in full with what the program shows, so a change of wording there
// must be made here as well.
constexpr const char* kTooNear = "Control point too near to an existing one";
constexpr const char* kCannotAdd =
    "I cannot add a control point here please click a point between 2 existing control points, or Esc to "
    "abort";

// Tangent (0, 0) with start tangent (20, 0), plain (50, 10), tangent (100, 100) with end tangent (0, 50).
CCustomSpline ThreePointSpline() {
  // Tangents are given as handle positions and stored as offsets: (20, 0) - (0, 0) = (20, 0) at
  // the start and (100, 150) - (100, 100) = (0, 50) at the end. Both extents are 100, so Normalize
  // yields the plain point (0.5, 0.1), start tangent x 0.2 and end tangent y 0.5, figures the
  // tests below rely on.
  CCustomSpline s;
  s.AddStartTangentPoint(CPoint2D(0, 0), CPoint2D(20, 0));
  s.AddPlainPoint(CPoint2D(50, 10));
  s.AddEndTangentPoint(CPoint2D(100, 100), CPoint2D(100, 150));
  s.Normalize();
  return s;
}

// The pairs are compared with exact equality, so the expected coordinates in the tests are chosen
// to come out without rounding.
std::vector<std::pair<double, double>> Absolute(const CCustomSpline& s) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < s.GetSize(); ++i) out.emplace_back(s.GetAt(i)->m_ptAbs.x, s.GetAt(i)->m_ptAbs.y);
  return out;
}

// The kinds appear as numbers in the expectations: 1 is a tangent point, 2 a plain point and 0 a
// point just created without a kind.
std::vector<int> Kinds(const CCustomSpline& s) {
  std::vector<int> out;
  for (int i = 0; i < s.GetSize(); ++i) out.push_back(s.GetAt(i)->m_nTipoPunto);
  return out;
}

}  // namespace

TEST_F(CustomSplines, SettingsKeysRoundTripAndMissingKeysReadZero) {
  const std::string path = m_temp.File("Settings.ini");
  const CIniFile ini(path);
  CCustomSpline s = ThreePointSpline();
  // The second argument names the section and the third is put before every key, so several
  // splines can share one section, as "Lower" and "Upper" do.
  s.WriteToIni(ini, "Ordinata_#0", "Lower");
  // The text is read while the settings object is still alive, so the writes must already have
  // reached the file by now.
  const std::string text = testsupport::ReadText(path);
  // Each value follows from the spline above: three points, the last of kind 1, 50 / 100 = 0.5, 20
  // / 100 = 0.2 and 50 / 100 = 0.5, written with eight decimals.
  for (const char* line : {"LowerRCPNum=3", "LowerRCP_#2_TipoPunto=1", "LowerRCP_#1_PuntoNormX=0.50000000",
                           "LowerRCP_#0_Tang0XNorm=0.20000000", "LowerRCP_#2_Tang1YNorm=0.50000000"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // Besides being present, the keys of a point must keep their order: position first, tangents
  // after it.
  EXPECT_LT(text.find("LowerRCP_#0_PuntoNormX"), text.find("LowerRCP_#0_Tang1YNorm"));

  CCustomSpline back;
  // This point is there to be lost: reading must replace the old content, and appending to it
  // would give four points instead of three.
  back.AddPlainPoint(CPoint2D(7, 7));
  back.ReadFromIni(ini, "Ordinata_#0", "Lower");
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(Kinds(back), (std::vector<int>{1, 2, 1}));
  EXPECT_DOUBLE_EQ(back.GetAt(1)->m_ptNorm.x, 0.5);
  EXPECT_DOUBLE_EQ(back.GetAt(1)->m_ptNorm.y, 0.1);
  EXPECT_DOUBLE_EQ(back.GetAt(2)->m_dTang1YNorm, 0.5);
  // Absolute data are not stored.
  EXPECT_EQ(back.GetAt(2)->m_ptAbs.x, 0.0);

  // Only the count is written, with no keys for the points, so both points must be created with
  // kind 0 and zero coordinates and tangents.
  ini.WriteInt("Ordinata_#1", "UpperRCPNum", 2);
  back.ReadFromIni(ini, "Ordinata_#1", "Upper");
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(std::tuple(back.GetAt(1)->m_ptNorm.x, back.GetAt(1)->m_nTipoPunto, back.GetAt(1)->m_dTang0XNorm),
            std::tuple(0.0, 0, 0.0));
  // A missing count reads as 0, which must also clear the two points left from the previous read.
  back.ReadFromIni(ini, "Ordinata_#1", "Missing");
  EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(CustomSplines, NormalisationAgainstTheEndPoints) {
  CCustomSpline s;
  // The handle (15, 20) lies 5 to the right of the point. Over the width of 20 between the end
  // points this makes the normalised tangent 0.25.
  s.AddStartTangentPoint(CPoint2D(10, 20), CPoint2D(15, 20));
  s.AddPlainPoint(CPoint2D(15, 25));
  s.AddEndTangentPoint(CPoint2D(30, 60), CPoint2D(30, 70));
  // Adding points does not normalise them; the flag stays 0 until Normalize has run.
  EXPECT_EQ(s.m_bNormalized, 0);
  s.Normalize();
  EXPECT_EQ(s.m_bNormalized, 1);
  const CSplinePoint& a = *s.GetAt(0);
  const CSplinePoint& b = *s.GetAt(1);
  const CSplinePoint& c = *s.GetAt(2);
  EXPECT_EQ(std::tuple(a.m_ptNorm.x, a.m_ptNorm.y, c.m_ptNorm.x, c.m_ptNorm.y),
            std::tuple(0.0, 0.0, 1.0, 1.0));
  // The end points span 20 by 40 from (10, 20), so (15, 25) becomes 5 / 20 = 0.25 and 5 / 40 =
  // 0.125. The end tangent is 10 high, giving 10 / 40 = 0.25.
  EXPECT_DOUBLE_EQ(b.m_ptNorm.x, 0.25);
  EXPECT_DOUBLE_EQ(b.m_ptNorm.y, 0.125);
  EXPECT_DOUBLE_EQ(a.m_dTang0XNorm, 0.25);
  EXPECT_DOUBLE_EQ(c.m_dTang1YNorm, 0.25);

  // Equal end heights: every y normalises to 0 and placement puts every point on P0.y.
  CCustomSpline flat;
  // The middle point is higher than the ends, but the end heights are both 5, so there is no
  // height to divide by. Its y is dropped while its x still becomes 4 / 8 = 0.5.
  flat.AddPlainPoint(CPoint2D(0, 5));
  flat.AddPlainPoint(CPoint2D(4, 9));
  flat.AddPlainPoint(CPoint2D(8, 5));
  flat.Normalize();
  EXPECT_EQ(flat.GetAt(1)->m_ptNorm.y, 0.0);
  EXPECT_DOUBLE_EQ(flat.GetAt(1)->m_ptNorm.x, 0.5);
  // The middle point lands on x = 100 + 0.5 * 100 = 150. The last point also stays at y = 30 and
  // does not reach P1.y = 80, because its normalised y is 0 too.
  flat.Place(CPoint2D(100, 30), CPoint2D(200, 80));
  EXPECT_EQ(Absolute(flat), (std::vector<std::pair<double, double>>{{100, 30}, {150, 30}, {200, 30}}));

  // One point normalises to an empty spline.
  CCustomSpline one;
  // With a single point there is no second end to measure against. The point is removed, yet the
  // spline still counts as normalised.
  one.AddPlainPoint(CPoint2D(3, 4));
  one.Normalize();
  EXPECT_EQ(one.GetSize(), 0);
  EXPECT_EQ(one.m_bNormalized, 1);
}

TEST_F(CustomSplines, PlacementTurnsTheShapeWhenTheBoxGoesDown) {
  // In the first case the box is 40 by 80, so the middle point goes to (10 + 0.5 * 40, 20 + 0.1 *
  // 80) = (30, 28), with tangents 0.2 * 40 = 8 and 0.5 * 80 = 40. In the second the shape starts
  // at (40, 20) and runs left: x = 40 - 0.5 * 40 = 20 and the x tangent is -8, while y still
  // rises, so its tangent stays 40.
  CCustomSpline s = ThreePointSpline();
  const struct {
    CPoint2D p0, p1;
    std::vector<std::pair<double, double>> abs;
    double tang0x, tang1y;
  } cases[] = {
      {{10, 20}, {50, 100}, {{10, 20}, {30, 28}, {50, 100}}, 8.0, 40.0},
      // P1 below P0: first point on P1, last on P0, tangents reversed.
      {{0, 100}, {40, 20}, {{40, 20}, {20, 28}, {0, 100}}, -8.0, 40.0},
  };
  // One spline serves both cases. Placement works from the normalised data and leaves them alone,
  // so the first placement has no effect on the second.
  for (const auto& c : cases) {
    EXPECT_EQ(s.Place(c.p0, c.p1), 1);
    EXPECT_EQ(Absolute(s), c.abs);
    EXPECT_DOUBLE_EQ(s.GetAt(0)->m_dTang0X, c.tang0x);
    EXPECT_DOUBLE_EQ(s.GetAt(2)->m_dTang1Y, c.tang1y);
  }
  EXPECT_EQ(s.m_bNormalized, 1);
}

TEST_F(CustomSplines, InsertionFindsTheSpanOrRefusesWithItsNotice) {
  // FindInsertIndex returns the index of the point that starts the span, or -1. The point (51, 11)
  // is about 1.41 from (50, 10), inside the tolerance of 2.4. The point (5, 100) passes the
  // overall bounds but lies far above the first span's box and far left of the second's, so it is
  // refused with the same notice as a point outside the bounds.
  CCustomSpline s = ThreePointSpline();
  // Grown bounds -10..110 on both axes, nearness tolerance (120 + 120) * 1 % = 2.4.
  const struct {
    CPoint2D p;
    int index;
    const char* message;
  } cases[] = {
      {{51, 11}, -1, kTooNear},
      {{200, 50}, -1, kCannotAdd},
      {{-20, 0}, -1, kCannotAdd},
      {{25, 5}, 0, nullptr},
      {{75, 60}, 1, nullptr},
      // Outside both neighbour boxes but inside the first one grown by (50 + 10) * 5 % = 3.
      {{25, -2.5}, 0, nullptr},
      {{5, 100}, -1, kCannotAdd},
  };
  for (const auto& c : cases) {
    // The recorded notices are emptied before each case, so the count of one below belongs to this
    // call alone.
    m_messages.messages.clear();
    EXPECT_EQ(s.FindInsertIndex(c.p), c.index) << c.p.x << "," << c.p.y;
    if (c.message) {
      ASSERT_EQ(m_messages.messages.size(), 1u);
      EXPECT_EQ(m_messages.messages[0].text, c.message);
      EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Information);
    } else {
      EXPECT_TRUE(m_messages.messages.empty());
    }
  }

  m_messages.messages.clear();
  // The point is about 1.41 from the start point, under the tolerance of 2.4. The refusal returns
  // 0 and leaves the list unchanged.
  EXPECT_EQ(s.InsertPlainPoint(CPoint2D(1, 1)), 0);
  EXPECT_EQ(s.GetSize(), 3);
  EXPECT_EQ(s.InsertPlainPoint(CPoint2D(25, 5)), 1);
  // The new plain point stands behind the start of the span it was found in: span 0 puts it at
  // index 1.
  EXPECT_EQ(Kinds(s), (std::vector<int>{1, 2, 2, 1}));
  // The inserted point gets its normalised data at once, 25 / 100 = 0.25, so the flag can stay at
  // 1 without another Normalize.
  EXPECT_DOUBLE_EQ(s.GetAt(1)->m_ptNorm.x, 0.25);
  EXPECT_EQ(s.m_bNormalized, 1);

  // A tangent point takes the chord of the span it splits as both tangents.
  EXPECT_EQ(s.InsertTangentPoint(CPoint2D(75, 60)), 1);
  EXPECT_EQ(Kinds(s), (std::vector<int>{1, 2, 2, 1, 1}));
  // The point splits the span from (50, 10) to (100, 100), whose chord is (50, 90). It does not
  // matter that the point itself is off that chord. Normalised over the height of 100, the y part
  // is 0.9.
  const CSplinePoint& t = *s.GetAt(3);
  EXPECT_EQ(std::tuple(t.m_dTang0X, t.m_dTang0Y, t.m_dTang1X, t.m_dTang1Y),
            std::tuple(50.0, 90.0, 50.0, 90.0));
  EXPECT_DOUBLE_EQ(t.m_dTang1YNorm, 0.9);
}

TEST_F(CustomSplines, EditingPointsAndHandles) {
  CCustomSpline s = ThreePointSpline();
  s.InsertTangentPoint(CPoint2D(75, 60));
  ASSERT_EQ(Kinds(s), (std::vector<int>{1, 2, 1, 1}));
  // The 9 is a leftover that must be gone afterwards: the function replaces the content of the
  // list instead of appending to it.
  std::vector<int> indexes{9};
  s.GetTangentPointIndexes(indexes);
  EXPECT_EQ(indexes, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(s.CountTangentPoints(), 3);

  // The end points are never found; too few points or a point outside the grown bounds: none.
  EXPECT_EQ(s.FindPointNear(CPoint2D(0, 0), 5), -1);
  EXPECT_EQ(s.FindPointNear(CPoint2D(100, 100), 5), -1);
  // The distance from (76, 61) to (75, 60) is about 1.41, so a tolerance of 5 finds the point and
  // one of 1 does not.
  EXPECT_EQ(s.FindPointNear(CPoint2D(76, 61), 5), 2);
  EXPECT_EQ(s.FindPointNear(CPoint2D(76, 61), 1), -1);

  // A tangent point loses only its tangents; a plain point goes.
  EXPECT_EQ(s.RemovePointNear(CPoint2D(75, 60), 2), 1);
  // The first removal turns kind 1 into kind 2 and keeps the point in the list. A second removal
  // at the same place would then take the point away.
  EXPECT_EQ(Kinds(s), (std::vector<int>{1, 2, 2, 1}));
  const CSplinePoint& cleared = *s.GetAt(2);
  EXPECT_EQ(std::tuple(cleared.m_dTang0X, cleared.m_dTang1Y, cleared.m_dTang0XNorm, cleared.m_dTang1YNorm),
            std::tuple(0.0, 0.0, 0.0, 0.0));
  EXPECT_EQ(s.RemovePointNear(CPoint2D(50, 10), 2), 1);
  EXPECT_EQ(s.GetSize(), 3);
  // Taking a point out clears the normalised flag, unlike insertion, which keeps it.
  EXPECT_EQ(s.m_bNormalized, 0);
  // End points cannot be removed, since the normalised data are measured against them; the call
  // reports 0.
  EXPECT_EQ(s.RemovePointNear(CPoint2D(0, 0), 2), 0);

  // Positions arrive mirrored in x; handles set the tangents from the point.
  EXPECT_EQ(s.SetPointPosition(1, CPoint2D(-50, 20)), 1);
  // After the removals the points are (0, 0), (75, 60) and (100, 100). The middle one moves to
  // (50, 20), and its normalised y follows as 20 / 100 = 0.2.
  EXPECT_EQ(std::pair(s.GetAt(1)->m_ptAbs.x, s.GetAt(1)->m_ptAbs.y), std::pair(50.0, 20.0));
  EXPECT_DOUBLE_EQ(s.GetAt(1)->m_ptNorm.y, 0.2);
  EXPECT_EQ(s.SetStartTangentHandle(0, CPoint2D(-10, 5)), 1);
  // The start tangent is the handle's offset with both signs turned, so (-10, 5) at the point (0,
  // 0) gives (10, -5).
  EXPECT_EQ(std::pair(s.GetAt(0)->m_dTang0X, s.GetAt(0)->m_dTang0Y), std::pair(10.0, -5.0));
  EXPECT_EQ(s.SetEndTangentHandle(2, CPoint2D(110, 130)), 1);
  // The end handle keeps its signs: (110, 130) - (100, 100) = (10, 30), and 30 / 100 = 0.3
  // normalised.
  EXPECT_EQ(std::pair(s.GetAt(2)->m_dTang1X, s.GetAt(2)->m_dTang1Y), std::pair(10.0, 30.0));
  EXPECT_DOUBLE_EQ(s.GetAt(2)->m_dTang1YNorm, 0.3);
  // The spline has three points, so index 3 is one past the end. Setters answer 0 for it, as they
  // do for a negative index.
  EXPECT_EQ(s.SetPointPosition(3, CPoint2D(0, 0)), 0);
  EXPECT_EQ(s.SetStartTangentHandle(-1, CPoint2D(0, 0)), 0);

  // Index-based insertion and removal.
  EXPECT_EQ(s.InsertNewAt(3), nullptr);
  // Insertion needs the index of an existing point and puts the new one before it. With three
  // points index 3 is therefore refused, and appending has to go through the Add methods.
  EXPECT_NE(s.InsertNewAt(0), nullptr);
  EXPECT_EQ(s.GetAt(0)->m_nTipoPunto, 0);
  // An index outside the list is ignored, so the size stays at 4. Removing index 0 then takes away
  // the point inserted above.
  s.RemoveAt(5);
  EXPECT_EQ(s.GetSize(), 4);
  s.RemoveAt(0);
  EXPECT_EQ(s.GetLast()->m_ptAbs.y, 100.0);
  // The first pair is (0, 0) and (50, 20), so the top is the larger y, 20. An index outside the
  // list gives bounds of zero.
  EXPECT_EQ(s.GetPairBounds(0, 1).top, 20.0);
  EXPECT_EQ(s.GetPairBounds(0, 7).top, 0.0);
}

TEST_F(CustomSplines, EvaluationDrawsOneEntityPerSpan) {
  const auto ends = [](const CCadEntity& e) {
    CPoint2D a, b;
    EXPECT_TRUE(e.GetEndPointPt(0, &a));
    EXPECT_TRUE(e.GetEndPointPt(1, &b));
    return std::vector<double>{a.x, a.y, b.x, b.y};
  };
  // A failed ASSERT in a lambda leaves only the lambda, so the test goes on after a size mismatch,
  // but the loop never reads past the shorter list.
  const auto near = [](const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
  };
  {
    // Points after the last tangent point are not drawn.
    CCustomSpline s = ThreePointSpline();
    // The normalised position is set by hand to 120 / 100 = 1.2. Calling Normalize here would make
    // this point the new end and rescale all the others.
    s.AddPlainPoint(CPoint2D(120, 120));
    s.GetLast()->m_ptNorm = CPoint2D(1.2, 1.2);
    CRBKCurves d;
    EXPECT_EQ(s.ToDrawing(d, CPoint2D(10, 20), CPoint2D(50, 100)), 1);
    // The tangent points at index 0 and 2 bound the only span, and the plain point between them
    // shapes it without starting an entity of its own.
    ASSERT_EQ(d.GetSize(), 1);
    EXPECT_EQ(d.GetAt(0)->GetType(), KIND_SPLINE);
    near(ends(*d.GetAt(0)), {10, 20, 50, 100});
    // Drawing also places the spline itself, so its absolute data change: 10 + 0.5 * 40 = 30.
    EXPECT_DOUBLE_EQ(s.GetAt(1)->m_ptAbs.x, 30.0);
  }
  {
    // A box going down is drawn from the last point to the first.
    CCustomSpline s = ThreePointSpline();
    // Placement puts the first point on the lower corner (40, 20), so drawing has to run backwards
    // for the entity to start at P0.
    CRBKCurves d;
    s.ToDrawing(d, CPoint2D(0, 100), CPoint2D(40, 20));
    ASSERT_EQ(d.GetSize(), 1);
    near(ends(*d.GetAt(0)), {0, 100, 40, 20});
  }
  {
    // Three tangent points, the first two coinciding: a point entity, then a spline.
    CCustomSpline s;
    // The equal first two points make a span without length, to which no spline can be fitted. It
    // still yields an entity, so the count remains one per span.
    for (double v : {0.0, 0.0, 1.0}) {
      CSplinePoint& p = *s.AddNew();
      p.m_nTipoPunto = kSplinePointTangent;
      p.m_ptNorm = CPoint2D(v, v);
    }
    CRBKCurves d;
    s.ToDrawing(d, CPoint2D(0, 0), CPoint2D(10, 10));
    ASSERT_EQ(d.GetSize(), 2);
    EXPECT_EQ(d.GetAt(0)->GetType(), KIND_POINT);
    EXPECT_EQ(d.GetAt(1)->GetType(), KIND_SPLINE);
    near(ends(*d.GetAt(1)), {0, 0, 10, 10});
  }
}

TEST_F(CustomSplines, OnePolylineOfAllSpansFromTheFirstCornerOfTheBoxToTheOther) {
  // Tangent (0, 0), plain (0.25, 0.5), tangent (0.5, 0.5), plain (0.75, 0.9), tangent (1, 1).
  CCustomSpline s;
  // The tuples hold kind, x and y. The data are entered already normalised, so Normalize is not
  // called before placement.
  for (const auto& [kind, x, y] : {std::tuple(1, 0.0, 0.0), std::tuple(2, 0.25, 0.5), std::tuple(1, 0.5, 0.5),
                                   std::tuple(2, 0.75, 0.9), std::tuple(1, 1.0, 1.0)}) {
    CSplinePoint& p = *s.AddNew();
    p.m_nTipoPunto = kind;
    p.m_ptNorm = CPoint2D(x, y);
    // Only tangent points get a tangent, level and 0.2 of the box width on both sides; plain
    // points keep 0.
    p.m_dTang0XNorm = p.m_dTang1XNorm = kind == 1 ? 0.2 : 0.0;
  }
  // Returns the shortest distance from a point to the flattened curve. The point is projected on
  // each segment, and clamping u to 0..1 keeps the foot between its ends. A segment without length
  // uses u = 0, which avoids dividing by zero.
  const auto distanceTo = [](CCadEntity& e, CPoint2D p) {
    CPointList v;
    EXPECT_TRUE(e.GetVertices(v, e.GetPath(1)));
    double best = 1e9;
    for (int i = 0; i + 1 < v.GetSize(); ++i) {
      const CPoint2D a = *v.GetAt(i), b = *v.GetAt(i + 1);
      const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
      const double u = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(a.x + u * dx - p.x, a.y + u * dy - p.y));
    }
    return best;
  };
  // The second box goes down from (0, 50) to (100, 0). The entity must still start at the first
  // corner given and end at the second.
  for (const auto& [p0, p1] :
       {std::pair(CPoint2D(0, 0), CPoint2D(100, 50)), std::pair(CPoint2D(0, 50), CPoint2D(100, 0))}) {
    CCadEntity e;
    ASSERT_EQ(s.ToEntity(e, p0, p1), 1);
    EXPECT_EQ(e.GetType(), KIND_POLYLINE);
    CPoint2D a, b;
    ASSERT_TRUE(e.GetEndPointPt(0, &a) && e.GetEndPointPt(1, &b));
    EXPECT_NEAR(std::hypot(a.x - p0.x, a.y - p0.y), 0.0, 1e-9);
    EXPECT_NEAR(std::hypot(b.x - p1.x, b.y - p1.y), 0.0, 1e-9);
    // The curve runs through every placed point, within the flattening tolerance.
    for (int i = 0; i < s.GetSize(); ++i) EXPECT_LT(distanceTo(e, s.GetAt(i)->m_ptAbs), 0.021) << i;
  }
  EXPECT_NEAR(s.GetAt(1)->m_ptAbs.y, 25.0, 1e-9) << "placed with the first point on the lower corner";

  // The corner curve places a copy: the spline keeps its absolute data.
  CCadEntity corner;
  // Placing the spline itself in this box would move the second point to y = 10 + 0.5 * 20 = 20,
  // so the 25 checked next shows that only a copy was placed.
  ASSERT_TRUE(s.MakeCornerCurve(corner, CPoint2D(10, 10), CPoint2D(20, 30)));
  EXPECT_NEAR(s.GetAt(1)->m_ptAbs.y, 25.0, 1e-9);
  CPoint2D end;
  ASSERT_TRUE(corner.GetEndPointPt(1, &end));
  EXPECT_NEAR(end.y, 30.0, 1e-9);

  // Only spans that could not be fitted: nothing is made and the target is left as it was.
  CCustomSpline flat;
  // Both points keep the position (0, 0) of a new point, so the only span has no length.
  for (int i = 0; i < 2; ++i) flat.AddNew()->m_nTipoPunto = kSplinePointTangent;
  CCadEntity kept;
  // The target starts as a point entity. Its kind afterwards shows that a failed call has not
  // reset it.
  kept.SetPoint(1, 2, 0, 0, 5.0, std::string(), 0.0);
  EXPECT_EQ(flat.ToEntity(kept, CPoint2D(0, 0), CPoint2D(10, 10)), 0);
  EXPECT_EQ(kept.GetType(), KIND_POINT);
  EXPECT_FALSE(flat.MakeCornerCurve(kept, CPoint2D(0, 0), CPoint2D(10, 10)));
}
