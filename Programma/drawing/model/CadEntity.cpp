// The entity record: construction, reset, deep copy, style, flags, closure and extents.
#include "drawing/model/CadEntity.h"
#include "drawing/model/BlockInsert.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/XRefData.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/AngularDimData.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/ShapeRecord.h"
#include "kernel/GkPoly.h"
#include "shell/Globals.h"

// Reset must not clear the id here, since the initializer has just stored it.
CCadEntity::CCadEntity(int32_t id) : m_nId(id) { Reset(false, false); }

// Defined in this file because the unique_ptr members need the complete types of what they delete,
// and the header only declares several of them.
CCadEntity::~CCadEntity() { Reset(false, false); }

void CCadEntity::Reset(bool clearId, bool clearStyle) {
  // This has to come first: it reaches into the move data, which is destroyed a few lines below.
  FreeGeometry();
  m_nDeleted = 0;
  if (clearId) m_nId = 0;
  if (clearStyle) ResetStyle();
  m_wFlags = 0;
  m_pData.reset();
  m_pCamData.reset();
  m_pMoveData.reset();
  m_nKind = KIND_EMPTY;
}

void CCadEntity::ResetStyle() {
  m_nLayer = 0;
  m_nLinetype = -1;
  m_nLineweight = -1;
  m_nColor = -1;
  m_fLinetypeScale = 1.0f;
}

void CCadEntity::FreeGeometry() {
  // Without this a later path query could still make the waiting move point, giving an entity
  // whose geometry was just freed a path again.
  if (m_pMoveData) m_pMoveData->m_PointPending.Set(false);
  m_pPath.reset();
  m_pFlatPath.reset();
  FreeDashCaches();
  m_Grips.RemoveAll();
  // The definition is written to the stream in place of values taken from the path, so it must not
  // outlive the path it describes.
  m_pDef.reset();
}

// Nothing is lost by this: GetPath in mode 0 builds the flattened path again when it is next
// needed.
void CCadEntity::FreeFlattenedPath() { m_pFlatPath.reset(); }

// Meant for edits that change the entity in place. The stored path and the per-kind data stay,
// where FreeGeometry would drop the path as well.
void CCadEntity::InvalidateCaches() {
  m_Grips.RemoveAll();
  FreeDashCaches();
  m_pCamMarks.reset();
  m_pDef.reset();
  FreeRegionHatchCache();
  InvalidateBridges();
}

namespace {

GkEdgePtr CopyEdge(const GkEdgePtr& edge) { return GkEdgePtr(edge ? GkEdgeCopy(edge.get()) : nullptr); }

}  // namespace

// The target is reset first, which keeps its own id and clears its deleted stamp. The fields are
// then copied one by one, so a new member of the class has to be added here to be carried over.
void CCadEntity::CopyFrom(const CCadEntity& source, bool camData) {
  // The reset below would otherwise destroy the very data about to be copied.
  if (&source == this) return;
  Reset(false, false);
  // A move point that still waits has no path or point data to copy, and another reader may be
  // making them now: the copy waits as well.
  const bool pending = source.m_pMoveData && source.m_pMoveData->m_PointPending.IsPending();
  if (!pending) m_pPath = CopyEdge(source.m_pPath);
  m_pFlatPath = CopyEdge(source.m_pFlatPath);
  m_nKind = source.m_nKind;
  m_nLayer = source.m_nLayer;
  m_nLinetype = source.m_nLinetype;
  m_nLineweight = source.m_nLineweight;
  m_nColor = source.m_nColor;
  m_fLinetypeScale = source.m_fLinetypeScale;
  m_ptTag = source.m_ptTag;
  m_crPointColor = source.m_crPointColor;
  // The selected and modified states come along with the flags, although the grip list of the copy
  // starts empty.
  m_wFlags = source.m_wFlags;
  m_nTagOwner = source.m_nTagOwner;
  m_nTagRole = source.m_nTagRole;
  m_nPenStyle = source.m_nPenStyle;
  m_nPenWidth = source.m_nPenWidth;
  m_nTagIndex = source.m_nTagIndex;
  m_nTagSub = source.m_nTagSub;
  m_bEllipseFrame = source.m_bEllipseFrame;
  if (source.m_pDef) m_pDef = std::make_unique<CurveDefinition>(*source.m_pDef);
  // The record's own copy: a smart shape keeps its corner types and custom splines, which a
  // default curve would replace on the next rebuild.
  if (source.m_pData && !pending) m_pData = source.m_pData->Clone();
  // The reset removed any CAM data of the target, so without camData the copy ends up with none.
  if (camData && source.m_pCamData) GetCamData(true)->CopyFrom(*source.m_pCamData);
  if (source.m_pMoveData) {
    m_pMoveData = std::make_unique<CMoveData>(*source.m_pMoveData);
    // The mark is set from the value read once at the start, not from the source's present state.
    // If another reader finishes the source's point in between, the copy has no path yet but is
    // still marked as waiting, and makes its own point later.
    m_pMoveData->m_PointPending.Set(pending);
  }
}

// Call this after FreeGeometry or InvalidateCaches within the same edit, since both drop the
// definition.
void CCadEntity::SetDefinition(double cx, double cy, double v1, double v2, double v3) {
  m_pDef = std::make_unique<CurveDefinition>(CurveDefinition{cx, cy, v1, v2, v3});
}

void CCadEntity::SetColor(int16_t c) {
  // For example -2 and 255 are stored as given, while -3 and 300 both become 7.
  m_nColor = (c >= -2 && c <= 255) ? c : 7;
  // The cached dashes were laid in the old colour index and would go on being drawn in it.
  FreeDashCaches();
  if (IsDimension()) ApplyDimTextColor();
}

// The grip mark and the second-selection mark exclude each other. Selecting in mode 2 sets the
// second mark and clears the grip mark; selecting the same entity again in mode 1 does the
// reverse, and mode 0 clears both.
void CCadEntity::SetSelected(bool on, int mode) {
  if (on) {
    m_wFlags |= ENTITY_SELECTED;
    if (mode == 1)
      m_wFlags |= ENTITY_GRIPS;
    else
      m_wFlags &= ~ENTITY_GRIPS;
  } else {
    m_wFlags &= ~(ENTITY_SELECTED | ENTITY_GRIPS);
  }
  if (on && mode == 2)
    m_wFlags |= ENTITY_SELECTED2;
  else
    m_wFlags &= ~ENTITY_SELECTED2;
  if (!on && mode == 0) m_wFlags &= ~ENTITY_HIGHLIGHT;
  // What an insert or a reference shows goes with it, so that it is drawn selected. A drawing
  // shared by several references keeps its own selection: each draws it through its placement.
  CRBKCurves* shown = nullptr;
  if (m_nKind == KIND_BLOCK_INSERT)
    shown = GetBlockInsertBody();
  else if (const CXRefData* x = GetXRefData(); x && x->m_bLoaded && !x->m_bShared)
    shown = x->GetDrawing();
  if (shown && !shown->IsEmpty()) shown->SelectAll(on, 0);
  if (!on) m_Grips.RemoveAll();
}

void CCadEntity::SetHighlight(bool on) {
  if (on)
    m_wFlags |= ENTITY_HIGHLIGHT;
  else
    m_wFlags &= ~ENTITY_HIGHLIGHT;
}

void CCadEntity::SetModified(bool on) {
  if (on)
    m_wFlags |= ENTITY_MODIFIED;
  else
    m_wFlags &= ~ENTITY_MODIFIED;
}

// A new kind counts as simple unless it is listed here or belongs to the dimension kinds.
bool CCadEntity::IsSimpleKind() const {
  switch (m_nKind) {
    case KIND_POINT:
    case KIND_PATH_TEXT:
    case KIND_BLOCK_INSERT:
    case KIND_ATTRIBUTE:
    case KIND_XREF:
      return false;
    default:
      return !IsDimensionKind(m_nKind);
  }
}

bool CCadEntity::IsClosed() const {
  // This may build the flattened path of a curved kind, and without a path even a circle answers
  // false.
  GkEdge* path = GetPath(0);
  if (!path) return false;
  // The listed kinds are decided by their code alone, apart from splines, which trust their stored
  // flag first and then their path. The kinds that are not listed fall through to the geometric
  // test below the switch.
  switch (m_nKind) {
    case KIND_EMPTY:
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY:
    case KIND_DIM_LINEAR:
    case KIND_DIM_ARC:
    case KIND_DIM_ORDINATE:
    case KIND_DIM_ANGULAR:
    case KIND_DIM_RADIAL:
    case KIND_DIM_LEADER:
    case KIND_BLOCK_INSERT:
    case KIND_XREF:
    case KIND_PRINT_AREA:
      return false;
    case KIND_CIRCLE:
    case KIND_ELLIPSE:
    case KIND_POINT:
    case KIND_SMART_SHAPE:
    case KIND_TEXT:
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE:
    case KIND_DIM_TOLERANCE:
    case KIND_ATTRIBUTE:
      return true;
    case KIND_SPLINE: {
      const CSplineData* data = GetSplineData();
      if (data && data->m_bClosed) return true;
      return EdgeIsClosed(path);
    }
    default:
      break;
  }
  // The ends of a polyline may miss each other by less than the drawing tolerance, measured
  // separately in x and y. With a tolerance of 0.01 a gap of (0.009, 0.009) counts as closed,
  // although it is about 0.0127 long. Polylines of two vertices skip this test and go to
  // EdgeIsClosed.
  if (path->kind == GK_EDGE_POLY && GkPolyGetVertexCount(path) > 2) {
    GkPoint a, b;
    if (EdgeStartPoint(path, &a) && EdgeEndPoint(path, &b))
      return std::fabs(b.x - a.x) < g_dDrawingTolerance && std::fabs(b.y - a.y) < g_dDrawingTolerance;
  }
  return EdgeIsClosed(path);
}

CExtents2D CCadEntity::GetExtents() const {
  CExtents2D r;
  GkEdge* path = GetPath(0);
  if (path && !IsInfiniteLine()) {
    r.left = path->box.xmin;
    r.bottom = path->box.ymin;
    r.right = path->box.xmax;
    r.top = path->box.ymax;
  }
  // The path of such a text is only its guide; the characters stand beside it, so the box grows by
  // the text height.
  if (m_nKind == KIND_PATH_TEXT) {
    if (const CTextData* text = GetTextData()) r.Inflate(text->m_Style.m_fHeight, text->m_Style.m_fHeight);
  }
  CExtents2D frame;
  if (IsDimension() && DimTextFrameExtents(*this, &frame)) {
    // Without a path r holds no box yet, so the label frame replaces it instead of being joined to
    // it.
    if (path)
      r.Union(r, frame);
    else
      r = frame;
  }
  return r;
}

double CCadEntity::GetRelativeTolerance() const {
  const CExtents2D e = GetExtents();
  const double t = g_dDrawingTolerance;
  const double l = std::max(e.Width(), e.Height());
  // With t = 0.001 and a larger side of 9.999 the result is 0.0001. Adding t to the divisor avoids
  // a division by zero for an entity without size, which gives 1.
  return t / (l + t);
}

// Returns the present record with its values when it already has the type; otherwise a default
// record replaces and destroys the old one. The kind code is not touched, so the caller must set
// one that matches, or the getters below will not hand the record out.
template <class T>
T* CCadEntity::EnsureData() {
  if (auto* typed = dynamic_cast<T*>(m_pData.get())) return typed;
  auto data = std::make_unique<T>();
  T* raw = data.get();
  m_pData = std::move(data);
  return raw;
}

CSplineData* CCadEntity::GetSplineData() { return KindData<CSplineData>({KIND_SPLINE}); }
const CSplineData* CCadEntity::GetSplineData() const { return KindData<CSplineData>({KIND_SPLINE}); }

CSmartShapeData* CCadEntity::GetSmartShapeData() { return KindData<CSmartShapeData>({KIND_SMART_SHAPE}); }
const CSmartShapeData* CCadEntity::GetSmartShapeData() const {
  return KindData<CSmartShapeData>({KIND_SMART_SHAPE});
}

CEllipticalArcData* CCadEntity::GetEllipticalArcData() {
  return KindData<CEllipticalArcData>({KIND_ELLIPTICAL_ARC});
}
const CEllipticalArcData* CCadEntity::GetEllipticalArcData() const {
  return KindData<CEllipticalArcData>({KIND_ELLIPTICAL_ARC});
}

// KindData first makes the path and data of a move point that still waits, so even the plain point
// queries below can trigger that work.
CPointData* CCadEntity::GetPointData() { return KindData<CPointData>({KIND_POINT}); }
const CPointData* CCadEntity::GetPointData() const { return KindData<CPointData>({KIND_POINT}); }

// An attribute's record is a text record with the attribute's fields added.
CTextData* CCadEntity::GetTextData() {
  return KindData<CTextData>({KIND_TEXT, KIND_PATH_TEXT, KIND_ATTRIBUTE});
}
const CTextData* CCadEntity::GetTextData() const {
  return KindData<CTextData>({KIND_TEXT, KIND_PATH_TEXT, KIND_ATTRIBUTE});
}

int CCadEntity::GetPointKind() const {
  const CPointData* d = GetPointData();
  return d ? d->m_nKind : 0;
}

int CCadEntity::GetPointSubKind() const {
  const CPointData* d = GetPointData();
  return d ? d->m_nSubKind : 0;
}

double CCadEntity::GetPointValue() const {
  const CPointData* d = GetPointData();
  return d ? d->m_dValue : 1.0;
}

std::string CCadEntity::GetPointLabel() const {
  const CPointData* d = GetPointData();
  return d ? d->m_strLabel : std::string();
}

// Only the record changes; the path, and with it the point's position, stays.
void CCadEntity::SetPointData(int kind, int subKind, double value, const std::string& label) {
  CPointData* d = GetPointData();
  if (!d) return;
  d->m_nKind = kind;
  d->m_nSubKind = subKind;
  d->m_dValue = value;
  d->m_strLabel = label;
  SetModified(true);
  // A point's cached marker was made from the old values and has to be built again.
  InvalidateCaches();
}

// The body of EnsureData is visible in this file only. Another source file that uses it with a
// further type needs a line here, or the program does not link.
template CSplineData* CCadEntity::EnsureData<CSplineData>();
template CEllipticalArcData* CCadEntity::EnsureData<CEllipticalArcData>();
template CPointData* CCadEntity::EnsureData<CPointData>();
template CSmartShapeData* CCadEntity::EnsureData<CSmartShapeData>();
template CTextData* CCadEntity::EnsureData<CTextData>();
