// Tracking guides of primary and secondary grips, kind by kind.
#include "drawing/geometry/GripGuides.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/geometry/GuideLine.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "shell/OptionsData.h"

namespace {

// The angle is in radians, from -pi to pi. Two equal points give 0, so a pair built on them falls
// back to horizontal and vertical.
double DirectionOf(CPoint2D from, CPoint2D to) { return std::atan2(to.y - from.y, to.x - from.x); }

// The guide groups, each adding its guides in a fixed order.
class CGuideGroups {
 public:
  // The list is held by reference and must outlive this object. Both flags are fixed here, so the
  // kind functions below ask for optional pairs without testing the options themselves. The order
  // of calls matters: the list refuses a guide equal to an earlier one without comparing kinds, so
  // the first one added decides the kind that stays.
  CGuideGroups(CGuideLineList& list, int ortho, const CSnapSwitches* switches)
      : m_list(list), m_ortho(ortho != 0), m_45(switches && switches->m_nSmartPolarSnap45 != 0) {}

  bool Ortho() const { return m_ortho; }
  // Angles 0 and a quarter turn are meant relative to the grid: the list turns GUIDE_ORTHO lines
  // by the grid angle before it compares and stores them. Guides of the other kinds keep the angle
  // given here.
  void OrthoPair(CPoint2D p) {
    m_list.AddGuideAtAngle(p, 0.0, GUIDE_ORTHO);
    m_list.AddGuideAtAngle(p, kGuideQuarterTurn, GUIDE_ORTHO);
  }
  void Pair45(CPoint2D p) {
    m_list.AddGuideAtAngle(p, kGuide45, GUIDE_45);
    m_list.AddGuideAtAngle(p, kGuide135, GUIDE_45);
  }
  // The line along the angle is added as GUIDE_TANG, the one across it as GUIDE_PERP. Adding pi to
  // the angle gives the same two lines, so callers may measure a direction from either end.
  void DirectionPair(CPoint2D p, double angle) {
    m_list.AddGuideAtAngle(p, angle, GUIDE_TANG);
    m_list.AddGuideAtAngle(p, angle + kGuideQuarterTurn, GUIDE_PERP);
  }
  void OptionalOrtho(CPoint2D p) {
    if (m_ortho) OrthoPair(p);
  }
  void Optional45(CPoint2D p) {
    if (m_45) Pair45(p);
  }
  // The optional ortho pair, then the optional 45 pair.
  void Aids(CPoint2D p) {
    OptionalOrtho(p);
    Optional45(p);
  }
  // The ortho pair whatever the ortho flag, then the optional 45 pair.
  void FixedAids(CPoint2D p) {
    OrthoPair(p);
    Optional45(p);
  }
  void Edge(const CSegment2D& s) {
    // An arc segment gives the whole circle it lies on, not just its sweep; a straight one gives a
    // line through both its ends.
    if (s.IsArc())
      m_list.AddCircleGuide(CPoint2D(s.centerX, s.centerY), s.radius);
    else
      m_list.AddGuide(CPoint2D(s.startX, s.startY), CPoint2D(s.endX, s.endY), GUIDE_TANG);
  }
  // The edge guide of the segment, then the optional ortho pairs at its start and end, then the
  // optional 45 pairs there.
  void SegmentGuides(const CSegment2D& s) {
    // The edge goes first so that it keeps its GUIDE_TANG kind. On a horizontal segment with no
    // grid angle, the horizontal ortho lines at both ends equal the edge and are dropped, which
    // leaves just the two verticals.
    Edge(s);
    const CPoint2D a(s.startX, s.startY), b(s.endX, s.endY);
    OptionalOrtho(a);
    OptionalOrtho(b);
    Optional45(a);
    Optional45(b);
  }
  void Line(CPoint2D a, CPoint2D b, int kind) { m_list.AddGuide(a, b, kind); }
  void LineAt(CPoint2D p, double angle, int kind) { m_list.AddGuideAtAngle(p, angle, kind); }
  void Circle(CPoint2D centre, double radius) { m_list.AddCircleGuide(centre, radius); }

 private:
  CGuideLineList& m_list;
  bool m_ortho;
  bool m_45;
};

// The segments before and at vertex j of the path: max(j - 1, 0), then max(j, 0).
void VertexGuides(const CCadEntity& e, GkEdge* path, int j, CGuideGroups& g) {
  if (!path) return;
  // Vertex 3 takes segments 2 and 3. Vertex 0 takes segment 0 twice, and the second pass adds
  // nothing because the list drops equal guides. A segment that GetSegment does not deliver is
  // skipped, and the other one still gives its guides.
  for (const int k : {std::max(j - 1, 0), std::max(j, 0)}) {
    CSegment2D s;
    if (e.GetSegment(s, k, false, path)) g.SegmentGuides(s);
  }
}

// On false the output is left untouched, so callers must test the answer before they use the
// point.
bool PathCentre(const GkEdge* path, CPoint2D* centre) {
  GkPoint c;
  if (!path || !GkArcGetCentre(path, &c)) return false;
  *centre = CPoint2D(c.x, c.y);
  return true;
}

// The start point of frame segment k (the frame's corner k) and its end.
bool FrameSegment(const CCadEntity& e, int k, CPoint2D* start, CPoint2D* end) {
  CSegment2D s;
  if (!e.GetSegment(s, k, false, e.m_pPath.get())) return false;
  *start = CPoint2D(s.startX, s.startY);
  *end = CPoint2D(s.endX, s.endY);
  return true;
}

// The stored reference point of a frame kind: a raster image's centre, an RTF text's or a print
// area's reference point.
bool FrameReference(const CCadEntity& e, CPoint2D* point) {
  // The data block that is present decides which point is read, not the entity's kind. With none
  // of the three the answer is false and the point stays unset.
  if (const CRasterData* raster = e.GetRasterData())
    *point = raster->m_ptCenter;
  else if (const CRtfTextData* rtf = e.GetRtfTextData())
    *point = rtf->m_ptCenter;
  else if (const CPrintSheetData* sheet = e.GetPrintSheet())
    *point = sheet->m_ptCenter;
  else
    return false;
  return true;
}

// Insertion point and rotation of a block insert or an external reference. Any kind other than a
// block insert is taken as an external reference, and missing data gives false with both outputs
// untouched.
bool Placement(const CCadEntity& e, CPoint2D* point, double* rotation) {
  if (e.GetType() == KIND_BLOCK_INSERT) {
    if (!e.GetBlockInsertData()) return false;
    *point = e.GetBlockInsertPoint();
    *rotation = e.GetBlockInsertRotation();
    return true;
  }
  if (!e.GetXRefData()) return false;
  *point = e.GetXRefInsertPoint();
  *rotation = e.GetXRefRotation();
  return true;
}

// For a line from (0,0) to (10,0) with grip 0 dragged, the pair stands at (10,0): y = 0 along the
// line and x = 10 across it. With ortho on and no grid angle, the pairs at both ends then add just
// x = 0, since the other three lines are already in the list.
void LineType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  CPoint2D s, t;
  if (!GetPathStartPoint(e.m_pPath.get(), &s) || !GetPathEndPoint(e.m_pPath.get(), &t)) return;
  // At the end that is not dragged.
  g.DirectionPair(grip == 0 ? t : s, DirectionOf(s, t));
  g.OptionalOrtho(s);
  g.OptionalOrtho(t);
  g.Optional45(s);
  g.Optional45(t);
}

// The dragged grip plays no part: each primary grip of an arc gets its full circle and the
// optional pairs at both ends.
void ArcType1(const CCadEntity& e, CGuideGroups& g) {
  GkPoint c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  CPoint2D s, t;
  if (!GetArcPathData(e.m_pPath.get(), &c, &r, &a0, &sweep) || !GetPathStartPoint(e.m_pPath.get(), &s) ||
      !GetPathEndPoint(e.m_pPath.get(), &t))
    return;
  g.Circle(CPoint2D(c.x, c.y), r);
  g.OptionalOrtho(s);
  g.OptionalOrtho(t);
  g.Optional45(s);
  g.Optional45(t);
}

void FrameType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  CPoint2D corner, end, before, unused;
  // Frame segment k starts at corner k, so the edges meeting at corner `grip` are segment `grip`
  // and the one before it. Adding 3 instead of subtracting 1 keeps the remainder from going
  // negative: corner 0 gives (0 + 3) % 4 = 3.
  if (grip < 0 || grip > 3 || !FrameSegment(e, grip, &corner, &end) ||
      !FrameSegment(e, (grip + 3) % 4, &before, &unused))
    return;
  g.Line(end, corner, GUIDE_TANG);
  g.Line(before, corner, GUIDE_TANG);
  g.Aids(corner);
}

void ToleranceType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  GkEdge* path = e.m_pPath.get();
  const int n = e.GetPathSegmentCount(path);
  CSegment2D s;
  // Vertex `grip` is read as the end of the segment before it: with 4 segments, grip 2 takes the
  // end of segment 1. A grip number of 4 or more takes the end of the last segment, number 3.
  if (!path || !e.GetSegment(s, grip < n ? grip - 1 : n - 1, false, path)) return;
  const CPoint2D p(s.endX, s.endY);
  g.DirectionPair(p, e.GetToleranceAngle());
  g.Aids(p);
}

void LeaderType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  const CLeaderData* leader = e.GetLeaderData();
  if (!leader || grip < 0 || grip >= leader->GetSize()) return;
  const CPoint2D v = *leader->GetAt(grip);
  // The pair stands at the neighbour, not at the dragged vertex, so its first line runs through
  // both and its second crosses at the neighbour. The first and last vertices have one neighbour,
  // and the index test skips the other side.
  for (const int k : {grip - 1, grip + 1}) {
    if (k < 0 || k >= leader->GetSize()) continue;
    const CPoint2D n = *leader->GetAt(k);
    g.DirectionPair(n, DirectionOf(v, n));
    g.Aids(n);
  }
  g.Aids(v);
}

void LinearDimType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  const CLinearDimData* d = e.GetLinearDimData();
  if (!d) return;
  const double b = d->m_dDimAngle;
  // Both origin grips get the same guides: pairs at the dimension angle through each origin, then
  // pairs along the line joining the origins. That joining line is offered twice, and the list
  // keeps one copy.
  if (grip == 0 || grip == 1) {
    const CPoint2D m0 = d->m_ptOrigin1, m1 = d->m_ptOrigin2;
    const double a = DirectionOf(m1, m0);
    g.DirectionPair(m0, b);
    g.DirectionPair(m1, b);
    g.DirectionPair(m0, a);
    g.DirectionPair(m1, a);
    g.OptionalOrtho(m0);
    g.OptionalOrtho(m1);
  } else if (grip == 4) {
    for (const CPoint2D& p : {d->m_ptTip1, d->m_ptTip2, d->m_ptText}) g.DirectionPair(p, b);
    for (const CPoint2D& p : {d->m_ptTip1, d->m_ptTip2, d->m_ptText}) g.OptionalOrtho(p);
  }
}

// The measured arc and the dimension arc of an arc or angular dimension.
struct CDimArc {
  CPoint2D centre;
  // Start and end angle in radians. The end may be numerically below the start when the arc passes
  // the zero direction; code that needs the sweep must allow for that.
  double a0 = 0.0, a1 = 0.0;
  // Radius of the measured arc (arc dimensions) and of the dimension arc.
  double measured = 0.0, radius = 0.0;
  CPoint2D text;
  double textAngle = 0.0;

  CPoint2D At(double r, double a) const {
    return CPoint2D(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
  }
  CPoint2D Start() const { return At(radius, a0); }
  CPoint2D End() const { return At(radius, a1); }
  // The point of the dimension arc at a third of its sweep.
  CPoint2D Third() const {
    // A negative difference is lifted by full turns. With a0 = 5.5 and a1 = 1.0 the difference
    // -4.5 becomes about 1.783, and the point lies at 5.5 + 0.594 = 6.094. Equal angles give a
    // sweep of 0 and thus the start point.
    double sweep = a1 - a0;
    while (sweep < 0.0) sweep += 2.0 * std::numbers::pi;
    return At(radius, a0 + sweep / 3.0);
  }
};

// The braces below fill CDimArc by position, so their order must follow its fields: centre, start,
// end, measured radius, dimension radius, text, text angle. For an entity with neither kind of
// data the answer is false and the struct is unchanged.
bool DimArcOf(const CCadEntity& e, CDimArc* arc) {
  if (const CArcDimData* d = e.GetArcDimData()) {
    *arc = {d->m_ptCentre,   d->m_dStartAngle, d->m_dEndAngle, d->m_dRadius,
            d->m_dDimRadius, d->m_ptText,      d->m_dTextAngle};
    return true;
  }
  // An angular dimension stores one radius, which serves as both the measured and the dimension
  // radius.
  if (const CAngularDimData* d = e.GetAngularDimData()) {
    *arc = {d->m_ptCenter, d->m_dStartAngle, d->m_dEndAngle, d->m_dRadius,
            d->m_dRadius,  d->m_ptText,      d->m_dTextAngle};
    return true;
  }
  return false;
}

// Lines along the start and end angles through the dimension arc's ends, with their ortho pairs.
void DimArcEndLines(const CDimArc& arc, CGuideGroups& g) {
  // A line at angle a0 through the arc's point at a0 also passes through the centre, so these are
  // the two radial lines of the dimension arc.
  g.LineAt(arc.Start(), arc.a0, GUIDE_TANG);
  g.LineAt(arc.End(), arc.a1, GUIDE_TANG);
  g.OptionalOrtho(arc.Start());
  g.OptionalOrtho(arc.End());
}

// The guides at the text position of an arc or angular dimension: along the text angle, at the
// dimension arc's ends along their angles, and towards the centre.
void DimArcTextGuides(const CDimArc& arc, CGuideGroups& g) {
  g.DirectionPair(arc.text, arc.textAngle);
  // The radial line at each end carries a perpendicular, which touches the dimension arc there as
  // its tangent.
  g.DirectionPair(arc.Start(), arc.a0);
  g.DirectionPair(arc.End(), arc.a1);
  g.DirectionPair(arc.text, DirectionOf(arc.text, arc.centre));
}

void ArcDimType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  CDimArc arc;
  if (!DimArcOf(e, &arc)) return;
  // Grips 0 and 1 use the measured radius, while the branches from grip 2 on use the dimension
  // arc. An angular dimension reaches this function only with grips other than 0 and 1.
  if (grip == 0 || grip == 1) {
    const CPoint2D s = arc.At(arc.measured, arc.a0), t = arc.At(arc.measured, arc.a1);
    g.DirectionPair(s, arc.a0);
    g.DirectionPair(t, arc.a1);
    g.OptionalOrtho(s);
    g.OptionalOrtho(t);
  } else if (grip == 2 || grip == 3) {
    DimArcEndLines(arc, g);
  } else if (grip == 4) {
    // One radial line through the centre and the point a third of the way along the dimension arc,
    // with no perpendicular and no ortho pairs.
    g.LineAt(arc.centre, DirectionOf(arc.centre, arc.Third()), GUIDE_TANG);
  } else if (grip == 5) {
    g.DirectionPair(arc.Start(), arc.a0);
    g.DirectionPair(arc.End(), arc.a1);
    g.DirectionPair(arc.text, DirectionOf(arc.text, arc.centre));
    g.Circle(arc.centre, arc.radius);
    for (const CPoint2D& p : {arc.Start(), arc.End(), arc.text}) g.OptionalOrtho(p);
  }
}

void AngularDimType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  CDimArc arc;
  if (!DimArcOf(e, &arc)) return;
  if (grip == 0 || grip == 1) {
    const CPoint2D first = e.GetAngularDimFirstPoint(), second = e.GetAngularDimSecondPoint();
    const CPoint2D z = arc.centre;
    // Circles about the centre through each of the two defining points, so that a point can move
    // round the vertex at its own distance. With the centre at (0,0), the points (3,4) and (0,5)
    // both give radius 5, and the second circle is dropped as equal.
    g.Circle(z, std::hypot(first.x - z.x, first.y - z.y));
    g.DirectionPair(z, arc.a0);
    g.Circle(z, std::hypot(second.x - z.x, second.y - z.y));
    g.DirectionPair(z, arc.a1);
    g.OptionalOrtho(z);
  } else {
    // Grips 2 to 5 as for the arc dimension.
    ArcDimType1(e, grip, g);
  }
}

void OrdinateDimType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  const COrdinateDimData* d = e.GetOrdinateDimData();
  if (!d || (grip != 0 && grip != 1)) return;
  // These pairs are added whatever the ortho flag says; just the 45-degree pairs stay optional.
  g.OrthoPair(d->m_ptFeature);
  g.OrthoPair(d->m_ptLeaderEnd);
  g.Optional45(d->m_ptFeature);
  g.Optional45(d->m_ptLeaderEnd);
}

void RadialDimType1(const CCadEntity& e, int grip, CGuideGroups& g) {
  const CRadialDimData* d = e.GetRadialDimData();
  if (!d || grip < 0 || grip > 2) return;
  const double b = d->m_dAngle;
  const CPoint2D z = d->m_ptCenter;
  // Points r and u lie on the same ray from the centre at angle b, one at the radius and the other
  // at the text distance.
  const CPoint2D r(z.x + d->m_dRadius * std::cos(b), z.y + d->m_dRadius * std::sin(b));
  const CPoint2D u(z.x + d->m_dTextDistance * std::cos(b), z.y + d->m_dTextDistance * std::sin(b));
  // Grip 2 works on the bend at u: along and across the ray, then along and across the stretch
  // from the text position to u.
  if (grip == 2) {
    g.DirectionPair(u, b);
    g.DirectionPair(u, DirectionOf(d->m_ptTextPos, u));
    g.OptionalOrtho(u);
    g.OptionalOrtho(d->m_ptTextPos);
    return;
  }
  const CPoint2D p = grip == 0 ? r : u;
  g.DirectionPair(p, b);
  // Only the crossing line is added at the centre, because the line along b through p already
  // passes through it.
  g.LineAt(z, b + kGuideQuarterTurn, GUIDE_PERP);
  g.Circle(z, grip == 0 ? d->m_dRadius : d->m_dTextDistance);
  g.OptionalOrtho(p);
  g.OptionalOrtho(z);
}

// The nearest point of the path to the grip and the tangent there; without a foot only the aids
// at the grip.
void TangentGuides(const CCadEntity& e, GkEdge* path, CPoint2D grip, CGuideGroups& g) {
  double px = 0.0, py = 0.0, angle = 0.0;
  // The foot's coordinates and the angle are valid only when the call succeeds. After a failure
  // the grip's own position takes the foot's place and no tangent is offered.
  if (!path || !GetTangentAtPoint(e, grip.x, grip.y, &px, &py, &angle, path)) {
    g.Aids(grip);
    return;
  }
  const CPoint2D foot(px, py);
  g.DirectionPair(foot, angle);
  g.Aids(foot);
}

}  // namespace

// Each kind's function reads the points it needs from the entity's path or dimension data and
// passes them to one CGuideGroups object, which appends to the list. A function whose data is
// missing returns without adding guides.
void AddType1GripGuides(CCadEntity& e, int grip, CGuideLineList* list, int ortho,
                        const CSnapSwitches* switches) {
  if (!list) return;
  CGuideGroups g(*list, ortho, switches);
  CPoint2D p;
  switch (e.GetType()) {
    case KIND_LINE:
      LineType1(e, grip, g);
      break;
    case KIND_ARC:
      ArcType1(e, g);
      break;
    case KIND_POLYLINE:
    case KIND_PATH_TEXT:
      VertexGuides(e, e.m_pPath.get(), grip, g);
      break;
    case KIND_POINT:
      if (PathCentre(e.m_pPath.get(), &p)) g.FixedAids(p);
      break;
    case KIND_REGION: {
      int island = -1, offset = 0;
      GkEdge* path = nullptr;
      // Region grips count on through contour and islands; subtracting the offset gives the vertex
      // within the path found. With offset 4, grip 6 is vertex 2.
      if (e.FindRegionVertexPath(grip, &island, &path, &offset)) VertexGuides(e, path, grip - offset, g);
      break;
    }
    case KIND_TEXT:
    case KIND_ATTRIBUTE:
      if (const CTextData* text = e.GetTextData()) g.FixedAids(text->m_ptInsert);
      break;
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE:
    case KIND_PRINT_AREA:
      FrameType1(e, grip, g);
      break;
    case KIND_DIM_LINEAR:
      LinearDimType1(e, grip, g);
      break;
    case KIND_DIM_ARC:
      ArcDimType1(e, grip, g);
      break;
    case KIND_DIM_ORDINATE:
      OrdinateDimType1(e, grip, g);
      break;
    case KIND_DIM_ANGULAR:
      AngularDimType1(e, grip, g);
      break;
    case KIND_DIM_RADIAL:
      RadialDimType1(e, grip, g);
      break;
    case KIND_DIM_TOLERANCE:
      ToleranceType1(e, grip, g);
      break;
    case KIND_DIM_LEADER:
      LeaderType1(e, grip, g);
      break;
    case KIND_BLOCK_INSERT:
    case KIND_XREF: {
      double rotation = 0.0;
      if (!Placement(e, &p, &rotation)) break;
      g.DirectionPair(p, rotation);
      g.Aids(p);
      break;
    }
    default:
      break;
  }
}

void AddType2GripGuides(CCadEntity& e, int grip, CGuideLineList* list, int ortho,
                        const CSnapSwitches* switches) {
  // Unlike for primary grips, the index is checked here for all kinds, because the grip's position
  // is read from the stored list right below.
  if (!list || grip < 0 || grip >= e.m_Grips.GetSize()) return;
  CGuideGroups g(*list, ortho, switches);
  const CPoint2D h = *e.m_Grips.GetAt(grip);
  GkEdge* path = e.m_pPath.get();
  CPoint2D p;
  switch (e.GetType()) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      CPoint2D s, t;
      if (!GetPathStartPoint(path, &s) || !GetPathEndPoint(path, &t)) break;
      g.DirectionPair(h, DirectionOf(t, s));
      g.Aids(h);
      break;
    }
    case KIND_ARC: {
      GkPoint c;
      double r = 0.0, a0 = 0.0, sweep = 0.0;
      if (!GetArcPathData(path, &c, &r, &a0, &sweep)) break;
      const CPoint2D z(c.x, c.y);
      // A line from the centre to the grip is a radius, which meets the arc at a right angle;
      // hence the perpendicular kind.
      g.Line(z, h, GUIDE_PERP);
      g.OptionalOrtho(z);
      break;
    }
    case KIND_CIRCLE:
      // With ortho off a circle gets nothing at all, not even the 45-degree pair.
      if (g.Ortho() && PathCentre(path, &p)) g.FixedAids(p);
      break;
    case KIND_POLYLINE:
    case KIND_PATH_TEXT:
      TangentGuides(e, path, h, g);
      break;
    case KIND_REGION: {
      int island = -1, offset = 0;
      GkEdge* contour = nullptr;
      if (e.FindRegionVertexPathStrict(grip, &island, &contour, &offset)) TangentGuides(e, contour, h, g);
      break;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      GkPoint c;
      double a = 0.0, b = 0.0, rotation = 0.0;
      if (!path || !GkNurbsGetControlPoint(path, &c, &a, &b, &rotation)) break;
      const CPoint2D z(c.x, c.y);
      // Grip 0 gets an ortho pair at the centre regardless of the ortho flag. Other grips get the
      // line along the ellipse's rotation, with the ortho pair optional.
      if (grip == 0) {
        g.OrthoPair(z);
        break;
      }
      g.LineAt(z, rotation, GUIDE_TANG);
      g.OptionalOrtho(z);
      break;
    }
    case KIND_POINT:
      if (PathCentre(path, &p)) g.FixedAids(p);
      break;
    case KIND_TEXT:
    case KIND_ATTRIBUTE:
      if (const CTextData* text = e.GetTextData()) g.FixedAids(text->m_ptInsert);
      break;
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE:
    case KIND_PRINT_AREA: {
      // Grips 0 to 3 get a line from the reference point to the middle of their edge and one to
      // the handle, grip 4 just the one to the handle, and grip 5 only the aids.
      if (grip > 5 || !FrameReference(e, &p)) break;
      CPoint2D start, end;
      if (grip <= 3 && FrameSegment(e, grip, &start, &end))
        g.Line(p, CPoint2D((start.x + end.x) / 2.0, (start.y + end.y) / 2.0), GUIDE_PERP);
      if (grip <= 4) g.Line(p, h, GUIDE_PERP);
      g.Aids(p);
      break;
    }
    case KIND_DIM_LINEAR:
      if (const CLinearDimData* d = e.GetLinearDimData()) {
        g.DirectionPair(d->m_ptText, d->m_dDimAngle);
        g.Aids(d->m_ptText);
      }
      break;
    case KIND_DIM_ARC:
    case KIND_DIM_ANGULAR: {
      CDimArc arc;
      if (!DimArcOf(e, &arc)) break;
      if (grip == 1) {
        g.DirectionPair(arc.centre, arc.a0);
        g.DirectionPair(arc.centre, arc.a1);
        // The mean angle also holds when the arc passes zero. For 5.5 and 1.0 it gives 3.25, while
        // the true bisector is at about 0.108; they differ by pi and so describe the same line.
        if (e.GetType() == KIND_DIM_ANGULAR) g.DirectionPair(arc.centre, (arc.a0 + arc.a1) * 0.5);
        g.OptionalOrtho(arc.centre);
      } else if (grip == 0) {
        DimArcTextGuides(arc, g);
        g.OptionalOrtho(arc.text);
      }
      break;
    }
    case KIND_DIM_ORDINATE:
      if (const COrdinateDimData* d = e.GetOrdinateDimData()) {
        if (grip == 0) {
          g.DirectionPair(d->m_ptLeaderEnd, d->m_dTextAngle);
          g.Aids(d->m_ptLeaderEnd);
        } else if (grip == 1) {
          g.FixedAids(d->m_ptDatum);
        }
      }
      break;
    case KIND_DIM_RADIAL:
      if (const CRadialDimData* d = e.GetRadialDimData()) {
        const double b = d->m_dAngle;
        const CPoint2D z = d->m_ptCenter, t = d->m_ptTextPos;
        if (grip == 1) {
          g.DirectionPair(z, b);
          g.Aids(z);
        } else if (grip == 0) {
          const CPoint2D u(z.x + d->m_dTextDistance * std::cos(b), z.y + d->m_dTextDistance * std::sin(b));
          g.DirectionPair(t, d->m_dTextAngle);
          g.DirectionPair(t, b);
          // The line from the text position through u, with its perpendicular at u. If the two
          // points coincide, the direction is 0.
          g.DirectionPair(u, DirectionOf(t, u));
          g.Aids(t);
        }
      }
      break;
    case KIND_DIM_TOLERANCE:
      if (e.GetToleranceData()) {
        const CPoint2D at = e.GetToleranceInsertPoint();
        g.DirectionPair(at, e.GetToleranceAngle());
        g.Aids(at);
      }
      break;
    case KIND_DIM_LEADER:
      if (const CLeaderData* d = e.GetLeaderData()) {
        const int n = d->GetSize();
        // A straight leader with 3 vertices has midpoint grips 0 and 1, and grip 2 is the landing.
        // For a spline leader every grip takes the landing branch.
        if (!d->m_bSpline && grip + 1 < n) {
          // A segment's midpoint: along and across its segment.
          const CPoint2D a = *d->GetAt(grip), b = *d->GetAt(grip + 1);
          const CPoint2D m((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
          g.DirectionPair(m, DirectionOf(m, a));
          g.Aids(m);
        } else {
          // The landing handle: at the last vertex, along the landing and back along the leader.
          const CPoint2D last = e.GetLeaderLastPoint();
          g.DirectionPair(last, d->m_dAnnotationAngle);
          // The second-to-last vertex exists only from two vertices on, so a shorter leader gets
          // just the landing direction.
          if (n > 1) g.DirectionPair(last, DirectionOf(last, *d->GetAt(n - 2)));
          g.Aids(last);
        }
      }
      break;
    case KIND_BLOCK_INSERT:
    case KIND_XREF: {
      double rotation = 0.0;
      if (!Placement(e, &p, &rotation)) break;
      g.DirectionPair(p, rotation);
      g.Aids(p);
      break;
    }
    default:
      break;
  }
}
