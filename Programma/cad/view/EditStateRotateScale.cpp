// Input states of ROTATE and SCALE: the centre or base point, the angle or factor by click, typed
// value or two points, the Reference variants and the Copy option, and the previews that turn and
// scale the drag copy with the cursor.
#include <cmath>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/EditStates.h"
#include "cad/view/InputParse.h"
#include "cad/view/ViewCad.h"
#include "cad/view/ViewClickState.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace editstate {

namespace {

constexpr unsigned kIdsFirstPoint = 63354;
constexpr unsigned kIdsSecondPoint = 63355;
constexpr unsigned kIdsRotateAngle = 63470;
constexpr unsigned kIdsRotateCopyMessage = 63473;
constexpr unsigned kIdsRotateAngleNoCopy = 63474;
constexpr unsigned kIdsReferenceAngle = 63477;
constexpr unsigned kIdsNewAngle = 63478;
constexpr unsigned kIdsScaleFactor = 63482;
constexpr unsigned kIdsScaleFactorNoCopy = 63487;
constexpr unsigned kIdsReferenceLength = 63488;
constexpr unsigned kIdsNewLength = 63489;
constexpr unsigned kIdsScaleCopyMessage = 63490;

double Angle(CPoint2D from, CPoint2D to) { return std::atan2(to.y - from.y, to.x - from.x); }

// The rotation an angle stands for: less the reference angle in reference mode.
double Rotation(const CViewCad& view, double angle) {
  return view.m_bRefAngleMode ? angle - view.m_dRefAngle : angle;
}

// A refused transform keeps the step and its prompt.
void Rotate(CViewCad& view, double rotation) {
  if (view.RotateSelection(view.m_ptTransformBase, rotation, view.m_bTransformCopy != 0)) EndCommand(view);
}

// The factor becomes the prompt's next default only once the selection was scaled by it.
void Scale(CViewCad& view, double factor) {
  if (!view.ScaleSelection(view.m_ptTransformBase, factor, view.m_bTransformCopy != 0)) return;
  view.m_dLastScale = factor;
  EndCommand(view);
}

// The angle step's prompt, without Copy once copies are asked for.
void AskRotateAngle(CViewCad& view) {
  AskWithValues(view, kRotateAngle, view.m_bTransformCopy ? kIdsRotateAngleNoCopy : kIdsRotateAngle, false,
                view.m_dRotateAngle * kDegreesPerRadian);
}

void AskScaleFactor(CViewCad& view) {
  AskWithValues(view, kScaleFactor, view.m_bTransformCopy ? kIdsScaleFactorNoCopy : kIdsScaleFactor, false,
                view.m_dLastScale);
}

// The reference angle is set: angles now count from it, the preview starts again.
void EnterReferenceMode(CViewCad& view) {
  view.m_bRefAngleMode = 1;
  view.m_dPreviewAngle = 0.0;
  RefillDragCopy(view);
  view.SetCommandStateId(kRotateAngle, kIdsNewAngle, false);
}

// The drag copy turned about the centre so that it shows the rotation; none with the cursor on
// the point the angle is taken from.
void PreviewRotationFrom(CViewCad& view, CPoint2D from) {
  if (Distance(from, view.m_ptCursor) > kPointDistinct) {
    const double a = Rotation(view, Angle(from, view.m_ptCursor));
    view.m_TempDrawing[2].RotateAll(view.m_ptTransformBase, a - view.m_dPreviewAngle);
    view.m_dPreviewAngle = a;
  }
  view.SetRubberLine(view.m_ptRubberBase);
}

}  // namespace

// ---- ROTATE

void ClickRotateCentre(CViewCad& view, CPoint2D click) {
  view.m_ptTransformBase = view.m_ptRubberBase = click;
  view.m_dPreviewAngle = 0.0;
  RefillDragCopy(view);
  AskRotateAngle(view);
}

void ClickRotateAngle(CViewCad& view, CPoint2D click) {
  if (Distance(view.m_ptTransformBase, click) <= kPointDistinct) return;
  view.m_dRotateAngle = Angle(view.m_ptTransformBase, click);
  Rotate(view, Rotation(view, view.m_dRotateAngle));
}

void ClickRotateReference(CViewCad& view, CPoint2D click) {
  if (!view.m_bRefFirstSet) {
    view.m_bRefFirstSet = 1;
    view.m_ptRefFirst = click;
    view.SetCommandStateId(kRotateReference, kIdsSecondPoint, false);
    view.m_ptRubberBase = click;
    return;
  }
  if (Distance(view.m_ptRefFirst, click) <= g_dDrawingTolerance) return;
  view.m_dRefAngle = Angle(view.m_ptRefFirst, click);
  EnterReferenceMode(view);
  view.m_ptRubberBase = view.m_ptBase = view.m_ptTransformBase;
  view.AddOrthoGuides(view.m_ptTransformBase, true);
}

void ClickRotatePointsFirst(CViewCad& view, CPoint2D click) {
  view.m_ptFirst = view.m_ptRubberBase = click;
  view.m_dPreviewAngle = 0.0;
  RefillDragCopy(view);
  view.SetCommandStateId(kRotatePointsSecond, kIdsSecondPoint, false);
}

// The two points give the new angle: in reference mode the rotation is that angle less the
// reference, as for a click in the angle step.
void ClickRotatePointsSecond(CViewCad& view, CPoint2D click) {
  if (Distance(view.m_ptFirst, click) <= kPointDistinct) return;
  Rotate(view, Rotation(view, Angle(view.m_ptFirst, click)));
}

void PreviewRotateAngle(CViewCad& view) { PreviewRotationFrom(view, view.m_ptTransformBase); }

void PreviewRotateReference(CViewCad& view) {
  if (view.m_bRefFirstSet) view.SetRubberLine(view.m_ptRubberBase);
}

void PreviewRotatePoints(CViewCad& view) { PreviewRotationFrom(view, view.m_ptFirst); }

EAnswer AnswerRotateAngle(CViewCad& view, const std::string& word) {
  view.ResetTempEntities();
  if (word == "C") {
    view.m_bTransformCopy = 1;
    view.ShowMessage(platform::LoadString(kIdsRotateCopyMessage));
    AskRotateAngle(view);
  } else if (word == "R") {
    view.m_TempDrawing[2].RemoveAll();
    view.m_bRefFirstSet = 0;
    AskWithValues(view, kRotateReference, kIdsReferenceAngle, false, view.m_dRefAngle * kDegreesPerRadian);
  } else if (word == "P") {
    view.m_TempDrawing[2].RemoveAll();
    view.SetCommandStateId(kRotatePointsFirst, kIdsFirstPoint, false);
  } else {
    // Enter keeps the previous angle; a word that does not evaluate is refused.
    view.EvaluateAngle(word, view.m_dRotateAngle);
    Rotate(view, Rotation(view, view.m_dRotateAngle));
  }
  return EAnswer::Used;
}

EAnswer AnswerRotateReference(CViewCad& view, const std::string& word) {
  // After the first reference point the step asks for the second one: words go to the point step.
  if (view.m_bRefFirstSet) return EAnswer::PassOn;
  view.EvaluateAngle(word, view.m_dRefAngle);
  EnterReferenceMode(view);
  return EAnswer::Used;
}

// ---- SCALE

void ClickScaleBase(CViewCad& view, CPoint2D click) {
  view.m_ptTransformBase = view.m_ptRubberBase = click;
  view.m_dScaleFactor = 1.0;
  RefillDragCopy(view);
  AskScaleFactor(view);
}

void ClickScaleFactor(CViewCad& view, CPoint2D) {
  if (!IsScaleFactorAllowed(view.m_dScaleFactor)) return;
  Scale(view, view.m_dScaleFactor);
}

void ClickScaleRefFirst(CViewCad& view, CPoint2D click) {
  view.m_ptFirst = view.m_ptRubberBase = click;
  view.SetCommandStateId(kScaleRefSecond, kIdsSecondPoint, false);
}

void ClickScaleRefSecond(CViewCad& view, CPoint2D click) {
  const double length = Distance(view.m_ptFirst, click);
  if (length <= kPointDistinct) return;
  view.ResetTempEntities();
  view.m_dRefLength = length;
  AskWithValues(view, kScaleNewLength, kIdsNewLength, true, view.m_dNewLength);
}

void ClickScalePointsFirst(CViewCad& view, CPoint2D click) {
  view.m_ptFirst = view.m_ptRubberBase = click;
  view.m_dScaleFactor = 1.0;
  RefillDragCopy(view);
  view.SetCommandStateId(kScalePointsSecond, kIdsSecondPoint, false);
}

void ClickScalePointsSecond(CViewCad& view, CPoint2D click) {
  const double length = Distance(view.m_ptFirst, click);
  // A point giving a length or factor SCALE refuses is asked for again.
  if (length <= kPointDistinct || !IsScaleFactorAllowed(length / view.m_dRefLength)) {
    view.SetCommandStateId(kScalePointsSecond, kIdsSecondPoint, false);
    return;
  }
  view.m_dNewLength = length;
  Scale(view, length / view.m_dRefLength);
}

void PreviewScaleFactor(CViewCad& view) {
  view.ClearGuides();
  ScalePreviewStep(view.m_TempDrawing[2], view.m_ptTransformBase, view.m_ptCursor, g_dDrawingTolerance,
                   view.m_dScaleFactor);
  view.SetRubberLine(view.m_ptRubberBase);
}

void PreviewScalePoints(CViewCad& view) {
  const double length = Distance(view.m_ptFirst, view.m_ptCursor);
  if (length > g_dDrawingTolerance) {
    const double factor = length / view.m_dRefLength;
    view.m_TempDrawing[2].ScaleAll(view.m_ptTransformBase, factor / view.m_dScaleFactor);
    view.m_dScaleFactor = factor;
  }
  view.SetRubberLine(view.m_ptRubberBase);
}

EAnswer AnswerScaleFactor(CViewCad& view, const std::string& word) {
  view.ResetTempEntities();
  if (word == "C") {
    view.m_bTransformCopy = 1;
    view.ShowMessage(platform::LoadString(kIdsScaleCopyMessage));
    AskScaleFactor(view);
  } else if (word == "R") {
    view.m_TempDrawing[2].RemoveAll();
    AskWithValues(view, kScaleRefFirst, kIdsReferenceLength, false, view.m_dRefLength);
  } else {
    double factor = view.m_dLastScale;
    view.EvaluateValue(word, factor, 1.0);
    factor = std::fabs(factor);
    // A factor of (nearly) zero would collapse the selection: the factor is asked for again.
    if (!IsScaleFactorAllowed(factor)) {
      AskScaleFactor(view);
    } else {
      Scale(view, factor);
    }
  }
  return EAnswer::Used;
}

EAnswer AnswerScaleRefLength(CViewCad& view, const std::string& word) {
  // A point gives the reference length's first end.
  if (IsTypedPointWord(word)) {
    view.m_dRefLength = 1.0;
    return EAnswer::PassOn;
  }
  view.EvaluateValue(word, view.m_dRefLength, 1.0);
  view.m_dRefLength = std::fabs(view.m_dRefLength);
  if (view.m_dRefLength > kPointDistinct) {
    AskWithValues(view, kScaleNewLength, kIdsNewLength, true, view.m_dNewLength);
    return EAnswer::Used;
  }
  // A zero reference is refused: the word is tried as a point or a command.
  view.m_dRefLength = 1.0;
  return EAnswer::PassOn;
}

EAnswer AnswerScaleNewLength(CViewCad& view, const std::string& word) {
  if (word == "P") {
    view.SetCommandStateId(kScalePointsFirst, kIdsFirstPoint, false);
    return EAnswer::Used;
  }
  double length = view.m_dNewLength;
  view.EvaluateValue(word, length, 1.0);
  length = std::fabs(length);
  // A length that would give a factor the typed factor refuses is asked for again: SCALE still
  // waits for it.
  if (length <= kPointDistinct || !IsScaleFactorAllowed(length / view.m_dRefLength)) {
    AskWithValues(view, kScaleNewLength, kIdsNewLength, true, view.m_dNewLength);
    return EAnswer::Used;
  }
  view.m_dNewLength = length;
  Scale(view, length / view.m_dRefLength);
  return EAnswer::Used;
}

}  // namespace editstate
