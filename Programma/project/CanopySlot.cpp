// Canopy slots: the record, its settings-file section, the side-view outline and the list.
#include "project/CanopySlot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/Fillet.h"
#include "drawing/geometry/PolylineSegments.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"
#include "project/RenderedOutlines.h"
#include "project/SettingsLimits.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"

namespace {

constexpr unsigned kMsgApplyingCanopySlots = 64603;
constexpr const char* kMsgRadiusDoesNotFit = "IDS_FILLET_RADIUS_DOES_NOT_FIT";
constexpr const char* kListSection = "CanopySlots";

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::string CCanopySlot::GetSectionName(int index) { return platform::FormatC("CanopySlot_#%i", index); }

// Each member's current value is passed as the fallback. The key strings must stay identical to
// those in Write, since a key that differs reads as missing and silently leaves the old value.
void CCanopySlot::Read(const CIniFile& ini, int index) {
  const std::string s = GetSectionName(index);
  Nome = ini.GetString(s, "Nome", "");
  PFrontMM.x = ReadCoordinateMM(ini, s, "PFrontMM.x", PFrontMM.x);
  PFrontMM.y = ReadCoordinateMM(ini, s, "PFrontMM.y", PFrontMM.y);
  PRearMM.x = ReadCoordinateMM(ini, s, "PRearMM.x", PRearMM.x);
  PRearMM.y = ReadCoordinateMM(ini, s, "PRearMM.y", PRearMM.y);
  AngleFront = ReadTurnDeg(ini, s, "AngleFront", AngleFront);
  AngleRear = ReadTurnDeg(ini, s, "AngleRear", AngleRear);
  RaggioFrontMM = ReadThicknessMM(ini, s, "RaggioFrontMM", RaggioFrontMM);
  RaggioRearMM = ReadThicknessMM(ini, s, "RaggioRearMM", RaggioRearMM);
  APPLY_THICKENSS = ReadFlag(ini, s, "APPLY_THICKENSS", APPLY_THICKENSS);
  ThicknessMM = ReadThicknessMM(ini, s, "ThicknessMM", ThicknessMM);
  APPLY_BORDER = ReadFlag(ini, s, "APPLY_BORDER", APPLY_BORDER);
  BorderSizeMM = ReadThicknessMM(ini, s, "BorderSizeMM", BorderSizeMM);
}

// Only the parameters are stored. The outline, the solids and isValid are derived from them and
// have to be computed again after a Read.
void CCanopySlot::Write(const CIniFile& ini, int index) const {
  const std::string s = GetSectionName(index);
  ini.WriteString(s, "Nome", Nome);
  ini.WriteDouble(s, "PFrontMM.x", PFrontMM.x);
  ini.WriteDouble(s, "PFrontMM.y", PFrontMM.y);
  ini.WriteDouble(s, "PRearMM.x", PRearMM.x);
  ini.WriteDouble(s, "PRearMM.y", PRearMM.y);
  ini.WriteDouble(s, "AngleFront", AngleFront);
  ini.WriteDouble(s, "AngleRear", AngleRear);
  ini.WriteDouble(s, "RaggioFrontMM", RaggioFrontMM);
  ini.WriteDouble(s, "RaggioRearMM", RaggioRearMM);
  ini.WriteInt(s, "APPLY_THICKENSS", APPLY_THICKENSS);
  ini.WriteDouble(s, "ThicknessMM", ThicknessMM);
  ini.WriteInt(s, "APPLY_BORDER", APPLY_BORDER);
  ini.WriteDouble(s, "BorderSizeMM", BorderSizeMM);
}

// Copy construction and assignment are deleted, so this list is the only way to duplicate a slot.
// A new member must be added here by hand, or AddCopy loses it.
void CCanopySlot::CopyFrom(const CCanopySlot& other) {
  Nome = other.Nome;
  PFrontMM = other.PFrontMM;
  PRearMM = other.PRearMM;
  AngleFront = other.AngleFront;
  AngleRear = other.AngleRear;
  RaggioFrontMM = other.RaggioFrontMM;
  RaggioRearMM = other.RaggioRearMM;
  APPLY_THICKENSS = other.APPLY_THICKENSS;
  ThicknessMM = other.ThicknessMM;
  APPLY_BORDER = other.APPLY_BORDER;
  BorderSizeMM = other.BorderSizeMM;
  isValid = other.isValid;
  m_Outline.CopyFrom(other.m_Outline);
  m_CutterProfile.CopyFrom(other.m_CutterProfile);
  m_RemovedPiece = other.m_RemovedPiece;
  m_Ledge = other.m_Ledge;
  m_Cutter = other.m_Cutter;
}

int CCanopySlot::Compute(CProgetto& project) {
  // Cleared first, so a failed build leaves the slot marked invalid rather than keeping an earlier
  // success.
  isValid = 0;
  m_Outline.Reset(false, false);
  m_CutterProfile.Reset(false, false);
  if (!BuildOutline(project)) return 0;
  isValid = 1;
  return 1;
}

int CCanopySlot::BuildOutline(CProgetto& project) {
  const double tol = g_dDrawingTolerance;
  // Only the points are swapped. Angles and radii stay with their role, so AngleFront and
  // RaggioFrontMM apply to whichever point has the smaller x.
  if (PRearMM.x - PFrontMM.x < 0.0) std::swap(PFrontMM, PRearMM);
  CPoint2D a, b;
  if (!GetOutlinePointAlong(project.m_SideUpper, PFrontMM, a, AngleFront)) return 0;
  if (!GetOutlinePointAlong(project.m_SideUpper, PRearMM, b, AngleRear)) return 0;
  // This point order fixes the numbering used below: corner 0 lies at PFrontMM between the front
  // edge and the floor, corner 1 at PRearMM between the floor and the rear edge.
  StartPolyline(m_Outline, a.x, a.y);
  m_Outline.AddPointPt(PFrontMM);
  m_Outline.AddPointPt(PRearMM);
  m_Outline.AddPointPt(b);
  if (RaggioFrontMM < tol && RaggioRearMM < tol) return 1;
  // A radius may not exceed its edge less 1 mm; on an edge shorter than 1 mm it is held at 0
  // rather than stored negative.
  RaggioFrontMM = std::max(0.0, std::min(RaggioFrontMM, Distance(a, PFrontMM) - 1.0));
  RaggioRearMM = std::max(0.0, std::min(RaggioRearMM, Distance(b, PRearMM) - 1.0));
  // Both radii must share the floor with 1 mm to spare. On a 20 mm floor, radii 8 and 16 give k =
  // 20 / 25 = 0.8 and become 6.4 and 12.8, together 19.2. The added 1 also keeps the divisor above
  // zero when both were clamped to 0. The members themselves shrink, so a later call starts from
  // the reduced values.
  const double k = Distance(PFrontMM, PRearMM) / (RaggioFrontMM + RaggioRearMM + 1.0);
  if (k < 1.0) {
    RaggioFrontMM *= k;
    RaggioRearMM *= k;
  }
  CSegment2DArray segments;
  if (!m_Outline.GetSegments(segments, false)) return 0;
  // The user asked for each radius: a corner it does not fit stays sharp, and the user is told.
  const auto round = [&](int corner, double radius) {
    // A radius below the tolerance means a sharp corner was asked for, so no message appears.
    if (radius < tol) return false;
    if (FilletSegmentCorner(m_Outline, segments, corner, radius)) return true;
    platform::MessageBox(platform::FormatC(platform::LoadString(kMsgRadiusDoesNotFit).c_str(), radius));
    return false;
  };
  // A rounded front corner puts an arc into the segment list, which moves the rear corner from
  // index 1 to 2. If the front stays sharp, the index stays 1. The front must therefore be done
  // first.
  int rear = 1;
  if (round(0, RaggioFrontMM)) rear = 2;
  round(rear, RaggioRearMM);
  // The fillets were worked out on the segment list, and this carries them back into the outline.
  RebuildFromSegments(m_Outline, segments);
  return 1;
}

// The outline has to come first, because BuildCutter makes the cutter profile from a copy of it.
void CCanopySlot::Prepare(CProgetto& project) {
  BuildOutline(project);
  PrepareSolids(project, 0);
}

// Any 0 from ApplyToMold counts as a failed item, including a missing cutter or an empty mold.
EStageStatus CCanopySlot::Apply(CProgetto& project, CStlFile& model) {
  return ApplyToMold(project, model) ? EStageStatus::ok : EStageStatus::itemFailed;
}

std::string CCanopySlot::GetStageItemName() const { return Nome; }

// ---- The list ----

CCanopySlot* CCanopySlots::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  // The list keeps ownership. The pointer dies when the slot is removed or the list is read again.
  return m_slots[static_cast<size_t>(index)].get();
}

void CCanopySlots::Read(const CIniFile& ini) {
  // Without this a second Read would append to the slots already there.
  RemoveAll();
  // The count comes from a file that may have been received.
  ReadListItems(ini, kListSection, kMaxListItems, true, CCanopySlot::GetSectionName,
                [&](int i) { AddNew().Read(ini, i); });
}

void CCanopySlots::Write(const CIniFile& ini) const {
  // Sections are numbered from 0 in list order. Sections left in the file by a longer list are not
  // erased here; "Num" tells how many count.
  ini.WriteInt(kListSection, "Num", GetSize());
  for (int i = 0; i < GetSize(); ++i) m_slots[static_cast<size_t>(i)]->Write(ini, i);
}

// Slots are separate heap objects, so the returned reference stays good when later additions make
// the vector grow.
CCanopySlot& CCanopySlots::AddNew() {
  m_slots.push_back(std::make_unique<CCanopySlot>());
  return *m_slots.back();
}

// The source may belong to this same list, since growing the vector does not move the slots
// themselves.
int CCanopySlots::AddCopy(const CCanopySlot& slot) {
  AddNew().CopyFrom(slot);
  return GetSize() - 1;
}

void CCanopySlots::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  // Later slots move down by one, so indices held elsewhere, and the section names made from them,
  // change.
  m_slots.erase(m_slots.begin() + index);
}

int CCanopySlots::ComputeAndDraw(CProgetto& project, int showProgress) {
  std::unique_ptr<platform::IProgress> progress;
  if (showProgress)
    progress = platform::GetUserInterface().CreateProgress(platform::LoadString(kMsgApplyingCanopySlots),
                                                           platform::ProgressKind::BarOnly);
  // The layers are ensured before the lookup below. If there is still no drawing or layer, the
  // slots are computed but nothing is drawn.
  CProgetto::EnsureProjectLayers(project.m_pDocCadData.get());
  CRBKCurves* drawing = project.GetMainDrawing();
  int layer = -1;
  if (drawing) {
    // Removes the outlines of the previous run, which would otherwise pile up. They are gone even
    // if a slot fails below.
    ClearLayer(*drawing, kLayerCanopySlots);
    layer = FindLayer(*drawing, kLayerCanopySlots);
  }
  int ok = 1;
  for (int i = 0; i < GetSize(); ++i) {
    if (progress) progress->SetPosition(i, GetSize());
    CCanopySlot& slot = *m_slots[static_cast<size_t>(i)];
    if (!slot.Compute(project)) ok = 0;
    // ok never returns to 1 within a run.
    if (!ok || !drawing || layer < 0) continue;
    CCadEntity* copy = drawing->AddNew(nullptr);
    copy->CopyFrom(slot.m_Outline);
    // Only the drawing's copy is moved. The slot's own outline keeps its coordinates, which the
    // cutter is built from.
    copy->Move(project.x1ImmagineFullMM, project.yImmagineFullSideMM);
    copy->SetLayer(static_cast<int16_t>(layer));
  }
  return ok;
}
