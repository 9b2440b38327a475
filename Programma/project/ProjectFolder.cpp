// The project folder: its name and paths, the settings file "Settings.ini" key by key, and the
// loading and saving of the whole folder through the temporary project folder.
#include <filesystem>
#include <set>

#include "platform/FileLookup.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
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

// The plain file names of a folder.
std::set<std::string> PlainFiles(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(WithoutSlash(folder), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.insert(it->path().filename().string());
  return names;
}

std::string FolderKey(const std::string& folder) {
  std::string key = WithoutSlash(folder);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

void ReadPoint(const CIniFile& ini, const char* key, CPixelPoint& p, int x, int y) {
  p.x = ini.GetInt("Immagini", std::string(key) + ".x", x);
  p.y = ini.GetInt("Immagini", std::string(key) + ".y", y);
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

// ---- Settings ----

void CProgetto::ReadSettings(const CIniFile& ini) {
  ExpertMode = ini.GetInt("Gen", "ExpertMode", ExpertMode);
  NomeUltimoStlLastSalvato = ini.GetString("Gen", "NomeUltimoStlLastSalvato", NomeUltimoStlLastSalvato);
  NumOrdinateTempStl = ini.GetInt("StlSettings", "NumOrdinateTempStl", NumOrdinateTempStl);
  NumAroundStl = ini.GetInt("StlSettings", "NumAroundStl", NumAroundStl);
  APPLY_APPROX_BASE_AROUND = ini.GetInt("StlSettings", "APPLY_APPROX_BASE_AROUND", APPLY_APPROX_BASE_AROUND);
  APPLY_APPROX_BASE_LONG_X = ini.GetInt("StlSettings", "APPLY_APPROX_BASE_LONG_X", APPLY_APPROX_BASE_LONG_X);
  TollStlBaseAroundMM = ini.GetDouble("StlSettings", "TollStlBaseAroundMM", TollStlBaseAroundMM);
  TollStlBaseLongXMM = ini.GetDouble("StlSettings", "TollStlBaseLongXMM", TollStlBaseLongXMM);
  TollStlMM = ini.GetDouble("StlSettings", "TollStlMM", TollStlMM);
  STL_DRAW_SPIGOLI = ini.GetInt("StlSettings", "STL_DRAW_SPIGOLI", STL_DRAW_SPIGOLI);
  STL_APPLY_SMOOTHING = ini.GetInt("StlSettings", "STL_APPLY_SMOOTHING", STL_APPLY_SMOOTHING);
  Descrizione = ini.GetString("Gen", "Descrizione", "");
  ReplaceAll(Descrizione, kLineBreak, "\r\n");
  LunghezzaMM = ini.GetDouble("Gen", "LunghezzaMM", 150.0);
  AltezzaApproxMM = ini.GetDouble("Gen", "AltezzaApproxMM", 100.0);
  LarghezzaApproxMM = ini.GetDouble("Gen", "LarghezzaApproxMM", 10.0);
  ReadPoint(ini, "Punto1ImmagineSidePixel", Punto1ImmagineSidePixel, 100, 100);
  ReadPoint(ini, "Punto2ImmagineSidePixel", Punto2ImmagineSidePixel, 900, 100);
  ReadPoint(ini, "Punto1ImmagineTopPixel", Punto1ImmagineTopPixel, 100, 100);
  ReadPoint(ini, "Punto2ImmagineTopPixel", Punto2ImmagineTopPixel, 900, 100);
  x1ImmagineFullPixel = ini.GetInt("Immagini", "x1ImmagineFullPixel", 100);
  x2ImmagineFullPixel = ini.GetInt("Immagini", "x2ImmagineFullPixel", 900);
  yImmagineFullSidePixel = ini.GetInt("Immagini", "yImmagineFullSidePixel", 100);
  yImmagineFullTopPixel = ini.GetInt("Immagini", "yImmagineFullTopPixel", 500);
  ImmagineFullSizePixel.cx = ini.GetInt("Immagini", "ImmagineFullSizePixel.cx", 1000);
  ImmagineFullSizePixel.cy = ini.GetInt("Immagini", "ImmagineFullSizePixel.cy", 800);
  x1ImmagineFullMM = ini.GetDouble("Immagini", "x1ImmagineFullMM", 100.0);
  x2ImmagineFullMM = ini.GetDouble("Immagini", "x2ImmagineFullMM", 1100.0);
  yImmagineFullSideMM = ini.GetDouble("Immagini", "yImmagineFullSideMM", 800.0);
  yImmagineFullTopMM = ini.GetDouble("Immagini", "yImmagineFullTopMM", 300.0);
  m_Ordinate.Read(ini);
  m_CanopySlots.Read(ini);
  m_StlElementsA.Read(ini);
  m_StlElementsB.Read(ini);
  m_WingFairings.ReadFromIni(ini);
  m_RudderFairings.ReadFromIni(ini);
  m_WingSlots.ReadFromIni(ini);
  m_RudderSlots.ReadFromIni(ini);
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
  m_Ordinate.Write(ini);
  m_CanopySlots.Write(ini);
  m_StlElementsA.Write(ini);
  m_StlElementsB.Write(ini);
  m_WingFairings.WriteToIni(ini);
  m_RudderFairings.WriteToIni(ini);
  m_WingSlots.WriteToIni(ini);
  m_RudderSlots.WriteToIni(ini);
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

void CProgetto::LoadSettings() {
  platform::WaitCursor wait;
  savedName = name;
  const int inTemp = mode == 1 ? 1 : 0;
  if (inTemp) {
    DeleteFilesByMask(GetTempProjectFolder(), "*.*");
    CopyFolderFiles("*.*", WithoutSlash(GetProjectFolder(name)), WithoutSlash(GetTempProjectFolder()), true);
  }
  if (!LoadMainDraw(inTemp) || !HasOutlineLayers(m_pDocCadData.get())) CreateProjectDrawing();
  ReadSettings(CIniFile(GetSettingsPath(name, inTemp)));
  ResetFormerOptions();
}

int CProgetto::SaveSettings() {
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
  if (wizard && !SaveMainDraw(1)) return 0;
  if (!FolderExists(folder) && !fs::create_directories(WithoutSlash(folder), ec)) return 0;
  if (!wizard && !SaveMainDraw(0)) return 0;
  if (wizard) {
    const std::string temp = GetTempProjectFolder();
    CopyFolderFiles("*.*", WithoutSlash(temp), WithoutSlash(folder), true);
    const std::set<std::string> kept = PlainFiles(temp);
    for (const std::string& file : PlainFiles(folder))
      if (!kept.count(file)) fs::remove(fs::path(WithoutSlash(folder)) / file, ec);
  }
  // The settings are written whole into a fresh file that then takes the place of the old one.
  const std::string settings = platform::FindFileNoCase(folder, kSettingsFileName);
  const std::string fresh = folder + kSettingsFileName + ".new";
  fs::remove(fresh, ec);
  {
    CIniFile ini(fresh);
    CIniFile::CBatch batch(ini);
    WriteSettings(ini);
    if (!batch.Commit()) return 0;
  }
  fs::rename(fresh, settings, ec);
  if (ec) return 0;

  if (removeOld) {
    DeleteFilesByMask(oldFolder, "*.*");
    fs::remove(WithoutSlash(oldFolder), ec);
  }
  savedName = name;
  savedOnce = 1;
  modified = 0;
  return 1;
}
