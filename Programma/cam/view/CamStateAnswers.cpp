// Typed answers of the CAM view's command states: option letters, numbers, angles, ON/OFF and
// Enter, by state; a token a state does not use falls through to the point and keyword steps.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/InputParse.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace cam_command {
namespace {

constexpr unsigned kIdsCopied = 63081;
constexpr unsigned kIdsCopyBaseOnly = 63087;
constexpr unsigned kIdsCopyOf = 63089;
constexpr unsigned kIdsGridBase = 63307;
constexpr unsigned kIdsGridX = 63308;
constexpr unsigned kIdsGridY = 63309;
constexpr unsigned kIdsGridAngle = 63310;
constexpr unsigned kIdsZoomCentre = 63327;
constexpr unsigned kIdsFirstPoint = 63354;
constexpr unsigned kIdsMoveDisplacement = 63467;
constexpr unsigned kIdsRotateCopy = 63473;
constexpr unsigned kIdsRotateAngleCopy = 63474;
constexpr unsigned kIdsRotateReference = 63477;
constexpr unsigned kIdsRotateNewAngle = 63478;
constexpr unsigned kIdsScaleReference = 63488;
constexpr unsigned kIdsScaleNewLength = 63489;
constexpr unsigned kIdsScaleCopy = 63490;
constexpr unsigned kIdsScaleFactorCopy = 63487;
constexpr unsigned kIdsAreaFirst = 63607;
constexpr unsigned kIdsAreaFirstAdd = 63608;
constexpr unsigned kIdsAreaFirstSubtract = 63609;
constexpr unsigned kIdsModeAdd = 63610;
constexpr unsigned kIdsModeSubtract = 63611;
constexpr unsigned kIdsSelectObjects = 63612;
constexpr unsigned kIdsArea = 63613;
constexpr unsigned kIdsTotalArea = 63615;
constexpr unsigned kIdsInvalidArea = 63617;
constexpr unsigned kIdsAddBridge = 64052;
constexpr unsigned kIdsBasePoint = 63479;
constexpr unsigned kIdsBridgeLength = 64053;
constexpr unsigned kIdsBridgeHeight = 64054;
constexpr unsigned kIdsBridgesSelected = 64273;
constexpr unsigned kIdsBridgesUpdated = 64275;
constexpr unsigned kIdsBridgesUpdating = 64276;
constexpr unsigned kIdsNoBridges = 64364;
constexpr int kPointPrompt = 0;
constexpr int kPickPrompt = 1;
// Angles are stored in radians and shown in prompts as degrees: pi/2 times this is 90.
constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr double kMinZoomFactor = 0.001;
constexpr double kMinScaleLength = 1e-7;
// Grid spacings below the snap's threshold or beyond any drawing are refused, as in the CAD view.
constexpr double kMinGridSpacing = 1e-7;
constexpr double kMaxGridSpacing = 1e9;

// The text from the string table is itself the format, so its placeholders must match the
// arguments: one double here, two in the overload below.
std::string Format(unsigned id, double a) { return platform::FormatC(platform::LoadString(id).c_str(), a); }
std::string Format(unsigned id, double a, double b) {
  return platform::FormatC(platform::LoadString(id).c_str(), a, b);
}

// End with the four flags recalculate extents, redraw, quick repaint, idle prompt.
bool End(CViewCam& view, bool recalc, bool redraw, bool quick, bool idle) {
  view.EndCommand(recalc, redraw, quick, idle);
  return true;
}

// Returns true so that a handler can end with it: the token counts as used and the caller tries no
// further step.
bool Set(CViewCam& view, int state, const std::string& prompt, int kind = kPointPrompt) {
  view.SetInputState(state, prompt, kind);
  return true;
}

// m_nAreaMode is 1 while adding, -1 while subtracting and 0 outside both, where the prompt has no
// prefix.
std::string AreaModePrefix(const CViewCam& view) {
  if (view.m_nAreaMode == 1) return platform::LoadString(kIdsModeAdd);
  if (view.m_nAreaMode == -1) return platform::LoadString(kIdsModeSubtract);
  return std::string();
}

// A typed grid spacing into spacing; false, spacing kept, for an empty word (Enter). A
// spacing out of range is refused.
bool ReadGridSpacing(CViewCam& view, const std::string& token, double& spacing) {
  double value = 0.0;
  if (!view.ReadTypedNumber(token, &value)) return false;
  // Written as a negated range test so that a value that is not a number is refused too. The
  // exception leaves before the assignment, so the old spacing stays.
  if (!(value >= kMinGridSpacing && value <= kMaxGridSpacing))
    throw CTypedValueRefused(platform::FormatC(platform::LoadString("IDS_GRID_SPACING_RANGE").c_str(),
                                               kMinGridSpacing, kMaxGridSpacing));
  spacing = value;
  return true;
}

// At the base point, M switches to repeated copies and asks again with a prompt that no longer
// offers it; other words are left to the point step. At the second point the copies are made here
// without a point.
bool AnswerCopy(CViewCam& view, const std::string& token) {
  if (view.m_nInputState == ST_COPY_BASE_POINT) {
    if (token != "M") return false;
    view.m_bCopyMultiple = 1;
    return Set(view, ST_COPY_BASE_POINT, platform::LoadString(kIdsCopyBaseOnly));
  }
  if (!token.empty() && token != "E") return false;
  // The base point taken as the displacement.
  CRBKCurves* drawing = view.GetDrawing();
  if (!drawing) return false;
  // The selection is rebuilt in the drag drawing and shifted by m_ptInput as a distance: a base
  // point of (30, 10) puts the copies at an offset of (30, 10).
  CRBKCurves& drag = view.m_TempDrawing[2];
  drag.RemoveAll();
  drag.Append(*drawing, true, nullptr, false);
  drag.SelectAll(true, 0);
  drag.MoveAll(view.m_ptInput.x, view.m_ptInput.y);
  view.CopyDragDrawingById(kIdsCopied, kIdsCopyOf, drag.GetSize());
  // With repeated copies the command stays in the second point state under the same prompt.
  if (!view.m_bCopyMultiple) return End(view, true, true, false, true);
  return Set(view, ST_COPY_SECOND_POINT, view.m_strPrompt);
}

bool AnswerMirrorKeep(CViewCam& view, const std::string& token) {
  if (!view.ReadTypedChoice(token, "NY", &view.m_bTransformCopy)) return false;
  // A refused mirror still returns true: the token was used, the command stays open, and the word
  // is not tried again as a point or a keyword.
  if (!view.MirrorSelection(view.m_ptFirst, view.m_ptSecond, view.m_bTransformCopy != 0)) return true;
  return End(view, true, true, false, true);
}

// U takes back the last vertex; another token closes the polygon and ends the command. The preview
// in m_TempEntity[3] and the point list must lose their last vertex together, or the drawn outline
// and the selecting polygon would differ.
bool AnswerPolygon(CViewCam& view, const std::string& token) {
  CPointList& points = view.m_PolyPoints;
  if (token == "U") {
    // The first vertex cannot be undone. With three points U leaves two; with one point it just
    // asks again.
    if (points.GetSize() >= 2) {
      RemoveLastVertex(view.m_TempEntity[3]);
      points.RemoveAt(points.GetSize() - 1);
      const CPoint2D last = *points.GetAt(points.GetSize() - 1);
      // The input, last and cursor points step back too, so that the next relative coordinate
      // starts from the vertex now last.
      view.m_ptInput = view.m_ptLast = view.m_ptCursor = last;
    }
    return Set(view, ST_POLYGON_VERTEX, view.m_strPrompt);
  }
  // Fewer than three vertices enclose nothing, so the command ends without selecting. Otherwise
  // the first point is added again at the end: A, B, C is passed on as A, B, C, A.
  if (points.GetSize() >= 3) {
    // Closed here; the selection by the polygon is the picking's.
    points.Add(*points.GetAt(0));
    if (view.m_fnSelectPolygon) view.m_fnSelectPolygon(points, view.m_bPolygonWindow != 0);
  }
  view.m_TempEntity[3].Reset(true, true);
  view.m_TempEntity[4].Reset(true, true);
  return End(view, true, true, false, true);
}

// ON and OFF switch the grid snap, O, A and R lead to states of their own for base point, separate
// spacings and rotation, and anything else is read as one spacing for both axes.
bool AnswerSnap(CViewCam& view, const std::string& token) {
  COptionsData& o = g_Options;
  if (token == "ON" || token == "OFF") {
    const bool on = token == "ON";
    // Already in the wanted state: a quick repaint is enough, and the other snap modes are left as
    // they are.
    if ((view.m_Snaps.m_nGridSnap != 0) == on) return End(view, false, false, true, true);
    view.m_Snaps.m_nGridSnap = on;
    // Grid snap excludes the other modes, so turning it on clears the document's snap flag and the
    // view's polar, smart polar, ortho and reserved snaps. Turning it off brings none of them
    // back.
    if (on) {
      if (CDocCamData* data = view.GetDocData()) data->m_bSnap = false;
      view.m_Snaps.m_nPolarSnap = view.m_Snaps.m_nSmartPolarSnap = view.m_Snaps.m_nOrtho =
          view.m_Snaps.m_nReservedSnap = 0;
    }
    return End(view, false, true, false, true);
  }
  if (token == "O")
    return Set(view, ST_GRID_BASE_POINT, Format(kIdsGridBase, o.m_dGridOffsetX, o.m_dGridOffsetY));
  if (token == "A") return Set(view, ST_GRID_X_SPACING, Format(kIdsGridX, o.m_dGridSizeX));
  if (token == "R") return Set(view, ST_GRID_ROTATION, Format(kIdsGridAngle, o.m_dGridAngle * kDegrees));
  // Enter keeps X and makes Y equal to it.
  ReadGridSpacing(view, token, o.m_dGridSizeX);
  // A spacing out of range leaves by exception before this line, so Y is not overwritten. A typed
  // 2.5 gives 2.5 on both axes; Enter on 10 by 5 gives 10 by 10.
  o.m_dGridSizeY = o.m_dGridSizeX;
  return End(view, false, true, false, true);
}

// The command that asks must have set m_pOnOffTarget to the flag it wants changed. A word other
// than ON or OFF, Enter included, keeps the flag's value and still finishes the question.
bool AnswerOnOff(CViewCam& view, const std::string& token) {
  if (token == "ON") *view.m_pOnOffTarget = 1;
  if (token == "OFF") *view.m_pOnOffTarget = 0;
  // When the question interrupted another command, that command is resumed; ending here would
  // cancel it.
  if (view.m_bSuspended)
    view.ResumeCommand(true);
  else
    view.EndCommand(false, true, false, true);
  view.Redraw();
  return true;
}

// Letters choose a zoom mode; another token is read as a factor. The C and D branches keep the
// command open for further input, while the others end it with a quick repaint.
bool AnswerZoom(CViewCam& view, const std::string& token) {
  if (token == "A") {
    view.OnZoomExtents();
    return End(view, false, false, true, true);
  }
  if (token == "P") {
    CExtents2D previous;
    // The current rectangle is passed along with the request. With no earlier view to go back to,
    // the zoom stays as it is and the command ends.
    if (view.m_Viewport.m_ZoomHistory.PopPrevious(view.GetVisibleWorldRect(), previous))
      view.ZoomToRect(previous);
    return End(view, false, false, true, true);
  }
  if (token == "C") return Set(view, ST_ZOOM_CENTER_POINT, platform::LoadString(kIdsZoomCentre));
  if (token == "D") {
    view.StartDynamicZoom();
    return true;
  }
  double factor = 1.0;
  view.ReadTypedNumber(token, &factor);
  // The sign is dropped and the factor kept off zero: -2 zooms by 2, and 0 becomes 0.001. Enter
  // leaves the starting value of 1.
  factor = std::max(std::fabs(factor), kMinZoomFactor);
  view.ZoomBy(factor, false);
  return End(view, false, false, true, true);
}

bool AnswerZoomHeight(CViewCam& view, const std::string& token) {
  // The visible height is the default, so Enter moves the centre and keeps the scale.
  double height = view.GetVisibleWorldRect().Height();
  view.ReadTypedNumber(token, &height);
  // A window without height has no scale: the height is asked for again.
  if (!(std::fabs(height) > 0.0)) return Set(view, ST_ZOOM_HEIGHT, view.m_strPrompt);
  // A negative height counts by its size, so -50 shows 50 units around the chosen centre.
  view.ZoomCentred(view.m_ptZoomCenter, std::fabs(height));
  return End(view, false, false, true, true);
}

// Handles three states: base point, typed displacement and, as the default, second point. A
// refused MoveSelection returns true without End, so the command stays open for another answer.
bool AnswerMove(CViewCam& view, const std::string& token) {
  switch (view.m_nInputState) {
    case ST_MOVE_BASE_POINT:
      if (!token.empty() && token != "D") return false;
      // Enter or D switches to a typed displacement, which is measured from the origin, so the
      // last point is set there first.
      view.SetLastPoint(CPoint2D(0.0, 0.0));
      return Set(view, ST_MOVE_DISPLACEMENT,
                 Format(kIdsMoveDisplacement, view.m_ptDisplacement.x, view.m_ptDisplacement.y));
    case ST_MOVE_DISPLACEMENT: {
      if (!token.empty()) {
        // The cursor is placed on the origin while the word is parsed, so a coordinate relative to
        // it reads as a plain displacement. It is put back before the result is tested, so that a
        // failed parse leaves it unmoved as well.
        const CPoint2D cursor = view.m_ptCursor;
        view.m_ptCursor = CPoint2D(0.0, 0.0);
        double x = 0.0, y = 0.0;
        const int parsed = view.ParseCoordinate(token, x, y);
        view.m_ptCursor = cursor;
        // A word that is no coordinate ends the command without moving anything.
        if (!parsed) return End(view, true, true, false, true);
        // A refused displacement is not kept as the next default.
        if (!view.MoveSelection(x, y)) return true;
        view.m_ptDisplacement = CPoint2D(x, y);
        return End(view, true, true, false, true);
      }
      // Enter repeats the stored displacement: after a move by (15, 0) it moves the selection by
      // (15, 0) again.
      if (!view.MoveSelection(view.m_ptDisplacement.x, view.m_ptDisplacement.y)) return true;
      return End(view, true, true, false, true);
    }
    default:
      if (!token.empty()) return false;
      // Enter at the second point takes the base point as the displacement: a base of (20, 5)
      // moves the selection by (20, 5).
      view.m_ptDisplacement = view.m_ptFirst;
      if (!view.MoveSelection(view.m_ptDisplacement.x, view.m_ptDisplacement.y)) return true;
      return End(view, true, true, false, true);
  }
}

// C, R and P change how the angle is given and ask again; another token is taken as the angle and
// carries out the rotation. The preview entities are cleared in each case.
bool AnswerRotate(CViewCam& view, const std::string& token) {
  view.ResetTempEntities();
  if (view.m_nInputState == ST_ROTATE_REFERENCE) {
    // Enter keeps the stored reference angle. From here on the typed angle is a target direction,
    // not an amount of rotation.
    view.ReadTypedAngle(token, &view.m_dRefAngle);
    view.m_bRefAngleMode = 1;
    view.m_dPreviewAngle = 0.0;
    return Set(view, ST_ROTATE_ANGLE, platform::LoadString(kIdsRotateNewAngle));
  }
  if (token == "C") {
    view.m_bTransformCopy = 1;
    ShowLine(view, platform::LoadString(kIdsRotateCopy));
    return Set(view, ST_ROTATE_ANGLE, Format(kIdsRotateAngleCopy, view.m_dRotateAngle * kDegrees));
  }
  if (token == "R") {
    // The preview copies are removed because they were turned by an angle that no longer applies
    // while the reference is being asked for.
    view.m_TempDrawing[2].RemoveAll();
    view.m_bRefFirstSet = 0;
    return Set(view, ST_ROTATE_REFERENCE, Format(kIdsRotateReference, view.m_dRefAngle * kDegrees));
  }
  if (token == "P") {
    view.m_TempDrawing[2].RemoveAll();
    return Set(view, ST_ROTATE_POINTS_FIRST, platform::LoadString(kIdsFirstPoint));
  }
  // Enter keeps the stored angle, the one from the previous rotation or its initial value.
  view.ReadTypedAngle(token, &view.m_dRotateAngle);
  // In reference mode the difference is applied: a reference of 30 degrees and a new angle of 90
  // turn the selection by 60. m_dRotateAngle still keeps the 90.
  const double angle = view.m_bRefAngleMode ? view.m_dRotateAngle - view.m_dRefAngle : view.m_dRotateAngle;
  if (!view.RotateSelection(view.m_ptBase, angle, view.m_bTransformCopy != 0)) return true;
  return End(view, true, true, false, true);
}

// The factor becomes the prompt's next default only once the selection was scaled by it.
bool ScaleAndEnd(CViewCam& view, double factor) {
  if (!view.ScaleSelection(view.m_ptBase, factor, view.m_bTransformCopy != 0)) return true;
  view.m_dScaleFactor = factor;
  // Scaling can change the drawing's size, so the view no longer counts as showing its extents.
  view.m_Viewport.m_bAtExtents = 0;
  return End(view, true, true, false, true);
}

// A factor is used directly; a reference length followed by a new length gives it as their
// quotient. Returning false hands the token on, which is how points are accepted for the lengths.
bool AnswerScale(CViewCam& view, const std::string& token) {
  switch (view.m_nInputState) {
    case ST_SCALE_FACTOR: {
      view.ResetTempEntities();
      if (token == "C") {
        view.m_bTransformCopy = 1;
        ShowLine(view, platform::LoadString(kIdsScaleCopy));
        return Set(view, ST_SCALE_FACTOR, Format(kIdsScaleFactorCopy, view.m_dScaleFactor));
      }
      if (token == "R") {
        view.m_TempDrawing[2].RemoveAll();
        return Set(view, ST_SCALE_REFERENCE, Format(kIdsScaleReference, view.m_dRefLength));
      }
      // Worked on as a local copy, so a value that is refused does not replace the stored default.
      double factor = view.m_dScaleFactor;
      view.ReadTypedNumber(token, &factor);
      // A negative factor does not mirror: -2 scales by 2.
      factor = std::fabs(factor);
      // A factor of (nearly) zero would collapse the selection: the factor is asked for again.
      if (factor <= kLeastScaleFactor) return Set(view, ST_SCALE_FACTOR, view.m_strPrompt);
      return ScaleAndEnd(view, factor);
    }
    case ST_SCALE_REFERENCE:
      // A point gives the reference length's first end.
      if (IsTypedPointWord(token)) {
        // The length is put back to 1 because the word is a point, which the point step will take
        // after this false.
        view.m_dRefLength = 1.0;
        return false;
      }
      view.ReadTypedNumber(token, &view.m_dRefLength);
      view.m_dRefLength = std::fabs(view.m_dRefLength);
      // A usable reference moves on to the new length. One of 1e-7 or less would make the later
      // division meaningless, so it is replaced by 1 and the token is handed on.
      if (view.m_dRefLength > kMinScaleLength)
        return Set(view, ST_SCALE_NEW_LENGTH, Format(kIdsScaleNewLength, view.m_dNewLength));
      view.m_dRefLength = 1.0;
      return false;
    default:
      if (token == "P") return Set(view, ST_SCALE_POINTS_FIRST, platform::LoadString(kIdsFirstPoint));
      view.ReadTypedNumber(token, &view.m_dNewLength);
      view.m_dNewLength = std::fabs(view.m_dNewLength);
      // The factor is new length over reference length: 50 over 20 scales by 2.5. A new length too
      // small to use goes back to 1 in the same way as the reference.
      if (view.m_dNewLength > kMinScaleLength)
        return ScaleAndEnd(view, view.m_dNewLength / view.m_dRefLength);
      view.m_dNewLength = 1.0;
      return false;
  }
}

// Any token in state 323 closes the area built by the clicks.
bool CloseArea(CViewCam& view) {
  // Finishes one measured polygon, reports it and decides whether the command goes on. The clicked
  // points are cleared first; the region itself is the last entity of m_TempDrawing[3].
  view.m_PolyPoints.RemoveAll();
  CRBKCurves& polygons = view.m_TempDrawing[3];
  CCadEntity* area = polygons.IsEmpty() ? nullptr : polygons.GetAt(polygons.GetSize() - 1);
  view.m_nPointInputPhase = 0;
  view.m_TempEntity[1].Reset(true, true);
  // With no entity, or one that did not become a region, the area is reported as invalid and the
  // total stays unchanged.
  if (area && area->GetType() == KIND_REGION) {
    const double value = GetArea(*area);
    ShowLine(view, Format(kIdsArea, value, GetLength(*area)));
    if (view.m_nAreaMode != 0) {
      // The counted area is copied into m_TempDrawing[2], so it stays visible while the next
      // polygon is drawn. Without a layer table the copy is skipped, but the area still counts.
      if (CRBKCurves* drawing = view.GetDrawing(); drawing && drawing->GetLayerTable())
        view.m_TempDrawing[2].AddCopy(*area, nullptr, drawing->GetLayerTable()->GetCurrent());
      // The area pointer leads into this drawing, so its value and its copy have to be taken
      // before the drawing is emptied.
      polygons.RemoveAll();
      // The mode works as the sign: adding 100 and then subtracting 30 gives a total of 70.
      view.m_dAreaTotal += view.m_nAreaMode * value;
      ShowLine(view, Format(kIdsTotalArea, view.m_dAreaTotal));
    }
  } else {
    ShowLine(view, platform::LoadString(kIdsInvalidArea));
  }
  // Outside the two modes a single area ends the command; in them it loops back to the first
  // vertex with the prompt of the same mode.
  if (view.m_nAreaMode == 0) return End(view, false, true, true, true);
  return Set(view, ST_AREA_FIRST_VERTEX,
             AreaModePrefix(view) +
                 platform::LoadString(view.m_nAreaMode == 1 ? kIdsAreaFirstAdd : kIdsAreaFirstSubtract));
}

// The first vertex state takes option letters and leaves other tokens to the point step. The
// object state goes back to the first vertex on any token, and the next vertex state closes the
// polygon.
bool AnswerArea(CViewCam& view, const std::string& token) {
  switch (view.m_nInputState) {
    case ST_AREA_FIRST_VERTEX:
      if (token == "O")
        return Set(view, ST_AREA_OBJECT, AreaModePrefix(view) + platform::LoadString(kIdsSelectObjects),
                   kPickPrompt);
      if (token == "A") {
        view.m_nAreaMode = 1;
        return Set(view, ST_AREA_FIRST_VERTEX, platform::LoadString(kIdsAreaFirstAdd));
      }
      if (token == "S") {
        view.m_nAreaMode = -1;
        return Set(view, ST_AREA_FIRST_VERTEX, platform::LoadString(kIdsAreaFirstSubtract));
      }
      return false;
    case ST_AREA_OBJECT:
      // Leaving object picking also leaves the add or subtract mode, so the following polygon is
      // measured on its own.
      view.m_nAreaMode = 0;
      return Set(view, ST_AREA_FIRST_VERTEX, platform::LoadString(kIdsAreaFirst));
    default:
      return CloseArea(view);
  }
}

// L and H ask for a size and then return to placing bridges with a prompt built again from the new
// values.
bool AnswerBridge(CViewCam& view, const std::string& token) {
  switch (view.m_nInputState) {
    case ST_ADD_BRIDGE:
      if (token == "L")
        return Set(view, ST_BRIDGE_LENGTH,
                   platform::FormatC(platform::LoadString(kIdsBridgeLength).c_str(),
                                     view.FormatValue(view.m_BridgeSize.length).c_str()),
                   kPickPrompt);
      if (token == "H")
        return Set(view, ST_BRIDGE_THICKNESS,
                   platform::FormatC(platform::LoadString(kIdsBridgeHeight).c_str(),
                                     view.FormatValue(view.m_BridgeSize.height).c_str()),
                   kPickPrompt);
      return false;
    case ST_BRIDGE_LENGTH:
      view.ReadTypedNumber(token, &view.m_BridgeSize.length);
      // The length is raised to its minimum after reading: with a minimum of 2 a typed 0.5 becomes
      // 2. Enter keeps the stored length, which passes through the same limit.
      view.m_BridgeSize.length = std::max(view.m_BridgeSize.length, view.m_BridgeSize.minLength);
      return Set(view, ST_ADD_BRIDGE, BridgePrompt(view, kIdsAddBridge));
    default:
      view.ReadTypedNumber(token, &view.m_BridgeSize.height);
      view.m_BridgeSize.height = std::max(view.m_BridgeSize.height, view.m_BridgeSize.minHeight);
      return Set(view, ST_ADD_BRIDGE, BridgePrompt(view, kIdsAddBridge));
  }
}

// Enter in BRIDGES_PAR: the dialog opens with the values of the last entity (from the second on)
// that has selected bridges; OK applies the chosen values as one undo step.
void EditSelectedBridges(CViewCam& view) {
  CDocCamData* data = view.GetDocData();
  CRBKCurves* drawing = view.GetDrawing();
  if (!data || !drawing) return;
  // Gives null for an entity without CAM data or without a selected bridge, so both loops below
  // choose their entities by the same test.
  auto selectedBridges = [](CCadEntity& e) -> CBridgeArray* {
    CCurveCamData* cam = e.GetCamData(false);
    return cam && cam->Bridges().GetSelectedCount() > 0 ? &cam->Bridges() : nullptr;
  };
  double length = 0.0, height = 0.0;
  bool found = false;
  // The length comes from the first selected bridge of an entity, and later entities overwrite
  // earlier ones: with 5 on one entity and 8 on a later one the dialog opens with 8. The height
  // belongs to the whole array. Index 0 is left out here and in the loop that applies the values.
  for (int i = 1; i < drawing->GetSize(); ++i)
    if (CBridgeArray* bridges = selectedBridges(*drawing->GetAt(i))) {
      for (int b = 0; b < bridges->GetSize(); ++b)
        if (bridges->GetAt(b)->m_bSelected) {
          length = bridges->GetAt(b)->m_dLength;
          break;
        }
      height = bridges->m_dHeight;
      found = true;
    }
  if (!found) {
    ShowLine(view, platform::LoadString(kIdsNoBridges));
    return;
  }
  bool applyLength = true, applyHeight = true;
  // A missing dialog or a cancelled one returns before the undo step is opened, so nothing has to
  // be taken back.
  if (!(view.m_fnBridgesDialog && view.m_fnBridgesDialog(length, height, applyLength, applyHeight))) return;
  data->BeginUndoStep(UNDO_CAM_BRIDGES);
  CUndoRecord& record = *view.GetPendingUndo();
  long count = 0;
  for (int i = 1; i < drawing->GetSize(); ++i) {
    CCadEntity& e = *drawing->GetAt(i);
    CBridgeArray* bridges = selectedBridges(e);
    if (!bridges) continue;
    // The stored bridge and auxiliary paths go before the sizes change, since they would no longer
    // fit the new bridges.
    if (CCurveCamData* cam = e.GetCamData(false)) {
      cam->BridgePaths().RemoveAll();
      cam->AuxPaths().RemoveAll();
    }
    record.AddEntityId(e.GetId());
    // The state before must be recorded ahead of the writes below, or undo would bring back the
    // new sizes.
    record.SaveBridgesBefore(e);
    for (int b = 0; b < bridges->GetSize(); ++b)
      if (CBridge* bridge = bridges->GetAt(b); bridge->m_bSelected) {
        if (applyLength) bridge->m_dLength = length;
        // Counts the selected bridges, whether or not their length was applied, so the number
        // reported is also right when the height alone changes.
        ++count;
      }
    // The height is shared by the array, so unselected bridges of the same entity change with it.
    if (applyHeight) bridges->m_dHeight = height;
  }
  if (count > 0)
    view.FinishAction(platform::FormatC(platform::LoadString(kIdsBridgesUpdated).c_str(), count),
                      platform::FormatC(platform::LoadString(kIdsBridgesUpdating).c_str(), count), true);
  else
    data->DiscardPendingUndo();
}

// A and N select or clear the bridges and keep asking; Enter opens the dialog through
// EditSelectedBridges. Other words fall through.
bool AnswerBridgesParams(CViewCam& view, const std::string& token) {
  CRBKCurves* drawing = view.GetDrawing();
  if (!drawing) return false;
  if (token == "A" || token == "N") {
    drawing->SelectAllBridges(token == "A");
    ShowLine(view, platform::FormatC(platform::LoadString(kIdsBridgesSelected).c_str(),
                                     drawing->CountSelectedBridges()));
    view.Redraw();
    return Set(view, ST_BRIDGES_PARAMS_SELECT, view.m_strPrompt, kPickPrompt);
  }
  if (!token.empty()) return false;
  EditSelectedBridges(view);
  // The selection is cleared and the command ended whether the dialog was confirmed, cancelled or
  // not opened for lack of bridges.
  drawing->SelectAllBridges(false);
  return End(view, false, true, false, true);
}

}  // namespace

// Sends the token to the handler of the current input state. True means it was used, even if the
// action was refused and the question stays open; false lets the caller try it as a point or a
// keyword. A new state that takes typed answers needs a case here.
bool AnswerState(CViewCam& view, const std::string& token) {
  COptionsData& o = g_Options;
  switch (view.m_nInputState) {
    case ST_COPY_BASE_POINT:
    case ST_COPY_SECOND_POINT:
      return AnswerCopy(view, token);
    case ST_MIRROR_KEEP_ANSWER:
      return AnswerMirrorKeep(view, token);
    case ST_POLYGON_VERTEX:
      return AnswerPolygon(view, token);
    case ST_SNAP_SPACING:
      return AnswerSnap(view, token);
    case ST_GRID_X_SPACING:
      // The result is ignored on purpose: Enter keeps X and goes on to Y like a typed value. A
      // spacing out of range throws, so the state does not advance.
      ReadGridSpacing(view, token, o.m_dGridSizeX);
      return Set(view, ST_GRID_Y_SPACING, Format(kIdsGridY, o.m_dGridSizeY));
    case ST_GRID_Y_SPACING:
      ReadGridSpacing(view, token, o.m_dGridSizeY);
      return End(view, false, true, false, true);
    case ST_GRID_ROTATION:
      // The typed angle goes straight into the options that DrawGrid reads, so the full redraw
      // below shows the turned grid.
      view.ReadTypedAngle(token, &o.m_dGridAngle);
      return End(view, false, true, false, true);
    case ST_GRID_BASE_POINT:
      return End(view, false, false, true, true);
    case ST_ON_OFF_ANSWER:
      return AnswerOnOff(view, token);
    case ST_ZOOM_FIRST_CORNER:
      return AnswerZoom(view, token);
    case ST_ZOOM_HEIGHT:
      return AnswerZoomHeight(view, token);
    case ST_ZOOM_DYNAMIC_MOVE:
    case ST_ZOOM_DYNAMIC_SIZE:
      // Either stage of the dynamic zoom can be confirmed; the token's text plays no part.
      view.ConfirmDynamicZoom();
      return End(view, false, true, true, true);
    case ST_SELECT_FOR_COMMAND:
      // The selection is complete, so the command that was waiting for it is started again by its
      // stored name.
      view.ParseCommand(view.m_strCommand, false);
      return true;
    case ST_MOVE_BASE_POINT:
    case ST_MOVE_DISPLACEMENT:
    case ST_MOVE_SECOND_POINT:
      return AnswerMove(view, token);
    case ST_ROTATE_ANGLE:
    case ST_ROTATE_REFERENCE:
      return AnswerRotate(view, token);
    case ST_SCALE_FACTOR:
    case ST_SCALE_REFERENCE:
    case ST_SCALE_NEW_LENGTH:
      return AnswerScale(view, token);
    case ST_AREA_FIRST_VERTEX:
    case ST_AREA_OBJECT:
    case ST_AREA_NEXT_VERTEX:
      return AnswerArea(view, token);
    case ST_ADD_BRIDGE:
    case ST_BRIDGE_LENGTH:
    case ST_BRIDGE_THICKNESS:
      return AnswerBridge(view, token);
    case ST_BRIDGES_PARAMS_SELECT:
      return AnswerBridgesParams(view, token);
    case ST_GRIP_FINAL_POINT:
      // The stretch's option Base point: the next point is the base.
      if (view.m_nCommand != CODE_HIT_INDEX_STRETCH || token != "B") return false;
      // The command stays in the same state and the flag alone tells the next point apart: it
      // becomes the base, not the final point. StartGripStretch clears the flag for a new stretch.
      view.m_bStretchBaseNext = 1;
      return Set(view, ST_GRIP_FINAL_POINT, platform::LoadString(kIdsBasePoint));
    default:
      return false;
  }
}

}  // namespace cam_command
