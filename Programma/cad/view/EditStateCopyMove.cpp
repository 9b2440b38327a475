// Input states of PASTECLIP, COPYBASE, COPY, MIRROR and MOVE: what a click, the cursor and a typed
// word do in each step, up to the paste, the copy, the mirror or the move.
#include <cmath>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/EditStates.h"
#include "cad/view/ViewCad.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace editstate {

namespace {

constexpr unsigned kIdsCopied = 63081;
constexpr unsigned kIdsCopyMultipleBase = 63087;
constexpr unsigned kIdsCopyDisplacement = 63088;
constexpr unsigned kIdsCopyOf = 63089;
constexpr unsigned kIdsMirrorSecond = 63093;
constexpr unsigned kIdsMirrorCopy = 63094;
constexpr unsigned kIdsMoveDisplacement = 63467;
constexpr unsigned kIdsMoveSecond = 63468;

// COPY's drag copy added to the drawing as one step; COPY Multiple then waits for the next copy.
void CommitCopy(CViewCad& view) {
  const int count = view.m_TempDrawing[2].GetSize();
  if (view.CommitDragDrawingId(kIdsCopied, kIdsCopyOf, count) && view.m_bCopyMultiple) {
    RefillDragCopy(view);
    view.SetCommandStateId(kCopyDisplacement, kIdsCopyDisplacement, false);
    return;
  }
  EndCommand(view);
}

// A refused move keeps the step and its prompt.
void Move(CViewCad& view, CPoint2D displacement) {
  if (!view.MoveSelection(displacement.x, displacement.y)) return;
  view.m_ptDisplacement = displacement;
  EndCommand(view);
}

}  // namespace

// ---- Clicks

void ClickPasteInsert(CViewCad& view, CPoint2D click) {
  PlaceDrawing(view.m_TempDrawing[2], click, CViewCad::s_ptPasteBase);
  view.CommitPaste();
  EndCommand(view);
}

void ClickCopyBaseInsert(CViewCad& view, CPoint2D click) {
  view.CopyWithBasePoint(click);
  EndCommand(view);
}

void ClickCopyBase(CViewCad& view, CPoint2D click) {
  view.m_ptRubberBase = click;
  RefillDragCopy(view);
  const CPoint2D corner = LowerLeft(view.m_TempDrawing[2]);
  view.m_ptTransformBase = CPoint2D(click.x - corner.x, click.y - corner.y);
  view.SetCommandStateId(kCopyDisplacement, kIdsCopyDisplacement, false);
}

void ClickCopyDisplacement(CViewCad& view, CPoint2D click) {
  PlaceDrawing(view.m_TempDrawing[2], click, view.m_ptTransformBase);
  CommitCopy(view);
}

void ClickMirrorFirst(CViewCad& view, CPoint2D click) {
  view.m_ptFirst = click;
  view.SetCommandStateId(kMirrorSecond, kIdsMirrorSecond, false);
}

void ClickMirrorSecond(CViewCad& view, CPoint2D click) {
  view.m_ptSecond = click;
  // A mirror line no longer than the drawing tolerance is asked for again.
  if (Distance(view.m_ptFirst, click) <= g_dDrawingTolerance) {
    view.SetCommandStateId(kMirrorSecond, kIdsMirrorSecond, false);
    return;
  }
  view.SetCommandStateText(kMirrorCopy, kIdsMirrorCopy, view.m_bTransformCopy ? "Y" : "N", true);
}

void ClickMoveBase(CViewCad& view, CPoint2D click) {
  view.m_ptFirst = view.m_ptRubberBase = view.m_ptPrevCursor = click;
  RefillDragCopy(view);
  view.SetCommandStateId(kMoveSecond, kIdsMoveSecond, false);
}

void ClickMoveDisplacement(CViewCad& view, CPoint2D click) { Move(view, click); }

void ClickMoveSecond(CViewCad& view, CPoint2D click) {
  view.m_ptSecond = click;
  Move(view, CPoint2D(click.x - view.m_ptFirst.x, click.y - view.m_ptFirst.y));
}

// ---- Previews

void PreviewPaste(CViewCad& view) {
  PlaceDrawing(view.m_TempDrawing[2], view.m_ptCursor, CViewCad::s_ptPasteBase);
}

void PreviewCopy(CViewCad& view) {
  PlaceDrawing(view.m_TempDrawing[2], view.m_ptCursor, view.m_ptTransformBase);
  view.SetRubberLine(view.m_ptRubberBase);
}

void PreviewMirror(CViewCad& view) {
  RefillDragCopy(view);
  if (Distance(view.m_ptFirst, view.m_ptCursor) > g_dDrawingTolerance)
    view.m_TempDrawing[2].MirrorAll(view.m_ptFirst, view.m_ptCursor);
  view.SetRubberLine(view.m_ptFirst);
}

void PreviewMove(CViewCad& view) {
  const double dx = view.m_ptCursor.x - view.m_ptPrevCursor.x, dy = view.m_ptCursor.y - view.m_ptPrevCursor.y;
  if (dx != 0.0 || dy != 0.0) view.m_TempDrawing[2].MoveAll(dx, dy);
  view.SetRubberLine(view.m_ptRubberBase);
  view.m_ptPrevCursor = view.m_ptCursor;
}

// ---- Typed answers

EAnswer AnswerCopyBase(CViewCad& view, const std::string& word) {
  if (word != "M") return EAnswer::PassOn;
  view.m_bCopyMultiple = 1;
  view.SetCommandStateId(kCopyBase, kIdsCopyMultipleBase, false);
  return EAnswer::Used;
}

EAnswer AnswerCopyDisplacement(CViewCad& view, const std::string& word) {
  if (!word.empty() && word != "E") return EAnswer::PassOn;
  // The last point entered, taken as a vector, displaces a fresh copy of the selection.
  RefillDragCopy(view);
  view.m_TempDrawing[2].MoveAll(view.m_ptLast.x, view.m_ptLast.y);
  CommitCopy(view);
  return EAnswer::Used;
}

EAnswer AnswerMirrorCopy(CViewCad& view, const std::string& word) {
  if (!word.empty()) {
    if (word[0] != 'Y' && word[0] != 'N') return EAnswer::PassOn;
    view.m_bTransformCopy = word[0] == 'Y';
  }
  view.MirrorSelection(view.m_ptFirst, view.m_ptSecond, view.m_bTransformCopy != 0);
  EndCommand(view);
  return EAnswer::Used;
}

EAnswer AnswerMoveBase(CViewCad& view, const std::string& word) {
  if (!word.empty() && word != "D") return EAnswer::PassOn;
  AskWithValues(view, kMoveDisplacement, kIdsMoveDisplacement, false, view.m_ptDisplacement.x,
                view.m_ptDisplacement.y);
  view.m_ptRubberBase = CPoint2D(0.0, 0.0);
  return EAnswer::Used;
}

EAnswer AnswerMoveDisplacement(CViewCad& view, const std::string& word) {
  if (word.empty()) {
    Move(view, view.m_ptDisplacement);
    return EAnswer::Used;
  }
  CPoint2D displacement(0.0, 0.0);
  if (!view.ParseCoordinate(word, displacement.x, displacement.y)) {
    // Not a point: the command ends and the word is tried as a command.
    EndCommand(view);
    return EAnswer::PassOn;
  }
  Move(view, displacement);
  return EAnswer::Used;
}

EAnswer AnswerMoveSecond(CViewCad& view, const std::string& word) {
  if (!word.empty()) return EAnswer::PassOn;
  Move(view, view.m_ptFirst);
  return EAnswer::Used;
}

}  // namespace editstate
