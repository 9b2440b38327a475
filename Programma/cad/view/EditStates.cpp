// Input states of the editing commands: the click and preview rows of paste, copy base, copy,
// mirror, move, rotate, scale and the vertex stretch, their typed answers, and the drag-copy steps
// they share.
#include "cad/view/EditStates.h"

#include <cmath>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/ViewCad.h"
#include "cad/view/ViewClickState.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"

using namespace editstate;

namespace {

// Pairs each input state with the step that takes its click. kMirrorCopy and kScaleNewLength have
// no row, because those steps are answered by a typed word; a new state that accepts a point needs
// its row here.
const SStateClickRow kClickRows[] = {
    {kPasteInsert, ClickPasteInsert},
    {kCopyBaseInsert, ClickCopyBaseInsert},
    {kCopyBase, ClickCopyBase},
    {kCopyDisplacement, ClickCopyDisplacement},
    {kMirrorFirst, ClickMirrorFirst},
    {kMirrorSecond, ClickMirrorSecond},
    {kMoveBase, ClickMoveBase},
    {kMoveDisplacement, ClickMoveDisplacement},
    {kMoveSecond, ClickMoveSecond},
    {kRotateCentre, ClickRotateCentre},
    {kRotateAngle, ClickRotateAngle},
    {kRotateReference, ClickRotateReference},
    {kRotatePointsFirst, ClickRotatePointsFirst},
    {kRotatePointsSecond, ClickRotatePointsSecond},
    {kScaleBase, ClickScaleBase},
    {kScaleFactor, ClickScaleFactor},
    {kScaleRefFirst, ClickScaleRefFirst},
    {kScaleRefSecond, ClickScaleRefSecond},
    {kScalePointsFirst, ClickScalePointsFirst},
    {kScalePointsSecond, ClickScalePointsSecond},
    {kStretchFinal, ClickStretchFinal},
    {kStretchBase, ClickStretchBase},
};

// Only states with something to show while the cursor moves have a row. Most of these steps change
// the drag copy starting from its present position, turn or size, so they rely on the click or
// answer that entered the state having prepared it.
const SStatePreviewRow kPreviewRows[] = {
    {kPasteInsert, PreviewPaste},
    {kCopyDisplacement, PreviewCopy},
    {kMirrorSecond, PreviewMirror},
    {kMoveSecond, PreviewMove},
    {kRotateAngle, PreviewRotateAngle},
    {kRotateReference, PreviewRotateReference},
    {kRotatePointsSecond, PreviewRotatePoints},
    {kScaleFactor, PreviewScaleFactor},
    {kScalePointsSecond, PreviewScalePoints},
};

}  // namespace

// The span refers to the static table above and copies nothing, so it stays valid after the call.
std::span<const SStateClickRow> EditStateClickRows() { return kClickRows; }
std::span<const SStatePreviewRow> EditStatePreviewRows() { return kPreviewRows; }

// Hands the word to the step for the current state. PassOn means the word was not consumed here
// and the caller may try it otherwise, for example as a point or a command; states without a case,
// such as kStretchBase, pass on every word. A handler may change the state or end the command
// before it returns, even with PassOn.
EAnswer AnswerEditState(CViewCad& view, const std::string& word) {
  switch (view.m_nInputState) {
    case kCopyBase:
      return AnswerCopyBase(view, word);
    case kCopyDisplacement:
      return AnswerCopyDisplacement(view, word);
    case kMirrorCopy:
      return AnswerMirrorCopy(view, word);
    case kMoveBase:
      return AnswerMoveBase(view, word);
    case kMoveDisplacement:
      return AnswerMoveDisplacement(view, word);
    case kMoveSecond:
      return AnswerMoveSecond(view, word);
    case kRotateAngle:
      return AnswerRotateAngle(view, word);
    case kRotateReference:
      return AnswerRotateReference(view, word);
    case kScaleFactor:
      return AnswerScaleFactor(view, word);
    case kScaleRefFirst:
      return AnswerScaleRefLength(view, word);
    case kScaleNewLength:
      return AnswerScaleNewLength(view, word);
    case kStretchFinal:
      return AnswerStretchFinal(view, word);
    default:
      return EAnswer::PassOn;
  }
}

namespace editstate {

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Emptying first discards the moves, turns and scalings of earlier previews; without a document
// the copy stays empty. Steps that track a running preview value reset it together with this call:
// m_dPreviewAngle to 0 and m_dScaleFactor to 1, or the next preview would apply the wrong
// difference.
void RefillDragCopy(CViewCad& view) {
  CRBKCurves& drag = view.m_TempDrawing[2];
  drag.RemoveAll();
  if (const CRBKCurves* drawing = view.GetDocDrawing()) drag.Append(*drawing, true, nullptr, false);
  drag.SelectAll(true, 0);
}

CPoint2D LowerLeft(CRBKCurves& drawing) {
  CExtents2D extents;
  drawing.GetExtents(extents, false);
  return CPoint2D(extents.left, extents.bottom);
}

// The shift is measured from where the corner lies now, so repeated calls don't add up. With the
// corner at (10, 10), offset (2, 3) and target (50, 40), the drawing moves by (38, 27) and its
// corner lands on (48, 37).
void PlaceDrawing(CRBKCurves& drawing, CPoint2D target, CPoint2D offset) {
  if (drawing.IsEmpty()) return;
  const CPoint2D corner = LowerLeft(drawing);
  const double dx = target.x - corner.x - offset.x, dy = target.y - corner.y - offset.y;
  if (dx != 0.0 || dy != 0.0) drawing.MoveAll(dx, dy);
}

// The numbers reach the format in the order a, b, so the string must expect them that way; callers
// with one number leave b at 0.
int AskWithValues(CViewCad& view, int state, unsigned formatId, bool noRubber, double a, double b) {
  return view.SetCommandState(state, platform::FormatC(platform::LoadString(formatId).c_str(), a, b),
                              noRubber);
}

// Move, Rotate and Scale skip this when the view refuses the change, which leaves the step open
// for another answer.
void EndCommand(CViewCad& view) { view.ResetCommand(true, true, false, true); }

}  // namespace editstate
