// The input records of the CAD view's click and mouse-move machines, the per-state hooks that the
// command steps add to them, and the process-wide click state shared by the CAD and CAM views.
#pragma once

#include <cstdint>
#include <span>

#include "drawing/model/Point2D.h"

class CCadEntity;
class CRBKCurves;
class CViewCad;

// Mouse-message key flags.
inline constexpr unsigned MK_LBUTTON = 0x1;
inline constexpr unsigned MK_RBUTTON = 0x2;
inline constexpr unsigned MK_SHIFT = 0x4;
inline constexpr unsigned MK_CONTROL = 0x8;
inline constexpr unsigned MK_MBUTTON = 0x10;

// One mouse event as the binding reports it: the client pixel point, the keys and the buttons
// held once the event happened, and the millisecond tick of the event.
struct SMouseInput {
  int x = 0;
  int y = 0;
  bool shift = false;
  bool ctrl = false;
  bool lbutton = false;
  bool mbutton = false;
  bool rbutton = false;
  uint32_t tick = 0;
  // The key flags of the event (MK_...).
  unsigned Flags() const;
};

// The last button press of any CAD or CAM view: its client pixel point, tick and button (1 left,
// 2 middle, 3 right), and whether every button has been released since.
struct SViewClickState {
  int32_t nX = 0;
  int32_t nY = 0;
  int32_t nTick = 0;
  int32_t nButton = 0;
  uint8_t bReleased = 1;
};
extern SViewClickState g_ViewClickState;

// The click action of an input state of a command step: runs with the click point before the
// dispatcher's interaction-mode step.
struct SStateClickRow {
  int state;
  void (*click)(CViewCad& view, CPoint2D point);
};
// The preview of an input state: rebuilds the temporary graphics for the cursor m_ptCursor.
struct SStatePreviewRow {
  int state;
  void (*preview)(CViewCad& view);
};
// The click action of a drag mode (6 dragging the selection, 7 grip pressed, 8 hot grip).
struct SModeClickRow {
  int mode;
  void (*click)(CViewCad& view, CPoint2D point);
};
// The drag step of a press that hit a selected entity (1) or a grip (2): runs on each mouse move
// of the drag with the cursor and the pixel point; it may describe itself in m_strDragText.
struct SDragStepRow {
  int pressKind;
  void (*step)(CViewCad& view, int px, int py);
};
// Each command group keeps its own rows: the editing commands (move, rotate, scale, mirror, copy,
// stretch) and the selection, view and inquiry commands; the lookups search them together.
std::span<const SStateClickRow> EditStateClickRows();
std::span<const SStatePreviewRow> EditStatePreviewRows();
std::span<const SStateClickRow> InquiryStateClickRows();
std::span<const SStatePreviewRow> InquiryStatePreviewRows();
// The drop modes and drag steps of dragging the selection (mode 6, press kind 1) and of grip
// editing (modes 7 and 8, press kind 2).
std::span<const SModeClickRow> SelectionDragModeRows();
std::span<const SDragStepRow> SelectionDragStepRows();
std::span<const SModeClickRow> GripEditModeRows();
std::span<const SDragStepRow> GripEditStepRows();
// The previews of the mouse-move machine itself.
std::span<const SStatePreviewRow> CursorPreviewRows();
// The rows the command steps and the drags add, looked up by key; null when there is none.
std::span<const SStateClickRow> StateClickRows();
std::span<const SStatePreviewRow> StatePreviewRows();
std::span<const SModeClickRow> ModeClickRows();
std::span<const SDragStepRow> DragStepRows();
const SStateClickRow* FindStateClick(int state);
const SStatePreviewRow* FindStatePreview(int state);
const SModeClickRow* FindModeClick(int mode);
const SDragStepRow* FindDragStep(int pressKind);

// Window of a double click: a second left press closer than this in x and in y.
inline constexpr int kDoubleClickPixels = 20;

// The SCALE preview step: with d the distance from the base to the cursor, the drag copy is scaled
// about the base so that its width plus height becomes 4 x d, and factor is multiplied by that
// ratio. Nothing changes (ratio 1) when d is not above tollUnits or when the copy's width plus
// height is not (a lone point, whose ratio would be infinite). Returns the ratio applied.
double ScalePreviewStep(CRBKCurves& drag, CPoint2D base, CPoint2D cursor, double tollUnits, double& factor);

// The rectangle from first to second as a closed polyline, counter-clockwise from its lower left.
void MakeRectangle(CCadEntity& polyline, CPoint2D first, CPoint2D second);
// The closed outline made a filled region in place, with the fill colour, outline colour,
// transparency (percent) and selection mark; a region that cannot be made leaves the outline.
void MakePreviewRegion(CCadEntity& entity, int16_t fillColour, int16_t outlineColour, uint8_t transparency,
                       bool selected);
