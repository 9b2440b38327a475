// Picking in the CAD view: the spatial index, the view's steps of picking and of a left press, the
// kind filter and the selection keywords.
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

// Answers the CAD view's questions about what lies under the cursor and starts the drags a left
// press leads to. Lookups first narrow the document's drawing to candidate indexes from the
// spatial index, then run the exact hit test on those alone. Both drag starters empty
// m_TempDrawing[2], fill it with copies through the shared helpers and record in m_nPressKind
// which sort of drag is under way: 2 for grips, 1 for a selection. Selection keywords and the kind
// filter act on the drawing directly.
constexpr unsigned kSelectedObjects = 62937;
constexpr unsigned kLayersLocked = 63302;
constexpr int kGripLimit = 10;
// The view interaction mode of a grip drag.
constexpr int kCommandGripPressed = 7;

CRBKCurves* DocDrawing(const CViewCad& view) { return view.GetDocDrawing(); }

// The string-table format with its one "%i" filled.
std::string FormatCount(unsigned id, int count) {
  std::string text = platform::LoadString(id);
  // Only the first "%i" is replaced; a text without one comes back unchanged.
  if (const size_t at = text.find("%i"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

}  // namespace

// The result is a member that the next call overwrites, so use it before asking again. Its indexes
// are positions in the drawing and go stale once entities are added or removed.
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

// With a tolerance of 2 the candidates come from a square reaching 6.001 each way, wider than the
// hit test needs; the 0.001 keeps the square from collapsing at zero tolerance.
CCadEntity* CViewCad::FindEntityAtCursor(CPoint2D point, double tolerance, bool selectedOnly) {
  CRBKCurves* d = DocDrawing(*this);
  if (!d) return nullptr;
  // The hit test reaches twice the tolerance beyond an entity's box.
  const std::vector<int>& among = PickCandidates(point.x, point.y, 3.0 * tolerance + 0.001);
  return d->FindEntityAt(point.x, point.y, tolerance, selectedOnly, nullptr, nullptr, &among);
}

CRBKCurves* CViewCad::SelectionDrawing() const { return GetDocDrawing(); }

const std::vector<int>* CViewCad::PickCandidatesNear(CPoint2D point, double reach) {
  return &PickCandidates(point.x, point.y, reach);
}

void CViewCad::OnPolygonSelected(CRBKCurves& drawing, bool vertices) {
  if (vertices)
    drawing.SelectAllGrips(0);
  else
    drawing.LimitGrips(kGripLimit);
}

void CViewCad::AfterPickChooser(bool cancelled) {
  if (cancelled) Redraw();
}

void CViewCad::DropHoverCopy() { m_BlinkEntity.Reset(false, false); }

CPoint2D CViewCad::PressPoint(int x, int y) { return ClientToWorld(x, y); }

void CViewCad::AddPressGuides(bool grips) {
  if (grips) AddGripGuides(true);
}

void CViewCad::StartGripStretch(CPoint2D point) { StartVertexStretch(*this, point); }

// Returns 1 even when nothing could be copied; the drag mode is entered only if at least one copy
// was made.
int CViewCad::StartGripDrag(CRBKCurves& drawing, CPoint2D grip) {
  CRBKCurves& drag = m_TempDrawing[2];
  drag.RemoveAll();
  bool warned = false;
  CopyGrippedForDrag(
      drawing, m_GripIds, drag, m_PickList,
      [&] {
        // The callback runs for each grip on a locked layer, so the flag holds the message to one
        // per press.
        if (!warned) ShowMessage(platform::LoadString(kLayersLocked));
        warned = true;
      },
      [&](const CCadEntity& e, int gripClass, int index) {
        // Class 1 is the secondary grip list, the second one CopyGrippedForDrag walks.
        if (gripClass != 1) return;
        const int kind = e.GetType();
        const bool atZero = index == 0 && (kind == KIND_POINT || kind == KIND_TEXT);
        const bool atFive =
            index == 5 && (kind == KIND_RTF_TEXT || kind == KIND_RASTER_IMAGE || kind == KIND_PRINT_AREA);
        if (!atZero && !atFive) return;
        m_ptCursor = grip;
        // A point entity moves m_ptCursor to the grip but leaves m_ptLast as it was.
        if (kind != KIND_POINT) m_ptLast = m_ptCursor;
        m_bCursorOnGrip = 1;
      });
  if (drag.GetSize() > 0) {
    drag.ResetIdCounter();
    CExtents2D extents;
    drag.SetExtents(drawing.GetExtents(extents, false));
    m_bPointInput = 1;
    m_nRubberMode = 3;
    m_nCommand = kCommandGripPressed;
    m_nPressKind = 2;
    Redraw();
  }
  return 1;
}

// Locked entities lose their selection during the copy, so even a refused drag can change what is
// selected. The message appears only when nothing is left to drag; a partly locked selection drags
// the rest silently.
int CViewCad::StartSelectionDrag(CRBKCurves& drawing, CPoint2D point) {
  m_ptDragStart = m_ptPrevCursor = m_ptCursor = m_ptRubberBase = point;
  m_nPressKind = 1;
  CRBKCurves& drag = m_TempDrawing[2];
  drag.RemoveAll();
  // CopySelectionForDrag appends, so ids of an earlier drag would otherwise remain and hide an
  // empty result.
  m_DraggedIds.clear();
  CopySelectionForDrag(drawing, drag, m_DraggedIds, true);
  if (m_DraggedIds.empty()) {
    ShowMessage(platform::LoadString(kLayersLocked));
    m_nPressKind = 0;
    return 0;
  }
  return 1;
}

void CViewCad::SetSelectionFilter(int32_t mask) {
  // The mask is kept in the screen context even when there is no drawing to receive it.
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
    // Returns here, so the Redraw at the end is not reached for this keyword.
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
    // Replaces the selection: live entities with the modified flag become selected, the other live
    // ones are deselected.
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
