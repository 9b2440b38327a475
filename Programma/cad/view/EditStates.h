// The input states of the CAD view's editing commands (paste, copy base, copy, mirror, move,
// rotate, scale and the vertex stretch): their numbers, the steps of each state, and the drag-copy
// helpers that the clicks, previews and typed answers share.
#pragma once

#include <string>

#include "cad/view/ViewCad.h"
#include "drawing/model/Point2D.h"

class CRBKCurves;
enum class EAnswer;

namespace editstate {

inline constexpr int kPasteInsert = 161;
inline constexpr int kCopyBaseInsert = 162;
inline constexpr int kCopyBase = CViewCad::STATE_COPY_BASE;
inline constexpr int kCopyDisplacement = 164;
inline constexpr int kMirrorFirst = CViewCad::STATE_MIRROR_FIRST;
inline constexpr int kMirrorSecond = 166;
inline constexpr int kMirrorCopy = 167;
inline constexpr int kMoveBase = CViewCad::STATE_MOVE_BASE;
inline constexpr int kMoveDisplacement = 248;
inline constexpr int kMoveSecond = 249;
inline constexpr int kRotateCentre = CViewCad::STATE_ROTATE_CENTER;
inline constexpr int kRotateAngle = 251;
inline constexpr int kRotateReference = 252;
inline constexpr int kRotatePointsFirst = 253;
inline constexpr int kRotatePointsSecond = 254;
inline constexpr int kScaleBase = CViewCad::STATE_SCALE_BASE;
inline constexpr int kScaleFactor = 256;
inline constexpr int kScaleRefFirst = 257;
inline constexpr int kScaleRefSecond = 258;
inline constexpr int kScaleNewLength = 259;
inline constexpr int kScalePointsFirst = 260;
inline constexpr int kScalePointsSecond = 261;
inline constexpr int kStretchFinal = 316;
// STRETCH's "Base point": the new base point of the stretch vector.
inline constexpr int kStretchBase = 317;
// The command code of the vertex stretch.
inline constexpr int kCommandStretch = 80;

// Two points closer than this give no angle or length picked with the mouse.
inline constexpr double kPointDistinct = 1e-7;
inline constexpr double kDegreesPerRadian = 57.29577951308232;

// ---- Shared steps (EditStates.cpp)
double Distance(CPoint2D a, CPoint2D b);
// The drag copy m_TempDrawing[2] emptied and refilled with copies of the document's selected
// entities, all selected.
void RefillDragCopy(CViewCad& view);
// The lower-left corner of the drawing's extents.
CPoint2D LowerLeft(CRBKCurves& drawing);
// The drawing moved so that its lower-left corner plus offset lies on target.
void PlaceDrawing(CRBKCurves& drawing, CPoint2D target, CPoint2D offset);
// The step's prompt filled from the string-table format with up to two numbers.
int AskWithValues(CViewCad& view, int state, unsigned formatId, bool noRubber, double a, double b = 0.0);
// The end of a command after its action: extents recomputed, repainted, prompt cleared.
void EndCommand(CViewCad& view);

// ---- Paste, copy, mirror and move (EditStateCopyMove.cpp)
void ClickPasteInsert(CViewCad& view, CPoint2D click);
void ClickCopyBaseInsert(CViewCad& view, CPoint2D click);
void ClickCopyBase(CViewCad& view, CPoint2D click);
void ClickCopyDisplacement(CViewCad& view, CPoint2D click);
void ClickMirrorFirst(CViewCad& view, CPoint2D click);
void ClickMirrorSecond(CViewCad& view, CPoint2D click);
void ClickMoveBase(CViewCad& view, CPoint2D click);
void ClickMoveDisplacement(CViewCad& view, CPoint2D click);
void ClickMoveSecond(CViewCad& view, CPoint2D click);
void PreviewPaste(CViewCad& view);
void PreviewCopy(CViewCad& view);
void PreviewMirror(CViewCad& view);
void PreviewMove(CViewCad& view);
EAnswer AnswerCopyBase(CViewCad& view, const std::string& word);
EAnswer AnswerCopyDisplacement(CViewCad& view, const std::string& word);
EAnswer AnswerMirrorCopy(CViewCad& view, const std::string& word);
EAnswer AnswerMoveBase(CViewCad& view, const std::string& word);
EAnswer AnswerMoveDisplacement(CViewCad& view, const std::string& word);
EAnswer AnswerMoveSecond(CViewCad& view, const std::string& word);

// ---- Rotate and scale (EditStateRotateScale.cpp)
void ClickRotateCentre(CViewCad& view, CPoint2D click);
void ClickRotateAngle(CViewCad& view, CPoint2D click);
void ClickRotateReference(CViewCad& view, CPoint2D click);
void ClickRotatePointsFirst(CViewCad& view, CPoint2D click);
void ClickRotatePointsSecond(CViewCad& view, CPoint2D click);
void ClickScaleBase(CViewCad& view, CPoint2D click);
void ClickScaleFactor(CViewCad& view, CPoint2D click);
void ClickScaleRefFirst(CViewCad& view, CPoint2D click);
void ClickScaleRefSecond(CViewCad& view, CPoint2D click);
void ClickScalePointsFirst(CViewCad& view, CPoint2D click);
void ClickScalePointsSecond(CViewCad& view, CPoint2D click);
void PreviewRotateAngle(CViewCad& view);
void PreviewRotateReference(CViewCad& view);
void PreviewRotatePoints(CViewCad& view);
void PreviewScaleFactor(CViewCad& view);
void PreviewScalePoints(CViewCad& view);
EAnswer AnswerRotateAngle(CViewCad& view, const std::string& word);
EAnswer AnswerRotateReference(CViewCad& view, const std::string& word);
EAnswer AnswerScaleFactor(CViewCad& view, const std::string& word);
EAnswer AnswerScaleRefLength(CViewCad& view, const std::string& word);
EAnswer AnswerScaleNewLength(CViewCad& view, const std::string& word);

// ---- Vertex stretch (EditStateStretch.cpp)
void ClickStretchFinal(CViewCad& view, CPoint2D click);
void ClickStretchBase(CViewCad& view, CPoint2D click);
EAnswer AnswerStretchFinal(CViewCad& view, const std::string& word);

}  // namespace editstate

// A press without Shift on a grip while Shift-chosen vertices wait in m_HitIndex: the stretch of
// those vertices starts at the cursor (command 80, state 316), copies of their entities in
// m_TempDrawing[3].
void StartVertexStretch(CViewCad& view, CPoint2D cursor);
