// AREA's input states: vertices of a polygon (321, 323) or objects (322) measured one by one, or
// added to and subtracted from a running total.
#include <string>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/InquiryStates.h"
#include "cad/view/ViewCad.h"
#include "drawing/geometry/EntityMeasure.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned kIdsFirstVertex = 63607;
constexpr unsigned kIdsFirstVertexAdding = 63608;
constexpr unsigned kIdsFirstVertexSubtracting = 63609;
constexpr unsigned kIdsModeAdd = 63610;
constexpr unsigned kIdsModeSubtract = 63611;
constexpr unsigned kIdsSelectObjects = 63612;
constexpr unsigned kIdsAreaPerimeter = 63613;
constexpr unsigned kIdsCircleAreaPerimeter = 63614;
constexpr unsigned kIdsTotalArea = 63615;
constexpr unsigned kIdsNextVertex = 63616;
constexpr unsigned kIdsInvalidArea = 63617;
constexpr int kModeAdd = 1;
constexpr int kModeSubtract = -1;
constexpr int16_t kCyan = 4;
constexpr int16_t kRed = 1;
constexpr int16_t kBlue = 5;
constexpr uint8_t kAreaTransparency = 70;

// "(Mode ADD) ", "(Mode SUBTRACT) " or nothing.
std::string ModeText(const CViewCad& v) {
  if (v.m_nAreaMode == kModeAdd) return platform::LoadString(kIdsModeAdd);
  if (v.m_nAreaMode == kModeSubtract) return platform::LoadString(kIdsModeSubtract);
  return std::string();
}

// The first-vertex prompt of the mode, after the mode text when asked.
void AskFirstVertex(CViewCad& v, bool withModeText) {
  const unsigned id = v.m_nAreaMode == kModeAdd        ? kIdsFirstVertexAdding
                      : v.m_nAreaMode == kModeSubtract ? kIdsFirstVertexSubtracting
                                                       : kIdsFirstVertex;
  v.SetCommandState(kStateAreaFirst, (withModeText ? ModeText(v) : std::string()) + platform::LoadString(id),
                    false);
}

void AskObjects(CViewCad& v) {
  v.SetCommandState(kStateAreaObject, ModeText(v) + platform::LoadString(kIdsSelectObjects), true);
}

void ShowFormatted(CViewCad& v, unsigned id, double a, double b = 0.0) {
  v.ShowMessage(platform::FormatC(platform::LoadString(id).c_str(), a, b));
}

// The area counted into the total in add or subtract mode, and the total shown.
void CountIntoTotal(CViewCad& v, double area) {
  v.m_dAreaTotal += v.m_nAreaMode == kModeSubtract ? -area : area;
  ShowFormatted(v, kIdsTotalArea, v.m_dAreaTotal);
}

// The closed polygon of the entered vertices made a region in the area colours; the outline
// stays when no region can be made.
void BuildAreaRegion(const CViewCad& v, CCadEntity& region) {
  region.Reset(false, false);
  for (int i = 0; i < v.m_PolyPoints.GetSize(); ++i) region.AddPointPt(*v.m_PolyPoints.GetAt(i));
  if (const CPoint2D* first = v.m_PolyPoints.GetAt(0)) region.AddPointPt(*first);
  region.m_nKind = KIND_POLYLINE;
  MakePreviewRegion(region, v.m_nAreaMode == kModeSubtract ? kRed : kCyan, kBlue, kAreaTransparency, false);
}

// Enter (or any word) after the vertices: the polygon measured, then counted in a mode or the
// command ended.
void MeasurePolygon(CViewCad& v) {
  CCadEntity region;
  BuildAreaRegion(v, region);
  // Fewer than three vertices enclose nothing, though a region may still be made of them.
  const bool enclosing = v.m_PolyPoints.GetSize() > 2;
  v.m_PolyPoints.RemoveAll();
  v.m_nRubberMode = 0;
  v.m_TempEntity[1].Reset(false, false);
  v.m_TempDrawing[3].RemoveAll();
  const bool valid = enclosing && region.GetType() == KIND_REGION;
  if (valid) {
    const double area = GetArea(region);
    ShowFormatted(v, kIdsAreaPerimeter, area, GetLength(region));
    if (v.m_nAreaMode != 0) {
      v.m_TempDrawing[2].InsertCopySorted(region);
      CountIntoTotal(v, area);
    }
  } else {
    v.ShowMessage(platform::LoadString(kIdsInvalidArea));
  }
  if (v.m_nAreaMode != 0)
    AskFirstVertex(v, true);
  else
    v.ResetCommand(false, true, true, true);
}

}  // namespace

void StartArea(CViewCad& v) {
  v.m_PolyPoints.RemoveAll();
  v.m_dAreaTotal = 0.0;
  v.m_nAreaMode = 0;
  v.m_nCommand = CViewCad::CMD_AREA;
  AskFirstVertex(v, false);
}

void ClickAreaVertex(CViewCad& v, CPoint2D point) {
  v.m_PolyPoints.Add(point);
  v.SetCommandStateId(kStateAreaNext, kIdsNextVertex, false);
}

void ClickAreaObject(CViewCad& v, CPoint2D point) {
  CRBKCurves* d = v.GetDocDrawing();
  int32_t id = -1;
  // A toggling pick, toggled back: the object is found and its selection stays as it was.
  if (!d || v.SelezionaEx(point, true, 0, &id, nullptr, nullptr) != 1) return;
  CCadEntity* e = d->FindById(id);
  if (!e) return;
  e->SetSelected(!e->IsSelected(), 0);
  v.m_nPickedId = id;
  const double area = GetArea(*e);
  ShowFormatted(v, e->GetType() == KIND_CIRCLE ? kIdsCircleAreaPerimeter : kIdsAreaPerimeter, area,
                GetLength(*e));
  if (v.m_nAreaMode == 0) {
    v.ResetCommand(false, true, true, true);
    return;
  }
  CountIntoTotal(v, area);
  AskObjects(v);
}

void PreviewAreaPolygon(CViewCad& v) {
  if (v.m_PolyPoints.IsEmpty()) return;
  CRBKCurves& shown = v.m_TempDrawing[3];
  shown.RemoveAll();
  CCadEntity region;
  BuildAreaRegion(v, region);
  shown.InsertCopySorted(region);
  CCadEntity& line = v.m_TempEntity[1];
  line.Reset(false, false);
  const CPoint2D& last = *v.m_PolyPoints.GetLast();
  line.SetLinePath(last.x, last.y, v.m_ptCursor.x, v.m_ptCursor.y);
  line.m_nKind = KIND_LINE;
}

EAnswer AnswerAreaState(CViewCad& v, const std::string& word) {
  switch (v.m_nInputState) {
    case kStateAreaFirst:
      if (word == "O") {
        AskObjects(v);
      } else if (word == "A" || word == "S") {
        v.m_nAreaMode = word == "A" ? kModeAdd : kModeSubtract;
        AskFirstVertex(v, false);
      } else {
        return EAnswer::PassOn;
      }
      return EAnswer::Used;
    case kStateAreaObject:
      v.m_nAreaMode = 0;
      AskFirstVertex(v, false);
      return EAnswer::Used;
    case kStateAreaNext:
      MeasurePolygon(v);
      return EAnswer::Used;
    default:
      return EAnswer::PassOn;
  }
}
