// The CAM part of the entity record: its CAM data, the CAM look and the generated curves.
#include <array>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Transform2D.h"
#include "shell/Globals.h"

namespace {

// The CAM look: continuous lines of the thinnest weight; regions without fill or hatch, shown
// three quarters transparent.
constexpr int16_t kCamLinetype = -3;
constexpr int16_t kCamLineweight = 0;
constexpr uint8_t kCamTransparency = 75;

// Removes the curves of layer -toolpathId, every curve for a negative id, from the drawing of the
// slot (main, bridge, auxiliary) when it has been made.
void RemoveTagged(const CCurveCamData* cam, size_t slot, int toolpathId) {
  CRBKCurves* made = cam ? cam->MadePathDrawings()[slot] : nullptr;
  if (!made) return;
  CRBKCurves& drawing = *made;
  // A negative id empties the whole drawing whatever the layers of its curves; the drawing itself
  // stays made.
  if (toolpathId < 0) {
    drawing.RemoveAll();
    return;
  }
  // Runs from the back because RemoveAt closes the gap: going forward, the curve after a removed
  // one would be skipped. Id 5 takes out the curves of layer -5.
  for (int i = drawing.GetSize() - 1; i >= 0; --i)
    if (drawing.GetAt(i)->GetLayer() == static_cast<int16_t>(-toolpathId)) drawing.RemoveAt(i);
}

}  // namespace

// The entity owns the record. Without create the result is null for an entity that has none, so
// callers that only read must check it.
CCurveCamData* CCadEntity::GetCamData(bool create) {
  if (!m_pCamData && create) m_pCamData = std::make_unique<CCurveCamData>();
  return m_pCamData.get();
}

// Drops the move data even when there is no CAM record to delete.
void CCadEntity::DeleteCamData(bool restore) {
  // A move point keeps its place without its move data.
  MakePendingPoint();
  m_pMoveData.reset();
  if (!m_pCamData) return;
  // The saved look lives in the CAM record, so it has to be read back before the record is freed.
  if (restore) RestoreStyleFromCamData();
  m_pCamData.reset();
}

// Puts the present look into the CAM record, made here if needed, and then sets the CAM look.
// Layer, colour and linetype scale are saved but not changed here. A second call without a restore
// in between would save the CAM look over the entity's own.
void CCadEntity::SaveStyleToCamData() {
  CCurveCamData& cam = *GetCamData(true);
  // The unsigned cast is undone by the signed one on restoring, so negative layers survive: -5 is
  // kept as 65531 and comes back as -5.
  cam.m_nSavedLayer = static_cast<uint16_t>(m_nLayer);
  cam.m_nSavedLinetype = m_nLinetype;
  cam.m_nSavedLineweight = m_nLineweight;
  cam.m_nSavedColor = m_nColor;
  cam.m_fSavedLinetypeScale = m_fLinetypeScale;
  m_nLinetype = kCamLinetype;
  m_nLineweight = kCamLineweight;
  if (CRegionData* region = m_nKind == KIND_REGION ? GetRegionData() : nullptr) {
    cam.m_nSavedFillColor = region->m_nFillColor;
    cam.m_nSavedRegionFlag = region->m_bOutline;
    cam.m_nSavedTransparency = region->m_nTransparency;
    cam.m_nSavedHatchStyle = region->m_nHatchStyle;
    cam.m_dSavedHatchScale = region->m_dHatchScale;
    cam.m_dSavedHatchAngle = region->m_dHatchAngle;
    region->m_nFillColor = -1;
    region->m_nTransparency = kCamTransparency;
    region->m_bOutline = 1;
    region->m_nHatchStyle = -1;
  }
  // The arc fit is only ever switched on here; with the option off, a fit set earlier stays in the
  // record.
  if ((m_nKind == KIND_REGION && g_Options.m_nCamArcApproxRegions) ||
      (m_nKind == KIND_POLYLINE && g_Options.m_nCamArcApproxPolylines))
    SetCamArcFit(g_Options.m_dTollUnits);
  // Dashes and hatch lines were worked out for the look just replaced and must be made again.
  FreeDashCaches();
  FreeRegionHatchCache();
}

// Copies the saved look back but keeps the record, its arc fit included; DeleteCamData is what
// frees it.
void CCadEntity::RestoreStyleFromCamData() {
  if (!m_pCamData) return;
  const CCurveCamData& cam = *m_pCamData;
  m_nLayer = static_cast<int16_t>(cam.m_nSavedLayer);
  m_nLinetype = cam.m_nSavedLinetype;
  m_nLineweight = cam.m_nSavedLineweight;
  m_nColor = cam.m_nSavedColor;
  m_fLinetypeScale = cam.m_fSavedLinetypeScale;
  if (CRegionData* region = m_nKind == KIND_REGION ? GetRegionData() : nullptr) {
    region->m_nFillColor = cam.m_nSavedFillColor;
    region->m_bOutline = cam.m_nSavedRegionFlag;
    region->m_nTransparency = cam.m_nSavedTransparency;
    region->m_nHatchStyle = cam.m_nSavedHatchStyle;
    region->m_dHatchScale = cam.m_dSavedHatchScale;
    region->m_dHatchAngle = cam.m_dSavedHatchAngle;
  }
  FreeDashCaches();
  FreeRegionHatchCache();
}

// Needs an existing CAM record and does not make one, so a call before GetCamData(true) has no
// effect.
void CCadEntity::SetCamArcFit(double tolerance) {
  if (!m_pCamData) return;
  m_pCamData->m_nArcFit = 1;
  m_pCamData->m_dArcFitTolerance = tolerance;
}

void CCadEntity::SetMoveData(double startDepth, double endDepth, uint8_t positioning, uint8_t rapid) {
  if (!m_pMoveData) m_pMoveData = std::make_unique<CMoveData>();
  CMoveData& move = *m_pMoveData;
  move.m_dStartDepth = startDepth;
  move.m_dEndDepth = endDepth;
  move.m_bPositioning = positioning;
  move.m_bRapid = rapid;
  // This mark, not the mere presence of the record, is what makes GetMoveData succeed.
  move.m_bMoveDataSet = 1;
}

// On false the outputs are left untouched. On true all four are written without a check, so none
// may be null.
bool CCadEntity::GetMoveData(double* startDepth, double* endDepth, uint8_t* positioning,
                             uint8_t* rapid) const {
  if (!m_pMoveData || m_pMoveData->m_bMoveDataSet != 1) return false;
  *startDepth = m_pMoveData->m_dStartDepth;
  *endDepth = m_pMoveData->m_dEndDepth;
  *positioning = m_pMoveData->m_bPositioning;
  *rapid = m_pMoveData->m_bRapid;
  return true;
}

bool CCadEntity::HasMainPaths(int toolpathId) const {
  return m_pCamData && m_pCamData->HasMainPaths(toolpathId);
}

bool CCadEntity::HasBridgePaths(int toolpathId) const {
  return m_pCamData && m_pCamData->HasBridgePaths(toolpathId);
}

bool CCadEntity::HasAuxPaths(int toolpathId) const {
  return m_pCamData && m_pCamData->HasAuxPaths(toolpathId);
}

// An unmade drawing holds nothing to remove and is left unmade.
void CCadEntity::RemoveMainPaths(int toolpathId) { RemoveTagged(m_pCamData.get(), 0, toolpathId); }

void CCadEntity::RemoveBridgePaths(int toolpathId) { RemoveTagged(m_pCamData.get(), 1, toolpathId); }

void CCadEntity::RemoveAuxPaths(int toolpathId) { RemoveTagged(m_pCamData.get(), 2, toolpathId); }

// End 0 gives the start of the toolpath's first curve, any other value the end of its last one,
// which relies on the curves being stored in path order. With layers -3, -7, -7, -3 and id 7, end
// 0 stops at index 1 and end 1 at index 2.
bool CCadEntity::GetToolpathEndPoint(int end, int toolpathId, CPoint2D* point) const {
  if (!m_pCamData) return false;
  // Bridge paths, when the toolpath has them, take precedence over the main ones.
  const CRBKCurves& drawing =
      m_pCamData->HasBridgePaths(toolpathId) ? m_pCamData->BridgePaths() : m_pCamData->MainPaths();
  const auto layer = static_cast<int16_t>(-toolpathId);
  const int n = drawing.GetSize();
  for (int k = 0; k < n; ++k) {
    const CCadEntity* curve = drawing.GetAt(end == 0 ? k : n - 1 - k);
    if (curve->GetLayer() == layer) return curve->GetEndPointPt(end == 0 ? 0 : 1, point);
  }
  return false;
}

void CCadEntity::SetCamPathUnits(const CRBKCurves& drawing) {
  if (m_pCamData)
    m_pCamData->SetPathUnits(drawing.m_strUnitName, drawing.m_strUnitAbbrev, drawing.m_dMmPerUnit,
                             drawing.m_dScale, false);
}

void CCadEntity::InvalidateBridges() {
  if (m_pCamData) m_pCamData->Bridges().ClearPlacement();
}

// Bridges and generated curves must move together with the entity. Drawings not yet made are null
// in the list and are passed over.
void CCadEntity::MoveCamData(double dx, double dy) {
  if (!m_pCamData) return;
  m_pCamData->Bridges().Move(dx, dy);
  for (CRBKCurves* paths : m_pCamData->MadePathDrawings())
    if (paths) paths->MoveAll(dx, dy);
}

void CCadEntity::RotateCamData(CPoint2D centre, double angle) {
  if (!m_pCamData) return;
  m_pCamData->Bridges().Rotate(centre, angle);
  for (CRBKCurves* paths : m_pCamData->MadePathDrawings())
    if (paths) paths->RotateAll(centre, angle);
}

// The bridges are scaled but the generated curves are dropped, even for factor 1, because offsets
// do not keep their distance under a scale; they have to be generated again.
void CCadEntity::ScaleCamData(CPoint2D base, double factor) {
  if (!m_pCamData) return;
  m_pCamData->Bridges().Scale(base, factor);
  for (CRBKCurves* paths : m_pCamData->MadePathDrawings())
    if (paths) paths->RemoveAll();
}

// A reflection keeps lengths, so the generated curves are mirrored rather than dropped.
void CCadEntity::MirrorCamData(CPoint2D p1, CPoint2D p2) {
  if (!m_pCamData) return;
  m_pCamData->Bridges().Mirror(p1, p2);
  for (CRBKCurves* paths : m_pCamData->MadePathDrawings())
    if (paths) paths->MirrorAll(p1, p2);
}

std::string CCadEntity::GetCamKindText() const {
  switch (m_nKind) {
    case KIND_LINE:
    case KIND_ARC:
      return "Curve";
    case KIND_CIRCLE:
      return "Closed curve";
    case KIND_POLYLINE:
      return IsClosed() ? "Closed curve" : "Curve";
    case KIND_POINT:
      return "---";
    case KIND_REGION:
      return "Region";
    default:
      return std::string();
  }
}

// The step counts as rigid when the columns (a, d) and (b, e) have length 1 and are square to each
// other; the shift does not matter and reflections pass. A quarter turn (a=0, b=-1, d=1, e=0)
// passes, while a scale by 2 gives 4 - 1 = 3 and empties the curves.
void CCadEntity::TransformCamData(const CTransform2D& t) {
  if (!m_pCamData) return;
  m_pCamData->Bridges().Transform(t);
  // Offsets keep their shape only under a step that keeps lengths.
  const bool rigid = std::fabs(t.a * t.a + t.d * t.d - 1.0) < 1e-9 &&
                     std::fabs(t.b * t.b + t.e * t.e - 1.0) < 1e-9 && std::fabs(t.a * t.b + t.d * t.e) < 1e-9;
  for (CRBKCurves* paths : m_pCamData->MadePathDrawings()) {
    if (!paths) continue;
    if (rigid)
      paths->TransformAll(t);
    else
      paths->RemoveAll();
  }
}

// Takes both records out of the entity, so code that resets it cannot destroy them. The entity is
// held by reference and must outlive the hold.
CCadEntity::CCamDataHold::CCamDataHold(CCadEntity& entity)
    : m_entity(entity), m_pCam(std::move(entity.m_pCamData)), m_pMove(std::move(entity.m_pMoveData)) {}

// Gives each record back only where the entity has not received a new one meanwhile; otherwise the
// held one is freed. The hold must end before TransformCamData runs, which would find no record
// and skip the step.
CCadEntity::CCamDataHold::~CCamDataHold() {
  if (!m_entity.m_pCamData) m_entity.m_pCamData = std::move(m_pCam);
  if (!m_entity.m_pMoveData) m_entity.m_pMoveData = std::move(m_pMove);
}
