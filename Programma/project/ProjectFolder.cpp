// The project folder: its name and paths, the settings file "Settings.ini" key by key, and the
// loading and saving of the whole folder through the temporary project folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "drawing/model/NameCompare.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "project/SettingsLimits.h"
#include "shell/DataFolders.h"
#include "shell/FileUtils.h"
#include "shell/FolderFunctions.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFileName = "Settings.ini";
constexpr const char* kSideViewFileName = "SideView.gif";
constexpr const char* kTopViewFileName = "TopView.gif";
constexpr const char* kLineBreak = "<BR>";

std::string WithoutSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool FolderExists(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && fs::is_directory(WithoutSlash(folder), ec);
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// The plain file names of a folder, links left out (the temporary folder's files).
std::set<std::string> PlainFiles(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(WithoutSlash(folder), ec), end; !ec && it != end; it.increment(ec))
    if (it->symlink_status(ec).type() == fs::file_type::regular) names.insert(it->path().filename().string());
  return names;
}

bool SameContent(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(64 * 1024), bb(64 * 1024);
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
      return false;
  }
  return fa.eof() && fb.eof();
}

// Files of one save written beside their targets, then renamed over them all at once. Until
// Commit every target stays as it was; the destructor removes what was not committed. A staged
// file takes its target's permissions; a linked target whose content would not change is left
// alone.
class CStagedFiles {
 public:
  CStagedFiles() = default;
  ~CStagedFiles() {
    std::error_code ec;
    for (const SFile& f : m_files) fs::remove(f.staged, ec);
  }
  CStagedFiles(const CStagedFiles&) = delete;
  CStagedFiles& operator=(const CStagedFiles&) = delete;

  // The path to write the new content of target into (an old staged file is removed first).
  // target is a plain file path, never a link: a link is resolved by the caller or replaced.
  std::string Stage(const fs::path& target, bool keepWhenSame = false) {
    const fs::path staged = fs::path(target.string() + kStagedSuffix);
    std::error_code ec;
    fs::remove(staged, ec);
    m_files.push_back({staged, target, keepWhenSame});
    return staged.string();
  }
  // Stages a copy of a plain file; false when it could not be written whole.
  bool Copy(const fs::path& source, const fs::path& target, bool keepWhenSame = false) {
    std::error_code ec;
    return fs::copy_file(source, Stage(target, keepWhenSame), fs::copy_options::none, ec) && !ec;
  }
  // Renames every staged file over its target; false (the rest left staged, then removed) when a
  // rename fails.
  bool Commit() {
    std::error_code ec;
    while (!m_files.empty()) {
      const SFile& f = m_files.front();
      const fs::file_status old = fs::symlink_status(f.target, ec);
      if (fs::is_regular_file(old) && f.keepWhenSame && SameContent(f.staged, f.target)) {
        fs::remove(f.staged, ec);
      } else {
        if (fs::is_regular_file(old)) fs::permissions(f.staged, old.permissions(), ec);
        fs::rename(f.staged, f.target, ec);
        if (ec) return false;
      }
      m_files.erase(m_files.begin());
    }
    return true;
  }

 private:
  struct SFile {
    fs::path staged, target;
    bool keepWhenSame;
  };
  static constexpr const char* kStagedSuffix = ".saving";
  std::vector<SFile> m_files;
};

std::string FolderKey(const std::string& folder) {
  std::string key = WithoutSlash(folder);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

int ReadPixel(const CIniFile& ini, const std::string& key, int def) {
  return ini.GetIntInRange("Immagini", key, def, -kMaxPixels, kMaxPixels);
}

void ReadPoint(const CIniFile& ini, const char* key, CPixelPoint& p, int x, int y) {
  p.x = ReadPixel(ini, std::string(key) + ".x", x);
  p.y = ReadPixel(ini, std::string(key) + ".y", y);
}

double ReadTolerance(const CIniFile& ini, const char* key, double def) {
  return ini.GetDoubleInRange("StlSettings", key, def, kMinStlTolerance, kMaxStlTolerance);
}

double ReadImageMM(const CIniFile& ini, const char* key, double def) {
  return ReadCoordinateMM(ini, "Immagini", key, def);
}

void WritePoint(const CIniFile& ini, const char* key, const CPixelPoint& p) {
  ini.WriteInt("Immagini", std::string(key) + ".x", p.x);
  ini.WriteInt("Immagini", std::string(key) + ".y", p.y);
}

}  // namespace

void CProgetto::SanitizeProjectName(std::string& s) { SanitizeProjectFolderName(s); }

std::string CProgetto::GetProjectFolder(const std::string& projectName) {
  std::string folder = projectName;
  SanitizeProjectName(folder);
  if (folder.empty()) return g_strProjectsFolder;
  return platform::FindFileNoCase(g_strProjectsFolder, folder) + "/";
}

std::string CProgetto::GetTempProjectFolder() { return g_strTempProjectFolder; }

std::string CProgetto::GetSettingsPath(const std::string& projectName, int inTemp) {
  return platform::FindFileNoCase(inTemp ? GetTempProjectFolder() : GetProjectFolder(projectName),
                                  kSettingsFileName);
}

std::string CProgetto::GetSideViewPath(int inTemp) const {
  return platform::FindFileNoCase(inTemp ? GetTempProjectFolder() : GetProjectFolder(name),
                                  kSideViewFileName);
}

std::string CProgetto::GetTopViewPath(int inTemp) const {
  return platform::FindFileNoCase(inTemp ? GetTempProjectFolder() : GetProjectFolder(name), kTopViewFileName);
}

std::string CProgetto::GetProjectDescription(const std::string& projectName) {
  std::string text = CIniFile(GetSettingsPath(projectName, 0)).GetString("Gen", "Descrizione", "");
  ReplaceAll(text, kLineBreak, " ");
  return text;
}

int CProgetto::MakeUniqueProjectName(std::string& projectName, std::string& folder) {
  std::string base = projectName;
  SanitizeProjectName(base);
  if (base.empty()) return 0;
  std::string candidate = base;
  // A folder whose name differs only in case is taken as well: it would receive the project.
  for (int i = 1; FolderExists(platform::FindFileNoCase(g_strProjectsFolder, candidate)); ++i)
    candidate = base + "_" + std::to_string(i);
  projectName = candidate;
  folder = g_strProjectsFolder + candidate + "/";
  return 1;
}

std::vector<std::string> CProgetto::ListProjectFiles(const std::string& folder,
                                                     std::vector<std::string>* broken) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(WithoutSlash(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    const fs::file_type own = it->symlink_status(sec).type();
    if (own == fs::file_type::regular) {
      names.push_back(it->path().filename().string());
    } else if (own == fs::file_type::symlink) {
      const fs::file_type named = fs::status(it->path(), sec).type();
      if (named == fs::file_type::regular)
        names.push_back(it->path().filename().string());
      else if (named != fs::file_type::directory && broken)
        broken->push_back(it->path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  if (broken) std::sort(broken->begin(), broken->end());
  return names;
}

std::string CProgetto::GetSavePath(const std::string& path) const {
  const auto linked = m_LinkedFiles.find(path);
  if (linked == m_LinkedFiles.end()) return path;
  std::error_code ec;
  // The link as the open found it: its target takes the new content and the link stays.
  if (!fs::is_symlink(fs::symlink_status(path, ec)) || fs::canonical(path, ec).string() != linked->second ||
      ec)
    return path;
  return linked->second;
}

// ---- Settings ----

std::vector<CIniFile::CValueNote> CProgetto::ReadSettings(const CIniFile& ini) {
  // One parse for the whole load; every value is checked against what the dialogs allow.
  CIniFile::CReadScope scope(ini);
  ExpertMode = ini.GetIntInRange("Gen", "ExpertMode", ExpertMode, 0, 1);
  NomeUltimoStlLastSalvato = ini.GetString("Gen", "NomeUltimoStlLastSalvato", NomeUltimoStlLastSalvato);
  NumOrdinateTempStl =
      ini.GetIntInRange("StlSettings", "NumOrdinateTempStl", NumOrdinateTempStl, kMinStepsAlong, kMaxSteps);
  NumAroundStl = ini.GetIntInRange("StlSettings", "NumAroundStl", NumAroundStl, kMinStepsAround, kMaxSteps);
  APPLY_APPROX_BASE_AROUND =
      ReadFlag(ini, "StlSettings", "APPLY_APPROX_BASE_AROUND", APPLY_APPROX_BASE_AROUND);
  APPLY_APPROX_BASE_LONG_X =
      ReadFlag(ini, "StlSettings", "APPLY_APPROX_BASE_LONG_X", APPLY_APPROX_BASE_LONG_X);
  TollStlBaseAroundMM = ReadTolerance(ini, "TollStlBaseAroundMM", TollStlBaseAroundMM);
  TollStlBaseLongXMM = ReadTolerance(ini, "TollStlBaseLongXMM", TollStlBaseLongXMM);
  TollStlMM = ReadTolerance(ini, "TollStlMM", TollStlMM);
  STL_DRAW_SPIGOLI = ReadFlag(ini, "StlSettings", "STL_DRAW_SPIGOLI", STL_DRAW_SPIGOLI);
  STL_APPLY_SMOOTHING = ReadFlag(ini, "StlSettings", "STL_APPLY_SMOOTHING", STL_APPLY_SMOOTHING);
  Descrizione = ini.GetString("Gen", "Descrizione", "");
  ReplaceAll(Descrizione, kLineBreak, "\r\n");
  LunghezzaMM = ReadSizeMM(ini, "Gen", "LunghezzaMM", 150.0);
  AltezzaApproxMM = ReadSizeMM(ini, "Gen", "AltezzaApproxMM", 100.0);
  LarghezzaApproxMM = ReadSizeMM(ini, "Gen", "LarghezzaApproxMM", 10.0);
  ReadPoint(ini, "Punto1ImmagineSidePixel", Punto1ImmagineSidePixel, 100, 100);
  ReadPoint(ini, "Punto2ImmagineSidePixel", Punto2ImmagineSidePixel, 900, 100);
  ReadPoint(ini, "Punto1ImmagineTopPixel", Punto1ImmagineTopPixel, 100, 100);
  ReadPoint(ini, "Punto2ImmagineTopPixel", Punto2ImmagineTopPixel, 900, 100);
  x1ImmagineFullPixel = ReadPixel(ini, "x1ImmagineFullPixel", 100);
  x2ImmagineFullPixel = ReadPixel(ini, "x2ImmagineFullPixel", 900);
  yImmagineFullSidePixel = ReadPixel(ini, "yImmagineFullSidePixel", 100);
  yImmagineFullTopPixel = ReadPixel(ini, "yImmagineFullTopPixel", 500);
  ImmagineFullSizePixel.cx = ReadPixel(ini, "ImmagineFullSizePixel.cx", 1000);
  ImmagineFullSizePixel.cy = ReadPixel(ini, "ImmagineFullSizePixel.cy", 800);
  x1ImmagineFullMM = ReadImageMM(ini, "x1ImmagineFullMM", 100.0);
  x2ImmagineFullMM = ReadImageMM(ini, "x2ImmagineFullMM", 1100.0);
  yImmagineFullSideMM = ReadImageMM(ini, "yImmagineFullSideMM", 800.0);
  yImmagineFullTopMM = ReadImageMM(ini, "yImmagineFullTopMM", 300.0);
  m_Ordinate.Read(ini);
  m_CanopySlots.Read(ini);
  m_StlElementsA.Read(ini);
  m_StlElementsB.Read(ini);
  m_WingFairings.ReadFromIni(ini);
  m_RudderFairings.ReadFromIni(ini);
  m_WingSlots.ReadFromIni(ini);
  m_RudderSlots.ReadFromIni(ini);
  return scope.TakeNotes();
}

void CProgetto::WriteSettings(const CIniFile& ini) const {
  CIniFile::CBatch batch(ini);
  ini.WriteInt("Gen", "ExpertMode", ExpertMode);
  ini.WriteString("Gen", "NomeUltimoStlLastSalvato", NomeUltimoStlLastSalvato);
  ini.WriteInt("StlSettings", "NumOrdinateTempStl", NumOrdinateTempStl);
  ini.WriteInt("StlSettings", "NumAroundStl", NumAroundStl);
  ini.WriteInt("StlSettings", "APPLY_APPROX_BASE_AROUND", APPLY_APPROX_BASE_AROUND);
  ini.WriteInt("StlSettings", "APPLY_APPROX_BASE_LONG_X", APPLY_APPROX_BASE_LONG_X);
  ini.WriteDouble("StlSettings", "TollStlBaseAroundMM", TollStlBaseAroundMM);
  ini.WriteDouble("StlSettings", "TollStlBaseLongXMM", TollStlBaseLongXMM);
  ini.WriteDouble("StlSettings", "TollStlMM", TollStlMM);
  ini.WriteInt("StlSettings", "STL_DRAW_SPIGOLI", STL_DRAW_SPIGOLI);
  ini.WriteInt("StlSettings", "STL_APPLY_SMOOTHING", STL_APPLY_SMOOTHING);
  // A line break cannot stand inside a value: CR LF pairs, and lone breaks as well, are stored
  // as "<BR>" (they read back as CR LF).
  std::string description = Descrizione;
  ReplaceAll(description, "\r\n", kLineBreak);
  ReplaceAll(description, "\n", kLineBreak);
  ReplaceAll(description, "\r", kLineBreak);
  ini.WriteString("Gen", "Descrizione", description);
  ini.WriteDouble("Gen", "LunghezzaMM", LunghezzaMM);
  ini.WriteDouble("Gen", "AltezzaApproxMM", AltezzaApproxMM);
  ini.WriteDouble("Gen", "LarghezzaApproxMM", LarghezzaApproxMM);
  WritePoint(ini, "Punto1ImmagineSidePixel", Punto1ImmagineSidePixel);
  WritePoint(ini, "Punto2ImmagineSidePixel", Punto2ImmagineSidePixel);
  WritePoint(ini, "Punto1ImmagineTopPixel", Punto1ImmagineTopPixel);
  WritePoint(ini, "Punto2ImmagineTopPixel", Punto2ImmagineTopPixel);
  ini.WriteInt("Immagini", "x1ImmagineFullPixel", x1ImmagineFullPixel);
  ini.WriteInt("Immagini", "x2ImmagineFullPixel", x2ImmagineFullPixel);
  ini.WriteInt("Immagini", "yImmagineFullSidePixel", yImmagineFullSidePixel);
  ini.WriteInt("Immagini", "yImmagineFullTopPixel", yImmagineFullTopPixel);
  ini.WriteInt("Immagini", "ImmagineFullSizePixel.cx", ImmagineFullSizePixel.cx);
  ini.WriteInt("Immagini", "ImmagineFullSizePixel.cy", ImmagineFullSizePixel.cy);
  ini.WriteDouble("Immagini", "x1ImmagineFullMM", x1ImmagineFullMM);
  ini.WriteDouble("Immagini", "x2ImmagineFullMM", x2ImmagineFullMM);
  ini.WriteDouble("Immagini", "yImmagineFullSideMM", yImmagineFullSideMM);
  ini.WriteDouble("Immagini", "yImmagineFullTopMM", yImmagineFullTopMM);
  // The lists in the order of the stages that apply them; a reader finds them in any order.
  m_Ordinate.Write(ini);
  m_CanopySlots.Write(ini);
  m_StlElementsA.Write(ini);
  m_WingSlots.WriteToIni(ini);
  m_RudderSlots.WriteToIni(ini);
  m_WingFairings.WriteToIni(ini);
  m_RudderFairings.WriteToIni(ini);
  m_StlElementsB.Write(ini);
}

void CProgetto::ResetFormerOptions() {
  for (int i = 0; i < m_Ordinate.GetSize(); ++i) {
    COrdinata& f = *m_Ordinate.GetAt(i);
    f.APPLICA_SPLIT_VERT = 1;
    f.APPLICA_SPLIT_ORIZZ = 0;
    f.ALLEGG_KEEP_VERT = 0;
    f.ALLEGG_KEEP_ORIZZ = 0;
    f.SplitOffsetMM = 0.0;
  }
}

// ---- Loading and saving ----

int CProgetto::RefuseLoad(const std::string& message) {
  platform::MessageBox(message, platform::MsgIcon::Stop);
  m_bLoadRefused = true;
  m_LoadedFiles.clear();
  m_LinkedFiles.clear();
  m_Ordinate.RemoveAll();
  m_CanopySlots.RemoveAll();
  m_StlElementsA.RemoveAll();
  m_StlElementsB.RemoveAll();
  m_WingFairings.RemoveAll();
  m_RudderFairings.RemoveAll();
  m_WingSlots.RemoveAll();
  m_RudderSlots.RemoveAll();
  if (mode == 1) DeleteFilesByMask(GetTempProjectFolder(), "*.*");
  CreateProjectDrawing();
  return 0;
}

int CProgetto::LoadSettings() {
  platform::WaitCursor wait;
  savedName = name;
  m_bLoadRefused = false;
  m_LoadedFiles.clear();
  m_LinkedFiles.clear();
  const int inTemp = mode == 1 ? 1 : 0;
  // A project file may be a link to a file kept elsewhere: its content is the file's, and a save
  // writes the target in place. A link that names no file is refused: the project would open
  // without it and a save would write a default in its place.
  const fs::path from = WithoutSlash(GetProjectFolder(name));
  std::vector<std::string> broken;
  const std::vector<std::string> files = ListProjectFiles(from.string(), &broken);
  if (!broken.empty())
    return RefuseLoad(platform::FormatWithPath("ProjectLinkNamesNoFile", (from / broken.front()).string()));
  // Only a link to a file outside the folder that no other link names is written through: any
  // other is saved as a file of its own, so that no save writes one file twice.
  std::error_code fec;
  const fs::path ownFolder = fs::canonical(from, fec);
  std::set<std::string> targets;
  for (const std::string& file : files) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(from / file, ec))) continue;
    const fs::path target = fs::canonical(from / file, ec);
    if (ec) return RefuseLoad(platform::FormatWithPath("ProjectFileNotCopied", (from / file).string()));
    if (target.parent_path() == ownFolder || !targets.insert(target.string()).second) continue;
    m_LinkedFiles[(from / file).string()] = target.string();
  }
  if (inTemp) {
    DeleteFilesByMask(GetTempProjectFolder(), "*.*");
    // Every project file must reach the working folder whole, or the project is not opened: a
    // half copy would load as an empty project that a save then writes over the folder.
    const fs::path to = WithoutSlash(GetTempProjectFolder());
    for (const std::string& file : files) {
      std::error_code ec;
      const bool copied = fs::copy_file(from / file, to / file, fs::copy_options::overwrite_existing, ec) &&
                          !ec && fs::file_size(to / file, ec) == fs::file_size(from / file, ec) && !ec;
      if (!copied)
        return RefuseLoad(platform::FormatWithPath("ProjectFileNotCopied", (from / file).string()));
      m_LoadedFiles.insert(file);
    }
  }
  // Values are named in the file the user knows: the project folder's.
  const std::string shown = GetSettingsPath(name, 0);
  // A file that cannot be read would load as an empty project, which a save then writes over it.
  const CIniFile settings(GetSettingsPath(name, inTemp));
  if (!settings.IsReadable()) return RefuseLoad(platform::FormatWithPath("ProjectSettingsUnreadable", shown));
  if (!LoadMainDraw(inTemp) || !HasOutlineLayers(m_pDocCadData.get())) CreateProjectDrawing();
  std::string held;
  for (const CIniFile::CValueNote& note : ReadSettings(settings)) {
    if (note.refused)
      return RefuseLoad(platform::FormatWithTexts("ProjectValueRefused", {note.key, note.section, shown}));
    held += "\n[" + note.section + "] " + note.key;
  }
  ResetFormerOptions();
  // The outlines were fitted to the calibration they were saved with: a walk that changes
  // neither keeps them as they are.
  m_LastOutlineFit = OutlineFitInputs();
  if (!held.empty())
    platform::MessageBox(platform::FormatWithTexts("ProjectValuesHeld", {shown, held}),
                         platform::MsgIcon::Exclamation);
  return 1;
}

int CProgetto::SaveSettings(bool* reported) {
  // A project whose open was refused holds nothing of its folder: saving it would replace the
  // folder's files.
  if (m_bLoadRefused) return 0;
  platform::WaitCursor wait;
  std::string sanitized = name;
  SanitizeProjectName(sanitized);
  // A name that sanitises to nothing would name the projects root itself.
  if (sanitized.empty()) return 0;
  const std::string folder = GetProjectFolder(name);
  std::string oldSanitized = savedName;
  SanitizeProjectName(oldSanitized);
  // A project never saved has no folder of its own to remove.
  const std::string oldFolder = oldSanitized.empty() ? std::string() : GetProjectFolder(savedName);
  const bool removeOld =
      !oldFolder.empty() && FolderKey(folder) != FolderKey(oldFolder) && FolderExists(oldFolder);

  std::error_code ec;
  const bool wizard = mode == 1;
  // Wizard mode saves the drawing with the other working files and copies them over; direct
  // mode writes it in place. A drawing that cannot be saved leaves the folder as it was.
  if (wizard && !SaveMainDraw(1, reported)) return 0;
  if (!FolderExists(folder) && !fs::create_directories(WithoutSlash(folder), ec)) return 0;
  if (!wizard && !SaveMainDraw(0, reported)) return 0;
  // Every file is first written beside its target; only when all were written do they take the
  // places of the old ones, so a failed write (a full disk) leaves the folder as it was. A file the
  // open read through a link is written to the link's target; any other link is replaced.
  CStagedFiles staged;
  const fs::path target = WithoutSlash(folder);
  auto savePath = [&](const std::string& file) { return fs::path(GetSavePath((target / file).string())); };
  auto linked = [&](const std::string& file) { return savePath(file) != target / file; };
  if (wizard) {
    for (const std::string& file : PlainFiles(GetTempProjectFolder()))
      if (!EqualNoCase(file, kSettingsFileName) &&
          !staged.Copy(fs::path(WithoutSlash(GetTempProjectFolder())) / file, savePath(file), linked(file)))
        return 0;
  }
  {
    const std::string settingsName =
        fs::path(platform::FindFileNoCase(folder, kSettingsFileName)).filename().string();
    CIniFile ini(staged.Stage(savePath(settingsName), linked(settingsName)));
    CIniFile::CBatch batch(ini);
    WriteSettings(ini);
    if (!batch.Commit()) return 0;
  }
  if (!staged.Commit()) return 0;
  if (wizard) {
    // Files the open loaded that the temporary folder no longer holds go (the user removed them);
    // a link goes itself, never what it names. A file the open did not load stays.
    const std::set<std::string> kept = PlainFiles(GetTempProjectFolder());
    for (const std::string& file : m_LoadedFiles)
      if (!kept.count(file) && !EqualNoCase(file, kSettingsFileName)) {
        fs::remove(target / file, ec);
        m_LinkedFiles.erase((target / file).string());
      }
    // The folder now holds what was written: the next save may remove any of it.
    m_LoadedFiles = kept;
  }

  if (removeOld) {
    DeleteFilesByMask(oldFolder, "*.*");
    fs::remove(WithoutSlash(oldFolder), ec);
  }
  savedName = name;
  savedOnce = 1;
  modified = 0;
  return 1;
}
