// Custom spline: copy, stream and settings forms, normalisation, placement and point editing.
#include "drawing/model/CustomSpline.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/UserMessages.h"
#include "shell/IniFile.h"

namespace {

// Normalised x, y, kind and four tangent components.
constexpr uint64_t kStoredPointSize = 8 + 8 + 4 + 4 * 8;

constexpr unsigned kMsgPointTooNear = 64104;
constexpr unsigned kMsgCannotAddPoint = 64429;

// With the key base "ARCP", point 2 and field "TipoPunto" the key is "ARCP_#2_TipoPunto". The
// length is passed along because a string_view need not end in a null character.
std::string PointKey(std::string_view keyBase, int i, const char* field) {
  return platform::FormatC("%.*s_#%i_%s", static_cast<int>(keyBase.size()), keyBase.data(), i, field);
}

std::string KeyBase(std::string_view name) { return std::string(name) + "RCP"; }

// 1/d, 0 when d is exactly 0.
double Scale(double d) { return d == 0.0 ? 0.0 : 1.0 / d; }

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// All absolute positions grown by 10 % of the width and height on each side.
CExtents2D GrownBounds(const CCustomSpline& s) {
  CExtents2D b = s.GetBounds();
  b.InflatePercent(10.0);
  return b;
}

}  // namespace

// Fills only the normalised values and the kind, with 0 for a missing key. The absolute position
// and tangents are not set here; Place derives them.
void CSplinePoint::Read(const CIniFile& ini, std::string_view section, std::string_view keyBase, int i) {
  m_ptNorm.x = ini.GetFinite(section, PointKey(keyBase, i, "PuntoNormX"), 0.0);
  m_ptNorm.y = ini.GetFinite(section, PointKey(keyBase, i, "PuntoNormY"), 0.0);
  m_nTipoPunto = ini.GetInt(section, PointKey(keyBase, i, "TipoPunto"), 0);
  m_dTang0XNorm = ini.GetFinite(section, PointKey(keyBase, i, "Tang0XNorm"), 0.0);
  m_dTang0YNorm = ini.GetFinite(section, PointKey(keyBase, i, "Tang0YNorm"), 0.0);
  m_dTang1XNorm = ini.GetFinite(section, PointKey(keyBase, i, "Tang1XNorm"), 0.0);
  m_dTang1YNorm = ini.GetFinite(section, PointKey(keyBase, i, "Tang1YNorm"), 0.0);
}

// Uses the same keys as Read; a field added to one has to be added to the other.
void CSplinePoint::Write(const CIniFile& ini, std::string_view section, std::string_view keyBase,
                         int i) const {
  ini.WriteDouble(section, PointKey(keyBase, i, "PuntoNormX"), m_ptNorm.x);
  ini.WriteDouble(section, PointKey(keyBase, i, "PuntoNormY"), m_ptNorm.y);
  ini.WriteInt(section, PointKey(keyBase, i, "TipoPunto"), m_nTipoPunto);
  ini.WriteDouble(section, PointKey(keyBase, i, "Tang0XNorm"), m_dTang0XNorm);
  ini.WriteDouble(section, PointKey(keyBase, i, "Tang0YNorm"), m_dTang0YNorm);
  ini.WriteDouble(section, PointKey(keyBase, i, "Tang1XNorm"), m_dTang1XNorm);
  ini.WriteDouble(section, PointKey(keyBase, i, "Tang1YNorm"), m_dTang1YNorm);
}

// Makes new point objects, so later edits in one spline do not reach the other. Without the self
// test, clearing the list would destroy the points about to be copied.
void CCustomSpline::Copy(const CCustomSpline& other) {
  if (this == &other) return;
  m_points.clear();
  for (const auto& p : other.m_points) m_points.push_back(std::make_unique<CSplinePoint>(*p));
  m_nTag = other.m_nTag;
  m_bNormalized = other.m_bNormalized;
}

CSplinePoint* CCustomSpline::GetAt(int index) {
  return index >= 0 && index < GetSize() ? m_points[index].get() : nullptr;
}

const CSplinePoint* CCustomSpline::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_points[index].get() : nullptr;
}

// The spline owns the point. Since the list holds pointers, the returned address stays valid when
// other points are added or inserted, until this point is removed or the list is cleared or
// replaced.
CSplinePoint* CCustomSpline::AddNew() {
  m_points.push_back(std::make_unique<CSplinePoint>());
  m_bNormalized = 0;
  return m_points.back().get();
}

// The index must be that of an existing point, which moves up by one; an index equal to the size
// gives null, so appending goes through AddNew.
CSplinePoint* CCustomSpline::InsertNewAt(int index) {
  if (index < 0 || index >= GetSize()) return nullptr;
  auto it = m_points.insert(m_points.begin() + index, std::make_unique<CSplinePoint>());
  m_bNormalized = 0;
  return it->get();
}

void CCustomSpline::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_points.erase(m_points.begin() + index);
  m_bNormalized = 0;
}

void CCustomSpline::RemoveAll() {
  m_points.clear();
  m_bNormalized = 0;
}

void CCustomSpline::ReadFromIni(const CIniFile& ini, std::string_view section, std::string_view name) {
  RemoveAll();
  const std::string base = KeyBase(name);
  // A received count is held to what the dialog gives or the section's keys can describe, so a
  // short file cannot ask for millions of points; points without keys read as zeros.
  const int n =
      ini.GetIntInRange(section, base + "Num", 0, 0, std::max(kMaxEditedPoints, ini.CountKeys(section)));
  for (int i = 0; i < n; ++i) AddNew()->Read(ini, section, base, i);
}

// Only the normalised form is saved, not the tag or the absolute positions. Keys left from a
// longer list do no harm on reading, because the count decides how many points are read.
void CCustomSpline::WriteToIni(const CIniFile& ini, std::string_view section, std::string_view name) const {
  const std::string base = KeyBase(name);
  ini.WriteInt(section, base + "Num", GetSize());
  for (int i = 0; i < GetSize(); ++i) m_points[i]->Write(ini, section, base, i);
}

int CCustomSpline::AddPlainPoint(CPoint2D p) {
  CSplinePoint* point = AddNew();
  point->m_nTipoPunto = kSplinePointPlain;
  point->m_ptAbs = p;
  return GetSize() - 1;
}

// The handle is kept as an offset from the point: point (10, 0) with handle (15, 5) stores (5, 5).
// Tang0 is the tangent with which the curve leaves the point in stored order.
int CCustomSpline::AddStartTangentPoint(CPoint2D p, CPoint2D h) {
  CSplinePoint* point = AddNew();
  point->m_nTipoPunto = kSplinePointTangent;
  point->m_ptAbs = p;
  point->m_dTang0X = h.x - p.x;
  point->m_dTang0Y = h.y - p.y;
  return GetSize() - 1;
}

// Sets Tang1, the tangent with which the curve arrives at the point in stored order; Tang0 is left
// as a new point has it.
int CCustomSpline::AddEndTangentPoint(CPoint2D p, CPoint2D h) {
  CSplinePoint* point = AddNew();
  point->m_nTipoPunto = kSplinePointTangent;
  point->m_ptAbs = p;
  point->m_dTang1X = h.x - p.x;
  point->m_dTang1Y = h.y - p.y;
  return GetSize() - 1;
}

// Expresses positions and tangents in the box from the first point to the last, which become (0,
// 0) and (1, 1) when the box has width and height. With ends (10, 10) and (30, 50), point (20, 20)
// becomes (0.5, 0.25) and tangent (4, 4) becomes (0.2, 0.1). Fewer than two points give no box,
// and the list is emptied.
void CCustomSpline::Normalize() {
  if (GetSize() < 2) {
    RemoveAll();
    m_bNormalized = 1;
    return;
  }
  const CPoint2D f = m_points.front()->m_ptAbs;
  const CPoint2D l = m_points.back()->m_ptAbs;
  // When the ends share an x or a y, Scale gives 0 instead of dividing by zero, and the normalised
  // values in that direction all become 0.
  const double sx = Scale(l.x - f.x), sy = Scale(l.y - f.y);
  for (auto& p : m_points) {
    p->m_ptNorm.x = (p->m_ptAbs.x - f.x) * sx;
    p->m_ptNorm.y = (p->m_ptAbs.y - f.y) * sy;
    p->m_dTang0XNorm = p->m_dTang0X * sx;
    p->m_dTang0YNorm = p->m_dTang0Y * sy;
    p->m_dTang1XNorm = p->m_dTang1X * sx;
    p->m_dTang1YNorm = p->m_dTang1Y * sy;
  }
  m_bNormalized = 1;
}

// The reverse of Normalize, for a new box; it reads the normalised values, so these must be
// current. A box that goes down is turned round: from (0, 100) to (50, 0) the base is (50, 0) with
// dx -50 and dy 100, so normalised (0.25, 0.5) lands on (37.5, 50). The first point is then at p1
// and the last at p0.
int CCustomSpline::Place(CPoint2D p0, CPoint2D p1) {
  double dx = p1.x - p0.x, dy = p1.y - p0.y;
  CPoint2D base = p0;
  if (dy < 0.0) {
    base = p1;
    dx = -dx;
    dy = -dy;
  }
  for (auto& p : m_points) {
    p->m_ptAbs.x = base.x + dx * p->m_ptNorm.x;
    p->m_ptAbs.y = base.y + dy * p->m_ptNorm.y;
    p->m_dTang0X = dx * p->m_dTang0XNorm;
    p->m_dTang0Y = dy * p->m_dTang0YNorm;
    p->m_dTang1X = dx * p->m_dTang1XNorm;
    p->m_dTang1Y = dy * p->m_dTang1YNorm;
  }
  return 1;
}

// Collects points up to the next tangent point and fits one spline entity through them, so
// tangent, plain, tangent, plain, tangent gives two entities that share the middle tangent point.
// Plain points after the last visited tangent point are not drawn. The absolute positions of this
// spline are overwritten by Place.
int CCustomSpline::ToDrawing(CRBKCurves& drawing, CPoint2D p0, CPoint2D p1) {
  // Placement with the visiting order: from last to first with base p1 when the box goes down.
  const bool backward = p1.y - p0.y < 0.0;
  Place(p0, p1);
  const int n = GetSize();
  double pendingTx = 0.0, pendingTy = 0.0;
  CPointList pending;
  for (int v = 0; v < n; ++v) {
    const CSplinePoint& p = *m_points[backward ? n - 1 - v : v];
    if (p.m_nTipoPunto == kSplinePointPlain) {
      pending.AddXY(p.m_ptAbs.x, p.m_ptAbs.y, 1);
    } else if (p.m_nTipoPunto == kSplinePointTangent) {
      // Nothing is pending at a tangent point that is visited first: it only opens a span.
      if (!pending.IsEmpty()) {
        const CPoint2D first = *pending.GetAt(0);
        pending.AddXY(p.m_ptAbs.x, p.m_ptAbs.y, 1);
        CCadEntity& e = *drawing.AddNew(nullptr);
        // Walking backward swaps the roles of the two tangents and reverses them: a span leaves
        // along -Tang1 of its first visited point and arrives along -Tang0 of the next tangent
        // point.
        const bool fitted =
            backward
                ? e.SetFitSplineWithTangents(&pending, -pendingTx, -pendingTy, -p.m_dTang0X, -p.m_dTang0Y)
                : e.SetFitSplineWithTangents(&pending, pendingTx, pendingTy, p.m_dTang1X, p.m_dTang1Y);
        if (!fitted) {
          // In both directions this is the end of the span with the higher stored index.
          const CPoint2D at = backward ? first : p.m_ptAbs;
          e.SetPoint(at.x, at.y, 0, 0, 5.0, std::string(), 0.0);
        }
        pending.RemoveAll();
      }
      // The tangent point that closed one span also opens the next, so it goes back into the
      // emptied list with its tangent for the leaving side.
      pendingTx = backward ? p.m_dTang1X : p.m_dTang0X;
      pendingTy = backward ? p.m_dTang1Y : p.m_dTang0Y;
      pending.AddXY(p.m_ptAbs.x, p.m_ptAbs.y, 1);
    }
  }
  return 1;
}

// Covers the points themselves, not the tangent handles or the bulge of the curve between points.
// An empty spline gives an untouched CExtents2D.
CExtents2D CCustomSpline::GetBounds() const {
  CExtents2D b;
  for (int i = 0; i < GetSize(); ++i) {
    const CPoint2D p = m_points[i]->m_ptAbs;
    if (i == 0) {
      // The first point sets the box, so that the initial values of b do not enter the minimum and
      // maximum.
      b.Set(p.x, p.y, p.x, p.y);
    } else {
      b.Set(std::min(b.left, p.x), std::min(b.bottom, p.y), std::max(b.right, p.x), std::max(b.top, p.y));
    }
  }
  return b;
}

CExtents2D CCustomSpline::GetPairBounds(int i, int j) const {
  CExtents2D b;
  const CSplinePoint* a = GetAt(i);
  const CSplinePoint* c = GetAt(j);
  if (a && c) b.SetFromPoints(a->m_ptAbs, c->m_ptAbs);
  return b;
}

// Gives the lower index i of the pair between which the point belongs; the caller inserts at i +
// 1. On refusal the message has already been shown and the answer is -1. Works on absolute
// positions, so the spline must have been placed or built from them.
int CCustomSpline::FindInsertIndex(CPoint2D p) const {
  const CExtents2D grown = GrownBounds(*this);
  if (!grown.ContainsPoint(p.x, p.y)) {
    platform::MessageBox(kMsgCannotAddPoint, platform::MsgIcon::Information);
    return -1;
  }
  // One percent of width plus height of the grown box: 120 by 60 gives 1.8. A new point closer
  // than that to an existing one is refused.
  const double tol = (grown.Width() + grown.Height()) * 0.01;
  for (const auto& point : m_points) {
    if (Distance(point->m_ptAbs, p) < tol) {
      platform::MessageBox(kMsgPointTooNear, platform::MsgIcon::Information);
      return -1;
    }
  }
  // Exact boxes are tried for the whole list first, so a pair that really encloses the point wins
  // over an earlier one that would reach it only with a margin. Where boxes overlap, the lowest
  // index is taken.
  for (int i = 0; i + 1 < GetSize(); ++i) {
    if (GetPairBounds(i, i + 1).ContainsPoint(p.x, p.y)) return i;
  }
  for (int i = 0; i + 1 < GetSize(); ++i) {
    CExtents2D r = GetPairBounds(i, i + 1);
    // Two points at the same height or the same x have a box without thickness, which a click
    // hardly hits. The margin is 5 % of width plus height, so a 40 by 0 box gets 2.
    const double m = (r.Width() + r.Height()) * 0.05;
    r.Inflate(m, m);
    if (r.ContainsPoint(p.x, p.y)) return i;
  }
  platform::MessageBox(kMsgCannotAddPoint, platform::MsgIcon::Information);
  return -1;
}

int CCustomSpline::InsertPlainPoint(CPoint2D p) {
  const int i = FindInsertIndex(p);
  if (i < 0) return 0;
  // FindInsertIndex returns i only when point i + 1 exists, so the insertion cannot give null
  // here.
  CSplinePoint* point = InsertNewAt(i + 1);
  point->m_nTipoPunto = kSplinePointPlain;
  point->m_ptAbs = p;
  Normalize();
  return 1;
}

int CCustomSpline::InsertTangentPoint(CPoint2D p) {
  const int i = FindInsertIndex(p);
  if (i < 0) return 0;
  // Copied before the insertion, which moves the right neighbour to i + 2.
  const CPoint2D from = m_points[i]->m_ptAbs, to = m_points[i + 1]->m_ptAbs;
  CSplinePoint* point = InsertNewAt(i + 1);
  point->m_nTipoPunto = kSplinePointTangent;
  point->m_ptAbs = p;
  // Both tangents take the chord between the neighbours, so the curve passes the new point without
  // a corner: neighbours (0, 0) and (40, 20) give (40, 20) on both sides.
  point->m_dTang0X = point->m_dTang1X = to.x - from.x;
  point->m_dTang0Y = point->m_dTang1Y = to.y - from.y;
  Normalize();
  return 1;
}

// The two end points are left out, which also keeps RemovePointNear from deleting them; with fewer
// than three points there is no candidate. The answer is the first point closer than tol, not
// necessarily the nearest.
int CCustomSpline::FindPointNear(CPoint2D p, double tol) const {
  if (GetSize() < 3 || !GrownBounds(*this).ContainsPoint(p.x, p.y)) return -1;
  for (int i = 1; i + 1 < GetSize(); ++i) {
    if (Distance(m_points[i]->m_ptAbs, p) < tol) return i;
  }
  return -1;
}

// Works in two steps: a tangent point first becomes a plain point and stays in place, and a
// further call there removes it. The end points do not move, so the normalised values of the other
// points still hold without Normalize.
int CCustomSpline::RemovePointNear(CPoint2D p, double tol) {
  const int i = FindPointNear(p, tol);
  if (i < 0) return 0;
  CSplinePoint& point = *m_points[i];
  if (point.m_nTipoPunto == kSplinePointTangent) {
    point.m_nTipoPunto = kSplinePointPlain;
    point.m_dTang0X = point.m_dTang0Y = point.m_dTang1X = point.m_dTang1Y = 0.0;
    // Cleared together with the absolute tangents because Normalize, which would derive them, is
    // not called here.
    point.m_dTang0XNorm = point.m_dTang0YNorm = point.m_dTang1XNorm = point.m_dTang1YNorm = 0.0;
  } else {
    RemoveAt(i);
  }
  return 1;
}

int CCustomSpline::SetPointPosition(int index, CPoint2D p) {
  CSplinePoint* point = GetAt(index);
  if (!point) return 0;
  point->m_ptAbs.x = -p.x;
  point->m_ptAbs.y = p.y;
  // The whole list is renewed, not just this point: moving the first or last point changes the box
  // to which the others are related.
  Normalize();
  return 1;
}

int CCustomSpline::SetStartTangentHandle(int index, CPoint2D h) {
  CSplinePoint* point = GetAt(index);
  if (!point) return 0;
  point->m_dTang0X = point->m_ptAbs.x - h.x;
  point->m_dTang0Y = point->m_ptAbs.y - h.y;
  Normalize();
  return 1;
}

int CCustomSpline::SetEndTangentHandle(int index, CPoint2D h) {
  CSplinePoint* point = GetAt(index);
  if (!point) return 0;
  point->m_dTang1X = h.x - point->m_ptAbs.x;
  point->m_dTang1Y = h.y - point->m_ptAbs.y;
  Normalize();
  return 1;
}

int CCustomSpline::CountTangentPoints() const {
  int n = 0;
  for (const auto& p : m_points) n += p->m_nTipoPunto == kSplinePointTangent ? 1 : 0;
  return n;
}

// The indexes come in ascending order and replace what out held; they are outdated once a point is
// inserted or removed.
void CCustomSpline::GetTangentPointIndexes(std::vector<int>& out) const {
  out.clear();
  for (int i = 0; i < GetSize(); ++i) {
    if (m_points[i]->m_nTipoPunto == kSplinePointTangent) out.push_back(i);
  }
}

// Builds the spans in a temporary drawing and joins their paths into one polyline. The target is
// reset only once there is a path, so on the answer 0 it is unchanged. The absolute positions of
// this spline are those of the new box afterwards.
int CCustomSpline::ToEntity(CCadEntity& target, CPoint2D p0, CPoint2D p1) {
  CRBKCurves spans;
  ToDrawing(spans, p0, p1);
  GkEdge* joined = nullptr;
  for (int i = 0; i < spans.GetSize(); ++i) {
    const CCadEntity& span = *spans.GetAt(i);
    // A span that could not be fitted is a point entity: it has no place in the curve.
    if (span.GetType() != KIND_SPLINE) continue;
    const GkEdge* flat = span.GetPath(0);
    if (!flat) continue;
    if (!joined) {
      // A copy is needed because the path belongs to the temporary drawing, which is gone when the
      // method returns.
      joined = GkEdgeCopy(flat);
    } else {
      AppendPathSegments(flat, joined);
    }
  }
  if (!joined) return 0;
  target.Reset(false, false);
  target.SetPath(joined, false, KIND_POLYLINE);
  target.RecalcPathBounds(joined);
  return 1;
}

bool CCustomSpline::MakeCornerCurve(CCadEntity& target, CPoint2D start, CPoint2D end) const {
  // Placing overwrites absolute positions, so it is done on a copy and this spline keeps its own.
  CCustomSpline placed(*this);
  return placed.ToEntity(target, start, end) == 1;
}

// Three 4-byte integers, then 52 bytes per point: three points take 12 + 156 = 168 bytes. Absolute
// positions are not stored, so Place has to follow a Read before they are used. A change of the
// point record also needs a change of kStoredPointSize.
void CCustomSpline::Write(platform::CBinaryStream& file) const {
  platform::WriteInt32(file, m_nTag);
  platform::WriteInt32(file, m_bNormalized);
  platform::WriteInt32(file, GetSize());
  for (const auto& p : m_points) {
    platform::WriteDouble(file, p->m_ptNorm.x);
    platform::WriteDouble(file, p->m_ptNorm.y);
    platform::WriteInt32(file, p->m_nTipoPunto);
    platform::WriteDouble(file, p->m_dTang0XNorm);
    platform::WriteDouble(file, p->m_dTang0YNorm);
    platform::WriteDouble(file, p->m_dTang1XNorm);
    platform::WriteDouble(file, p->m_dTang1YNorm);
  }
}

void CCustomSpline::Read(platform::CBinaryStream& file) {
  const int32_t tag = platform::ReadInt32(file);
  const int32_t normalized = platform::ReadInt32(file);
  const int32_t n = platform::ReadInt32(file);
  // A negative count has to be refused before the cast below, which would turn it into a huge
  // unsigned number.
  if (n < 0) throw platform::CFileException(platform::CFileException::invalidFile, file.GetFileName());
  // The bytes for the stated count are required before memory is reserved for it: 100 points need
  // 5200 bytes.
  file.Require(static_cast<uint64_t>(n) * kStoredPointSize);
  std::vector<std::unique_ptr<CSplinePoint>> points;
  points.reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    auto p = std::make_unique<CSplinePoint>();
    p->m_ptNorm.x = platform::ReadDouble(file);
    p->m_ptNorm.y = platform::ReadDouble(file);
    p->m_nTipoPunto = platform::ReadInt32(file);
    p->m_dTang0XNorm = platform::ReadDouble(file);
    p->m_dTang0YNorm = platform::ReadDouble(file);
    p->m_dTang1XNorm = platform::ReadDouble(file);
    p->m_dTang1YNorm = platform::ReadDouble(file);
    points.push_back(std::move(p));
  }
  // The members are replaced only after the last point was read, so an exception on the way leaves
  // the spline as it was.
  m_points = std::move(points);
  m_nTag = tag;
  m_bNormalized = normalized;
}
