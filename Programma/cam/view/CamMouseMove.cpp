// The mouse-move machine of the CAM view: the cursor update, the hover highlight and the window
// rectangle of each move, then the capture, the rubber band of the input state, the drags (pan
// and edge scroll, selection, grips), the coordinate read-out and the repaint.
#include <cmath>
#include <cstdlib>

#include "cad/view/MouseMoveShared.h"
#include "cad/view/ViewCad.h"
#include "cad/view/ViewClickState.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "drawing/geometry/GripDrag.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

using namespace cam_command;

namespace {

// Turns pointer positions into the temporary entities and drawings that the view shows while a
// command waits for input. A real move and a replayed one both pass through RunMouseMove with the
// same three callbacks, and m_bReplayMove tells them apart so that a replay rebuilds the previews
// without dragging or changing the capture. MouseMove then picks one preview builder by input
// state from kRubberRows and hands an armed press to DragStep. The builders share m_TempEntity,
// m_TempDrawing[2] and m_ptDragLast, so their order within a move matters.
constexpr double kSamePoint = 1e-7;
constexpr uint8_t kWindowTransparency = 85;
constexpr uint8_t kPolygonTransparency = 90;
constexpr uint8_t kAreaTransparency = 70;
constexpr int16_t kRed = 1;
constexpr int16_t kYellow = 2;
constexpr int16_t kCyan = 4;
constexpr int16_t kBlue = 5;
constexpr int16_t kWhite = 7;

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(b.x - a.x, b.y - a.y); }

// m_TempEntity[1] becomes the line from the point to the mouse (a point when they meet).
void RubberLine(CViewCam& v, CPoint2D from) {
  // The colour is read before Reset and put back at the end, so the band keeps it through each
  // rebuild.
  CCadEntity& line = v.m_TempEntity[1];
  const int16_t colour = line.GetColor();
  line.Reset(false, false);
  if (Distance(from, v.m_ptMouse) < kSamePoint) {
    line.SetPoint(from.x, from.y, 0, 0, 0.0, std::string(), 0.0);
  } else {
    line.SetLinePath(from.x, from.y, v.m_ptMouse.x, v.m_ptMouse.y);
    line.m_nKind = KIND_LINE;
  }
  line.SetColor(colour);
}

void GenericRubberLine(CViewCam& v) { RubberLine(v, v.m_ptLast); }

// The hover highlight: the only entity under a slowly moving pointer, when none is wanted.
void UpdateHover(CViewCam& v, int x, int y) {
  // With the option off this returns before FollowHover, so the blink state stays as it was.
  if (!g_Options.m_nBlinkCurveUnderSelection) return;
  CRBKCurves* d = v.GetDrawing();
  CCadEntity* only = nullptr;
  if (d && !v.m_bWantPoint && SlowHoverMove(v.m_Viewport.m_ptLastMouse, x, y)) {
    // The pick box grows by one pixel before conversion, so a setting of 4 searches 5 pixels'
    // worth of drawing length; fabs keeps it positive if the mapping gives a negative length.
    const double box = std::fabs(v.m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
    only = d->FindOnlyEntityAt(v.m_ptMouse.x, v.m_ptMouse.y, box);
  }
  FollowHover(v.m_BlinkEntity, v.m_nBlinkCount, only);
}

// The selection window: red and selected when it crosses (dragged to the left), blue when it
// takes what lies inside; cyan with the hit index, yellow for other windows (zoom).
void UpdateWindowRegion(CViewCam& v) {
  CCadEntity& w = v.m_TempEntity[0];
  if (v.m_nInputState != ST_WINDOW_SECOND_CORNER) {
    w.Reset(false, false);
    return;
  }
  MakeRectangle(w, v.m_ptCorner1, v.m_ptMouse);
  if (v.m_nCommand == CODE_SELECT_WINDOW && !v.m_bHitIndexA) {
    // Equal x counts as crossing: with the first corner at x 10, a mouse at 10 gives the red
    // window and one at 10.5 the blue.
    const bool crossing = v.m_ptMouse.x <= v.m_ptCorner1.x;
    MakePreviewRegion(w, crossing ? kRed : kBlue, kRed, kWindowTransparency, crossing);
  } else {
    MakePreviewRegion(w, v.m_bHitIndexA ? kCyan : kYellow, kWhite, kWindowTransparency, false);
  }
}

// Places the preview from its current extents instead of adding up steps, so repeated moves do not
// drift. The base is an offset from the lower left corner: with left 20, base 2 and mouse 50 the
// shift is 28, the left edge lands on 48 and the base point on 50.
void PreviewPaste(CViewCam& v) {
  CRBKCurves& drag = v.m_TempDrawing[2];
  drag.RecalcExtents(false);
  CExtents2D box;
  drag.GetExtents(box, false);
  const CPoint2D base = CViewCad::s_ptPasteBase;
  drag.MoveAll(v.m_ptMouse.x - box.left - base.x, v.m_ptMouse.y - box.bottom - base.y);
}

void PreviewCopy(CViewCam& v) {
  CRBKCurves& drag = v.m_TempDrawing[2];
  drag.RecalcExtents(false);
  CExtents2D box;
  drag.GetExtents(box, false);
  drag.MoveAll(v.m_ptMouse.x - box.left - v.m_ptBase.x, v.m_ptMouse.y - box.bottom - v.m_ptBase.y);
  GenericRubberLine(v);
}

// Rebuilt from the drawing on each move, because mirroring the previous preview again would
// reflect an image already reflected.
void PreviewMirror(CViewCam& v) {
  CRBKCurves& drag = v.m_TempDrawing[2];
  drag.RemoveAll();
  if (CRBKCurves* d = v.GetDrawing()) drag.Append(*d, true, nullptr, false);
  drag.SelectAll(true, 0);
  drag.MirrorAll(v.m_ptFirst, v.m_ptMouse);
  RubberLine(v, v.m_ptFirst);
}

void PreviewPolygon(CViewCam& v) {
  const CPointList& points = v.m_PolyPoints;
  if (points.GetSize() < 1) return;
  CCadEntity& region = v.m_TempEntity[4];
  region.Reset(false, false);
  for (int i = 0; i < points.GetSize(); ++i) region.AddPointPt(*points.GetAt(i));
  region.AddPointPt(v.m_ptMouse);
  region.AddPointPt(*points.GetAt(0));
  region.m_nKind = KIND_POLYLINE;
  // The hit index wins over the polygon window flag; only with both off is the polygon a crossing
  // one, filled red.
  const bool crossing = !v.m_bHitIndexA && !v.m_bPolygonWindow;
  const int16_t fill = v.m_bHitIndexA ? kCyan : v.m_bPolygonWindow ? kBlue : kRed;
  MakePreviewRegion(region, fill, kRed, kPolygonTransparency, crossing);
}

void PreviewZoomMove(CViewCam& v) { v.FollowDynamicZoom(v.m_ptMouse, false); }

void PreviewZoomSize(CViewCam& v) { v.FollowDynamicZoom(v.m_ptMouse, true); }

// Shifts by the distance since the last step, so m_ptDragLast must be updated after MoveAll: a
// mouse going from 10 to 13 shifts the preview by 3, and a repeat at 13 by nothing.
void PreviewMove(CViewCam& v) {
  v.m_TempDrawing[2].MoveAll(v.m_ptMouse.x - v.m_ptDragLast.x, v.m_ptMouse.y - v.m_ptDragLast.y);
  GenericRubberLine(v);
  v.m_ptDragLast = v.m_ptMouse;
}

// The preview turned to the angle a, by what it still lacks.
void RotatePreviewTo(CViewCam& v, double a) {
  // A preview already at 0.5 and wanted at 0.8 turns by 0.3. m_dPreviewAngle must therefore match
  // what has been applied to m_TempDrawing[2].
  v.m_TempDrawing[2].RotateAll(v.m_ptBase, a - v.m_dPreviewAngle);
  v.m_dPreviewAngle = a;
  GenericRubberLine(v);
}

void PreviewRotate(CViewCam& v) {
  // A mouse on the base point gives no direction, so the preview keeps its last angle.
  if (Distance(v.m_ptBase, v.m_ptMouse) <= kSamePoint) return;
  double a = std::atan2(v.m_ptMouse.y - v.m_ptBase.y, v.m_ptMouse.x - v.m_ptBase.x);
  if (v.m_bRefAngleMode) a -= v.m_dRefAngle;
  RotatePreviewTo(v, a);
}

// The angle is measured from m_ptFirst, yet the preview still turns about m_ptBase.
void PreviewRotatePoints(CViewCam& v) {
  if (Distance(v.m_ptFirst, v.m_ptMouse) <= kSamePoint) return;
  double a = std::atan2(v.m_ptMouse.y - v.m_ptFirst.y, v.m_ptMouse.x - v.m_ptFirst.x);
  if (v.m_bRefAngleMode) a += v.m_dRefAngle;
  RotatePreviewTo(v, a);
}

void PreviewRotateReference(CViewCam& v) {
  if (v.m_bRefFirstSet) GenericRubberLine(v);
}

void PreviewScale(CViewCam& v) {
  v.m_GuideLines.RemoveAll();
  ScalePreviewStep(v.m_TempDrawing[2], v.m_ptBase, v.m_ptMouse, g_Options.m_dTollUnits, v.m_dDragScale);
  GenericRubberLine(v);
}

void PreviewScalePoints(CViewCam& v) {
  const double d = Distance(v.m_ptFirst, v.m_ptMouse);
  // The wanted total is d / m_dRefLength, and only its ratio to the scale already applied is used:
  // length 10, distance 30 and scale 2 give a step of 1.5 and a new total of 3. The guards prevent
  // division by zero and a collapse to zero size that no later step could scale back.
  if (d > g_Options.m_dTollUnits && v.m_dRefLength > 0.0 && v.m_dDragScale > 0.0) {
    v.m_TempDrawing[2].ScaleAll(v.m_ptBase, d / v.m_dRefLength / v.m_dDragScale);
    v.m_dDragScale = d / v.m_dRefLength;
  }
  GenericRubberLine(v);
}

// The filled outline closes over the placed vertices only; the mouse adds just the line from the
// last vertex.
void PreviewArea(CViewCam& v) {
  const CPointList& points = v.m_PolyPoints;
  if (points.GetSize() < 1) return;
  CRBKCurves& outline = v.m_TempDrawing[3];
  outline.RemoveAll();
  CCadEntity& area = *outline.AddNew(nullptr);
  for (int i = 0; i < points.GetSize(); ++i) area.AddPointPt(*points.GetAt(i));
  area.AddPointPt(*points.GetAt(0));
  area.m_nKind = KIND_POLYLINE;
  MakePreviewRegion(area, v.m_nAreaMode == -1 ? kRed : kCyan, kBlue, kAreaTransparency, false);
  RubberLine(v, *points.GetAt(points.GetSize() - 1));
}

// Shares m_TempEntity[0] with the selection window, which UpdateWindowRegion empties in this
// state, so it must be built after that call.
void PreviewBridgeRectangle(CViewCam& v) {
  CCadEntity& w = v.m_TempEntity[0];
  MakeRectangle(w, v.m_ptFirst, v.m_ptMouse);
  MakePreviewRegion(w, kBlue, kWhite, kWindowTransparency, false);
}

struct SRubberRow {
  int state;
  void (*build)(CViewCam& v);
};

constexpr int kStateBridgesRectangle = 438;

const SRubberRow kRubberRows[] = {
    {ST_PASTE_POINT, PreviewPaste},
    {ST_COPY_SECOND_POINT, PreviewCopy},
    {ST_MIRROR_SECOND_POINT, PreviewMirror},
    {ST_POLYGON_VERTEX, PreviewPolygon},
    {ST_ZOOM_DYNAMIC_MOVE, PreviewZoomMove},
    {ST_ZOOM_DYNAMIC_SIZE, PreviewZoomSize},
    {ST_MOVE_DISPLACEMENT, GenericRubberLine},
    {ST_MOVE_SECOND_POINT, PreviewMove},
    {ST_ROTATE_ANGLE, PreviewRotate},
    {ST_ROTATE_REFERENCE, PreviewRotateReference},
    {ST_ROTATE_POINTS_SECOND, PreviewRotatePoints},
    {ST_SCALE_FACTOR, PreviewScale},
    {ST_SCALE_POINTS_SECOND, PreviewScalePoints},
    {ST_DIST_SECOND_POINT, GenericRubberLine},
    {ST_AREA_NEXT_VERTEX, PreviewArea},
    {kStateBridgesRectangle, PreviewBridgeRectangle},
};

// The first matching row wins, and a state without a row leaves the temporary entities untouched.
void BuildRubberBand(CViewCam& v) {
  for (const SRubberRow& row : kRubberRows)
    if (row.state == v.m_nInputState) {
      row.build(v);
      return;
    }
}

}  // namespace

unsigned CViewCam::KeyFlags() const {
  return (m_Keys.lbutton ? MK_LBUTTON : 0u) | (m_Keys.shift ? MK_SHIFT : 0u) |
         (m_Keys.ctrl ? MK_CONTROL : 0u) | (m_Keys.mbutton ? MK_MBUTTON : 0u);
}

void CViewCam::OnMouseMove(int x, int y) {
  m_bReplayMove = 0;
  OnMouseMove(KeyFlags(), x, y);
}

// Repeats the last pixel position, for instance after a direct paint, to bring the previews back.
int CViewCam::RefreshMouseMove() {
  m_bReplayMove = 1;
  OnMouseMove(KeyFlags(), m_Viewport.m_ptLastMouse[0], m_Viewport.m_ptLastMouse[1]);
  return 1;
}

void CViewCam::OnMouseMove(unsigned flags, int x, int y) {
  RunMouseMove(
      *this, flags, x, y, m_ptMouse, "CViewCam::OnMouseMove",
      [this](int sx, int sy) {
        // m_ptMouse keeps its old value until SnapPoint returns; the hover and window callbacks
        // then read the new one.
        CPoint2D point;
        const bool dragged = SnapPoint(point, sx, sy, false) != 0;
        m_ptMouse = point;
        return dragged;
      },
      [this, x, y] {
        if (m_fnUpdateEditingAids) m_fnUpdateEditingAids();
        UpdateHover(*this, x, y);
      },
      [this] { UpdateWindowRegion(*this); });
}

void CViewCam::MouseMove(double x, double y, int px, int py, unsigned flags, int dragging) {
  m_ptMouse = CPoint2D(x, y);
  const bool buttons = (flags & (MK_LBUTTON | MK_MBUTTON)) != 0;
  // A zero result leaves the view cursor as it is.
  if (!m_bReplayMove)
    if (const int cursor = SwitchMouseCapture(m_bCaptured, buttons || dragging, m_FrameHooks.m_fnSetCapture))
      m_nViewCursor = cursor;
  BuildRubberBand(*this);
  // Runs after the rubber band, so a drag's own line replaces the one just built in
  // m_TempEntity[1].
  if ((m_bPressArmed || (flags & MK_MBUTTON)) && !m_bReplayMove) DragStep(px, py, flags, dragging);
  if (m_bCoordReadout) {
    CRBKCurves* d = GetDrawing();
    const std::string unit = d ? d->m_strUnitAbbrev : std::string();
    m_strReadOut = CoordReadout(m_ptMouse, unit);
    if (m_bTrackingActive) m_strReadOut += DeltaReadout(m_ptInput, m_ptMouse, unit);
    if (m_FrameHooks.m_fnStatusText) m_FrameHooks.m_fnStatusText(m_strReadOut);
  }
  m_bReplayMove = 0;
  RepaintNow();
}

// Selection and grip drags that take effect share the bookkeeping at the end, while panning keeps
// its own. The early returns leave m_ptDragLast alone, so the first dragged move covers the whole
// distance since then: from 5 to 9 it shifts by 4.
void CViewCam::DragStep(int px, int py, unsigned flags, int dragging) {
  const bool left = (flags & MK_LBUTTON) != 0;
  switch (m_nPressKind) {
    case 0:
      if (dragging && (left || (flags & MK_MBUTTON))) PanStep(px, py);
      return;
    case 1:
      if (!left) {
        // The left button is up, so the selection drag ends and later moves count as panning.
        m_nPressKind = 0;
        return;
      }
      if (!dragging) return;
      m_nCommand = CMD_DRAG_SELECTION;
      m_TempDrawing[2].MoveAll(m_ptMouse.x - m_ptDragLast.x, m_ptMouse.y - m_ptDragLast.y);
      RubberLine(*this, m_ptDragStart);
      break;
    case 2:
      if (m_bGripSelect) return;
      GripDragStep();
      break;
    default:
      return;
  }
  m_ptPanPixel[0] = px;
  m_ptPanPixel[1] = py;
  m_nPointInputPhase = 3;
  m_ptDragLast = m_ptMouse;
}

void CViewCam::GripDragStep() {
  if (m_nCommand != CMD_HOT_GRIP) m_nCommand = CMD_GRIP_PRESSED;
  // In phase 2 vertex grips get no anchor; DragStep sets phase 3 after this step, so the following
  // ones use m_ptCursor.
  CPoint2D* reference = m_nPointInputPhase == 2 ? nullptr : &m_ptCursor;
  const CGripDragCompanions vertex{.context = &m_ScreenContext,
                                   .preview = &m_TempEntity[2],
                                   .anchor = reference,
                                   .reference = &m_ptPress,
                                   .memo = &m_PickList};
  const CGripDragCompanions arc{.context = &m_ScreenContext,
                                .preview = &m_TempEntity[2],
                                .anchor = &m_ptCursor,
                                .reference = &m_ptLast,
                                .memo = &m_PickList};
  CRBKCurves& drag = m_TempDrawing[2];
  for (const SGrabbedGrip& g : GrabbedGrips(m_GripIds)) {
    CCadEntity* e = drag.FindById(g.id);
    if (!e) continue;
    // The current grip must be set before the move, because both companion sets pass m_PickList as
    // the memo.
    m_nGripHit = g.running;
    m_PickList.m_nCurrent = g.running;
    MoveGrabbedGrip(*e, g, m_ptMouse, g.list == kGripArc ? arc : vertex);
    e->SetSelected(true, 0);
  }
  RubberLine(*this, m_ptCursor);
}

void CViewCam::PanStep(int px, int py) {
  DragPanStep(px, py, m_ptPanPixel, m_nCommandBeforeDrag, CODE_PAN,
              [this](unsigned code, int amount) { ScrollLine(code, amount); });
  m_ptDragLast = m_ptMouse;
  // The tick is taken only when scrolling begins, so further pan steps keep the starting time.
  if (!m_Viewport.m_bScrolling) {
    m_Viewport.m_bScrolling = 1;
    m_Viewport.m_nScrollTick = m_Clock.tickMs();
  }
}

void CViewCam::ScrollLine(unsigned code, int amount) {
  try {
    CDocCamData* data = GetDocData();
    // A fixed work area refuses the scroll before the extents flag is cleared; without a document
    // scrolling goes on.
    if (data && data->m_bFixedWorkArea) return;
    m_Viewport.m_bAtExtents = 0;
    ScrollLinesBy(code, amount, [this](int bar, int scrollCode) { OnScroll(bar, scrollCode, 0); });
  } catch (const CSeException& e) {
    RecoverFromException("CViewCam::ScrollLine", e);
  }
}
