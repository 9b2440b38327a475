// The model pipeline of the project record: the eight cached stages, the base mold from the
// temporary formers, keeping the largest solid, and the STL export of a stage's mesh.
#include "project/ModelPipeline.h"

#include <algorithm>

#include "mesh/MeshBoolean.h"
#include "mesh/MeshGrow.h"
#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"

namespace {

constexpr unsigned kMsgNoSolid = 64560;
constexpr unsigned kMsgSolidsCreated = 64561;
constexpr unsigned kMsgSevereError = 64589;
constexpr unsigned kMsgItemFailed = 64632;
constexpr unsigned kMsgStlFilter = 64469;
constexpr const char* kDefaultStlName = "Mold.stl";
constexpr const char* kStlExtension = ".stl";

// Half a float's step at a coordinate, as a share of it (at most).
constexpr double kHalfFloatStep = 0x1p-24;
// How many such steps at its extent apart a piece the closing cut parted from the solid may lie.
constexpr double kBridgeReach = 16;

// The progress and failure text of each stage.
constexpr unsigned kStageText[kStageCount] = {64587, 64603, 64592, 64568, 64588, 64553, 64567, 64592};
// Progress steps per item.
constexpr int kStageSteps[kStageCount] = {0, 2, 3, 3, 2, 3, 2, 3};

bool IsStage(int stage) { return stage >= 0 && stage < kStageCount; }

bool HoldsOneSolid(const CStlFile* mesh) { return mesh && mesh->GetSize() == 1; }

// A stage's result as the later stages and the export need it: closed and consistently
// oriented, also as a binary STL stores it, and enclosing a positive volume. An empty solid
// passes (fewer than two formers).
EStageStatus CheckSolid(const CStlTriangleList& solid) {
  if (solid.triangles.IsEmpty()) return EStageStatus::ok;
  if (!mesh::IsClosedSurface(solid.triangles, false) || !mesh::IsClosedSurface(solid.triangles, false, true))
    return EStageStatus::openMesh;
  return mesh::EnclosedVolume(solid.triangles) > 0.0 ? EStageStatus::ok : EStageStatus::insideOut;
}

// Whether the solid holds more than rounding its corners to floats could make or unmake of it.
bool OutweighsFloatRounding(const CTriangleArray& solid) {
  return mesh::EnclosedVolume(solid) >
         mesh::SurfaceArea(solid) * kHalfFloatStep * solid.GetBox().LargestMagnitude();
}

// Joins to kept, by bridges, the solids of closing other than kept that lie in the result (lies:
// the one solid the exact cut gave, which walls thinner than a float's step held together, or the
// operation's result of the operands), the largest first; reach: how near kept a solid must come.
// False where such a solid that outweighs the rounding to floats stays apart: keeping the largest
// solid would drop a piece of the result. widest: the widest bridge's side, 0 where none was built.
template <class Lies>
bool JoinParts(const Lies& lies, CStlTriangleArray& closing, int kept, double reach, double& widest) {
  std::vector<std::pair<double, const CStlTriangleList*>> parts;
  for (int i = 0; i < closing.GetSize(); ++i)
    if (const double volume = mesh::EnclosedVolume(closing[i].triangles); i != kept && volume > 0)
      parts.emplace_back(-volume, closing.GetAt(i));
  std::sort(parts.begin(), parts.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
  CTriangleArray& whole = closing[kept].triangles;
  widest = 0;
  bool joinedAll = true;
  std::vector<const CStlTriangleList*> joined;
  for (const auto& [negative, part] : parts) {
    if (!lies(part->triangles)) continue;
    CTriangleArray bridged;
    double side = 0;
    if (!CMeshBoolean::JoinByBridge(whole, part->triangles, reach, bridged, side)) {
      joinedAll = joinedAll && !OutweighsFloatRounding(part->triangles);
      continue;
    }
    whole.Swap(bridged);
    joined.push_back(part);
    widest = std::max(widest, side);
  }
  for (int i = closing.GetSize(); i-- > 0;)
    if (std::find(joined.begin(), joined.end(), closing.GetAt(i)) != joined.end()) closing.RemoveAt(i);
  return joinedAll;
}

}  // namespace

bool CombineWithModel(int op, CStlTriangleList& item, CStlFile& model, bool repair, bool showErrors,
                      const std::string& name, std::string& failure) {
  double moved = 0;
  EMeshStatus status = EMeshStatus::ok;
  auto run = [&](CStlTriangleList& mold, bool asFloat, CStlTriangleArray& result) {
    CMeshBoolean engine;
    engine.showErrors = 0;
    engine.repairOutput = repair ? 1 : 0;
    engine.closeAsFloat = asFloat ? 1 : 0;
    const bool done = op == CMeshBoolean::kSubtract    ? engine.Subtract(mold, item, result, false)
                      : op == CMeshBoolean::kIntersect ? engine.Intersect(mold, item, result, false)
                                                       : engine.Union(mold, item, result, false);
    status = engine.GetLastStatus();
    if (done) moved = engine.GetMovedDistance();
    return done;
  };
  enum class EClosing { none, closed, partsApart };
  // The result made again to close as floats, its largest solid at least least and the pieces it
  // parted that lie in the result joined to it again (lies), into closing; bridge: the widest
  // bridge's side.
  auto close = [&](CStlTriangleList& mold, double least, const auto& lies, CStlTriangleArray& closing,
                   double& bridge) {
    if (!run(mold, true, closing)) return EClosing::none;
    int kept = CProgetto::LargestSolidIndex(closing);
    if (kept < 0) return EClosing::none;
    const double reach = kBridgeReach * kHalfFloatStep * closing[kept].triangles.GetBox().LargestMagnitude();
    if (!JoinParts(lies, closing, kept, reach, bridge)) return EClosing::partsApart;
    kept = CProgetto::LargestSolidIndex(closing);
    return mesh::EnclosedVolume(closing[kept].triangles) >= least ? EClosing::closed : EClosing::none;
  };
  CStlTriangleArray result, mold, closing;
  double standing = 0, bridged = 0, bridge = 0;
  EClosing closed = EClosing::none;
  if (run(*model.GetAt(0), false, result)) {
    standing = moved;
    mold.TakeAll(model.GetSolids());
    model.GetSolids().TakeAll(result);
    // A closed solid kept smaller than that was cut where it is thinner than a float's step.
    const int largest = CProgetto::LargestSolidIndex(model);
    if (largest >= 0 && !mesh::IsClosedSurface(model.GetAt(largest)->triangles, false, true)) {
      const CTriangleArray& first = model.GetAt(largest)->triangles;
      const double least = mesh::EnclosedVolume(first) -
                           mesh::SurfaceArea(first) * kHalfFloatStep * first.GetBox().LargestMagnitude();
      // Pieces of the first solid that the closing cut parted, where only walls thinner than a
      // float's step held them to it, are joined to it again.
      closed = close(
          *mold.GetAt(0), least,
          [&](const CTriangleArray& part) { return CMeshBoolean::PartLiesWithin(part, first); }, closing,
          bridge);
      if (closed == EClosing::partsApart) {
        model.GetSolids().RemoveAll();
        model.GetSolids().TakeAll(mold);
      }
    }
  } else {
    const EMeshStatus exact = status;
    // Where the result does not close with the operands as they stand (faces of the two lying
    // within a float's rounding of each other along a stretch), it is made to close as the stage
    // stores it; the pieces that cut parts, where they lie in the operation's result, are joined.
    if (exact == EMeshStatus::openResult)
      closed = close(
          *model.GetAt(0), 0.0,
          [&](const CTriangleArray& part) {
            return CMeshBoolean::PartLiesInResult(part, model.GetAt(0)->triangles, item.triangles, op);
          },
          closing, bridge);
    if (closed == EClosing::none) {
      failure = CMeshBoolean::DescribeFailure(op, exact);
      if (showErrors) CMeshBoolean::TellFailure(op, exact);
      return false;
    }
  }
  if (closed == EClosing::partsApart) {
    failure = platform::LoadString("StageItemPartsApart");
    return false;
  }
  if (closed == EClosing::closed) {
    model.GetSolids().RemoveAll();
    model.GetSolids().TakeAll(closing);
    standing = moved;
    bridged = bridge;
  }
  if (standing > 0)
    platform::MessageBox(platform::FormatC(platform::LoadString("StageItemMoved").c_str(), name.c_str(),
                                           platform::FormatC("%.2g", standing).c_str()),
                         platform::MsgIcon::Information);
  if (bridged > 0)
    platform::MessageBox(platform::FormatC(platform::LoadString("StageItemBridged").c_str(), name.c_str(),
                                           platform::FormatC("%.2g", bridged).c_str()),
                         platform::MsgIcon::Information);
  failure.clear();
  return true;
}

int CProgetto::BuildModelUpToStage(int target) {
  return RunStagesUpTo(target, [this](int stage) { return BuildStage(stage); });
}

int CProgetto::RunStagesUpTo(int target, const std::function<EStageStatus(int)>& build) {
  m_Stages.lastStatus = EStageStatus::ok;
  m_Stages.lastFailedStage = -1;
  m_Stages.failedItem.clear();
  m_Stages.failedReason.clear();
  if (target < 0) return 1;
  target = std::min(target, kStageCount - 1);
  for (int s = 0; s <= target; ++s) {
    if (m_Stages.valid[s]) continue;
    const EStageStatus status = build(s);
    if (status == EStageStatus::ok) {
      m_Stages.valid[s] = 1;
      continue;
    }
    m_Stages.lastStatus = status;
    m_Stages.lastFailedStage = s;
    // A failed stage hands nothing on: no later stage or export takes a broken mesh.
    m_Stages.output[s] = nullptr;
    // The user who stopped the build is not told that it failed.
    if (status == EStageStatus::stopped) return 0;
    const std::string text = platform::LoadString(kStageText[s]);
    const std::string& item = m_Stages.failedItem;
    const std::string& reason = m_Stages.failedReason;
    // A stage whose result fails its check after an item names the first item that left it so.
    const std::string message =
        status != EStageStatus::itemFailed && item.empty()
            ? platform::FormatC(platform::LoadString(kMsgSevereError).c_str(), text.c_str())
        : reason.empty()
            ? platform::FormatC(platform::LoadString(kMsgItemFailed).c_str(), text.c_str(), item.c_str())
            : platform::FormatC(platform::LoadString("StageItemRefused").c_str(), text.c_str(), item.c_str(),
                                reason.c_str());
    platform::MessageBox(message, platform::MsgIcon::Stop);
    return 0;
  }
  return 1;
}

EStageStatus CProgetto::BuildStage(int stage) {
  if (!IsStage(stage)) return EStageStatus::ok;
  if (m_Stages.valid[stage]) return EStageStatus::ok;
  m_Stages.memFile[stage].Detach();
  EStageStatus status = EStageStatus::ok;
  if (stage == kStageBase) {
    m_Stages.output[stage] = &m_Stages.mesh[stage];
    CStlFile& own = m_Stages.mesh[stage];
    own.GetSolids().RemoveAll();
    CStlTriangleList& solid = own.GetSolids().AddNew();
    const int built = BuildMoldFromFormers(solid, NumOrdinateTempStl, NumAroundStl);
    own.RemoveDegenerateTriangles();
    // A mold whose rings could not all be joined, or whose joined rings do not close or enclose
    // nothing, is a failure rather than a broken mesh handed to the later stages.
    // Two formers or more that give no triangles at all gave no mold either.
    const bool formers = m_Ordinate.GetSize() >= 2;
    status = formers && (!built || solid.triangles.IsEmpty()) ? EStageStatus::openMesh : CheckSolid(solid);
    BuildScene(0);
    BuildScene(1);
  } else {
    status = BuildItemStage(stage, GetStageItems(stage));
  }
  if (status == EStageStatus::ok) {
    m_Stages.valid[stage] = 1;
  } else {
    m_Stages.output[stage] = nullptr;
  }
  return status;
}

EStageStatus CProgetto::BuildItemStage(int stage, const std::vector<CStageItem*>& items) {
  if (!IsStage(stage) || stage == kStageBase) return EStageStatus::inputNotOneSolid;
  if (m_Stages.valid[stage]) return EStageStatus::ok;
  std::unique_ptr<platform::IProgress> progress = platform::GetUserInterface().CreateProgress(
      platform::LoadString(kStageText[stage]), platform::ProgressKind::Stoppable);
  const long long total = static_cast<long long>(items.size()) * kStageSteps[stage];
  long long done = 0;
  for (CStageItem* item : items) {
    item->Prepare(*this);
    progress->SetPosition(++done, total);
    if (progress->IsStopRequested()) return EStageStatus::stopped;
  }
  CStlFile& own = m_Stages.mesh[stage];
  own.GetSolids().RemoveAll();
  CStlFile* previous = m_Stages.output[stage - 1];
  if (items.empty()) {
    m_Stages.output[stage] = previous;
    return HoldsOneSolid(previous) ? EStageStatus::ok : EStageStatus::inputNotOneSolid;
  }
  m_Stages.output[stage] = &own;
  if (!HoldsOneSolid(previous)) return EStageStatus::inputNotOneSolid;
  own = *previous;
  // The first item after which the solid the stage keeps would fail the stage's check.
  const CStageItem* unsound = nullptr;
  for (CStageItem* item : items) {
    const EStageStatus applied = item->Apply(*this, own);
    if (applied != EStageStatus::ok) {
      // Never skipped: the stage fails with the item named and hands nothing on.
      own.GetSolids().RemoveAll();
      m_Stages.failedItem = item->GetStageItemName();
      m_Stages.failedReason = item->GetFailureReason();
      return applied;
    }
    if (const int largest = LargestSolidIndex(own); !unsound && largest >= 0)
      if (CheckSolid(*own.GetAt(largest)) != EStageStatus::ok) unsound = item;
    progress->SetPosition(++done, total);
    if (progress->IsStopRequested()) {
      own.GetSolids().RemoveAll();
      return EStageStatus::stopped;
    }
  }
  if (!KeepLargestSolid(own)) return EStageStatus::noSolidLeft;
  // The result is checked as the base mold's is before a later stage or the export takes it.
  const EStageStatus checked = CheckSolid(*own.GetAt(0));
  if (checked != EStageStatus::ok) {
    own.GetSolids().RemoveAll();
    if (unsound) {
      m_Stages.failedItem = unsound->GetStageItemName();
      m_Stages.failedReason = platform::LoadString(
          checked == EStageStatus::insideOut ? "StageItemResultInsideOut" : "StageItemResultOpen");
    }
  }
  return checked;
}

std::vector<CStageItem*> CProgetto::GetStageItems(int stage) {
  std::vector<CStageItem*> items;
  if (stage == kStageCanopySlots)
    for (int i = 0; i < m_CanopySlots.GetSize(); ++i) items.push_back(m_CanopySlots.GetAt(i));
  if (stage == kStageStlA || stage == kStageStlB) {
    const CStlElementArray& list = stage == kStageStlA ? m_StlElementsA : m_StlElementsB;
    for (int i = 0; i < list.GetSize(); ++i) items.push_back(list.GetAt(i));
  }
  if (stage == kStageWingFairings)
    for (int i = 0; i < m_WingFairings.GetSize(); ++i) items.push_back(m_WingFairings.GetAt(i));
  if (stage == kStageRudderFairings)
    for (int i = 0; i < m_RudderFairings.GetSize(); ++i) items.push_back(m_RudderFairings.GetAt(i));
  if (stage == kStageWingSlots)
    for (int i = 0; i < m_WingSlots.GetSize(); ++i) items.push_back(m_WingSlots.GetAt(i));
  if (stage == kStageRudderSlots)
    for (int i = 0; i < m_RudderSlots.GetSize(); ++i) items.push_back(m_RudderSlots.GetAt(i));
  return items;
}

int CProgetto::BuildStageBase() { return BuildStage(kStageBase) == EStageStatus::ok; }
int CProgetto::BuildStageCanopySlots() { return BuildStage(kStageCanopySlots) == EStageStatus::ok; }
int CProgetto::BuildStageStlA() { return BuildStage(kStageStlA) == EStageStatus::ok; }
int CProgetto::BuildStageWingFairings() { return BuildStage(kStageWingFairings) == EStageStatus::ok; }
int CProgetto::BuildStageRudderFairings() { return BuildStage(kStageRudderFairings) == EStageStatus::ok; }
int CProgetto::BuildStageWingSlots() { return BuildStage(kStageWingSlots) == EStageStatus::ok; }
int CProgetto::BuildStageRudderSlots() { return BuildStage(kStageRudderSlots) == EStageStatus::ok; }
int CProgetto::BuildStageStlB() { return BuildStage(kStageStlB) == EStageStatus::ok; }

void CProgetto::InvalidateStagesFrom(int stage) {
  ClearSceneParts(0, 1);
  ClearSceneParts(1, 1);
  if (!IsStage(stage)) return;
  for (int s = stage; s < kStageCount; ++s) {
    m_Stages.valid[s] = 0;
    m_Stages.mesh[s].GetSolids().RemoveAll();
    m_Stages.memFile[s].Detach();
    m_Stages.output[s] = nullptr;
  }
}

void CProgetto::StageMeshSwap(int stage, int op) {
  if (!IsStage(stage)) return;
  m_Stages.memFile[stage].Detach();
  switch (op) {
    case 0:
      m_Stages.backupValid = m_Stages.valid[stage];
      m_Stages.backupMesh = m_Stages.mesh[stage];
      m_Stages.backupOutput = m_Stages.output[stage];
      break;
    case 1:
      m_Stages.valid[stage] = m_Stages.backupValid;
      m_Stages.mesh[stage] = m_Stages.backupMesh;
      m_Stages.output[stage] = m_Stages.backupOutput;
      break;
    case 2:
      m_Stages.valid[stage] = 0;
      break;
    default:
      break;
  }
}

CStlFile* CProgetto::GetStageMesh(int stage) { return m_Stages.output[IsStage(stage) ? stage : 0]; }

CMioMemFile2* CProgetto::GetStageMemFile(int stage) {
  const CStlFile* output = GetStageMesh(stage);
  for (int s = 0; s < kStageCount; ++s)
    if (output == &m_Stages.mesh[s]) return &m_Stages.memFile[s];
  return nullptr;
}

int CProgetto::KeepLargestSolid(CStlFile& mesh) {
  CStlTriangleArray& solids = mesh.GetSolids();
  if (solids.GetSize() == 1) return 1;
  if (solids.IsEmpty()) {
    platform::MessageBox(kMsgNoSolid, platform::MsgIcon::Stop);
    return 0;
  }
  platform::MessageBox(platform::FormatC(platform::LoadString(kMsgSolidsCreated).c_str(), solids.GetSize()),
                       platform::MsgIcon::Information);
  const int kept = LargestSolidIndex(mesh);
  for (int i = solids.GetSize() - 1; i >= 0; --i)
    if (i != kept) solids.RemoveAt(i);
  return 1;
}

int CProgetto::LargestSolidIndex(const CStlFile& mesh) { return LargestSolidIndex(mesh.GetSolids()); }

int CProgetto::LargestSolidIndex(const CStlTriangleArray& solids) {
  int largest = -1;
  double volume = 0;
  for (int i = 0; i < solids.GetSize(); ++i) {
    const double v = solids.GetAt(i)->GetBounds().Volume();
    if (largest < 0 || v > volume) largest = i, volume = v;
  }
  return largest;
}

int CProgetto::BuildMoldFromFormers(CStlTriangleList& solid, int numOrdinate, int numAround) {
  platform::WaitCursor wait;
  COrdinataArray temp;
  if (!MakeTempFormers(temp, numOrdinate)) return 0;
  return temp.BuildMoldMesh(solid, std::clamp(numAround, 100, 500));
}

int CProgetto::MakeTempFormers(COrdinataArray& out, int numOrdinate) {
  if (m_Ordinate.GetSize() < 2) return 0;
  const int n = std::clamp(numOrdinate, 10, 200);
  platform::WaitCursor wait;
  g_dDrawingTolerance = 0.02;
  CreaCurveRenderedOutlines(1);
  m_Ordinate.RecomputeAll(-1);
  // Blending between formers reads the placed custom splines of the sections.
  m_Ordinate.ValidateAll(false);
  collectFormerMessages = 0;
  out.Copy(m_Ordinate);
  const double step = 1.0 / n;
  out.InsertIntermediate(step);
  out.FillEnds(step * 0.25);
  int ok = out.RecomputeAll(-1);
  if (ok) ok = out.ValidateAll(true);
  collectFormerMessages = 1;
  return ok;
}

// ---- STL export ----

int CProgetto::ExportMoldStl(const CStlFile& mesh) {
  std::string path;
  if (!platform::GetUserInterface().PromptSaveFile(kDefaultStlName, kStlExtension,
                                                   platform::LoadString(kMsgStlFilter), &path))
    return 0;
  platform::WaitCursor wait;
  const int written = SaveStl(mesh, path);
  if (written && &mesh == GetStageMesh(kStageStlB)) NomeUltimoStlLastSalvato = path;
  return written;
}

int CProgetto::SaveStl(const CStlFile& mesh, const std::string& path) {
  if (!g_pUnits || !g_pUnits->IsInches()) return mesh.Save(path);
  CStlFile inches(mesh);
  inches.Scale(1.0 / CRasterUnit::kMmPerInch);
  return inches.Save(path);
}
