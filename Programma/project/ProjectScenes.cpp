// The project's two 3D scenes: the plan pictures and the formers' pictures placed to scale around
// the model, the stage meshes through their memory copies, the preview dialog, and the formers
// alone as slabs handed to the external viewer.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/CLocale.h"
#include "platform/Image.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/ExtrudedContours.h"
#include "project/Progetto.h"
#include "shell/FolderFunctions.h"
#include "shell/ToleranceScope.h"

namespace {

// Fills the project's 3D scenes and hands them to the modal preview. BuildScene empties a scene
// and lays in the two plan pictures and one picture per former, each scaled from pixel reference
// points to model units. Stage meshes go into a separate group of the same scene, by way of a
// memory file per stage, after the model has been built up to that stage. The formers' preview
// uses a temporary scene of its own, made of extruded section outlines. The name table here is
// indexed directly by scene code, so its order must follow the codes.
constexpr unsigned kIdsSceneNames[] = {64593, 64594, 64596, 64597, 64598, 64595};
constexpr unsigned kIdsCreatingPreview = 64599;
constexpr unsigned kIdsFormersPreview = 64446;
constexpr unsigned kIdsFormersGroup = 64153;
constexpr uint32_t kMainMeshColour = 0xFFFF00;
constexpr uint32_t kFormerCapEven = 0xFFC0, kFormerCapOdd = 0xC0FF;
constexpr uint32_t kFormerWall = 0x80FF, kHighlightedWall = 0;
constexpr double kFormerPreviewTolerance = 0.02;
// Formers with a half width or height below this are left out of the slab preview.
constexpr double kNullSize = 1e-7;

bool FileExists(const std::string& path) {
  // The error_code overload reports a failed file query as false instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Any index other than 1 selects the first scene, so the array is never read out of range.
CScene3D& CProgetto::GetScene(int index) { return m_Scenes[index == 1 ? 1 : 0]; }

// The range test guards the table lookup; a code outside it gives an empty name. The former
// picture's text is used as a format string that takes the former number.
std::string CProgetto::GetSceneGroupName(int code, int formerNumber) {
  if (code < SCENE_RASTER_PLANS || code > SCENE_MAIN_MESH) return {};
  const std::string text = platform::LoadString(kIdsSceneNames[code]);
  return code == SCENE_FORMER_IMAGE ? platform::FormatC(text.c_str(), formerNumber) : text;
}

int CProgetto::GetImageSize(const std::string& path, int& width, int& height) {
  // Zeroed first, so a missing or unreadable picture leaves 0 by 0 along with the result 0.
  width = height = 0;
  platform::CImage image;
  if (!FileExists(path) || !image.Load(path, ImageTypeFromExtension(path)) || !image.IsValid()) return 0;
  width = image.GetWidth();
  height = image.GetHeight();
  return 1;
}

// Places the picture so that p1 falls on the origin and p2's column at LunghezzaMM. Pixel rows
// grow downwards and model y upwards, hence the sign change. With length 1000, p1 (100, 50), p2
// column 600 and a picture of 800 by 300, s is 2 and the corners are (-200, -500) and (1400, 100).
bool CProgetto::GetPlanImageCorners(CPixelPoint p1, CPixelPoint p2, int width, int height, GkPoint& lowerLeft,
                                    GkPoint& upperRight) const {
  // Coinciding reference columns give no scale; the picture would land at infinity.
  if (p2.x == p1.x) return false;
  const double s = LunghezzaMM / (p2.x - p1.x);
  lowerLeft = {-p1.x * s, p1.y * s - height * s};
  upperRight = {-p1.x * s + width * s, p1.y * s};
  return std::isfinite(s);
}

int CProgetto::BuildScene(int index) {
  CScene3D& scene = GetScene(index);
  std::unique_ptr<platform::IProgress> progress = platform::GetUserInterface().CreateProgress(
      platform::LoadString(kIdsCreatingPreview), platform::ProgressKind::BarOnly);
  // Two plan steps, one per former and a closing one: four formers make 7, with the plans at 1 and
  // 2, the formers at 3 to 6 and the end at 7.
  const long long total = m_Ordinate.GetSize() + 3;
  // Removes all groups, including the one holding the stage meshes, so a stage has to be put in
  // again after this.
  scene.groups.items.clear();
  CSceneGroup* group = scene.groups.FindOrAdd(GetSceneGroupName(SCENE_RASTER_PLANS));
  if (!group) return 0;
  AddPlanImageToScene(*group, 1);
  progress->SetPosition(1, total);
  AddPlanImageToScene(*group, 0);
  progress->SetPosition(2, total);
  for (int i = 0; i < m_Ordinate.GetSize(); ++i) {
    AddFormerImageToScene(*group, i);
    progress->SetPosition(3 + i, total);
  }
  progress->SetPosition(total, total);
  return 1;
}

int CProgetto::ClearSceneParts(int index, int all) {
  CSceneGroup* group = GetScene(index).groups.FindOrAdd(GetSceneGroupName(SCENE_FUSELAGE_PARTS));
  if (!group) return 0;
  // The min keeps resize from growing the list: three meshes shrink to the first one, an empty
  // list stays empty.
  group->meshes.resize(all ? 0 : std::min<size_t>(group->meshes.size(), 1));
  return 1;
}

int CProgetto::AddPlanImageToScene(CSceneGroup& group, int side) {
  const int inTemp = mode == 1 ? 1 : 0;
  const std::string path = side ? GetSideViewPath(inTemp) : GetTopViewPath(inTemp);
  int width = 0, height = 0;
  // A missing picture isn't an error for the scene: BuildScene ignores the 0 and goes on with the
  // next one.
  if (!FileExists(path) || !GetImageSize(path, width, height)) return 0;
  GkPoint lowerLeft{}, upperRight{};
  if (!(side ? GetPlanImageCorners(Punto1ImmagineSidePixel, Punto2ImmagineSidePixel, width, height, lowerLeft,
                                   upperRight)
             : GetPlanImageCorners(Punto1ImmagineTopPixel, Punto2ImmagineTopPixel, width, height, lowerLeft,
                                   upperRight)))
    return 0;
  CSceneObjectArray* raster = group.AddRasterGroup();
  raster->name = GetSceneGroupName(side ? SCENE_SIDE_VIEW : SCENE_TOP_VIEW);
  const bool placed = side ? raster->AddSideRaster(path, lowerLeft, upperRight, 0.0)
                           : raster->AddTopRaster(path, lowerLeft, upperRight, 0.0);
  return placed ? 1 : 0;
}

int CProgetto::AddFormerImageToScene(CSceneGroup& group, int formerIndex) {
  const COrdinata* former = m_Ordinate.GetAt(formerIndex);
  if (!former) return 0;
  const std::string path = former->GetBackgroundImagePath(*this, true, false);
  int width = 0, height = 0;
  if (!FileExists(path) || !GetImageSize(path, width, height)) return 0;
  const CIntPoint u = former->PuntoUpperImmaginePixel, l = former->PuntoLowerImmaginePixel;
  // Coinciding calibration rows give no scale.
  if (u.y == l.y) return 0;
  // The distance between the two calibrated rows matches the former's height; fabs keeps the scale
  // positive whichever row is larger. With top 60, bottom -40 and rows 20 and 220, s is 0.5.
  const double s = std::fabs((former->m_dTopY - former->m_dBottomY) / (u.y - l.y));
  // Height of the picture's upper edge, above the former's top by the rows before the upper mark.
  // In the example, 60 + 20 * 0.5 = 70, so row 20 lands at 60 and row 220 at -40.
  const double top = former->m_dTopY + u.y * s;
  const GkPoint lowerLeft{-u.x * s, top - height * s}, upperRight{-u.x * s + width * s, top};
  if (!std::isfinite(s) || !std::isfinite(top)) return 0;
  CSceneObjectArray* raster = group.AddRasterGroup();
  raster->name = GetSceneGroupName(SCENE_FORMER_IMAGE, formerIndex + 1);
  const bool placed = raster->AddFrontRaster(path, lowerLeft, upperRight, former->m_dStationX);
  // Added hidden; SetRastersVisible later overrides this for former and plan pictures alike.
  raster->visible = 0;
  return placed ? 1 : 0;
}

int CProgetto::PutStageIntoScene(int stage, int index, int clear) {
  // Clearing comes before the mesh is looked up, so a stage without a mesh leaves the parts group
  // empty.
  if (clear) ClearSceneParts(index, 1);
  CStlFile* mesh = GetStageMesh(stage);
  CMioMemFile2* memFile = GetStageMemFile(stage);
  if (!mesh || !memFile) return 0;
  return AddStageMeshToScene(*mesh, *memFile, index, GetSceneGroupName(SCENE_MAIN_MESH), kMainMeshColour);
}

int CProgetto::AddStageMeshToScene(CStlFile& mesh, CMioMemFile2& memFile, int index,
                                   const std::string& meshName, uint32_t colour) {
  CSceneGroup* group = GetScene(index).groups.FindOrAdd(GetSceneGroupName(SCENE_FUSELAGE_PARTS));
  return group ? AddMeshToGroup(*group, mesh, memFile, meshName, colour) : 0;
}

int CProgetto::AddMeshToGroup(CSceneGroup& group, CStlFile& stl, CMioMemFile2& memFile,
                              const std::string& meshName, uint32_t colour) {
  // Also guards GetAt(0) below, which needs at least one entry.
  if (stl.GetSize() == 0) return 0;
  CSceneMesh* mesh = group.AddMesh();
  // Taken before the caching call, which may fill the file. It tells apart a copy that already
  // existed, whose read overwrites name and colour, from a new one, after which the owner's bounds
  // are recomputed.
  const bool held = memFile.GetLength() > 0;
  mesh->name = meshName;
  mesh->colour = colour;
  mesh->showEdges = STL_DRAW_SPIGOLI;
  mesh->smooth = STL_APPLY_SMOOTHING;
  if (!mesh->CacheInMemFile(stl.GetAt(0)->triangles, memFile)) {
    // Takes back the mesh added above, so a failed caching leaves no empty entry; the mesh pointer
    // must not be used after this.
    group.meshes.pop_back();
    return 0;
  }
  if (held) {
    // The read replaced them.
    mesh->name = meshName;
    mesh->colour = colour;
  } else if (group.owner) {
    group.owner->ComputeBounds();
  }
  return 1;
}

void CProgetto::SetRastersVisible(int visible, int index) {
  for (auto& group : GetScene(index).groups.items)
    for (auto& raster : group->rasterGroups) raster->visible = visible;
}

void CProgetto::ShowPreview3D(int stage, int index, int showRasters) {
  PrepareStagePreview(stage, index);
  ShowScene(index, showRasters);
}

int CProgetto::PrepareStagePreview(int stage, int index) {
  platform::WaitCursor wait;
  // The stage is built first because the step below takes its mesh and memory file as they stand.
  BuildModelUpToStage(stage);
  return PutStageIntoScene(stage, index, 1);
}

void CProgetto::ShowScene(int index, int showRasters) {
  SetRastersVisible(showRasters, index);
  if (m_pStlPreview) m_pStlPreview->RunModal(GetScene(index));
}

void CProgetto::PreviewFormers3D(int highlightId) {
  // Fewer than two formers give no preview, and nothing is recomputed.
  if (m_Ordinate.GetSize() < 2) return;
  platform::WaitCursor wait;
  // Holds until the method returns, so the outlines, the recomputation and the tessellation all
  // run inside this scope.
  ToleranceScope tolerance(kFormerPreviewTolerance);
  CreaCurveRenderedOutlines(1);
  // The outlines are rendered before the formers are recomputed, and the formers are validated
  // before AddToScene reads their sections.
  m_Ordinate.RecomputeAll(-1);
  // The slabs are the formers' section outlines.
  m_Ordinate.ValidateAll(false);
  collectFormerMessages = 1;
  std::unique_ptr<platform::IProgress> progress = platform::GetUserInterface().CreateProgress(
      platform::LoadString(kIdsFormersPreview), platform::ProgressKind::BarOnly);
  CScene3D scene;
  m_Ordinate.AddToScene(scene, 1.0, highlightId);
  progress->SetPosition(1, 2);
  scene.ComputeBounds();
  progress->SetPosition(2, 2);
  // Ends the progress display before the modal preview opens, rather than when the method returns.
  progress.reset();
  // Shown in the program's own 3D preview, as the wizard's stages are: no external viewer ships.
  if (m_pStlPreview) m_pStlPreview->RunModal(scene);
}

// Turns each shown former into a slab centred on its station: station 100 with thickness 1 spans
// 99.5 to 100.5. The array itself stays unchanged.
void COrdinataArray::AddToScene(CScene3D& scene, double thickness, int highlightId) const {
  CSceneGroup* group = scene.groups.FindOrAdd(platform::LoadString(kIdsFormersGroup));
  if (!group) return;
  std::vector<int> shown;
  for (int i = 0; i < GetSize(); ++i) {
    const COrdinata& f = *GetAt(i);
    // Stores indexes into the full array, so a former's cap colour depends on its place there and
    // not on how many were skipped before it.
    if (!f.m_bIntermedia && f.m_dHalfWidth >= kNullSize && f.m_dHeight >= kNullSize) shown.push_back(i);
  }
  // Walls with the far caps first, then the near caps, each on a copy of the outline: the
  // tessellation orients the contours of the entity it is given.
  const auto extrude = [&](int i, double height, bool capAtBase, bool capAtTop) {
    const COrdinata& f = *GetAt(i);
    CCadEntity outline(-1);
    outline.CopyFrom(f.m_Section);
    TessellateContours(outline, *group, f.m_dStationX - thickness / 2, height, PLANE_YZ,
                       i % 2 == 0 ? kFormerCapEven : kFormerCapOdd,
                       f.Id == highlightId ? kHighlightedWall : kFormerWall, capAtBase, capAtTop);
  };
  // Full height with the cap at the top only; the base cap is left to the second pass.
  for (int i : shown) extrude(i, thickness, false, true);
  // Zero height gives just the cap at the base, 99.5 in the example, and the formers are visited
  // from last to first.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) extrude(*it, 0.0, true, false);
}
