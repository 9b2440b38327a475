// STL elements: settings, files, placement and their application to the mold.
#include "project/StlElement.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "mesh/EdgeList.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshSilhouette.h"
#include "mesh/MeshStitch.h"
#include "mesh/Scene3D.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/MeshDrawing.h"
#include "project/Progetto.h"
#include "project/SettingsLimits.h"
#include "shell/IniFile.h"

namespace {

// Brings a solid from an STL file on disk into the mold, the 3D scene and two outline views. Read
// fills the names, transform and operation code from a settings section; Prepare then loads the
// solid into stl and places it, and Apply combines it with the first solid of the model. Scene and
// outlines start from the same placed solid, so the transform must be applied once per load and
// not again on solids already in place. Prepare has to run before Apply, which has nothing to
// combine while stl is empty. The list stores its elements as numbered sections and needs its
// owner project for loading and drawing.
constexpr unsigned kIdsUnnamedElement = 64169;
constexpr unsigned kMsgMirroredFailed = 64601;
constexpr const char* kStlName = "Element.stl";
constexpr const char* kViewTopName = "ElementVistaTop.cur";
constexpr const char* kViewSideName = "ElementVistaSide.cur";
constexpr int16_t kViewFillColour = 30;
// Colour references, red in the low byte: blue (0, 0, 255) and (0, 127, 255).
constexpr uint32_t kSelectedColour = 0xFF0000, kElementColour = 0xFF7F00;
// Projection codes for ToRegion: the top outline is taken in x and y, the side outline in x and z.
constexpr int kProjectXY = 0, kProjectXZ = 1;

// folder + name for a bare file name; empty for anything else, so that a received name never
// reaches outside the folder.
std::string FileInFolder(const std::string& folder, const std::string& name) {
  if (name.empty() || platform::BareFileName(name) != name) return {};
  return platform::FindFileNoCase(folder, name);
}

std::string ChosenFolder(const CProgetto& project, int inTemp) {
  return inTemp ? CProgetto::GetTempProjectFolder() : CProgetto::GetProjectFolder(project.name);
}

// The bare name of a fresh file for name in the folder; empty without the folder.
std::string FreeName(const std::string& folder, const std::string& name) {
  // NextFreeFileName answers with a whole path, but the settings store bare names, because
  // FileInFolder refuses a name that contains a folder.
  const std::string path = NextFreeFileName(folder, name);
  return path.empty() ? std::string() : std::filesystem::path(path).filename().string();
}

void WriteView(const CCadEntity& view, const std::string& path) {
  // A view without a silhouette is not a region, so it gets no file; an empty path comes from a
  // missing or refused name.
  if (view.GetType() != KIND_REGION || path.empty()) return;
  try {
    platform::CDiskFile file;
    if (!file.Open(path, platform::CDiskFile::modeWrite)) return;
    view.Write(file);
    // Writing and closing can both throw. The exception ends here, so a failed top view does not
    // keep SaveViewCurves from trying the side view.
    file.Close();
  } catch (const platform::CFileException&) {
  }
}

void ReadView(CCadEntity& view, const std::string& path) {
  // A view that is already a region is kept, so a caller that wants the file's version must reset
  // the view first, as LoadViewCurves does with resetFirst.
  if (view.GetType() == KIND_REGION || path.empty()) return;
  platform::CDiskFile file;
  if (file.Open(path, platform::CDiskFile::modeRead)) CStlElement::ReadViewCurve(view, file);
}

// Combines the element's solid with the model's first solid; the result replaces the model. On
// failure, failure tells the operation and why, for the stage's message.
bool Combine(int code, CStlTriangleList& element, CStlFile& model, const std::string& name,
             std::string& failure) {
  // Any code other than subtract and intersect falls through to union.
  const int op = code == STL_ELEMENT_SUBTRACT    ? CMeshBoolean::kSubtract
                 : code == STL_ELEMENT_INTERSECT ? CMeshBoolean::kIntersect
                                                 : CMeshBoolean::kUnion;
  return CombineWithModel(op, element, model, false, false, name, failure);
}

}  // namespace

CStlElement::CStlElement() : Nome(platform::LoadString(kIdsUnnamedElement)) {}

std::string CStlElement::GetSectionName(int index, const std::string& listSection) {
  return platform::FormatC("%s_#%i", listSection.c_str(), index);
}

void CStlElement::Read(const CIniFile& ini, const std::string& listSection, int index) {
  const std::string section = GetSectionName(index, listSection);
  Nome = ini.GetString(section, "Nome", Nome);
  APPLY_MIRROR_Y = ReadFlag(ini, section, "APPLY_MIRROR_Y", APPLY_MIRROR_Y);
  // The code is read against the range from union (0) to intersect (2), the three operations that
  // Combine can tell apart.
  CodiceOperazioneBoolean = ReadCode(ini, section, "CodiceOperazioneBoolean", CodiceOperazioneBoolean,
                                     STL_ELEMENT_UNION, STL_ELEMENT_INTERSECT);
  NomeFileStlOriginale = ini.GetString(section, "NomeFileStlOriginale", NomeFileStlOriginale);
  NomeSoloFileStl = ini.GetString(section, "NomeSoloFileStl", NomeSoloFileStl);
  NomeSoloFileVistaTop = ini.GetString(section, "NomeSoloFileVistaTop", NomeSoloFileVistaTop);
  NomeSoloFileVistaSide = ini.GetString(section, "NomeSoloFileVistaSide", NomeSoloFileVistaSide);
  transform.ReadFromIni(ini, section);
}

void CStlElement::Write(const CIniFile& ini, const std::string& listSection, int index) const {
  const std::string section = GetSectionName(index, listSection);
  ini.WriteString(section, "Nome", Nome);
  ini.WriteInt(section, "APPLY_MIRROR_Y", APPLY_MIRROR_Y);
  ini.WriteInt(section, "CodiceOperazioneBoolean", CodiceOperazioneBoolean);
  ini.WriteString(section, "NomeFileStlOriginale", NomeFileStlOriginale);
  ini.WriteString(section, "NomeSoloFileStl", NomeSoloFileStl);
  ini.WriteString(section, "NomeSoloFileVistaTop", NomeSoloFileVistaTop);
  ini.WriteString(section, "NomeSoloFileVistaSide", NomeSoloFileVistaSide);
  transform.WriteToIni(ini, section);
}

// The solids are copied as they stand together with the transform. If the source was already
// placed, so is the copy, and LoadAndPlace leaves it alone because stl is not empty.
void CStlElement::CopyFrom(const CStlElement& other) {
  Nome = other.Nome;
  APPLY_MIRROR_Y = other.APPLY_MIRROR_Y;
  CodiceOperazioneBoolean = other.CodiceOperazioneBoolean;
  NomeFileStlOriginale = other.NomeFileStlOriginale;
  NomeSoloFileStl = other.NomeSoloFileStl;
  NomeSoloFileVistaTop = other.NomeSoloFileVistaTop;
  NomeSoloFileVistaSide = other.NomeSoloFileVistaSide;
  transform = other.transform;
  stl = other.stl;
  topView.CopyFrom(other.topView);
  sideView.CopyFrom(other.sideView);
}

void CStlElement::MakeFileNames(const CProgetto& project, int inTemp) {
  const std::string folder = ChosenFolder(project, inTemp);
  NomeSoloFileStl = FreeName(folder, kStlName);
  NomeSoloFileVistaTop = FreeName(folder, kViewTopName);
  NomeSoloFileVistaSide = FreeName(folder, kViewSideName);
}

std::string CStlElement::GetStlPath(const CProgetto& project, int inTemp) const {
  return FileInFolder(ChosenFolder(project, inTemp), NomeSoloFileStl);
}

std::string CStlElement::GetViewTopPath() const {
  return FileInFolder(CProgetto::GetTempProjectFolder(), NomeSoloFileVistaTop);
}

std::string CStlElement::GetViewSidePath() const {
  return FileInFolder(CProgetto::GetTempProjectFolder(), NomeSoloFileVistaSide);
}

bool CStlElement::LoadStlFile(CStlFile& target, const std::string& path) {
  // Emptied before the path is checked, so that after a failure the target does not still show the
  // solids of an earlier load.
  target.GetSolids().RemoveAll();
  std::error_code ec;
  // The error_code form reports an unreadable path as "not a regular file" instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  return target.Load(path) != 0;
}

bool CStlElement::SaveElementStl(const CProgetto& project, int inTemp) const {
  const std::string path = GetStlPath(project, inTemp);
  // The solids are written as they are in stl. LoadAndPlace applies the transform after loading
  // this file, so it expects the solid in its unplaced position; a placed one would be moved
  // twice.
  return !path.empty() && stl.Save(path) != 0;
}

void CStlElement::ApplyTransform() {
  // Changes the triangles in place and keeps no record of it: a second call moves the solids
  // again, so with a shift of 10 mm they end up 20 mm away.
  for (int i = 0; i < stl.GetSize(); ++i) stl.GetAt(i)->Transform(transform);
}

bool CStlElement::LoadAndPlace(const CProgetto& project, int inTemp) {
  // Solids already in stl count as placed. Without this early return a second call would load and
  // transform them again.
  if (stl.GetSize() > 0) return true;
  // The cached scene mesh belongs to the earlier triangles, so it is let go before new ones are
  // loaded.
  meshCache.Detach();
  if (!LoadElementStl(project, stl, inTemp)) return false;
  if (stl.GetSize() != 1) return false;
  ApplyTransform();
  return true;
}

void CStlElement::BuildViewCurves(const CProgetto& project) {
  // Both views are cleared first, so a missing solid or a silhouette that makes no region leaves
  // them empty instead of showing an old outline.
  sideView.Reset(true, true);
  topView.Reset(true, true);
  if (stl.GetSize() == 0) {
    meshCache.Detach();
    LoadElementStl(project, stl, 1);
    // With nothing loaded this loop does no work, and the size test below ends the method.
    ApplyTransform();
  }
  if (stl.GetSize() == 0) return;
  CStlTriangleList& solid = *stl.GetAt(0);
  CFaceList loops;
  MeshTopSilhouette(solid, loops);
  if (ToRegion(loops, topView, kProjectXY)) topView.SetRegionFillColor(kViewFillColour);
  // The same list serves both silhouettes; the loops seen from above must go before those seen
  // from the side are collected.
  loops.RemoveAll();
  MeshSideSilhouette(solid, loops);
  if (ToRegion(loops, sideView, kProjectXZ)) sideView.SetRegionFillColor(kViewFillColour);
}

void CStlElement::AddToScene(CScene3D& scene, uint32_t colour, int smooth, int showEdges, int identity) {
  if (stl.GetSize() == 0) return;
  CSceneGroup* group = scene.groups.FindOrAdd(CProgetto::GetSceneGroupName(SCENE_FUSELAGE_PARTS));
  if (!group) return;
  CSceneMesh* mesh = group->AddMesh();
  // Noted before CacheInMemFile runs, because that call may fill the cache and the length would
  // then no longer tell whether the mesh was read from it.
  const bool held = meshCache.GetLength() > 0;
  const auto setShown = [&] {
    mesh->name = Nome;
    // With identity 1 the mesh gets the unit transform, since the triangles are already in place
    // and the element's transform would move them a second time.
    mesh->transform = identity == 1 ? CTransform3D() : transform;
    mesh->colour = colour;
    mesh->mirrorY = APPLY_MIRROR_Y;
  };
  setShown();
  mesh->showEdges = showEdges;
  mesh->smooth = smooth;
  // The mesh was added to the group before its contents were known. When caching fails it is taken
  // out again, so the group keeps no empty mesh.
  if (!mesh->CacheInMemFile(stl.GetAt(0)->triangles, meshCache)) {
    group->meshes.pop_back();
    return;
  }
  // The read replaced the stored fields.
  if (held) setShown();
}

void CStlElement::SaveViewCurves() const {
  WriteView(topView, GetViewTopPath());
  WriteView(sideView, GetViewSidePath());
}

void CStlElement::LoadViewCurves(bool resetFirst) {
  if (resetFirst) {
    sideView.Reset(true, true);
    topView.Reset(true, true);
  }
  ReadView(topView, GetViewTopPath());
  ReadView(sideView, GetViewSidePath());
}

bool CStlElement::ReadViewCurve(CCadEntity& view, platform::CBinaryStream& file) {
  CRBKCurves context;
  try {
    // Both conditions must hold: the record is followed to its end and it is a region. A readable
    // record of another kind is refused too.
    if (view.Read(file, kEntityStreamVersion, &context) == 1 && view.GetType() == KIND_REGION) return true;
  } catch (const platform::CFileException&) {
  }
  // Reached after an exception as well as after a refused record. A read that stopped halfway may
  // have filled part of the view, so it is emptied.
  view.Reset(true, true);
  return false;
}

void CStlElement::Prepare(CProgetto& project) {
  // In mode 1 the element's file is taken from the temporary project folder, otherwise from the
  // folder of the named project. The answer is not used: if nothing was loaded, Apply finds stl
  // empty and returns ok.
  if (stl.GetSize() == 0) LoadAndPlace(project, project.mode == 1 ? 1 : 0);
}

EStageStatus CStlElement::Apply(CProgetto& /*project*/, CStlFile& model) {
  m_failure.clear();
  // With no element solid or no model there is nothing to combine, and that does not count as a
  // failed stage.
  if (stl.GetSize() == 0 || model.GetSize() == 0) return EStageStatus::ok;
  CStlTriangleList& solid = *stl.GetAt(0);
  // The stage's message names the element, the operation and why it failed.
  if (!Combine(CodiceOperazioneBoolean, solid, model, Nome, m_failure)) return EStageStatus::itemFailed;
  // The first pass can leave the model empty, for example an intersection without common volume. A
  // solid symmetric in y would only repeat the same operation.
  if (APPLY_MIRROR_Y != 1 || model.GetSize() == 0 || solid.IsSymmetricY()) return EStageStatus::ok;
  // Mirrors the stored solid itself: one lying from y = 5 to 20 now lies from -20 to -5. The
  // second call below puts it back, and it runs before the result is tested so that a failure does
  // not leave stl mirrored.
  solid.MirrorY(true);
  // The mirrored pass has its own message before the stage's.
  const bool done = Combine(CodiceOperazioneBoolean, solid, model, Nome, m_failure);
  solid.MirrorY(true);
  if (done) return EStageStatus::ok;
  platform::MessageBox(kMsgMirroredFailed, platform::MsgIcon::Stop);
  return EStageStatus::itemFailed;
}

std::string CStlElement::GetStageItemName() const { return Nome; }

CStlElement* CStlElementArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_elements[static_cast<size_t>(index)].get() : nullptr;
}

void CStlElementArray::Read(const CIniFile& ini) {
  RemoveAll();
  // A received file names the count: held to the sections that hold keys.
  const std::string section = GetSectionPrefix();
  ReadListItems(
      ini, section, kMaxListItems, true, [&](int i) { return CStlElement::GetSectionName(i, section); },
      [&](int i) { AddNew().Read(ini, section, i); });
}

void CStlElementArray::Write(const CIniFile& ini) const {
  const std::string section = GetSectionPrefix();
  ini.WriteInt(section, "Num", GetSize());
  for (int i = 0; i < GetSize(); ++i) m_elements[static_cast<size_t>(i)]->Write(ini, section, i);
}

CStlElement& CStlElementArray::AddNew() {
  m_elements.push_back(std::make_unique<CStlElement>());
  return *m_elements.back();
}

int CStlElementArray::AddCopy(const CStlElement& element) {
  AddNew().CopyFrom(element);
  return GetSize() - 1;
}

void CStlElementArray::RemoveAt(int index) {
  // GetAt checks the range, so the erase below gets a valid position. The path has to be taken
  // while the element still exists.
  CStlElement* element = GetAt(index);
  if (!element) return;
  const std::string path = FileInFolder(CProgetto::GetTempProjectFolder(), element->NomeSoloFileStl);
  std::error_code ec;
  // A file that is already gone or cannot be deleted is ignored through the error_code, and the
  // element leaves the list all the same.
  if (!path.empty()) std::filesystem::remove(path, ec);
  m_elements.erase(m_elements.begin() + index);
}

void CStlElementArray::LoadAllStl(int inTemp) {
  if (!owner) return;
  // Each element is tried whatever the others gave; one whose file is missing stays without a
  // solid, and AddToScene skips it.
  for (auto& element : m_elements) element->LoadAndPlace(*owner, inTemp);
}

void CStlElementArray::LoadAllViewCurves(bool resetFirst) {
  for (auto& element : m_elements) element->LoadViewCurves(resetFirst);
}

// Passes identity 1 for each element, so the solids must have been placed beforehand, as
// LoadAllStl does.
void CStlElementArray::AddAllToScene(CScene3D& scene, int selectedIndex) {
  if (!owner) return;
  for (int i = 0; i < GetSize(); ++i)
    m_elements[static_cast<size_t>(i)]->AddToScene(scene,
                                                   i == selectedIndex ? kSelectedColour : kElementColour,
                                                   owner->STL_APPLY_SMOOTHING, owner->STL_DRAW_SPIGOLI, 1);
}
