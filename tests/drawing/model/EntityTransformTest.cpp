// Moving and transforming one entity: the transformed entity traces the image of the original
// (metamorphic check over every curve kind and moves, turns, mirrors and unequal scales), and the
// per-kind rules of moving, turning and scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Transform2D.h"
#include "kernel/GkEdge.h"
#include "platform/BinaryStream.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"

namespace {

// Points along the entity's drawing path, 0.001 apart at most in deviation.
CPointList Trace(CCadEntity& e) {
  // An edge that cannot be flattened gives an empty list, so callers check the size before they
  // compare anything; two empty traces would otherwise pass as equal.
  CPointList out;
  GkEdgePtr flat(CurveToPolyline(e.GetPath(0), 0.001));
  if (flat) e.GetVertices(out, flat.get());
  return out;
}

// An empty list returns the default box, which is all zeros and looks like a box at the origin.
CExtents2D Box(const CPointList& points) {
  CExtents2D box;
  for (int i = 0; i < points.GetSize(); ++i) {
    const CPoint2D& p = *points.GetAt(i);
    if (i == 0) {
      // The first point seeds all four sides. Starting from the zero box instead would stretch the
      // result to the origin, so points around (10, 10) would wrongly report left = 0.
      box.Set(p.x, p.y, p.x, p.y);
    } else {
      box.left = std::min(box.left, p.x);
      box.right = std::max(box.right, p.x);
      box.bottom = std::min(box.bottom, p.y);
      box.top = std::max(box.top, p.y);
    }
  }
  return box;
}

// One curve kind. `make` fills a fresh entity, and `open` says whether the first test also
// compares the two ends after the transform. `remake` is left empty for kinds whose image is
// simply the mapped path.
struct KindCase {
  const char* name;
  std::function<void(CCadEntity&)> make;
  bool open;
  // Where given, the entity the step gives: made again from the images of its defining points
  // (a spline), rather than the image of its path.
  std::function<void(CCadEntity&, const CTransform2D&)> remake = {};
};

// One transform, built by `make` on a freshly constructed CTransform2D.
struct StepCase {
  const char* name;
  std::function<void(CTransform2D&)> make;
};

}  // namespace

class EntityTransformTest : public EntityTest {};

// Runs each kind through each step. The expected outline is taken from the entity before
// ApplyTransform changes it in place, then compared with a new trace of the same entity.
TEST_F(EntityTransformTest, EveryCurveKindFollowsTheTransform) {
  const KindCase kinds[] = {
      {"line",
       [](CCadEntity& e) {
         e.SetLinePath(1, 2, 11, 7);
         e.m_nKind = KIND_LINE;
       },
       true},
      {"arc",
       [](CCadEntity& e) {
         e.SetArcFromAngles(5, 5, 4, 0.3, 2.0);
         e.m_nKind = KIND_ARC;
       },
       true},
      {"clockwise arc",
       [](CCadEntity& e) {
         // Radius 4 about (5, 5). Going clockwise from (9, 5) to (5, 9) takes the long way round,
         // three quarters of the circle, so the box is 1..9 in both directions.
         e.SetArcPath(5, 5, CPoint2D(9, 5), CPoint2D(5, 9), -1);
         e.m_nKind = KIND_ARC;
       },
       true},
      {"circle", [](CCadEntity& e) { e.SetCircle(3, -2, 5); }, false},
      {"ellipse", [](CCadEntity& e) { e.SetEllipse(2, 1, 6, 2, 0.4); }, false},
      {"elliptical arc", [](CCadEntity& e) { e.SetEllipticalArc(2, 1, 6, 2, 0.4, 0.5, 2.5, true, true); },
       true},
      {"bulged polyline",
       [](CCadEntity& e) {
         e.m_nKind = KIND_POLYLINE;
         e.AddPoint(0, 0);
         e.AddPoint(10, 0);
         // The arc starts where the straight piece ended. Its three points all lie 3 from (10, 3),
         // so it is a half circle bulging right to x = 13.
         e.AddArc3P(CPoint2D(10, 0), CPoint2D(13, 3), CPoint2D(10, 6));
       },
       true},
      {"spline",
       [](CCadEntity& e) {
         CPointList pts;
         pts.AddXY(0, 0, 1);
         pts.AddXY(4, 3, 1);
         pts.AddXY(8, -1, 1);
         pts.AddXY(12, 2, 1);
         // An ASSERT inside a lambda returns from the lambda only. The test goes on, and the trace
         // size check further down stops it if no path was made.
         ASSERT_TRUE(e.SetFitSpline(&pts));
       },
       true,
       [](CCadEntity& e, const CTransform2D& t) {
         CPointList pts;
         // Works on a copy of the points, because SetFitSpline is then called on the very entity
         // they come from.
         pts.CopyPoints(e.GetSplineData()->points, false);
         for (int i = 0; i < pts.GetSize(); ++i) t.TransformPoint(pts.GetAt(i));
         ASSERT_TRUE(e.SetFitSpline(&pts));
       }},
  };
  // Move and rotate keep shape and direction, mirror reverses the direction, and the last two
  // change proportions, so circles and arcs cannot stay what they are.
  const StepCase steps[] = {
      {"move", [](CTransform2D& t) { t.Translate(7, -3); }},
      {"rotate", [](CTransform2D& t) { t.RotateAbout(CPoint2D(1, 1), 1.1); }},
      {"mirror", [](CTransform2D& t) { t.Mirror(CPoint2D(0, 0), CPoint2D(1, 2)); }},
      {"scale xy", [](CTransform2D& t) { t.ScaleAbout(CPoint2D(2, 2), 2.0, 0.5); }},
      {"shear and turn",
       [](CTransform2D& t) {
         t.ShearAbout(0.0, 0.5);
         t.Rotate(0.7);
       }},
  };
  for (const KindCase& k : kinds) {
    for (const StepCase& s : steps) {
      SCOPED_TRACE(std::string(k.name) + " / " + s.name);
      // ApplyTransform changes the entity in place, so each combination of kind and step starts
      // from a new one.
      CCadEntity e(1);
      k.make(e);
      CTransform2D t;
      s.make(t);
      // Must be traced before ApplyTransform, while the entity still has its original shape.
      CPointList expected = Trace(e);
      ASSERT_GT(expected.GetSize(), 1);
      if (k.remake) {
        // The remade spline is built on a copy, so `e` still holds the original points when
        // ApplyTransform reaches it.
        CCadEntity image(2);
        image.CopyFrom(e);
        k.remake(image, t);
        expected = Trace(image);
      } else {
        for (int i = 0; i < expected.GetSize(); ++i) t.TransformPoint(expected.GetAt(i));
      }
      // The original ends are also read and mapped before the transform. For the line moved by (7,
      // -3), the ends (1, 2) and (11, 7) become (8, -1) and (18, 4).
      CPoint2D start, end;
      ASSERT_TRUE(e.GetEndPointPt(0, &start));
      ASSERT_TRUE(e.GetEndPointPt(1, &end));
      t.TransformPoint(&start);
      t.TransformPoint(&end);

      ASSERT_TRUE(e.ApplyTransform(t, nullptr));
      EXPECT_TRUE(e.IsModified());
      // Ellipses and elliptical arcs are drawn flattened at the drawing tolerance (0.02).
      const CExtents2D want = Box(expected), got = Box(Trace(e));
      // Boxes are compared instead of single points, since a flattened image need not have as many
      // points as the mapped flattening of the original.
      EXPECT_NEAR(got.left, want.left, 0.025);
      EXPECT_NEAR(got.right, want.right, 0.025);
      EXPECT_NEAR(got.bottom, want.bottom, 0.025);
      EXPECT_NEAR(got.top, want.top, 0.025);
      // A closed curve may start anywhere on its outline after the transform, so its ends are not
      // compared.
      if (!k.open) continue;
      // Open curves keep their ends, in either order where a mirror reverses the direction.
      CPoint2D a, b;
      ASSERT_TRUE(e.GetEndPointPt(0, &a));
      ASSERT_TRUE(e.GetEndPointPt(1, &b));
      // Each sum pairs both ends at once. Matching each end to its nearest target separately would
      // also accept a curve whose two ends had collapsed onto the same point.
      const double same = std::hypot(a.x - start.x, a.y - start.y) + std::hypot(b.x - end.x, b.y - end.y);
      const double swapped = std::hypot(a.x - end.x, a.y - end.y) + std::hypot(b.x - start.x, b.y - start.y);
      EXPECT_LT(std::min(same, swapped), 0.01);
    }
  }
}

// An unequal scale changes the entity's kind, while an equal one keeps it. The circle of radius 2
// scaled by 3 and 1 has half-axes 6 and 2.
TEST_F(EntityTransformTest, UnequalScaleTurnsCirclesIntoEllipsesAndArcsIntoEllipticalArcs) {
  CCadEntity circle(1);
  circle.SetCircle(0, 0, 2);
  ASSERT_TRUE(circle.ScaleXY(CPoint2D(0, 0), 3.0, 1.0, nullptr));
  EXPECT_EQ(circle.GetType(), KIND_ELLIPSE);
  const CExtents2D box = circle.GetExtents();
  EXPECT_NEAR(box.right, 6.0, 0.02);
  EXPECT_NEAR(box.top, 2.0, 0.02);

  CCadEntity arc(2);
  arc.SetArcFromAngles(0, 0, 2, 0.0, 1.570796326794897);
  arc.m_nKind = KIND_ARC;
  // The equal scale comes first, to show that the arc stays an arc. Its end goes from (0, 2) to
  // (0, 4) here, and the unequal scale by 1 and 3 then takes it to (0, 12).
  arc.Scale(CPoint2D(0, 0), 2.0);
  EXPECT_EQ(arc.GetType(), KIND_ARC);
  ASSERT_TRUE(arc.ScaleXY(CPoint2D(0, 0), 1.0, 3.0, nullptr));
  EXPECT_EQ(arc.GetType(), KIND_ELLIPTICAL_ARC);
  CPoint2D end;
  ASSERT_TRUE(arc.GetEndPointPt(1, &end));
  EXPECT_NEAR(end.x, 0.0, 1e-6);
  EXPECT_NEAR(end.y, 12.0, 1e-6);
}

TEST_F(EntityTransformTest, PointsMoveAndSplinesCarryTheirDefiningPoints) {
  CCadEntity point(1);
  point.SetPoint(3, 4, 0, 0, 1.0, "P", 0.0);
  // A quarter turn about the origin maps (x, y) to (-y, x), so (3, 4) lands on (-4, 3). The label
  // must survive the turn.
  point.Rotate(CPoint2D(0, 0), 1.570796326794897);
  CPoint2D p;
  ASSERT_TRUE(point.GetEndPointPt(0, &p));
  EXPECT_NEAR(p.x, -4.0, 1e-9);
  EXPECT_NEAR(p.y, 3.0, 1e-9);
  EXPECT_EQ(point.GetPointLabel(), "P");

  CCadEntity spline(2);
  CPointList pts;
  pts.AddXY(0, 0, 1);
  pts.AddXY(5, 5, 1);
  pts.AddXY(10, 0, 1);
  ASSERT_TRUE(spline.SetFitSplineWithTangents(&pts, 1, 0, 1, 0));
  // The mirror line is the x axis: the middle point (5, 5) goes to (5, -5), while the start
  // tangent (1, 0) lies along the line and stays as it is.
  ASSERT_TRUE(spline.Mirror(CPoint2D(0, 0), CPoint2D(1, 0)));
  const CSplineData* data = spline.GetSplineData();
  ASSERT_NE(data, nullptr);
  EXPECT_NEAR(data->points.GetAt(1)->y, -5.0, 1e-9);
  EXPECT_NEAR(data->m_dStartTanX, 1.0, 1e-9);
  EXPECT_NEAR(data->m_dStartTanY, 0.0, 1e-9);
}

// A spline under a step that is not a similarity is rebuilt from its mapped points by its flags:
// the path it draws is the path it reads back to, and the path a spline made of the mapped points
// would have.
TEST_F(EntityTransformTest, SplinesUnderUnequalScaleAndShearAreWhatTheyReadBackTo) {
  // Each call builds a new list, so one copy can define the original spline while the other is
  // mapped in place.
  const auto points = [] {
    CPointList pts;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {4.0, 3.0}, {8.0, -1.0}, {12.0, 2.0}, {6.0, 6.5}})
      pts.AddXY(x, y, 1);
    return pts;
  };
  // Here `make` returns the setter's result, so the test body can assert on it directly. The same
  // setter builds the original and, where no tangents are kept, the spline it is compared with.
  const struct {
    const char* name;
    std::function<bool(CCadEntity&, CPointList*)> make;
  } kinds[] = {
      {"fit", [](CCadEntity& e, CPointList* p) { return e.SetFitSpline(p); }},
      {"closed", [](CCadEntity& e, CPointList* p) { return e.SetControlSpline(p); }},
      {"tangents", [](CCadEntity& e, CPointList* p) { return e.SetFitSplineWithTangents(p, 1, 2, -1, 0.5); }},
  };
  const StepCase steps[] = {
      {"scale xy", [](CTransform2D& t) { t.ScaleAbout(CPoint2D(1, -1), 2.0, 0.5); }},
      {"shear and turn",
       [](CTransform2D& t) {
         t.ShearAbout(0.0, 0.5);
         t.Rotate(0.7);
       }},
  };
  for (const auto& k : kinds) {
    for (const StepCase& s : steps) {
      SCOPED_TRACE(std::string(k.name) + " / " + s.name);
      CTransform2D t;
      s.make(t);
      CCadEntity e(1), made(2);
      CPointList original = points(), mapped = points();
      ASSERT_TRUE(k.make(e, &original));
      for (int i = 0; i < mapped.GetSize(); ++i) t.TransformPoint(mapped.GetAt(i));
      // `before` refers to data inside `e`, which ApplyTransform will change, so the tangents are
      // copied into plain doubles first.
      const CSplineData& before = *e.GetSplineData();
      double t0x = before.m_dStartTanX, t0y = before.m_dStartTanY, t1x = before.m_dEndTanX,
             t1y = before.m_dEndTanY;
      // Tangents are directions and go through TransformVector, while the defining points go
      // through TransformPoint.
      t.TransformVector(&t0x, &t0y);
      t.TransformVector(&t1x, &t1y);
      // With tangents, `k.make` cannot be reused: it would pass the fixed directions (1, 2) and
      // (-1, 0.5) again instead of their images.
      ASSERT_TRUE(e.GetSplineData()->m_bTangents ? made.SetFitSplineWithTangents(&mapped, t0x, t0y, t1x, t1y)
                                                 : k.make(made, &mapped));
      ASSERT_TRUE(e.ApplyTransform(t, nullptr));
      ASSERT_EQ(e.GetType(), KIND_SPLINE);
      // The transformed entity is written to memory and read back into a third entity. The second
      // file is built from the written bytes, so reading begins at the front without a Seek.
      platform::CMemoryFile file;
      e.Write(file);
      platform::CMemoryFile in(file.GetData());
      CCadEntity read(3);
      ASSERT_EQ(read.Read(in, kEntityStreamVersion), 1);
      const CPointList drawn = Trace(e), reopened = Trace(read), oracle = Trace(made);
      // Three empty traces would agree with each other, so a real path is required first. The
      // equal sizes asserted next also keep the indexing below within all three lists.
      ASSERT_GT(drawn.GetSize(), 1);
      ASSERT_EQ(reopened.GetSize(), drawn.GetSize());
      ASSERT_EQ(oracle.GetSize(), drawn.GetSize());
      for (int i = 0; i < drawn.GetSize(); ++i) {
        // Points can be compared one by one, and much more tightly than the boxes in the first
        // test, because all three splines should come from the same points and flags and so
        // flatten alike.
        EXPECT_NEAR(reopened.GetAt(i)->x, drawn.GetAt(i)->x, 1e-9);
        EXPECT_NEAR(reopened.GetAt(i)->y, drawn.GetAt(i)->y, 1e-9);
        EXPECT_NEAR(oracle.GetAt(i)->x, drawn.GetAt(i)->x, 1e-9);
        EXPECT_NEAR(oracle.GetAt(i)->y, drawn.GetAt(i)->y, 1e-9);
      }
    }
  }
}

namespace {

constexpr double kPi = 3.141592653589793;

// Reads the box held by the path itself instead of tracing it, which allows far tighter tolerances
// than Box. An entity without a path gives the default zero box.
CExtents2D PathBox(const CCadEntity& e) {
  CExtents2D box;
  if (const GkEdge* path = e.GetPath(0))
    box.Set(path->box.xmin, path->box.ymin, path->box.xmax, path->box.ymax);
  return box;
}

// Takes the sides in the order left, bottom, right, top. A tolerance of 0.0 demands exact
// equality.
void ExpectBox(const CExtents2D& got, double left, double bottom, double right, double top,
               double tolerance) {
  EXPECT_NEAR(got.left, left, tolerance);
  EXPECT_NEAR(got.bottom, bottom, tolerance);
  EXPECT_NEAR(got.right, right, tolerance);
  EXPECT_NEAR(got.top, top, tolerance);
}

// Corners run anticlockwise from the origin, so index 2 is the far corner (w, h). The same size is
// stored in `a` and `b` for all four corners.
CSmartShapeData Rectangle(double w, double h, double size) {
  CSmartShapeData s;
  s.points.AddXY(0, 0, 1);
  s.points.AddXY(w, 0, 1);
  s.points.AddXY(w, h, 1);
  s.points.AddXY(0, h, 1);
  for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = size;
  return s;
}

}  // namespace

// A table of separate cases, each building its own entities. A failed ASSERT leaves only the case
// it is in, and the remaining cases still run.
TEST_F(EntityTransformTest, MoveRotateAndScaleFollowEachKindsRules) {
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"no path: nothing, no flag",
       [] {
         // The kind alone is set and no path, so Move has nothing to shift and must not mark the
         // entity as modified.
         CCadEntity e(1);
         e.m_nKind = KIND_LINE;
         e.Move(3, 4);
         EXPECT_FALSE(e.IsModified());
         EXPECT_EQ(e.GetPath(1), nullptr);
       }},
      {"move by (0, 0): flag 0x10, caches dropped",
       [] {
         CCadEntity e(1);
         e.SetLinePath(0, 0, 10, 0);
         e.m_nKind = KIND_LINE;
         // Clearing the flags after the setup proves that the 0x10 found later was set by Move.
         e.m_wFlags = 0;
         // Plants one grip so that its removal can be seen. Even a move by nothing has to drop the
         // grips and set the flag.
         e.m_Grips.AddXY(5, 0, 1);
         e.Move(0, 0);
         EXPECT_EQ(e.m_wFlags & 0x10, 0x10);
         EXPECT_TRUE(e.m_Grips.IsEmpty());
         // Zero tolerance: moving by (0, 0) must leave the coordinates exactly as they were.
         ExpectBox(PathBox(e), 0, 0, 10, 0, 0.0);
       }},
      {"region moves with both islands",
       [] {
         CCadEntity region(1);
         ASSERT_TRUE(MakeTwoIslandRegion(region));
         CPoint2D seed;
         region.GetRegionSeedPoint(seed);
         // The island flags are cleared so that a set flag afterwards can only come from moving
         // the region.
         for (int i = 0; i < 2; ++i) region.GetIsland(i)->SetModified(false);
         region.Move(10, -20);
         // The outline was 0..30 by 0..10 and the islands 2..8 and 12..18 across, each 2..8 high.
         // Adding (10, -20) gives the boxes expected here; the stored seed point must shift by the
         // same amount.
         ExpectBox(region.GetExtents(), 10, -20, 40, -10, 1e-12);
         ExpectBox(region.GetIsland(0)->GetExtents(), 12, -18, 18, -12, 1e-12);
         ExpectBox(region.GetIsland(1)->GetExtents(), 22, -18, 28, -12, 1e-12);
         EXPECT_TRUE(region.GetIsland(0)->IsModified());
         EXPECT_TRUE(region.GetIsland(1)->IsModified());
         EXPECT_NEAR(GetRegionData(region)->m_ptSeed.x, seed.x + 10, 1e-12);
         EXPECT_NEAR(GetRegionData(region)->m_ptSeed.y, seed.y - 20, 1e-12);
       }},
      {"print area: fit-to-drawing keeps its centre, a placed one moves it",
       [] {
         CRBKCurves d;
         AddLine(d, 0, 0, 100, 50);
         CCadEntity* sheet = d.AddNew(nullptr);
         sheet->MakeDefaultPrintSheet(&d);
         ASSERT_EQ(sheet->GetPrintSheet()->m_bFitToDrawing, 1);
         // Copied by value, since the moves below may change the sheet's own centre.
         const CPoint2D centre = sheet->GetPrintSheet()->m_ptCenter;
         const CExtents2D before = PathBox(*sheet);
         // While the sheet fits the drawing, only its frame path shifts by (5, 7); the stored
         // centre must stay exactly equal.
         sheet->Move(5, 7);
         EXPECT_EQ(sheet->GetPrintSheet()->m_ptCenter.x, centre.x);
         EXPECT_EQ(sheet->GetPrintSheet()->m_ptCenter.y, centre.y);
         ExpectBox(PathBox(*sheet), before.left + 5, before.bottom + 7, before.right + 5, before.top + 7,
                   1e-9);
         // From here on the sheet counts as placed, so the same move must now change the stored
         // centre.
         sheet->GetPrintSheet()->m_bFitToDrawing = 0;
         sheet->Move(5, 7);
         EXPECT_NEAR(sheet->GetPrintSheet()->m_ptCenter.x, centre.x + 5, 1e-12);
         EXPECT_NEAR(sheet->GetPrintSheet()->m_ptCenter.y, centre.y + 7, 1e-12);
         const CExtents2D frame = PathBox(*sheet);
         // The frame has been moved twice by now, yet its centre must sit one step of (5, 7) from
         // the first stored centre, in agreement with `m_ptCenter`.
         EXPECT_NEAR(frame.GetCenter().x, centre.x + 5, 1e-9);
         EXPECT_NEAR(frame.GetCenter().y, centre.y + 7, 1e-9);
         // Turning or scaling a print area changes nothing but its flag.
         sheet->SetModified(false);
         sheet->Rotate(CPoint2D(0, 0), 1.0);
         sheet->Scale(CPoint2D(0, 0), 3.0);
         EXPECT_NEAR(PathBox(*sheet).left, frame.left, 1e-12);
         EXPECT_TRUE(sheet->IsModified());
       }},
      {"construction line and ray keep their kinds and turn",
       [] {
         for (const int16_t kind : {KIND_CONSTRUCTION_LINE, KIND_RAY}) {
           CCadEntity e(1);
           e.SetLinePath(1, 0, 2, 0);
           e.m_nKind = kind;
           e.Rotate(CPoint2D(0, 0), kPi / 2);
           EXPECT_EQ(e.GetType(), kind);
           CPoint2D a, b;
           // The ends are read from the stored path, GetPath(1): a quarter turn takes (1, 0) to
           // (0, 1) and (2, 0) to (0, 2). PathBox reads GetPath(0), the drawn one, which is
           // checked separately.
           ASSERT_TRUE(e.GetEndPointPt(0, &a, e.GetPath(1)));
           ASSERT_TRUE(e.GetEndPointPt(1, &b, e.GetPath(1)));
           EXPECT_NEAR(a.x, 0, 1e-12);
           EXPECT_NEAR(a.y, 1, 1e-12);
           EXPECT_NEAR(b.y, 2, 1e-12);
           // The drawn course follows the stored one.
           const CExtents2D flat = PathBox(e);
           EXPECT_NEAR(flat.left, 0, 1e-6);
           EXPECT_NEAR(flat.right, 0, 1e-6);
         }
       }},
      {"elliptical arc turned pi/3 keeps its parameters",
       [] {
         CCadEntity e(1);
         e.SetEllipticalArc(2, 1, 6, 2, 0.4, 0.5, 2.5, true, true);
         e.Rotate(CPoint2D(0, 0), kPi / 3);
         ASSERT_EQ(e.GetType(), KIND_ELLIPTICAL_ARC);
         // The start and end parameters are measured from the ellipse's own axis, so a turn leaves
         // them alone and goes into the tilt instead: 0.4 + pi/3 is about 1.447.
         EXPECT_NEAR(e.GetEllipticalArcData()->m_dStart, 0.5, 1e-12);
         EXPECT_NEAR(e.GetEllipticalArcData()->m_dEnd, 2.5, 1e-12);
         GkPoint c;
         double a = 0, b = 0, phi = 0;
         ASSERT_TRUE(GkNurbsGetControlPoint(e.GetPath(1), &c, &a, &b, &phi));
         EXPECT_NEAR(phi, 0.4 + kPi / 3, 1e-12);
         EXPECT_NEAR(a, 6, 1e-12);
         // The centre (2, 1) turns about the origin by the usual x cos - y sin and x sin + y cos,
         // which gives about (0.134, 2.232).
         EXPECT_NEAR(c.x, 2 * std::cos(kPi / 3) - std::sin(kPi / 3), 1e-12);
         EXPECT_NEAR(c.y, 2 * std::sin(kPi / 3) + std::cos(kPi / 3), 1e-12);
       }},
      {"smart shape: turned it is a polyline, scaled it stays one with its sizes x f",
       [] {
         CCadEntity turned(1);
         turned.SetSmartShape(Rectangle(10, 6, 1));
         const CExtents2D box = PathBox(turned);
         turned.Rotate(CPoint2D(0, 0), kPi / 2);
         // A turned smart shape gives up its corner data and lives on as a plain polyline, so code
         // that holds the data pointer must not use it after a Rotate.
         EXPECT_EQ(turned.GetType(), KIND_POLYLINE);
         EXPECT_EQ(turned.GetData(), nullptr);
         // A quarter turn maps (x, y) to (-y, x): the old top becomes the negative left side and
         // the old right side becomes the top. The box 0..10 by 0..6 turns into -6..0 by 0..10.
         ExpectBox(PathBox(turned), -box.top, box.left, -box.bottom, box.right, 1e-9);

         CCadEntity scaled(2);
         scaled.SetSmartShape(Rectangle(10, 6, 1));
         scaled.Scale(CPoint2D(0, 0), 2.5);
         ASSERT_EQ(scaled.GetType(), KIND_SMART_SHAPE);
         const CSmartShapeData* data = scaled.GetSmartShapeData();
         ASSERT_NE(data, nullptr);
         // Exact comparison works here because 1, 10 and 6 times 2.5 have no rounding error in a
         // double.
         for (int i = 0; i < 4; ++i) {
           EXPECT_EQ(data->a[i], 2.5);
           EXPECT_EQ(data->b[i], 2.5);
         }
         EXPECT_EQ(data->points.GetAt(2)->x, 25.0);
         EXPECT_EQ(data->points.GetAt(2)->y, 15.0);
         ExpectBox(PathBox(scaled), 0, 0, 25, 15, 1e-9);
       }},
      {"fit spline scaled by 1e-9 becomes a point at its first scaled point",
       [] {
         CCadEntity e(1);
         CPointList pts;
         pts.AddXY(1000, 0, 1);
         pts.AddXY(1004, 3, 1);
         pts.AddXY(1008, -1, 1);
         ASSERT_TRUE(e.SetFitSpline(&pts));
         // The points lie about 6000 from the scaling centre but only 8 apart across, so after
         // scaling they are about 8e-9 apart near x = -5000 and no longer form a usable curve.
         e.Scale(CPoint2D(-5000, 0), 1e-9);
         ASSERT_EQ(e.GetType(), KIND_POINT);
         // The collapsed point gets these fixed attributes: value 5, kind 0 and an empty label.
         EXPECT_EQ(e.GetPointValue(), 5.0);
         EXPECT_EQ(e.GetPointKind(), 0);
         EXPECT_EQ(e.GetPointLabel(), "");
         CPoint2D p;
         ASSERT_TRUE(e.GetEndPointPt(0, &p));
         EXPECT_NEAR(p.x, (1000.0 + 5000.0) * 1e-9 - 5000.0, 1e-9);
         EXPECT_NEAR(p.y, 0.0, 1e-12);
         EXPECT_TRUE(e.IsModified());
       }},
      {"circle turned about another point moves its centre and keeps its radius",
       [] {
         CCadEntity e(1);
         e.SetCircle(10, 0, 3);
         // The centre (10, 0) goes to (0, 10). The scale below uses that new centre, so only the
         // radius changes, from 3 to 6.
         e.Rotate(CPoint2D(0, 0), kPi / 2);
         ASSERT_EQ(e.GetType(), KIND_CIRCLE);
         ExpectBox(PathBox(e), -3, 7, 3, 13, 1e-9);
         e.Scale(CPoint2D(0, 10), 2);
         ExpectBox(PathBox(e), -6, 4, 6, 16, 1e-9);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

// Turns or scales each kind and then undoes it. Nothing may drift by more than 1e-9 in the box or
// the ends.
TEST_F(EntityTransformTest, TurningBackAndScalingBackRestoreEveryKind) {
  const KindCase kinds[] = {
      {"line", [](CCadEntity& e) { e.SetLinePath(1, 2, 11, 7), e.m_nKind = KIND_LINE; }, true},
      {"arc", [](CCadEntity& e) { e.SetArcFromAngles(5, 5, 4, 0.3, 2.0), e.m_nKind = KIND_ARC; }, true},
      {"circle", [](CCadEntity& e) { e.SetCircle(3, -2, 5); }, false},
      {"ellipse", [](CCadEntity& e) { e.SetEllipse(2, 1, 6, 2, 0.4); }, false},
      {"elliptical arc", [](CCadEntity& e) { e.SetEllipticalArc(2, 1, 6, 2, 0.4, 0.5, 2.5, true, true); },
       true},
      {"point", [](CCadEntity& e) { e.SetPoint(4, 5, 0, 0, 1.0, "", 0.0); }, false},
      {"construction line",
       [](CCadEntity& e) { e.SetLinePath(1, 1, 3, 2), e.m_nKind = KIND_CONSTRUCTION_LINE; }, true},
      {"spline",
       [](CCadEntity& e) {
         CPointList pts;
         pts.AddXY(0, 0, 1);
         pts.AddXY(4, 3, 1);
         pts.AddXY(8, -1, 1);
         ASSERT_TRUE(e.SetFitSplineWithTangents(&pts, 1, 1, 1, -1));
       },
       true},
      {"region", [](CCadEntity& e) { ASSERT_TRUE(MakeTwoIslandRegion(e)); }, false},
      {"smart shape", [](CCadEntity& e) { e.SetSmartShape(Rectangle(10, 6, 1)); }, false},
  };
  // A centre away from the origin makes both halves of a round trip shift the entity as well as
  // turn or resize it, so an error in handling the centre would show.
  const CPoint2D centre(3, -4);
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.name);
    for (int step = 0; step < 2; ++step) {
      CCadEntity e(1);
      k.make(e);
      const CExtents2D box = PathBox(e);
      CPoint2D start, end;
      // Neither a turn nor a positive scale reverses a curve, so the ends are later compared index
      // by index, without the swapped order the mirror needs.
      ASSERT_TRUE(e.GetEndPointPt(0, &start, e.GetPath(1)));
      ASSERT_TRUE(e.GetEndPointPt(1, &end, e.GetPath(1)));
      if (step == 0) {
        e.Rotate(centre, 0.7);
        e.Rotate(centre, -0.7);
      } else {
        // 4 and 0.25 are exact in binary and multiply to exactly 1, so whatever error remains
        // comes from the coordinates, not the factors.
        e.Scale(centre, 4.0);
        e.Scale(centre, 0.25);
      }
      // The kind is not compared, because a smart shape comes back from its turns as a polyline
      // with the same outline.
      ExpectBox(PathBox(e), box.left, box.bottom, box.right, box.top, 1e-9);
      CPoint2D a, b;
      ASSERT_TRUE(e.GetEndPointPt(0, &a, e.GetPath(1)));
      ASSERT_TRUE(e.GetEndPointPt(1, &b, e.GetPath(1)));
      EXPECT_NEAR(a.x, start.x, 1e-9);
      EXPECT_NEAR(a.y, start.y, 1e-9);
      EXPECT_NEAR(b.x, end.x, 1e-9);
      EXPECT_NEAR(b.y, end.y, 1e-9);
      // The path box covers only the outline, so an island left behind would go unnoticed; the
      // second one is checked on its own.
      if (e.GetType() == KIND_REGION) {
        ExpectBox(e.GetIsland(1)->GetExtents(), 12, 2, 18, 8, 1e-9);
      }
    }
  }
}
