// The region entity: its data record, contours made from curves, islands, validity, orientation,
// the inner seed point, vertex addressing over contour and islands, and its stream record.
#include "drawing/model/RegionData.h"

#include <algorithm>
#include <numbers>
#include <vector>

#include "drawing/model/EntityPath.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/Transform2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPoly.h"
#include "platform/BinaryStream.h"

using namespace platform;

namespace {

// One unchained polyline: the only path form the region record and vertex editing handle.
GkPolyPart* SinglePolyline(const GkEdge* path) {
  // The result points into the path and is not owned by the caller. It holds at least one vertex,
  // so callers may read vertex 0 without a test.
  if (!path || path->kind != GK_EDGE_POLY || !path->geometry) return nullptr;
  auto* rec = static_cast<GkPolyRec*>(path->geometry);
  return !rec->chained && rec->part.count >= 1 ? &rec->part : nullptr;
}

// Start point, vertex count and bounding box: the least a path record takes in the stream.
constexpr uint64_t kMinPathRecord = 16 + 4 + 32;

}  // namespace

// ---- CRegionData

CRegionData::CRegionData() = default;

CRegionData::~CRegionData() = default;

// Islands are copied as entities of their own, so editing them in one region leaves the other
// alone. The hatch cache is dropped rather than copied and has to be built again for the new
// contents.
CRegionData& CRegionData::operator=(const CRegionData& source) {
  if (this == &source) return *this;
  m_ptSeed = source.m_ptSeed;
  m_nFillColor = source.m_nFillColor;
  m_nTransparency = source.m_nTransparency;
  m_bOutline = source.m_bOutline;
  m_nHatchStyle = source.m_nHatchStyle;
  m_dHatchScale = source.m_dHatchScale;
  m_dHatchAngle = source.m_dHatchAngle;
  m_pHatchCache.reset();
  if (!source.m_pIslands) {
    m_pIslands.reset();
    return *this;
  }
  // An existing list is emptied and reused; without this the source's islands would be added to
  // the old ones.
  if (m_pIslands)
    m_pIslands->RemoveAll();
  else
    m_pIslands = std::make_unique<CRBKCurves>();
  for (int i = 0; i < source.m_pIslands->GetSize(); ++i)
    m_pIslands->AddCopy(*source.m_pIslands->GetAt(i), nullptr, CRBKCurves::kCurrentLayer);
  return *this;
}

int CRegionData::GetIslandCount() const { return m_pIslands ? m_pIslands->GetSize() : 0; }

CCadEntity* CRegionData::GetIsland(int index) const {
  return m_pIslands ? m_pIslands->GetAt(index) : nullptr;
}

// With check off the curve is taken as it is, without a test that it is simple and closed. Once
// past that test the call returns 1.
int CRegionData::AddIsland(CCadEntity& curve, bool check, bool processArcs, double arcParam) {
  if (check && !IsSimpleClosedPath(curve)) return 0;
  if (!m_pIslands) m_pIslands = std::make_unique<CRBKCurves>();
  CCadEntity contour(-1);
  ConvertCurveToContour(curve, contour, processArcs, arcParam);
  // An empty contour means the curve's kind has no conversion; a copy of the curve itself then
  // becomes the island.
  if (contour.GetType() != KIND_EMPTY) {
    contour.NormalizeClosedPolyline();
    m_pIslands->AddCopy(contour, nullptr, CRBKCurves::kCurrentLayer);
  } else {
    const int index = m_pIslands->AddCopy(curve, nullptr, CRBKCurves::kCurrentLayer);
    m_pIslands->GetAt(index)->m_nLinetype = -1;
  }
  // The seed may now lie inside the new hole. Marking it stale makes GetRegionSeedPoint compute
  // another one.
  if (m_ptSeed.flag == kSeedValid) m_ptSeed.flag = kSeedStale;
  return 1;
}

// Appends an island without geometry for the stream reader to fill. Unlike AddIsland it leaves the
// seed's flag alone, so a seed just read keeps its state.
int CRegionData::AddEmptyIsland() {
  if (!m_pIslands) m_pIslands = std::make_unique<CRBKCurves>();
  m_pIslands->AddNewId();
  return 1;
}

void CRegionData::SortIslands(bool ascending) {
  if (m_pIslands) SortClosedByArea(*m_pIslands, ascending);
}

void CRegionData::FreeHatchCache() { m_pHatchCache.reset(); }

CRegionData* GetRegionData(CCadEntity& e) { return e.GetRegionData(); }

const CRegionData* GetRegionData(const CCadEntity& e) { return e.GetRegionData(); }

// Goes through the assignment, so the clone gets its own islands and starts without a hatch cache.
std::unique_ptr<CEntityData> CRegionData::Clone() const {
  auto copy = std::make_unique<CRegionData>();
  *copy = *this;
  return copy;
}

// Only islands and seed are moved here; the outer contour is the owner's path and not part of this
// record.
void CRegionData::TransformPoints(const CPlaneStep& step) {
  for (int i = 0; i < GetIslandCount(); ++i) step.Island(*GetIsland(i));
  step(&m_ptSeed);
}

void TransformRegionData(CRegionData& data, const CTransform2D& t) {
  for (int i = 0; i < data.GetIslandCount(); ++i) {
    CCadEntity& island = *data.GetIsland(i);
    if (GkEdge* path = island.GetPath(1)) t.TransformPath(path);
    // The path was changed in place, so what the island has cached from its old position must go.
    island.InvalidateCaches();
  }
  // The seed keeps its validity state: a stale seed stays stale where it moves.
  const uint8_t flag = data.m_ptSeed.flag;
  t.TransformPoint(&data.m_ptSeed);
  data.m_ptSeed.flag = flag;
  data.FreeHatchCache();
}

// The result is 1 even when nothing was converted. Callers have to look at the type of dst, which
// stays empty for kinds not handled here and for a circle whose data cannot be read.
int ConvertCurveToContour(CCadEntity& src, CCadEntity& dst, bool, double) {
  dst.Reset(false, false);
  switch (src.GetType()) {
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (!GkArcGetData(src.GetPath(1), &c, &r, nullptr, nullptr, nullptr)) break;
      // The circle becomes two half turns starting at its rightmost point, because a single full
      // arc would begin and end at the same vertex. Centre (10, 5) and radius 3 run from (13, 5)
      // to (7, 5) and back.
      dst.SetPath(NewPolylinePath(c.x + r, c.y), false, KIND_POLYLINE);
      dst.AddArc(c.x, c.y, r, 0.0, std::numbers::pi, false);
      dst.AddArc(c.x, c.y, r, std::numbers::pi, std::numbers::pi, false);
      break;
    }
    case KIND_POLYLINE:
    case KIND_REGION:
    case KIND_TEXT:
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE:
    case KIND_ATTRIBUTE:
      if (GkEdge* path = src.GetPath(1)) dst.SetPath(path, true, KIND_POLYLINE);
      break;
    case KIND_SPLINE:
    case KIND_ELLIPSE:
    case KIND_SMART_SHAPE:
      if (GkEdge* path = src.GetPath(0)) dst.SetPath(path, true, KIND_POLYLINE);
      break;
    default:
      break;
  }
  return 1;
}

// ---- Region operations of the entity

CRegionData* CCadEntity::GetRegionData() { return KindData<CRegionData>({KIND_REGION}); }
const CRegionData* CCadEntity::GetRegionData() const { return KindData<CRegionData>({KIND_REGION}); }

int CCadEntity::GetIslandCount() const {
  const CRegionData* data = ::GetRegionData(*this);
  return data ? data->GetIslandCount() : 0;
}

CCadEntity* CCadEntity::GetIsland(int index) const {
  const CRegionData* data = ::GetRegionData(*this);
  return data ? data->GetIsland(index) : nullptr;
}

void CCadEntity::FreeRegionHatchCache() {
  if (CRegionData* data = GetRegionData()) data->FreeHatchCache();
}

// The entity's old geometry is freed before the curve is tested, so a result of 0 does not bring
// the former contour back. A failed check also resets the entity.
int CCadEntity::MakeRegion(CCadEntity& curve, bool check, bool processArcs, double arcParam) {
  FreeGeometry();
  if (check && !IsSimpleClosedPath(curve)) {
    Reset(false, false);
    return 0;
  }
  CCadEntity contour(-1);
  ConvertCurveToContour(curve, contour, processArcs, arcParam);
  // Falls back to the curve's own path when its kind has no conversion; a path that is no polyline
  // is refused.
  GkEdge* path = contour.GetType() != KIND_EMPTY ? contour.GetPath(1) : curve.GetPath(1);
  if (!path || path->kind != GK_EDGE_POLY) return 0;
  // An existing region record is reused, so islands, fill and hatch settings survive a change of
  // the contour.
  auto* data = dynamic_cast<CRegionData*>(m_pData.get());
  if (!data) {
    m_pData = std::make_unique<CRegionData>();
    data = static_cast<CRegionData*>(m_pData.get());
  }
  // A seed found inside the old contour need not lie inside the new one.
  if (data->m_ptSeed.flag == kSeedValid) data->m_ptSeed.flag = kSeedStale;
  m_nKind = KIND_REGION;
  SetModified(true);
  // The path still belongs to the curve or to the local contour, which is gone on return. The
  // entity therefore needs its own copy, while ConvertCurveToContour can hand over a newly made
  // path.
  SetPath(path, true, KIND_REGION);
  InvalidateCaches();
  NormalizeClosedPolyline();
  return m_pPath ? 1 : 0;
}

int CCadEntity::AddRegionIsland(CCadEntity& curve, bool check, bool processArcs, double arcParam) {
  CRegionData* data = GetRegionData();
  if (!data) return 0;
  // The check is stricter than the one in AddIsland: the curve must be a closed polyline, lie
  // inside the contour and keep clear of the other islands.
  if (check && (curve.GetType() != KIND_POLYLINE || !curve.IsClosed() || !CanAddRegionIsland(curve)))
    return 0;
  if (!data->AddIsland(curve, check, processArcs, arcParam)) return 0;
  // Dashes and hatch were built for the region without this hole, so both are discarded.
  FreeDashCaches();
  data->FreeHatchCache();
  return 1;
}

bool CCadEntity::CanAddRegionIsland(const CCadEntity& curve) const {
  if (!GetRegionData() || !IsSimpleClosedPath(curve) || !IsInside(*this, curve)) return false;
  const CExtents2D box = curve.GetExtents();
  for (int i = 0; i < GetIslandCount(); ++i) {
    const CCadEntity& island = *GetIsland(i);
    // Islands whose boxes do not meet the curve's box cannot touch it, which saves the costly
    // tests.
    if (!box.Intersects(island.GetExtents())) continue;
    // Containment is tested both ways because a curve nested in another has no crossings with it.
    if (IsInside(island, curve) || IsInside(curve, island)) return false;
    CPointList crossings;
    IntersectEntities(curve, island, crossings);
    if (!crossings.IsEmpty()) return false;
  }
  return true;
}

void CCadEntity::SortRegionIslands(bool ascending) {
  if (CRegionData* data = GetRegionData()) data->SortIslands(ascending);
}

bool CCadEntity::IsRegionValid() const {
  // One reported self-crossing is tolerated, here and for the islands; two or more make the region
  // invalid.
  if (!GetRegionData() || !IsClosed() || CountSelfCrossings(m_pPath.get()) > 1) return false;
  const int n = GetIslandCount();
  for (int i = 0; i < n; ++i) {
    const CCadEntity& island = *GetIsland(i);
    if (CountSelfCrossings(island.GetPath(1)) > 1) return false;
    if (!IsInside(*this, island, true)) return false;
    // Starting at i + 1 tests each pair once: three islands give the pairs 0-1, 0-2 and 1-2.
    for (int j = i + 1; j < n; ++j) {
      const CCadEntity& other = *GetIsland(j);
      if (IsInside(island, other) || IsInside(other, island)) return false;
      CPointList crossings;
      IntersectEntities(island, other, crossings);
      if (!crossings.IsEmpty()) return false;
    }
  }
  return true;
}

// The point must be inside the contour and outside each island, so a point in a hole is not in the
// region.
bool CCadEntity::IsPointInRegion(CPoint2D p) const {
  if (!GetRegionData() || !ContainsPoint(*this, p)) return false;
  for (int i = 0; i < GetIslandCount(); ++i)
    if (ContainsPoint(*GetIsland(i), p)) return false;
  return true;
}

// A point failing the check is dropped silently and the old seed stays; with check off it is
// stored untested.
void CCadEntity::SetRegionSeedPoint(CPoint2D p, bool check) {
  CRegionData* data = GetRegionData();
  if (!data || (check && !IsPointInRegion(p))) return;
  data->SetSeedPoint(p);
}

// A valid seed is kept. Otherwise the centre of the extents is tried first, being cheap and right
// for plain shapes.
void CCadEntity::ComputeRegionSeedPoint() {
  CRegionData* data = GetRegionData();
  if (!data || data->IsSeedValid()) return;
  const CExtents2D ext = GetExtents();
  CPoint2D c = ext.GetCenter();
  c.flag = kSeedValid;
  if (IsPointInRegion(c)) {
    data->m_ptSeed = c;
    return;
  }
  // The centre lies in a hole or outside a concave contour: take the first stretch of the
  // horizontal line through it that lies in the region.
  const double d = (ext.Height() + ext.Width()) * 10.0;
  CCadEntity line(-1);
  // The line overshoots the extents on both sides so that it surely passes through the whole
  // contour: a box 4 by 2 gives d = 60.
  line.SetLinePath(ext.left - d, c.y, ext.right + d, c.y);
  line.m_nKind = KIND_LINE;
  CPointList crossings;
  IntersectEntities(*this, line, crossings);
  crossings.SortByX(true);
  // A crossing found twice at a joint would put the seed on the boundary.
  crossings.RemoveClosePoints(1e-7);
  // With fewer than two crossings no stretch can be formed, and the seed stays invalid.
  if (crossings.GetSize() < 2) return;
  const CPoint2D* a = crossings.GetAt(0);
  const CPoint2D* b = crossings.GetAt(1);
  // The middle of the first two crossings from the left: x = 0 and x = 3 put the seed at 1.5.
  data->m_ptSeed = CPoint2D((a->x + b->x) / 2.0, (a->y + b->y) / 2.0, kSeedValid);
}

// The seed is computed on demand, so this call can change the record. An entity that is no region
// yields the origin with flag 1.
CPoint2D& CCadEntity::GetRegionSeedPoint(CPoint2D& out) {
  CRegionData* data = GetRegionData();
  if (!data) {
    out = CPoint2D(0.0, 0.0, 1);
    return out;
  }
  if (!data->IsSeedValid()) ComputeRegionSeedPoint();
  data->GetSeedPoint(out);
  return out;
}

// The search starts from the contour's distance, so -1 means the contour is nearest, or that this
// is no region. Only a strictly smaller distance wins: a tie goes to the contour, then to the
// earlier island.
int CCadEntity::FindNearestIsland(double x, double y) const {
  if (!GetRegionData()) return -1;
  double best = DistanceToPoint(*this, x, y);
  int found = -1;
  for (int i = 0; i < GetIslandCount(); ++i) {
    const double d = DistanceToPoint(*GetIsland(i), x, y);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

// Afterwards the contour runs counterclockwise and the islands clockwise. Islands that are no
// single polyline keep their direction.
void CCadEntity::OrientRegion() {
  if (!GetRegionData() || !SinglePolyline(m_pPath.get())) return;
  // Tested by orientation: IsClockwise reads the area's sign convention for us.
  bool changed = false;
  if (IsClockwise(m_pPath.get())) {
    ReversePath(*this, m_pPath.get());
    changed = true;
  }
  for (int i = 0; i < GetIslandCount(); ++i) {
    CCadEntity& island = *GetIsland(i);
    GkEdge* path = island.GetPath(1);
    if (!SinglePolyline(path) || IsClockwise(path)) continue;
    ReversePath(island, path);
    island.InvalidateCaches();
    changed = true;
  }
  if (changed) InvalidateCaches();
}

// Indices run on from the contour through the islands, and a boundary index belongs to the earlier
// path as its closing vertex. With 4 contour segments and an island of 3, index 4 is the contour's
// last vertex, while 5 to 7 are the island's local 1 to 3 with offset 4. When the result is false,
// island and path are not set.
bool CCadEntity::FindRegionVertexPath(int index, int* island, GkEdge** path, int* offset) {
  *offset = 0;
  if (!GetRegionData()) return false;
  int count = GetPathSegmentCount(m_pPath.get());
  if (index <= count) {
    *island = -1;
    *path = m_pPath.get();
    return true;
  }
  for (int i = 0; i < GetIslandCount(); ++i) {
    CCadEntity& e = *GetIsland(i);
    const int n = e.GetPathSegmentCount(e.GetPath(1));
    if (count + n >= index) {
      *island = i;
      *path = e.GetPath(1);
      *offset = count;
      return true;
    }
    count += n;
  }
  return false;
}

// Here a boundary index belongs to the next path, which suits addressing by start vertex. With 4
// contour segments and an island of 3, index 4 is the island's local vertex 0, and index 7 is not
// found.
bool CCadEntity::FindRegionVertexPathStrict(int index, int* island, GkEdge** path, int* offset) {
  *offset = 0;
  if (!GetRegionData()) return false;
  int count = GetPathSegmentCount(m_pPath.get());
  if (index < count) {
    *island = -1;
    *path = m_pPath.get();
    return true;
  }
  for (int i = 0; i < GetIslandCount(); ++i) {
    CCadEntity& e = *GetIsland(i);
    const int n = e.GetPathSegmentCount(e.GetPath(1));
    if (count + n > index) {
      *island = i;
      *path = e.GetPath(1);
      *offset = count;
      return true;
    }
    count += n;
  }
  return false;
}

int CCadEntity::RemoveRegionVertex(int index, bool validate) {
  int island = -1, offset = 0;
  GkEdge* path = nullptr;
  if (!FindRegionVertexPath(index, &island, &path, &offset)) return 0;
  GkPolyPart* part = SinglePolyline(path);
  const int local = index - offset;
  // A path of two vertices has nothing left to close once one goes.
  if (!part || local < 0 || local >= part->count || part->count <= 2) return 0;
  double* v = part->vertices;
  // Vertices are stored as triples of x, y and bulge. Those behind the removed one move down by
  // one, each taking its bulge along.
  for (int k = local; k + 1 < part->count; ++k) {
    v[3 * k] = v[3 * (k + 1)];
    v[3 * k + 1] = v[3 * (k + 1) + 1];
    // The last vertex has no bulge slot: a full part ends at its y.
    if (k + 2 < part->count) v[3 * k + 2] = v[3 * (k + 1) + 2];
  }
  --part->count;
  // The path's end parameter and span follow the vertex count and must shrink with it.
  path->end.param -= 1.0;
  path->end.span -= 1;
  const int last = part->count - 1;
  // In a closed path the first and last vertex coincide, so removing either end must move the
  // other. A B C D A without its first vertex becomes B C D B, without its last D B C D. The count
  // is already reduced here, so local equal to it means the last vertex was removed.
  if (local == 0) {
    v[3 * last] = v[0];
    v[3 * last + 1] = v[1];
  } else if (local == part->count) {
    v[0] = v[3 * last];
    v[1] = v[3 * last + 1];
  }
  RecalcPathBounds(path);
  if (island >= 0) GetIsland(island)->InvalidateCaches();
  InvalidateCaches();
  // The vertex is already gone when validity is tested: 0 reports an invalid region but does not
  // undo the removal.
  return validate ? IsRegionValid() : 1;
}

// An island index out of range, such as -1, addresses the outer contour. As with removal, a failed
// validation leaves the change in place.
int CCadEntity::InsertRegionVertex(CPoint2D p, int island, int index, bool validate) {
  if (!GetRegionData()) return 0;
  CCadEntity* owner = island >= 0 && island < GetIslandCount() ? GetIsland(island) : this;
  owner->InsertVertex(p, index, 0, owner->GetPath(1));
  // Both levels need it: the island for its own geometry and the region because its interior
  // changed.
  if (owner != this) owner->InvalidateCaches();
  InvalidateCaches();
  return validate ? IsRegionValid() : 1;
}

// Copies the first vertex onto the last, so that a path that counts as closed also ends exactly
// where it starts. Open paths and those with fewer than three vertices are left alone.
void CCadEntity::NormalizeClosedPolyline() {
  GkPolyPart* part = SinglePolyline(m_pPath.get());
  if (!part || part->count < 3 || !IsClosed()) return;
  double* v = part->vertices;
  const int last = part->count - 1;
  v[3 * last] = v[0];
  v[3 * last + 1] = v[1];
  RecalcPathBounds(m_pPath.get());
}

void CCadEntity::SetRegionFillColor(int16_t colour) {
  if (CRegionData* data = GetRegionData()) data->m_nFillColor = colour;
}

int16_t CCadEntity::GetRegionFillColor() const {
  const CRegionData* data = ::GetRegionData(*this);
  return data ? data->m_nFillColor : int16_t{-1};
}

void CCadEntity::SetRegionTransparency(uint8_t percent) {
  // Limited to 0 to 100, so 130 is stored as 100; the reader applies the same limit.
  if (CRegionData* data = GetRegionData()) data->m_nTransparency = std::min<uint8_t>(percent, 100);
}

uint8_t CCadEntity::GetRegionTransparency() const {
  const CRegionData* data = ::GetRegionData(*this);
  // 255 lies outside the percent range and so tells a caller that this is no region.
  return data ? data->m_nTransparency : uint8_t{255};
}

void CCadEntity::SetRegionHatchStyle(int16_t style) {
  if (CRegionData* data = GetRegionData()) data->m_nHatchStyle = style;
}

int16_t CCadEntity::GetRegionHatchStyle() const {
  const CRegionData* data = ::GetRegionData(*this);
  return data ? data->m_nHatchStyle : int16_t{-1};
}

void CCadEntity::SetRegionHatchScale(double scale) {
  if (CRegionData* data = GetRegionData()) data->m_dHatchScale = scale;
}

double CCadEntity::GetRegionHatchScale() const {
  const CRegionData* data = ::GetRegionData(*this);
  return data ? data->m_dHatchScale : 1.0;
}

void CCadEntity::SetRegionHatchAngle(double angle) {
  if (CRegionData* data = GetRegionData()) data->m_dHatchAngle = angle;
}

double CCadEntity::GetRegionHatchAngle() const {
  const CRegionData* data = ::GetRegionData(*this);
  return data ? data->m_dHatchAngle : 1.0;
}

// ---- Stream record

bool CCadEntity::CanWriteRegionRecord() const {
  // Write puts out the owner's contour without testing it, so this is the condition to ask for
  // beforehand.
  return ::GetRegionData(*this) && SinglePolyline(m_pPath.get());
}

void CRegionData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  WriteDouble(file, m_ptSeed.x);
  WriteDouble(file, m_ptSeed.y);
  WriteUInt8(file, m_ptSeed.flag);
  WriteInt16(file, m_nFillColor);
  WriteUInt8(file, m_nTransparency);
  // The low byte of the style goes out ahead of the full value: style 300 is written as 44 and
  // then 300. The reader skips the first.
  WriteUInt8(file, static_cast<uint8_t>(m_nHatchStyle & 0xFF));
  WriteInt16(file, m_nHatchStyle);
  WriteUInt8(file, m_bOutline);
  WriteDouble(file, m_dHatchScale);
  WriteDouble(file, m_dHatchAngle);
  owner.WritePath(file);
  // An island that is no single polyline has no path form; it is left out rather than making
  // the whole region unwritable.
  std::vector<const CCadEntity*> islands;
  for (int i = 0; i < GetIslandCount(); ++i) {
    const CCadEntity* island = GetIsland(i);
    if (SinglePolyline(island->m_pPath.get())) islands.push_back(island);
  }
  // The count is that of the islands collected above, not GetIslandCount, so it matches the paths
  // that follow.
  WriteInt32(file, static_cast<int32_t>(islands.size()));
  for (const CCadEntity* island : islands) island->WritePath(file);
}

bool CRegionData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  m_ptSeed.x = ReadDouble(file);
  m_ptSeed.y = ReadDouble(file);
  m_ptSeed.flag = ReadUInt8(file);
  m_nFillColor = ReadInt16(file);
  // Two bytes at the transparency: its own and the hatch style's low byte, which the style that
  // follows supersedes.
  m_nTransparency = std::min<uint8_t>(ReadUInt8(file), 100);
  ReadUInt8(file);
  m_nHatchStyle = ReadInt16(file);
  m_bOutline = ReadUInt8(file);
  m_dHatchScale = ReadDouble(file);
  m_dHatchAngle = ReadDouble(file);
  owner.ReadPath(file);
  const int32_t count = ReadInt32(file);
  // A negative count is treated like none, and the region is read without islands.
  if (count <= 0) return true;
  // Each path record takes at least 52 bytes, so 1000 islands need 52000 bytes still in the
  // stream. The test comes before any island is made, and the 64-bit product cannot overflow.
  file.Require(static_cast<uint64_t>(count) * kMinPathRecord);
  for (int32_t i = 0; i < count; ++i) {
    AddEmptyIsland();
    CCadEntity* island = GetIsland(GetIslandCount() - 1);
    island->ReadPath(file);
    // The stream carries no kind for an island. It is set here, as Write lets only single
    // polylines through.
    island->m_nKind = KIND_POLYLINE;
  }
  return true;
}
