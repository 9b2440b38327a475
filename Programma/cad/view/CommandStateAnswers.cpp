// Typed answers of the input states of the drawing aids, the zoom and the select-then-continue
// step: grid spacing, base and angle, the ON/OFF question, zoom options, factor and height.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/CommandTable.h"
#include "cad/view/InquiryStates.h"
#include "cad/view/ViewCad.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsGridBase = 63307;
constexpr unsigned kIdsGridX = 63308;
constexpr unsigned kIdsGridY = 63309;
constexpr unsigned kIdsGridAngle = 63310;
constexpr unsigned kIdsZoomCenter = 63327;
// 180 divided by pi: the grid angle is stored in radians and shown in degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;
// Lower limit for a typed factor, so that 0 zooms by 0.001 instead of by nothing.
constexpr double kMinZoomFactor = 0.001;
// Grid spacings below the snap's threshold or beyond any drawing are refused.
constexpr double kMinGridSpacing = 1e-7;
constexpr double kMaxGridSpacing = 1e9;

std::string Format(unsigned id, double a, double b = 0.0) {
  return platform::FormatC(platform::LoadString(id).c_str(), a, b);
}

// Grid snap on or off as the status-bar switch sets it: on clears the competing aids. False when
// it already was so.
bool SetGridSnap(CViewCad& view, bool on) {
  if ((view.m_Snaps.m_nGridSnap != 0) == on) return false;
  view.m_Snaps.m_nGridSnap = on;
  // Switching off does not bring back the aids that switching on has cleared.
  if (on) {
    ClearRasterSnap(view);
    view.m_Snaps.m_nPolarSnap = 0;
    view.m_Snaps.m_nSmartPolarSnap = 0;
    view.m_Snaps.m_nOrtho = 0;
  }
  return true;
}

// A typed grid spacing into spacing; false, spacing kept, for an empty word (Enter). A
// spacing out of range is refused.
bool ReadGridSpacing(CViewCad& view, const std::string& word, double& spacing) {
  double value = 0.0;
  if (!view.EvaluateValue(word, value, 1.0)) return false;
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well. The
  // throw comes before spacing is assigned, so the old value stays.
  if (!(value >= kMinGridSpacing && value <= kMaxGridSpacing))
    throw CTypedValueRefused(platform::FormatC(platform::LoadString("IDS_GRID_SPACING_RANGE").c_str(),
                                               kMinGridSpacing, kMaxGridSpacing));
  spacing = value;
  return true;
}

void AnswerSnapSpacing(CViewCad& view, const std::string& word) {
  COptionsData& o = g_Options;
  // Tested before the switch on the first letter, where the O of ON and OFF would open the grid
  // base question.
  if (word == "ON" || word == "OFF") {
    // A real change repaints with the visible list emptied; repeating the current setting ends the
    // command without a repaint.
    if (SetGridSnap(view, word == "ON"))
      view.ResetCommand(false, true, false, true);
    else
      view.ResetCommand(false, false, true, true);
    return;
  }
  // Only the first letter picks an option. An empty word becomes a null character and lands in the
  // default case, which keeps both spacings and ends the command.
  switch (word.empty() ? '\0' : word[0]) {
    case 'O':
      view.SetCommandState(CViewCad::STATE_GRID_BASE,
                           Format(kIdsGridBase, o.m_dGridOffsetX, o.m_dGridOffsetY), true);
      return;
    case 'A':
      view.SetCommandState(CViewCad::STATE_GRID_X, Format(kIdsGridX, o.m_dGridSizeX), true);
      return;
    case 'R':
      view.SetCommandState(CViewCad::STATE_GRID_ANGLE,
                           Format(kIdsGridAngle, o.m_dGridAngle * kDegreesPerRadian), true);
      return;
    default:
      // One typed value serves both directions: 5 sets X and Y to 5. On Enter, Y keeps its own
      // value even where it differs from X.
      if (ReadGridSpacing(view, word, o.m_dGridSizeX)) o.m_dGridSizeY = o.m_dGridSizeX;
      view.ResetCommand(false, true, false, true);
  }
}

// Any word other than ON or OFF, Enter included, leaves the switch as it is but still ends the
// question.
void AnswerOnOff(CViewCad& view, const std::string& word) {
  if (view.m_pOnOffSwitch && (word == "ON" || word == "OFF")) *view.m_pOnOffSwitch = word == "ON";
  // A question asked transparently hands control back to the held command instead of resetting the
  // view.
  if (view.m_bTransparent)
    view.RestoreCommandState(true);
  else
    view.ResetCommand(false, true, false, true);
  view.Redraw();
}

EAnswer AnswerZoom(CViewCad& view, const std::string& word) {
  if (word == "A") {
    view.ZoomExtents();
  } else if (word == "P") {
    view.ZoomPrevious();
  } else if (word == "C") {
    // This option and D return early because they go on to further input; the reset at the end
    // would drop the state just entered.
    view.SetCommandStateId(CViewCad::STATE_ZOOM_CENTER, kIdsZoomCenter, false);
    return EAnswer::Used;
  } else if (word == "D") {
    StartDynamicZoom(view);
    return EAnswer::Used;
  } else {
    double factor = 1.0;
    view.EvaluateValue(word, factor, 1.0);
    // The sign is ignored and tiny values are raised: -2 zooms by 2, and 0 by 0.001.
    view.ZoomBy(std::max(std::fabs(factor), kMinZoomFactor), false);
  }
  view.ResetCommand(false, false, true, true);
  return EAnswer::Used;
}

void AnswerZoomHeight(CViewCad& view, const std::string& word) {
  // The visible height is the starting value for the answer; a negative height is later used by
  // its size, so -50 acts as 50.
  double height = view.GetVisibleWorldRect().Height();
  view.EvaluateValue(word, height, 1.0);
  // A window without height has no scale: the height is asked for again.
  if (!(std::fabs(height) > 0.0)) {
    view.SetCommandState(CViewCad::STATE_ZOOM_HEIGHT, view.m_strPrompt, true);
    return;
  }
  view.ZoomCentred(view.m_ptZoomCenter, std::fabs(height));
  view.ResetCommand(false, false, true, true);
}

}  // namespace

// The states named here use up the word whatever it says, so it never reaches the point or keyword
// steps; only the default case can pass it on.
EAnswer AnswerInputState(CViewCad& view, const std::string& word) {
  COptionsData& o = g_Options;
  switch (view.m_nInputState) {
    case CViewCad::STATE_SNAP_SPACING:
      AnswerSnapSpacing(view, word);
      return EAnswer::Used;
    case CViewCad::STATE_GRID_X:
      // A refused X throws before the next line, so Y is not asked for and this state stays open.
      // Enter keeps X and moves on to Y.
      ReadGridSpacing(view, word, o.m_dGridSizeX);
      view.SetCommandState(CViewCad::STATE_GRID_Y, Format(kIdsGridY, o.m_dGridSizeY), true);
      return EAnswer::Used;
    case CViewCad::STATE_GRID_Y:
      ReadGridSpacing(view, word, o.m_dGridSizeY);
      view.ResetCommand(false, true, false, true);
      return EAnswer::Used;
    case CViewCad::STATE_GRID_ANGLE: {
      double degrees = 0.0;
      // A typed 90 is stored as about 1.5708; when ParseAngle returns false the old angle stays.
      if (view.ParseAngle(word, degrees)) o.m_dGridAngle = degrees * std::numbers::pi / 180.0;
      view.ResetCommand(false, true, false, true);
      return EAnswer::Used;
    }
    case CViewCad::STATE_GRID_BASE:
      view.ResetCommand(false, false, true, true);
      return EAnswer::Used;
    case CViewCad::STATE_ON_OFF:
      AnswerOnOff(view, word);
      return EAnswer::Used;
    case CViewCad::STATE_ZOOM:
      return AnswerZoom(view, word);
    case CViewCad::STATE_ZOOM_HEIGHT:
      AnswerZoomHeight(view, word);
      return EAnswer::Used;
    case CViewCad::STATE_PENDING_SELECTION:
      // The word itself is not looked at: the parked keyword runs again, and commands that start
      // with HasSelection ask once more if nothing is selected yet.
      view.ParseCommand(view.m_strPendingCommand, false);
      return EAnswer::Used;
    default: {
      // The editing states are tried first, and the inquiry states see the word only if those pass
      // it on.
      const EAnswer edit = AnswerEditState(view, word);
      return edit != EAnswer::PassOn ? edit : AnswerInquiryState(view, word);
    }
  }
}
