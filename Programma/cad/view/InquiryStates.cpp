// Input states of the selection, view and inquiry commands: the click and preview rows of their
// states and their typed answers; polygon selection, SNAP's base point, ID and DIST here, ZOOM and
// AREA in their own files.
#include "cad/view/InquiryStates.h"

#include <cmath>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/ViewCad.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsPolygonPrompt = 63218;
constexpr unsigned kIdsSecondPoint = 63355;
constexpr unsigned kIdsPointXY = 63605;
constexpr unsigned kIdsDistance = 63606;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The message on the command line, the view repainted at once and the command ended.
void ShowAndEnd(CViewCad& v, const std::string& message) {
  v.ShowMessage(message);
  v.ResetCommand(false, true, true, true);
}

void ClickPolygonVertex(CViewCad& v, CPoint2D point) {
  CCadEntity& polygon = v.m_TempEntity[3];
  if (v.m_PolyPoints.IsEmpty()) {
    polygon.Reset(false, false);
    polygon.m_nKind = KIND_POLYLINE;
  }
  polygon.AddPointPt(point);
  v.m_PolyPoints.Add(point);
}

// "U" drops the last vertex (never the only one); any other word closes the polygon and selects
// with it when it has more than two vertices, then ends.
void AnswerPolygon(CViewCad& v, const std::string& word) {
  CPointList& points = v.m_PolyPoints;
  if (word == "U") {
    if (points.GetSize() > 1) {
      points.RemoveAt(points.GetSize() - 1);
      CCadEntity& polygon = v.m_TempEntity[3];
      polygon.Reset(false, false);
      for (int i = 0; i < points.GetSize(); ++i) polygon.AddPointPt(*points.GetAt(i));
      polygon.m_nKind = KIND_POLYLINE;
      v.m_ptLast = v.m_ptRubberBase = v.m_ptBase = *points.GetLast();
    }
    v.SetCommandStateId(kStatePolygon, kIdsPolygonPrompt, false);
    return;
  }
  if (points.GetSize() > 2) {
    points.Add(*points.GetAt(0));
    v.SelezionaPoligonale();
  }
  v.m_TempEntity[3].Reset(false, false);
  v.m_TempEntity[4].Reset(false, false);
  v.ResetCommand(true, true, false, true);
}

void ClickGridBase(CViewCad& v, CPoint2D point) {
  g_Options.m_dGridOffsetX = point.x;
  g_Options.m_dGridOffsetY = point.y;
  v.ResetCommand(false, true, true, true);
}

void ClickIdPoint(CViewCad& v, CPoint2D point) {
  ShowAndEnd(v, platform::FormatC(platform::LoadString(kIdsPointXY).c_str(), point.x, point.y));
}

void ClickDistFirst(CViewCad& v, CPoint2D point) {
  v.m_ptFirst = v.m_ptRubberBase = point;
  v.SetCommandStateId(kStateDistSecond, kIdsSecondPoint, false);
}

void ClickDistSecond(CViewCad& v, CPoint2D point) {
  v.m_ptSecond = point;
  const double dx = point.x - v.m_ptFirst.x, dy = point.y - v.m_ptFirst.y;
  ShowAndEnd(v, platform::FormatC(platform::LoadString(kIdsDistance).c_str(), std::hypot(dx, dy),
                                  std::atan2(dy, dx) * kDegreesPerRadian, dx, dy));
}

const SStateClickRow kClickRows[] = {
    {kStatePolygon, ClickPolygonVertex}, {kStateGridBase, ClickGridBase},
    {kStateZoom, ClickZoomCorner},       {kStateZoomCenter, ClickZoomCenter},
    {kStateDynZoomMove, ClickDynZoom},   {kStateDynZoomSize, ClickDynZoom},
    {kStateIdPoint, ClickIdPoint},       {kStateDistFirst, ClickDistFirst},
    {kStateDistSecond, ClickDistSecond}, {kStateAreaFirst, ClickAreaVertex},
    {kStateAreaObject, ClickAreaObject}, {kStateAreaNext, ClickAreaVertex},
};

const SStatePreviewRow kPreviewRows[] = {
    {kStateDynZoomMove, PreviewDynZoomMove},
    {kStateDynZoomSize, PreviewDynZoomSize},
    {kStateAreaNext, PreviewAreaPolygon},
};

}  // namespace

std::span<const SStateClickRow> InquiryStateClickRows() { return kClickRows; }
std::span<const SStatePreviewRow> InquiryStatePreviewRows() { return kPreviewRows; }

EAnswer AnswerInquiryState(CViewCad& view, const std::string& word) {
  switch (view.m_nInputState) {
    case kStatePolygon:
      AnswerPolygon(view, word);
      return EAnswer::Used;
    case kStateDynZoomMove:
    case kStateDynZoomSize:
      ConfirmDynamicZoom(view);
      return EAnswer::Used;
    default:
      return AnswerAreaState(view, word);
  }
}

void StartPolygonSelection(CViewCad& view, bool window) {
  view.SaveCommandState();
  view.m_bPolygonWindow = window ? 1 : 0;
  view.m_nCommand = CViewCad::CMD_SELECT_POLYGON;
  view.m_PolyPoints.RemoveAll();
  view.m_TempEntity[3].Reset(false, false);
  view.m_TempEntity[4].Reset(false, false);
  view.SetCommandStateId(kStatePolygon, kIdsPolygonPrompt, false);
}
