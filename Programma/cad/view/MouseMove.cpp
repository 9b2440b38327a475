// The mouse-move machine of the CAD view: the snapped cursor, the hover highlight and the window
// rectangle of each move, then the capture, deferred snaps, the preview of the input state, the
// drags and pans, the parallel-snap line, the coordinate read-out and the repaint.
#include <cmath>
#include <cstdlib>

#include "cad/view/MouseMoveShared.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/geometry/EntitySnap.h"
#include "drawing/model/SnapPoint.h"
#include "platform/CLocale.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

// Carries one mouse message from pixel to repaint. Both OnMouseMove overloads end in RunMouseMove,
// which calls back into this file for the snap, the hover and the window rectangle and then hands
// the cursor to MouseMove. The stages pass results through view members rather than return values:
// the deferred snap sets the rubber base that a state preview may draw from, and the drag text
// decides what the read-out appends. The order of calls in MouseMove is therefore part of the
// logic, with painting last.
constexpr uint8_t kWindowTransparency = 85;
constexpr int16_t kBlue = 5;
constexpr int16_t kRed = 1;
constexpr int16_t kYellow = 2;
constexpr int16_t kWhite = 7;
constexpr double kParallelLength = 100.0;

// The only entity within the tolerance of the point (through the pick index), or null.
CCadEntity* OnlyEntityAt(CViewCad& v, CPoint2D p, double tolerance) {
  // The candidate search reaches three times the tolerance, and the added 0.001 keeps that reach
  // above zero even for a zero tolerance. PickAll then applies the real tolerance to those
  // candidates. Two entities under the pointer count as none, so an ambiguous spot gets no
  // highlight.
  CRBKCurves* d = v.GetDocDrawing();
  if (!d) return nullptr;
  const std::vector<int>& among = v.PickCandidates(p.x, p.y, 3.0 * tolerance + 0.001);
  std::vector<int32_t> ids;
  d->PickAll(p.x, p.y, tolerance, ids, nullptr, nullptr, nullptr, false, &among);
  return ids.size() == 1 ? d->FindById(ids[0]) : nullptr;
}

void UpdateHover(CViewCad& v, int x, int y) {
  if (!g_Options.m_nBlinkCurveUnderSelection) return;
  const double tolerance = std::fabs(v.m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
  // m_ptLastMouse still holds the previous pixel here, because RunMouseMove stores the new one
  // only after the hover step. During point input, or after a fast move, no lookup is made and
  // FollowHover receives null, which clears the highlight.
  const bool look = !v.m_bPointInput && SlowHoverMove(v.m_Viewport.m_ptLastMouse, x, y);
  FollowHover(v.m_BlinkEntity, v.m_nBlinkCount, look ? OnlyEntityAt(v, v.m_ptCursor, tolerance) : nullptr);
}

// Blue: the window takes what lies inside; red, in the selection style: what it crosses too;
// yellow: a zoom window.
void UpdateWindowRectangle(CViewCad& v) {
  // Temporary entity 0 belongs to the window rectangle. It is emptied on each move outside input
  // state 2, so no old rectangle is left once the window ends.
  CCadEntity& w = v.m_TempEntity[0];
  if (v.m_nInputState != 2) {
    w.Reset(false, false);
    return;
  }
  MakeRectangle(w, v.m_ptWindowFirst, v.m_ptCursor);
  if (v.m_nCommand == CViewCad::CMD_SELECT_WINDOW) {
    // Only the horizontal direction counts. A first corner at x = 10 and a cursor at x = 4 give
    // -6, so the window is a crossing one; a difference of exactly zero falls on the crossing side
    // too.
    const bool inside = v.m_ptCursor.x - v.m_ptWindowFirst.x > 0.0;
    MakePreviewRegion(w, inside ? kBlue : kRed, kRed, kWindowTransparency, !inside);
  } else {
    MakePreviewRegion(w, kYellow, kWhite, kWindowTransparency, false);
  }
}

// The rubber base follows the perpendicular foot or tangent point that matches the cursor.
void FollowDeferredSnap(CViewCad& v) {
  if (!v.m_Deferred.perp && !v.m_Deferred.tangent) return;
  CRBKCurves* d = v.GetDocDrawing();
  const CCadEntity* e = d ? d->FindById(v.m_Deferred.id) : nullptr;
  const double aperture = std::fabs(v.m_Mapping.PixelsToLengthX(g_Options.m_nApertureSizePixel));
  // The perpendicular pass runs first, so with both flags set a tangent point that is found
  // replaces the perpendicular foot. The list is new in each pass, which keeps the first result
  // out of the second.
  for (const bool perpendicular : {true, false}) {
    if (perpendicular ? !v.m_Deferred.perp : !v.m_Deferred.tangent) continue;
    CSnapPointList found;
    if (e) {
      const double cx = v.m_ptCursor.x, cy = v.m_ptCursor.y, fx = v.m_Deferred.from.x,
                   fy = v.m_Deferred.from.y;
      if (perpendicular)
        SnapPerpendicular(*e, cx, cy, aperture, fx, fy, found, 0);
      else
        SnapTangent(*e, cx, cy, aperture, fx, fy, found, 0);
    }
    // With no match, or when the entity no longer exists, the rubber base keeps its former point.
    // The base and the marker are still set to it, so the three agree after each pass.
    if (found.GetSize() > 0) v.m_ptRubberBase = CPoint2D(found.GetAt(0)->x, found.GetAt(0)->y);
    v.m_ptBase = v.m_Deferred.marker = v.m_ptRubberBase;
    v.ClearGuides();
  }
}

void UpdateParallelLine(CViewCad& v) {
  CRBKCurves* d = v.GetDocDrawing();
  // An unchanged snap list leaves the line as it is. Otherwise the first parallel snap in the list
  // defines it, and later ones are not looked at.
  if (!d || !d->GetSnapList().IsChanged()) return;
  const CSnapPointList& list = d->GetSnapList();
  for (int i = 0; i < list.GetSize(); ++i) {
    const CSnapPoint& s = *list.GetAt(i);
    if (s.kind != SNAP_PARALLEL) continue;
    // The direction runs from the second guide point to the snap point, while the line itself
    // starts at the base. A snap point 3 right of and 4 above the guide gives cosine 0.6 and sine
    // 0.8, so the line ends 60 right of and 80 above the base.
    const double a = std::atan2(s.y - s.guide2Y, s.x - s.guide2X);
    v.m_ParallelLine.Reset(false, false);
    v.m_ParallelLine.SetLinePath(v.m_ptBase.x, v.m_ptBase.y, v.m_ptBase.x + kParallelLength * std::cos(a),
                                 v.m_ptBase.y + kParallelLength * std::sin(a));
    v.m_ParallelLine.m_nKind = KIND_LINE;
    v.m_ParallelLine.SetSelected(true, 0);
    // Every paint draws it (the one that ends this move too).
    return;
  }
}

std::string ReadOut(const CViewCad& v, const std::string& unit) {
  std::string text = CoordReadout(v.m_ptCursor, unit);
  // Text left by a drag step takes the place of the distance from the last point; the two are not
  // shown together.
  if (v.m_bHasLastPoint && v.m_strDragText.empty())
    text += DeltaReadout(v.m_ptLast, v.m_ptCursor, unit);
  else
    text += v.m_strDragText;
  return text;
}

}  // namespace

// The pointer is borrowed from the document data, which keeps ownership. It is null without data
// or without a drawing, so callers test it before use.
CRBKCurves* CViewCad::GetDocDrawing() const {
  CDocCadData* data = GetDocData();
  return data && data->m_pDrawing ? data->m_pDrawing.get() : nullptr;
}

void CViewCad::TakeInputKeys(const SMouseInput& in) {
  m_Keys.shift = in.shift;
  m_Keys.ctrl = in.ctrl;
  m_Keys.lbutton = in.lbutton;
  m_Keys.mbutton = in.mbutton;
}

void CViewCad::OnMouseMove(const SMouseInput& input) {
  // The key states are stored first, so that whatever the move runs finds those of this message
  // and not of the one before.
  TakeInputKeys(input);
  OnMouseMove(input.Flags(), input.x, input.y);
}

void CViewCad::OnMouseMove(unsigned flags, int x, int y) {
  // The cursor goes in by reference, so MouseMove gets the coordinates m_ptCursor holds after the
  // snap, the hover and the window steps, not those it had on entry.
  RunMouseMove(
      *this, flags, x, y, m_ptCursor, "CViewCad::OnMouseMove",
      [this](int sx, int sy) { return SnapCursor(m_ptCursor, sx, sy, false) != 0; },
      [this, x, y] { UpdateHover(*this, x, y); }, [this] { UpdateWindowRectangle(*this); });
}

void CViewCad::MouseMove(double x, double y, int px, int py, unsigned flags, int dragged) {
  m_ptCursor = CPoint2D(x, y);
  const bool dragging = (flags & (MK_LBUTTON | MK_MBUTTON)) || dragged;
  // m_bNoDrag holds back both the capture change and the drag step for a single move; it is
  // cleared further down, before the repaint.
  if (!m_bNoDrag)
    if (const int cursor = SwitchMouseCapture(m_bCaptured, dragging, m_FrameHooks.m_fnSetCapture))
      SetViewCursor(cursor);
  // This must come before the state preview: the preview of the DIST second point draws its rubber
  // line from m_ptRubberBase, and in the other order it would trail one move behind.
  FollowDeferredSnap(*this);
  if (const SStatePreviewRow* row = FindStatePreview(m_nInputState)) row->preview(*this);
  // Emptied just before the drag step, so that text from an earlier move cannot reach this
  // read-out once the drag is over.
  m_strDragText.clear();
  if ((m_bPressArmed || (flags & MK_MBUTTON)) && !m_bNoDrag) {
    // Press kind 0 is the drag on empty space, which pans while a button is held. Other kinds are
    // looked up in the drag table, and a kind without a row does nothing.
    if (m_nPressKind == 0) {
      if (dragged && (flags & (MK_LBUTTON | MK_MBUTTON))) PanStep(px, py);
    } else if (const SDragStepRow* row = FindDragStep(m_nPressKind)) {
      row->step(*this, px, py);
    }
  }
  UpdateParallelLine(*this);
  if (m_bActive) {
    CRBKCurves* d = GetDocDrawing();
    m_strReadOut = ReadOut(*this, d ? d->m_strUnitName : std::string());
    if (m_FrameHooks.m_fnStatusText) m_FrameHooks.m_fnStatusText(m_strReadOut);
  }
  m_bNoDrag = 0;
  BuildCursorTip();
  OnPaint();
  if (m_fnUpdateWindow) m_fnUpdateWindow();
}

void CViewCad::PanStep(int px, int py) {
  DragPanStep(px, py, m_ptDragAnchor, m_nSavedCommand, CMD_PAN,
              [this](unsigned code, int amount) { ScrollLine(code, amount); });
  // The previous cursor is replaced only after the pan step has run.
  m_ptPrevCursor = m_ptCursor;
  m_Viewport.BeginScroll(m_Clock.tickMs());
}

void CViewCad::ScrollLine(unsigned code, int amount) {
  // A fault raised while scrolling is handled here, so it does not unwind through MouseMove and
  // the rest of the move, including the repaint, still takes place.
  try {
    m_Viewport.m_bAtExtents = 0;
    m_bRefreshCursor = 1;
    ScrollLinesBy(code, amount, [this](int bar, int scrollCode) { OnScroll(bar, scrollCode, 0); });
  } catch (const CSeException& e) {
    RecoverFromException("CViewCad::ScrollLine", e);
  }
}
