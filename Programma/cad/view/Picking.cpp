// Picking in the CAD view: the pick tolerance and the spatial index, pick at a point, window and
// polygon selection, the classification of a left press, the kind filter and the selection
// keywords.
#include <algorithm>

#include "cad/view/EditStates.h"
#include "cad/view/PickingShared.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kSelectedObjects = 62937;
constexpr unsigned kLayersLocked = 63302;
constexpr int kGripLimit = 10;
// The view interaction mode of a grip drag.
constexpr int kCommandGripPressed = 7;

CRBKCurves* DocDrawing(const CViewCad& view) { return view.GetDocDrawing(); }

// The string-table format with its one "%i" filled.
std::string FormatCount(unsigned id, int count) {
  std::string text = platform::LoadString(id);
  if (const size_t at = text.find("%i"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

}  // namespace

double CViewCad::GetPickTolerance() const {
  double t = m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1);
  if (m_Keys.ctrl) t *= g_Options.m_nMagnifyFactor;
  return std::fabs(t);
}

const std::vector<int>& CViewCad::PickCandidates(double x, double y, double reach) {
  m_PickCandidates.clear();
  if (CRBKCurves* d = DocDrawing(*this)) {
    m_PickIndex.Update(*d);
    CExtents2D box;
    box.Set(x - reach, y - reach, x + reach, y + reach);
    m_PickIndex.Query(box, m_PickCandidates);
  }
  return m_PickCandidates;
}

CCadEntity* CViewCad::FindEntityAtCursor(CPoint2D point, double tolerance, bool selectedOnly) {
  CRBKCurves* d = DocDrawing(*this);
  if (!d) return nullptr;
  // The hit test reaches twice the tolerance beyond an entity's box.
  const std::vector<int>& among = PickCandidates(point.x, point.y, 3.0 * tolerance + 0.001);
  return d->FindEntityAt(point.x, point.y, tolerance, selectedOnly, nullptr, nullptr, &among);
}

int CViewCad::SelezionaEx(CPoint2D point, bool toggle, int mode, int32_t* id, int* segment, double* hit) {
  if (id) *id = -1;
  if (segment) *segment = -1;
  CRBKCurves* d = DocDrawing(*this);
  if (!d) return 0;
  const double tolerance = GetPickTolerance();
  std::vector<int32_t> ids;
  std::vector<int> segments, kinds;
  CPointList params;
  const std::vector<int>& among = PickCandidates(point.x, point.y, 3.0 * tolerance + 0.001);
  d->PickAll(point.x, point.y, tolerance, ids, &segments, &params, &kinds, false, &among);
  if (ids.empty()) return 0;
  int row = 0;
  if (ids.size() > 1 && m_DialogHooks.m_fnChooseObject) {
    g_bDrawCursor = false;
    row = m_DialogHooks.m_fnChooseObject(ids, kinds);
    g_bDrawCursor = true;
    if (row < 0) {
      Redraw();
      return -1;
    }
  }
  if (row >= static_cast<int>(ids.size())) return -1;
  CCadEntity* e = d->FindById(ids[static_cast<size_t>(row)]);
  if (!e) return -1;
  if (id) *id = e->GetId();
  if (segment) *segment = segments[static_cast<size_t>(row)];
  if (hit) *hit = params.GetAt(row)->x;
  e->SetSelected(toggle ? !e->IsSelected() : true, mode);
  if (m_bGripSelect && !e->IsSelected()) m_HitIndex.RemoveEntity(e->GetId());
  m_BlinkEntity.Reset(false, false);
  return 1;
}

void CViewCad::Seleziona(CPoint2D first, CPoint2D second, bool toggle, int mode) {
  CRBKCurves* d = DocDrawing(*this);
  if (!d) return;
  CExtents2D window;
  window.SetFromPoints(first, second);
  d->SelectByWindow(window, first.x < second.x, toggle, mode);
}

void CViewCad::SelezionaPoligonale() {
  if (m_bPolygonWindow)
    SelezionaPoligonaleDentro();
  else
    SelezionaPoligonaleCross();
}

namespace {

// The pick-index candidates under the box of the entered polygon points.
const std::vector<int>& PolygonCandidates(CViewCad& view) {
  const CExtents2D box = PolygonPointsBox(view.m_PolyPoints);
  return view.PickCandidates(box.GetCenter().x, box.GetCenter().y,
                             std::max(box.Width(), box.Height()) / 2.0 + 0.001);
}

}  // namespace

void CViewCad::SelezionaPoligonaleDentro() {
  CRBKCurves* d = DocDrawing(*this);
  if (d && SelectInsidePolygon(*d, m_PolyPoints, m_Keys.shift, &PolygonCandidates(*this)))
    d->LimitGrips(kGripLimit);
}

void CViewCad::SelezionaPoligonaleCross() {
  CRBKCurves* d = DocDrawing(*this);
  if (d && SelectCrossingPolygon(*d, m_PolyPoints, m_Keys.shift, &PolygonCandidates(*this)))
    d->LimitGrips(kGripLimit);
}

void CViewCad::SelezionaPoligonaleVertici() {
  CRBKCurves* d = DocDrawing(*this);
  if (d && CollectPolygonVertices(*d, m_PolyPoints, m_Keys.shift, m_HitIndex, &PolygonCandidates(*this)))
    d->SelectAllGrips(0);
}

int CViewCad::TrovaCosaHoCliccato(int x, int y) {
  if (m_nCommand != 0) {
    m_nPressKind = 0;
    return 1;
  }
  CRBKCurves* d = DocDrawing(*this);
  if (!d) return 1;
  const CPoint2D cursor = ClientToWorld(x, y);
  const double tolerance = GetPickTolerance();
  const double gripTolerance = std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nGripSizePixel));
  double gx = cursor.x, gy = cursor.y;
  const bool grips =
      d->CollectGripsAt(cursor.x, cursor.y, gripTolerance, m_GripIds, &gx, &gy, &m_ScreenContext) != 0;
  m_PickList.RemoveAll();
  if (grips) AddGripGuides(true);

  if (grips && m_Keys.shift) {
    m_bGripSelect = 1;
    m_nPressKind = 2;
    ToggleGripHits(*d, m_GripIds, m_HitIndex, cursor);
    return 1;
  }
  if (grips && m_bGripSelect && !m_HitIndex.IsEmpty()) {
    StartVertexStretch(*this, cursor);
    return 0;
  }

  CRBKCurves& drag = m_TempDrawing[2];
  if (grips) {
    drag.RemoveAll();
    bool warned = false;
    CopyGrippedForDrag(
        *d, m_GripIds, drag, m_PickList,
        [&] {
          if (!warned) ShowMessage(platform::LoadString(kLayersLocked));
          warned = true;
        },
        [&](const CCadEntity& e, int gripClass, int grip) {
          if (gripClass != 1) return;
          const int kind = e.GetType();
          const bool atZero = grip == 0 && (kind == KIND_POINT || kind == KIND_TEXT);
          const bool atFive =
              grip == 5 && (kind == KIND_RTF_TEXT || kind == KIND_RASTER_IMAGE || kind == KIND_PRINT_AREA);
          if (!atZero && !atFive) return;
          m_ptCursor = CPoint2D(gx, gy);
          if (kind != KIND_POINT) m_ptLast = m_ptCursor;
          m_bCursorOnGrip = 1;
        });
    if (drag.GetSize() > 0) {
      drag.ResetIdCounter();
      CExtents2D extents;
      drag.SetExtents(d->GetExtents(extents, false));
      m_bPointInput = 1;
      m_nRubberMode = 3;
      m_nCommand = kCommandGripPressed;
      m_nPressKind = 2;
      Redraw();
    }
    return 1;
  }

  if (!FindEntityAtCursor(cursor, tolerance, true)) return 1;
  m_ptDragStart = m_ptPrevCursor = m_ptCursor = m_ptRubberBase = cursor;
  m_nPressKind = 1;
  drag.RemoveAll();
  m_DraggedIds.clear();
  CopySelectionForDrag(*d, drag, m_DraggedIds, true);
  if (m_DraggedIds.empty()) {
    ShowMessage(platform::LoadString(kLayersLocked));
    m_nPressKind = 0;
    return 0;
  }
  return 1;
}

void CViewCad::SetSelectionFilter(int32_t mask) {
  m_ScreenContext.m_nSelectionKindMask = mask;
  if (CRBKCurves* d = DocDrawing(*this)) d->m_nKindFilter = mask;
}

void CViewCad::SelectCurrentLayer() {
  CRBKCurves* d = DocDrawing(*this);
  if (!d || !d->GetLayerTable()) return;
  d->SelectLayer(static_cast<int16_t>(d->GetLayerTable()->GetCurrent()), true, 0);
}

bool CViewCad::RunSelectionKeyword(const std::string& keyword) {
  CRBKCurves* d = DocDrawing(*this);
  if (!d) return false;
  if (keyword == "AI_SELNONE") {
    UnselectAll(true);
    return true;
  } else if (keyword == "AI_SELALL" || keyword == "AI_SELALL_AL" || keyword == "AI_SELINV") {
    if (keyword == "AI_SELALL")
      d->SelectAll(true, 0);
    else if (keyword == "AI_SELALL_AL")
      SelectCurrentLayer();
    else
      d->InvertSelection();
    ShowMessage(FormatCount(kSelectedObjects, d->CountSelected()));
  } else if (keyword == "AI_SELLAST") {
    for (int i = 0; i < d->GetSize(); ++i)
      if (CCadEntity* e = d->GetAt(i); e && !e->IsDeleted()) e->SetSelected(e->IsModified(), 1);
    d->LimitGrips(kGripLimit);
  } else if (keyword == "SELMODE0" || keyword == "SELMODE1") {
    d->SelectAllGrips(keyword == "SELMODE1" ? 1 : 0);
  } else {
    return false;
  }
  Redraw();
  return true;
}
