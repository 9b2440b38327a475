// The entity record of drawing streams, undo snapshots and exchange files: writing and reading.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "drawing/model/AngularDimData.h"
#include "drawing/model/BlockInsert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/XRefData.h"
#include "kernel/GkArc.h"
#include "kernel/GkBox.h"
#include "kernel/GkLine.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"

using namespace platform;

namespace {

// A path record's vertex: three doubles.
constexpr uint64_t kVertexSize = 24;

// Kinds whose record the entity makes from its path alone; the record of every other kind with
// one is its data's.
constexpr CKindSet kCurveRecordKinds = {KIND_LINE,   KIND_CONSTRUCTION_LINE, KIND_RAY,    KIND_ARC,
                                        KIND_CIRCLE, KIND_POLYLINE,          KIND_ELLIPSE};

const GkPolyRec* SinglePoly(const GkEdge* edge) {
  if (!edge || edge->kind != GK_EDGE_POLY || !edge->geometry) return nullptr;
  const auto* rec = static_cast<const GkPolyRec*>(edge->geometry);
  return !rec->chained && rec->part.count >= 1 ? rec : nullptr;
}

// Finite values from a file can still make a path no stream can hold again: an extreme bulge gives an arc
// without a finite box, a text laid out from extreme sizes non-finite corners. Such a record is refused.
bool IsFinitePath(const GkEdge* edge) {
  const GkPolyRec* rec = SinglePoly(edge);
  if (!rec) return true;
  const double* v = rec->part.vertices;
  // The last vertex starts no segment: its bulge slot is not written.
  for (int i = 0; i < 3 * rec->part.count - 1; ++i)
    if (!std::isfinite(v[i])) return false;
  const GkBox& box = edge->box;
  return std::isfinite(box.xmin) && std::isfinite(box.ymin) && std::isfinite(box.xmax) &&
         std::isfinite(box.ymax);
}

void CheckFinitePath(const GkEdge* edge, const CBinaryStream& file) {
  if (!IsFinitePath(edge)) ThrowInvalidRecord(file);
}

}  // namespace

void ThrowInvalidRecord(const CBinaryStream& file) {
  throw CFileException(CFileException::invalidFile, file.GetFileName());
}

int EntityHeaderSize(std::string_view version) { return version.compare("V0.01") <= 0 ? 18 : 20; }

// ---- Writing

void CCadEntity::WritePath(CBinaryStream& file) const {
  const GkPolyRec* rec = SinglePoly(m_pPath.get());
  const GkPolyPart& part = rec->part;
  const double* v = part.vertices;
  WriteDouble(file, v[0]);
  WriteDouble(file, v[1]);
  WriteInt32(file, part.count);
  for (int i = 0; i < part.count; ++i) {
    WriteDouble(file, v[3 * i]);
    WriteDouble(file, v[3 * i + 1]);
    // The last vertex starts no segment; its bulge slot may not exist.
    WriteDouble(file, i + 1 < part.count ? v[3 * i + 2] : 0.0);
  }
  const GkBox& box = m_pPath->box;
  WriteDouble(file, box.xmin);
  WriteDouble(file, box.ymin);
  WriteDouble(file, box.xmax);
  WriteDouble(file, box.ymax);
}

void CCadEntity::WritePathOrOrigin(CBinaryStream& file) const {
  if (SinglePoly(m_pPath.get())) {
    WritePath(file);
    return;
  }
  for (int i = 0; i < 2; ++i) WriteDouble(file, 0.0);
  WriteInt32(file, 1);
  for (int i = 0; i < 7; ++i) WriteDouble(file, 0.0);
}

void CCadEntity::WriteCamData(CBinaryStream& file) const {
  if (m_pCamData)
    m_pCamData->Write(file, m_pMoveData.get());
  else if (m_pMoveData)
    CCurveCamData().Write(file, m_pMoveData.get());
  else
    WriteUInt8(file, 0);
}

namespace {

template <class T>
struct CRecordType {
  using Type = T;
};

// Hands the record type of the kind to visit (as a CRecordType); false for kinds without a record
// of their own. The one map of kinds to record types, for the reader and the writer.
template <class Visit>
bool VisitKindRecordType(int kind, Visit&& visit) {
  switch (kind) {
    case KIND_SPLINE:
      visit(CRecordType<CSplineData>());
      return true;
    case KIND_ELLIPTICAL_ARC:
      visit(CRecordType<CEllipticalArcData>());
      return true;
    case KIND_POINT:
      visit(CRecordType<CPointData>());
      return true;
    case KIND_SMART_SHAPE:
      visit(CRecordType<CSmartShapeData>());
      return true;
    case KIND_REGION:
      visit(CRecordType<CRegionData>());
      return true;
    case KIND_TEXT:
    case KIND_PATH_TEXT:
      visit(CRecordType<CTextData>());
      return true;
    case KIND_RTF_TEXT:
      visit(CRecordType<CRtfTextData>());
      return true;
    case KIND_RASTER_IMAGE:
      visit(CRecordType<CRasterData>());
      return true;
    case KIND_DIM_LINEAR:
      visit(CRecordType<CLinearDimData>());
      return true;
    case KIND_DIM_ARC:
      visit(CRecordType<CArcDimData>());
      return true;
    case KIND_DIM_ORDINATE:
      visit(CRecordType<COrdinateDimData>());
      return true;
    case KIND_DIM_ANGULAR:
      visit(CRecordType<CAngularDimData>());
      return true;
    case KIND_DIM_RADIAL:
      visit(CRecordType<CRadialDimData>());
      return true;
    case KIND_DIM_TOLERANCE:
      visit(CRecordType<CToleranceData>());
      return true;
    case KIND_DIM_LEADER:
      visit(CRecordType<CLeaderData>());
      return true;
    case KIND_BLOCK_INSERT:
      visit(CRecordType<CBlockInsertData>());
      return true;
    case KIND_ATTRIBUTE:
      visit(CRecordType<CAttributeData>());
      return true;
    case KIND_XREF:
      visit(CRecordType<CXRefData>());
      return true;
    case KIND_PRINT_AREA:
      visit(CRecordType<CPrintSheetData>());
      return true;
    default:
      return false;
  }
}

// The entity's data is a record of its kind's type.
bool HoldsKindRecord(const CCadEntity& e) {
  bool holds = false;
  VisitKindRecordType(e.m_nKind, [&](auto type) {
    holds = dynamic_cast<const typename decltype(type)::Type*>(e.m_pData.get()) != nullptr;
  });
  return holds;
}

// A new record of the kind to read into; null for kinds without a record of their own.
std::unique_ptr<CEntityData> NewKindRecord(int kind, const CEntityReadContext& context,
                                           const CBinaryStream& file) {
  std::unique_ptr<CEntityData> record;
  VisitKindRecordType(kind, [&](auto type) {
    using T = typename decltype(type)::Type;
    if constexpr (std::is_same_v<T, CBlockInsertData>) {
      // The insert's lists borrow the tables of the drawing it is read into; without one the
      // record cannot be placed.
      if (!context.drawing) ThrowInvalidRecord(file);
      record = std::make_unique<T>(*context.drawing);
    } else if constexpr (std::is_same_v<T, CXRefData>) {
      record = std::make_unique<T>(context.drawing ? context.drawing->m_pEmbeddedHost : nullptr);
    } else {
      record = std::make_unique<T>();
    }
  });
  return record;
}

// The radius of the path's arc; 0 when it has none.
double PathRadius(const GkEdge* path) {
  GkPoint c = {0.0, 0.0};
  double r = 0.0, start = 0.0, sweep = 0.0;
  int32_t sense = 1;
  return GkArcGetData(path, &c, &r, &start, &sweep, &sense) ? r : 0.0;
}

// Whether the entity holds what its kind's record is made from. One that does not (a spline whose
// points collapsed, an arc built as another kind of path, the empty kind, 24 and unknown codes) is
// never written: the reader would refuse or drop it.
bool CanWriteKindRecord(const CCadEntity& e) {
  const GkEdge* path = e.m_pPath.get();
  switch (e.m_nKind) {
    case KIND_LINE:
      return path && (path->kind == GK_EDGE_LINE || SinglePoly(path));
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY:
      return path && path->kind == GK_EDGE_LINE && path->geometry;
    case KIND_ARC:
    case KIND_POLYLINE:
      return SinglePoly(path) != nullptr;
    case KIND_CIRCLE:
      return path && path->kind == GK_EDGE_ARC && path->geometry && IsCircleRadiusStorable(PathRadius(path));
    case KIND_ELLIPSE:
      return path && GkNurbsGetControlPoint(path, nullptr, nullptr, nullptr, nullptr);
    case KIND_SPLINE:
      return path && HoldsKindRecord(e);
    case KIND_ELLIPTICAL_ARC:
      return HoldsKindRecord(e) && path && GkNurbsGetControlPoint(path, nullptr, nullptr, nullptr, nullptr);
    case KIND_POINT:
      return HoldsKindRecord(e) && path && path->kind == GK_EDGE_ARC && path->geometry;
    case KIND_SMART_SHAPE:
      return HoldsKindRecord(e) && static_cast<const CSmartShapeData&>(*e.m_pData).points.GetSize() >= 4;
    case KIND_REGION:
      return e.CanWriteRegionRecord();
    case KIND_XREF:
    case KIND_RASTER_IMAGE:
    case KIND_BLOCK_INSERT:
    case KIND_ATTRIBUTE:
      // Written with the path form of their path, or of the origin without one.
      return HoldsKindRecord(e);
    default:
      // Texts, RTF texts, dimensions and print sheets are written with their path form; 0, 24 and
      // unknown codes have no record.
      return VisitKindRecordType(e.m_nKind, [](auto) {}) && HoldsKindRecord(e) && SinglePoly(path);
  }
}

}  // namespace

bool CanWriteEntityRecord(const CCadEntity& entity) { return CanWriteKindRecord(entity); }

namespace {

// Kinds whose record holds all of their geometry and whose extents come from it exactly: what reads
// back has the live entity's extents. (Splines and smart shapes take their extents from a flattened
// path, which a record read back need not repeat to the resolution.)
constexpr CKindSet kGeometryRecordKinds = {KIND_LINE,    KIND_ARC,   KIND_CIRCLE,         KIND_POLYLINE,
                                           KIND_ELLIPSE, KIND_POINT, KIND_ELLIPTICAL_ARC, KIND_REGION};

// Equal within the kernel's resolution, or within what a double keeps of coordinates too large for it.
bool SameExtents(const CExtents2D& a, const CExtents2D& b) {
  const double ours[] = {a.left, a.bottom, a.right, a.top}, theirs[] = {b.left, b.bottom, b.right, b.top};
  for (int i = 0; i < 4; ++i) {
    const double tol = g_dGkResolution + 1e-12 * std::max(std::fabs(ours[i]), std::fabs(theirs[i]));
    if (!(std::fabs(ours[i] - theirs[i]) <= tol)) return false;
  }
  return true;
}

}  // namespace

bool IsCircleRadiusStorable(double r) { return r > g_dGkResolution && r <= GK_COORD_LIMIT; }

bool RecordReadsBack(const CCadEntity& entity) {
  CMemoryFile written;
  if (!entity.Write(written, kEntityStreamVersion)) return false;
  CMemoryFile file(written.Detach());
  // Only an insert needs a drawing to read into (it borrows its tables); without one a reference finds
  // no host and loads nothing.
  const std::unique_ptr<CRBKCurves> scratch =
      entity.GetType() == KIND_BLOCK_INSERT ? std::make_unique<CRBKCurves>() : nullptr;
  CCadEntity read;
  try {
    if (read.Read(file, kEntityStreamVersion, scratch.get(), false, nullptr) == 0 ||
        file.GetPosition() != file.GetLength())
      return false;
  } catch (const CFileException&) {
    return false;
  }
  // What reads back is finite, and where the record holds the whole geometry, the same.
  if (HasFiniteGeometry(entity) && !HasFiniteGeometry(read)) return false;
  return read.GetType() == entity.GetType() && (!kGeometryRecordKinds.Contains(entity.GetType()) ||
                                                SameExtents(read.GetExtents(), entity.GetExtents()));
}

bool EditKeepsStorable(const CCadEntity& before, const CCadEntity& after) {
  return HasFiniteGeometry(after) && (RecordReadsBack(after) || !RecordReadsBack(before));
}

namespace {

const CCadEntity* FindUnwritableIn(const CRBKCurves& entities) {
  for (int i = 0; i < entities.GetSize(); ++i) {
    const CCadEntity* e = entities.GetAt(i);
    if (!e->IsDeleted() && e->GetType() > 0 && !RecordReadsBack(*e)) return e;
  }
  return nullptr;
}

}  // namespace

const CCadEntity* FindUnwritableEntity(const CRBKCurves& drawing) {
  if (const CCadEntity* e = FindUnwritableIn(drawing)) return e;
  // The definitions share the drawing's block table: each is searched once, without its own table.
  const CBlockTable* blocks = drawing.GetBlockTable();
  for (int i = 0; blocks && i < blocks->GetCount(); ++i) {
    const CBlockDef* def = blocks->GetAt(i);
    if (!def || def->IsDeleted() || !def->m_pEntities) continue;
    if (const CCadEntity* e = FindUnwritableIn(*def->m_pEntities)) return e;
  }
  return nullptr;
}

bool CCadEntity::NeedsNewestStream() const {
  if (m_nKind != KIND_SMART_SHAPE || !m_pData) return false;
  const auto* data = static_cast<const CSmartShapeData*>(m_pData.get());
  for (int pair = 0; pair < 2; ++pair)
    if (data->m_nCornerType[pair] != 0 || data->m_CustomSpline[pair].GetSize() > 0) return true;
  return false;
}

int CCadEntity::Write(CBinaryStream& file, std::string_view version) const {
  MakePendingPoint();
  // Refused whole, before a byte is written: the stream holds no record its reader would refuse.
  if (!CanWriteKindRecord(*this)) return 0;
  WriteInt32(file, m_nId);
  WriteInt16(file, m_nKind);
  WriteInt16(file, m_nLayer);
  WriteInt16(file, m_nLinetype);
  WriteInt16(file, m_nLineweight);
  WriteInt16(file, m_nColor);
  WriteInt16(file, 0);
  WriteFloat(file, m_fLinetypeScale);
  if (CarriesDeletedStamp(file)) WriteInt16(file, m_nDeleted);
  WriteCamData(file);
  WriteKindRecord(file, version);
  return 1;
}

void CCadEntity::WriteKindRecord(CBinaryStream& file, std::string_view version) const {
  if (kCurveRecordKinds.Contains(m_nKind))
    WriteCurveRecord(file);
  else if (KindMaskOf(m_nKind) != 0)
    // CanWriteKindRecord has found the kind's data.
    m_pData->Write(file, *this, version);
}

void CCadEntity::WriteCurveRecord(CBinaryStream& file) const {
  const GkEdge* path = m_pPath.get();
  switch (m_nKind) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      CPoint2D a, b;
      if (path->kind == GK_EDGE_LINE) {
        const auto* line = static_cast<const GkLineRec*>(path->geometry);
        a = CPoint2D(line->x0, line->y0);
        b = CPoint2D(line->x1, line->y1);
      } else {
        GetPathStartPoint(path, &a);
        if (!GetPathEndPoint(path, &b)) b = a;
      }
      WriteDouble(file, a.x);
      WriteDouble(file, a.y);
      WriteDouble(file, b.x);
      WriteDouble(file, b.y);
      break;
    }
    case KIND_CIRCLE: {
      GkPoint c = {0.0, 0.0};
      double r = 0.0, start = 0.0, sweep = 0.0;
      int32_t sense = 1;
      if (m_pDef) {
        c = GkPoint{m_pDef->cx, m_pDef->cy};
        r = m_pDef->v1, start = m_pDef->v2, sweep = m_pDef->v3;
      } else {
        GkArcGetData(path, &c, &r, &start, &sweep, &sense);
      }
      WriteDouble(file, c.x);
      WriteDouble(file, c.y);
      WriteDouble(file, r);
      WriteDouble(file, start);
      WriteDouble(file, sweep);
      WriteInt32(file, sense);
      break;
    }
    case KIND_ELLIPSE:
      WriteEllipseValues(file);
      break;
    default:
      // Arcs and polylines.
      WritePath(file);
      break;
  }
}

void CCadEntity::WriteEllipseValues(CBinaryStream& file) const {
  GkPoint c = {0.0, 0.0};
  double a = 0.0, b = 0.0, rotation = 0.0;
  if (m_pDef) {
    c = GkPoint{m_pDef->cx, m_pDef->cy};
    a = m_pDef->v1, b = m_pDef->v2, rotation = m_pDef->v3;
  } else {
    GkNurbsGetControlPoint(m_pPath.get(), &c, &a, &b, &rotation);
  }
  WriteDouble(file, c.x);
  WriteDouble(file, c.y);
  WriteDouble(file, a);
  WriteDouble(file, b);
  WriteDouble(file, rotation);
}

// ---- Reading

void CCadEntity::ReadPath(CBinaryStream& file) {
  const double sx = ReadDouble(file);
  const double sy = ReadDouble(file);
  const int32_t n = ReadInt32(file);
  if (n < 1) ThrowInvalidRecord(file);
  file.Require(static_cast<uint64_t>(n) * kVertexSize + 32);
  GkEdgePtr edge(GkPolyNew(n + 1, n));
  if (!edge) ThrowInvalidRecord(file);
  auto* rec = static_cast<GkPolyRec*>(edge->geometry);
  double* v = rec->part.vertices;
  v[0] = sx;
  v[1] = sy;
  for (int32_t i = 0; i < n; ++i) {
    v[3 * i] = ReadDouble(file);
    v[3 * i + 1] = ReadDouble(file);
    v[3 * i + 2] = ReadDouble(file);
  }
  // The stored box only stands in until it is recomputed from the vertices.
  edge->box.xmin = ReadDouble(file);
  edge->box.ymin = ReadDouble(file);
  edge->box.xmax = ReadDouble(file);
  edge->box.ymax = ReadDouble(file);
  edge->end = GkEdgeRef{static_cast<double>(n - 1), n - 2};
  GkEdgeUpdateBox(edge.get());
  CheckFinitePath(edge.get(), file);
  m_pPath = std::move(edge);
}

void CCadEntity::RequireFinitePath(CBinaryStream& file) const { CheckFinitePath(m_pPath.get(), file); }

bool HasFiniteGeometry(const CCadEntity& entity) {
  return IsFinitePath(entity.GetPath(0)) && entity.GetExtents().IsFinite();
}

const CCadEntity* FindNonFiniteEntity(const CRBKCurves& drawing) {
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e->IsDeleted() && !HasFiniteGeometry(*e)) return e;
  }
  return nullptr;
}

bool HasFiniteGeometry(const CRBKCurves& drawing) { return FindNonFiniteEntity(drawing) == nullptr; }

EReadStatus CCadEntity::ReadCamData(CBinaryStream& file) {
  if (ReadUInt8(file) != 1) return EReadStatus::ok;
  CMoveData move;
  const EReadStatus status = GetCamData(true)->Read(file, &move);
  if (move.IsEmpty()) return status;
  m_pMoveData = std::make_unique<CMoveData>(move);
  if (status == EReadStatus::ok && m_pCamData->IsDefault()) m_pCamData.reset();
  return status;
}

int CCadEntity::Read(CBinaryStream& file, std::string_view version, CRBKCurves* drawing, bool resolveFromFile,
                     EReadStatus* camStatus) {
  if (m_nKind != KIND_EMPTY) Reset(false, false);
  // The record alone says whether the entity has CAM data.
  m_pCamData.reset();
  m_pMoveData.reset();
  try {
    SetModified(true);
    m_nId = ReadInt32(file);
    const int16_t kind = ReadInt16(file);
    m_nLayer = ReadInt16(file);
    m_nLinetype = ReadInt16(file);
    m_nLineweight = ReadInt16(file);
    m_nColor = ReadInt16(file);
    ReadInt16(file);
    if (EntityHeaderSize(version) == 20) {
      m_fLinetypeScale = ReadFloat(file);
    } else {
      // The short header ends inside the scale: its low half is replaced, its high half kept.
      uint32_t bits;
      std::memcpy(&bits, &m_fLinetypeScale, 4);
      bits = (bits & 0xFFFF0000u) | static_cast<uint16_t>(ReadInt16(file));
      std::memcpy(&m_fLinetypeScale, &bits, 4);
    }
    // Kept aside: the smart-shape setter resets the entity, stamp included.
    const int16_t deleted = CarriesDeletedStamp(file) ? ReadInt16(file) : int16_t{0};
    if (version.compare("V0.02") > 0) {
      // A CAM block that stopped inside leaves the rest of the record unreadable.
      const EReadStatus status = ReadCamData(file);
      if (camStatus) *camStatus = status;
      if (status != EReadStatus::ok) {
        Reset(false, false);
        return 0;
      }
    }
    const platform::CFiniteValuesScope finite(file);
    m_nKind = kind;
    bool made = false;
    EReadStatus recordStatus = EReadStatus::ok;
    {
      // The setters that make the kind reset the entity: the CAM data read before waits aside.
      const CCamDataHold hold(*this);
      made = ReadKindRecord(file, CEntityReadContext{version, drawing, resolveFromFile, &recordStatus});
    }
    if (!made) {
      // A record that stopped inside (its text style refused) leaves the rest unreadable.
      if (camStatus && recordStatus != EReadStatus::ok) *camStatus = recordStatus;
      Reset(false, false);
      return 0;
    }
    // A scale its float cannot hold drops the record whole; the next one stays aligned.
    if (!std::isfinite(m_fLinetypeScale)) {
      Reset(false, false);
      return 0;
    }
    m_nDeleted = deleted;
    SetModified(true);
    return 1;
  } catch (...) {
    Reset(false, false);
    throw;
  }
}

CExtents2D CCadEntity::GetStoredExtents() const {
  static constexpr CKindSet kMadeFromValues = {KIND_CIRCLE,         KIND_SPLINE, KIND_ELLIPSE,
                                               KIND_ELLIPTICAL_ARC, KIND_POINT,  KIND_SMART_SHAPE};
  MakePendingPoint();
  if (!kMadeFromValues.Contains(m_nKind) || !CanWriteKindRecord(*this)) return GetExtents();
  CMemoryFile record;
  WriteKindRecord(record, kEntityStreamVersion);
  CMemoryFile file(record.Detach());
  CCadEntity read;
  read.m_nKind = m_nKind;
  try {
    const platform::CFiniteValuesScope finite(file);
    if (!read.ReadKindRecord(file, CEntityReadContext{kEntityStreamVersion})) return GetExtents();
  } catch (const CFileException&) {
    return GetExtents();
  }
  // A header never holds a value that is not finite.
  const CExtents2D stored = read.GetExtents();
  return stored.IsFinite() ? stored : GetExtents();
}

bool CCadEntity::ReadKindRecord(CBinaryStream& file, const CEntityReadContext& context) {
  // The codes are 0 (empty) to 28; the record of any other code has no known length, so nothing
  // after it could be read aligned. 0 and 24 carry no record: the header is refused, the records
  // after it stay aligned.
  if (m_nKind < KIND_EMPTY || m_nKind > KIND_PRINT_AREA) ThrowInvalidRecord(file);
  if (m_nKind == KIND_EMPTY || m_nKind == KIND_UNUSED) return false;
  if (kCurveRecordKinds.Contains(m_nKind)) {
    ReadCurveRecord(file);
    // A circle without a radius has no centre to keep: the record is dropped, the next one stays
    // aligned.
    return m_nKind != KIND_CIRCLE || IsCircleRadiusStorable(m_pDef ? m_pDef->v1 : 0.0);
  }
  m_pData = NewKindRecord(m_nKind, context, file);
  // The record may replace itself through the entity's setters: only its answer is used.
  return !m_pData || m_pData->Read(file, *this, context);
}

void CCadEntity::ReadCurveRecord(CBinaryStream& file) {
  switch (m_nKind) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      const double x1 = ReadDouble(file), y1 = ReadDouble(file);
      const double x2 = ReadDouble(file), y2 = ReadDouble(file);
      SetLinePath(x1, y1, x2, y2);
      break;
    }
    case KIND_CIRCLE: {
      const double cx = ReadDouble(file), cy = ReadDouble(file), r = ReadDouble(file);
      const double start = ReadDouble(file), sweep = ReadDouble(file);
      ReadInt32(file);
      SetArcFromAngles(cx, cy, r, start, sweep);
      break;
    }
    case KIND_ELLIPSE: {
      const double cx = ReadDouble(file), cy = ReadDouble(file);
      const double a = ReadDouble(file), b = ReadDouble(file), rotation = ReadDouble(file);
      SetEllipse(cx, cy, a, b, rotation);
      break;
    }
    default:
      // Arcs and polylines.
      ReadPath(file);
      break;
  }
}
