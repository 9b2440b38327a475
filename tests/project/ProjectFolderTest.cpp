// The project folder: its settings file key by key, loading through the temporary folder, saving
// under a new name, and folders that must never be touched.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "platform/StringTable.h"
#include "project/SettingsLimits.h"
#include "shell/IniFile.h"
#include "support/FileSizeLimitScope.h"
#include "support/ProjectTestSupport.h"

namespace fs = std::filesystem;

namespace {

using ProjectFolder = ProjectTest;

// Saves a new project under the name, with the description and width given.
void SaveNew(const std::string& name, const std::string& description = "", double width = 100.0) {
  CProgetto p(1, "");
  p.name = name;
  p.Descrizione = description;
  p.LarghezzaApproxMM = width;
  ASSERT_EQ(p.SaveSettings(), 1);
}

std::string ArchivedSettings(const std::string& folder) {
  fs::create_directories(folder);
  EXPECT_TRUE(UnpackArchive(testsupport::InstallFolder() + "InstProgetti/SportModel.qvmp", folder));
  return testsupport::ReadText(folder + "Settings.ini");
}

}  // namespace

TEST_F(ProjectFolder, SampleSettingsSurviveALoadAndASaveByteForByte) {
  const std::string name = UnpackSampleProject();
  const std::string golden = ArchivedSettings(m_appData.File("golden/"));
  CProgetto p(1, name);
  EXPECT_EQ(p.isNew, 0);
  EXPECT_EQ(
      p.Descrizione,
      "Sport model fuselage of our own: 950 mm, twelve formers.\r\nFlat firewall, rounded corners, small "
      "tail post.");
  EXPECT_EQ(std::tuple(p.LunghezzaMM, p.NumAroundStl, p.TollStlBaseLongXMM), std::tuple(950.0, 100, 0.5));
  EXPECT_EQ(p.m_Ordinate.GetSize(), 12);
  // The temporary folder holds the project's files while the wizard works on them.
  EXPECT_EQ(testsupport::FolderNames(m_temp.Path()),
            (std::vector<std::string>{"Element.stl", "FullView.gif", "MainDraw.ts1", "Settings.ini",
                                      "SideView.gif", "TopView.gif"}));
  p.name = "Copy";
  ASSERT_EQ(p.SaveSettings(), 1);
  const std::string written = testsupport::ReadText(CProgetto::GetSettingsPath("Copy", 0));
  // The sample's file has list A after the canopy slots, no list B and the fairings before the
  // slots: a save writes the lists in the order of the table, the fairings after the slots and list
  // B last.
  const size_t fairings = golden.find("[WingFairings]\r\nNum=1\r\n");
  const size_t slotsAt = golden.find("[WingSlots]\r\nNum=1\r\n");
  ASSERT_NE(fairings, std::string::npos);
  ASSERT_LT(fairings, slotsAt);
  const std::string fairingSections = golden.substr(fairings, slotsAt - fairings);
  ASSERT_EQ(fairingSections.substr(fairingSections.size() - 4), "\r\n\r\n");
  ASSERT_NE(golden.find("[StlElementsA]\r\nNum=1\r\n"), std::string::npos);
  const std::string expected = golden.substr(0, fairings) + golden.substr(slotsAt) + "\r\n" +
                               fairingSections + "[StlElementsB]\r\nNum=0\r\n";
  EXPECT_EQ(written, expected);
  // The program's forms: sections in table order, "%i", "%.8lf", "<BR>", lines ending in CR LF.
  for (const char* line :
       {"[Gen]\nExpertMode=0\nNomeUltimoStlLastSalvato=\nDescrizione=Sport model fuselage of "
        "our own: 950 mm, twelve formers.<BR>Flat firewall",
        "LunghezzaMM=950.00000000\n", "[StlSettings]\nNumOrdinateTempStl=150\nNumAroundStl=100\n",
        "TollStlBaseAroundMM=0.10000000\n", "Punto2ImmagineTopPixel.x=505\nPunto2ImmagineTopPixel.y=53\n",
        "ImmagineFullSizePixel.cx=545\nImmagineFullSizePixel.cy=263\n", "[Ordinate]\nNum=12\n"}) {
    std::string crlf;
    for (const char* c = line; *c; ++c) crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    EXPECT_NE(written.find(crlf), std::string::npos) << line;
  }
  EXPECT_LT(written.find("[StlSettings]"), written.find("[Immagini]"));
  EXPECT_LT(written.find("[Immagini]"), written.find("[Ordinate]"));
  EXPECT_EQ(
      CProgetto::GetProjectDescription("Copy"),
      "Sport model fuselage of our own: 950 mm, twelve formers. Flat firewall, rounded corners, small tail "
      "post.");
}

TEST_F(ProjectFolder, MissingKeysGiveTheSettingsDefaults) {
  SaveNew("Wide", "one\r\ntwo\nthree", 123.45);
  const std::string settings = CProgetto::GetSettingsPath("Wide", 0);
  CIniFile ini(settings);
  ini.WriteString("Gen", "LunghezzaMM", std::nullopt);
  ini.WriteString("StlSettings", "NumAroundStl", std::nullopt);
  CProgetto p(0, "Wide");
  EXPECT_EQ(p.LunghezzaMM, 150.0);
  EXPECT_EQ(p.LarghezzaApproxMM, 123.45);
  EXPECT_EQ(p.NumAroundStl, 100);
  // Lone line breaks are stored as "<BR>" as well and come back as CR LF.
  EXPECT_EQ(p.Descrizione, "one\r\ntwo\r\nthree");
  EXPECT_EQ(ini.GetString("Gen", "Descrizione", ""), "one<BR>two<BR>three");
}

TEST_F(ProjectFolder, RenamingLeavesOnlyTheNewFolder) {
  SaveNew("A");
  testsupport::WriteText(CProgetto::GetProjectFolder("A") + "SideView.gif", "side");
  {
    CProgetto p(1, "A");
    EXPECT_EQ(p.savedName, "A");
    p.name = "B";
    ASSERT_EQ(p.SaveSettings(), 1);
    EXPECT_EQ(std::tuple(p.savedName, p.savedOnce, p.modified), std::tuple(std::string("B"), 1, 0));
  }
  EXPECT_EQ(testsupport::FolderNames(m_projects.Path()), std::vector<std::string>{"B"});
  EXPECT_EQ(testsupport::FolderNames(m_projects.Path() + "B"),
            (std::vector<std::string>{"MainDraw.ts1", "Settings.ini", "SideView.gif"}));

  // A name that differs only in case saves into the existing folder.
  {
    CProgetto p(1, "B");
    p.name = "b";
    ASSERT_EQ(p.SaveSettings(), 1);
  }
  EXPECT_EQ(testsupport::FolderNames(m_projects.Path()), std::vector<std::string>{"B"});
  EXPECT_EQ(testsupport::ReadText(m_projects.Path() + "B/SideView.gif"), "side");
}

TEST_F(ProjectFolder, NewProjectsTouchNothingTheyDidNotWrite) {
  testsupport::WriteText(m_projects.File("stranger.txt"), "keep");
  SaveNew("Other");
  testsupport::WriteText(CProgetto::GetProjectFolder("Other") + "Element.stl", "mine");
  // A new project saved under a fresh name: no old folder, the root and the other project untouched.
  SaveNew("Fresh");
  EXPECT_EQ(testsupport::ReadText(m_projects.File("stranger.txt")), "keep");
  EXPECT_EQ(testsupport::ReadText(CProgetto::GetProjectFolder("Other") + "Element.stl"), "mine");
  // A name that sanitises to nothing would name the root: refused, nothing written.
  for (const char* blank : {"", "   "}) {
    CProgetto p(1, "");
    p.name = blank;
    EXPECT_EQ(p.SaveSettings(), 0);
    EXPECT_EQ(p.savedOnce, 0);
  }
  EXPECT_EQ(testsupport::FolderNames(m_projects.Path()),
            (std::vector<std::string>{"Fresh", "Other", "stranger.txt"}));

  // Direct mode reads in place and leaves the temporary folder of another project alone.
  testsupport::WriteText(m_temp.File("working.gif"), "busy");
  CProgetto reader(0, "Other");
  EXPECT_EQ(testsupport::ReadText(m_temp.File("working.gif")), "busy");
}

TEST_F(ProjectFolder, AFailedDrawingSaveLeavesTheFolderAsItWas) {
  SaveNew("Kept", "before");
  const std::string folder = CProgetto::GetProjectFolder("Kept");
  const std::vector<std::string> files = testsupport::FolderNames(folder);
  const std::string settings = testsupport::ReadText(folder + "Settings.ini");
  CProgetto p(1, "Kept");
  p.Descrizione = "after";
  p.m_pDocCadData.reset();
  EXPECT_EQ(p.SaveSettings(), 0);
  EXPECT_EQ(testsupport::FolderNames(folder), files);
  EXPECT_EQ(testsupport::ReadText(folder + "Settings.ini"), settings);
  EXPECT_EQ(p.savedOnce, 0);
  // A new project whose drawing cannot be saved makes no folder.
  CProgetto q(1, "");
  q.name = "Never";
  q.m_pDocCadData.reset();
  EXPECT_EQ(q.SaveSettings(), 0);
  EXPECT_FALSE(testsupport::Exists(m_projects.File("Never")));
}

TEST_F(ProjectFolder, UniqueNamesForImportedProjects) {
  for (const char* taken : {"Demo", "Demo_1", "a-b"}) fs::create_directory(m_projects.File(taken));
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"Demo", "Demo_2"}, {"demo", "demo_2"}, {"a/b", "a-b_1"}, {" New.One ", "New-One"}};
  for (const auto& c : cases) {
    std::string name = c.in, folder;
    EXPECT_EQ(CProgetto::MakeUniqueProjectName(name, folder), 1) << c.in;
    EXPECT_EQ(name, c.out);
    EXPECT_EQ(folder, m_projects.File(c.out) + "/");
  }
  std::string name = " .. ", folder = "unchanged";
  EXPECT_EQ(CProgetto::MakeUniqueProjectName(name, folder), 1);
  EXPECT_EQ(name, "--");
  name = "   ";
  EXPECT_EQ(CProgetto::MakeUniqueProjectName(name, folder), 0);
  EXPECT_EQ(folder, m_projects.File("--") + "/");
}

TEST_F(ProjectFolder, AHugeListCountIsBoundedByTheFile) {
  SaveNew("Hostile");
  CIniFile(CProgetto::GetSettingsPath("Hostile", 0)).WriteInt("Ordinate", "Num", 2000000000);
  CProgetto p(0, "Hostile");
  const auto bytes = fs::file_size(CProgetto::GetSettingsPath("Hostile", 0));
  EXPECT_LE(p.m_Ordinate.GetSize(), static_cast<int>(bytes / 14));
  CIniFile(CProgetto::GetSettingsPath("Hostile", 0)).WriteInt("Ordinate", "Num", -5);
  CProgetto q(0, "Hostile");
  EXPECT_EQ(q.m_Ordinate.GetSize(), 0);
}

namespace {

// Every entry of a folder: name to content (a link as "-> target").
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    out[name] =
        e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string() : testsupport::ReadText(e.path());
  }
  return out;
}

}  // namespace

namespace {

// One hostile value put into the sample's settings file: a key set to a text, or (section empty)
// the whole file replaced.
struct HostileCase {
  const char* label;
  const char* section;
  const char* key;
  std::string value;
};

// A settings file whose former count is 1e9, padded with about `bytes` of empty section headers.
std::string PaddedFormerCount(size_t bytes) {
  std::string text = "[Ordinate]\r\nNum=1000000000\r\n";
  for (int i = 0; text.size() < bytes; ++i) text += "[Empty" + std::to_string(i) + "]\r\n";
  return text;
}

// The sample's settings with `extra` former sections copied from its first one (ids 13, 14...,
// or all the first's id), and Num set to num.
std::string WithExtraFormers(const std::string& original, int extra, const char* num, bool sameId = false) {
  std::string text = original;
  const size_t at = text.find("Num=12\r\n", text.find("[Ordinate]"));
  text.replace(at, 8, std::string("Num=") + num);
  const size_t from = text.find("[Ordinata_#0]");
  const std::string body = text.substr(from + 13, text.find("\r\n[", from) + 2 - from - 13);
  // Each copy with an id of its own.
  const size_t id = body.find("\r\nId=1\r\n");
  for (int i = 12; i < 12 + extra; ++i)
    text += "[Ordinata_#" + std::to_string(i) + "]" + body.substr(0, id) +
            "\r\nId=" + std::to_string(sameId ? 1 : i + 1) + body.substr(id + 6);
  return text;
}

// The sample's settings with the fourth former given the third's id.
std::string WithRepeatedFormerId(const std::string& original) {
  std::string text = original;
  const size_t at = text.find("Id=4\r\n", text.find("[Ordinata_#3]"));
  text.replace(at, 6, "Id=3\r\n");
  return text;
}

}  // namespace

// Values that a received "Settings.ini" may hold outside what the dialogs take: the open is
// refused, the message names the file and the key, and nothing of the file reaches the model.
TEST_F(ProjectFolder, HostileValuesAreRefusedNamingTheFileAndTheKey) {
  const std::string name = UnpackSampleProject();
  const std::string settings = CProgetto::GetSettingsPath(name, 0);
  const std::string original = testsupport::ReadText(settings);
  const HostileCase cases[] = {
      {"station nan", "Ordinata_#3", "PosPerc", "nan"},
      {"station inf", "Ordinata_#3", "PosPerc", "inf"},
      {"station -inf", "Ordinata_#3", "PosPerc", "-inf"},
      {"station 1e300", "Ordinata_#3", "PosPerc", "1e300"},
      {"station -5", "Ordinata_#0", "PosPerc", "-5"},
      {"length -950", "Gen", "LunghezzaMM", "-950"},
      {"length nan", "Gen", "LunghezzaMM", "nan"},
      {"length 1e300", "Gen", "LunghezzaMM", "1e300"},
      {"tolerance 0", "StlSettings", "TollStlMM", "0"},
      {"steps around 5", "StlSettings", "NumAroundStl", "5"},
      {"flag 2", "StlSettings", "APPLY_APPROX_BASE_AROUND", "2"},
      {"part size 1e300", "WingFairing_#0", "PartiAgg_#0Value1MM", "1e300"},
      {"spline count 1e9", "Ordinata_#2", "UpperRCPNum", "1000000000"},
      {"former id at the int limit", "Ordinata_#1", "Id", "2147483647"},
      // Kind codes outside the values their records list.
      {"former shape 99", "Ordinata_#3", "TipoOrdinata", "99"},
      {"former shape -1", "Ordinata_#3", "TipoOrdinata", "-1"},
      {"former colour past the table", "Ordinata_#3", "iColorCurvaEsterna", "70000"},
      {"rounding kind 3", "Ordinata_#0", "TipoRound1", "3"},
      {"rounding interpolation 4", "Ordinata_#2", "TipoInterpRaggio2", "4"},
      {"slant interpolation 2", "Ordinata_#2", "InterpSlantAngle", "2"},
      {"offset interpolation 3", "Ordinata_#4", "TipoInterpOffsetYPuntoRaccordo", "3"},
      {"lightening flag 2", "Ordinata_#5", "APPLICA_ALLEGG", "2"},
      {"boolean operation 7", "StlElementsA_#0", "CodiceOperazioneBoolean", "7"},
      {"section profile 3", "WingSlot_#0", "TipoProfilo", "3"},
      {"part kind 3", "WingFairing_#0", "PartiAgg_#0TipoGeom", "3"},
      {"part mirror 2", "WingFairing_#0", "PartiAgg_#0AlsoYMirrored", "2"},
  };
  for (const HostileCase& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.label) + (mode ? ", wizard" : ", direct"));
      testsupport::WriteText(settings, original);
      ASSERT_TRUE(CIniFile(settings).WriteString(c.section, c.key, c.value));
      const std::string received = testsupport::ReadText(settings);
      m_messages.messages.clear();
      CProgetto p(mode, name);
      EXPECT_EQ(p.IsOpen(), 0);
      ASSERT_EQ(m_messages.messages.size(), 1u);
      EXPECT_EQ(m_messages.messages[0].text,
                platform::FormatWithTexts("ProjectValueRefused", {c.key, c.section, settings}));
      EXPECT_EQ(p.m_Ordinate.GetSize() + p.m_WingFairings.GetSize() + p.m_CanopySlots.GetSize(), 0);
      EXPECT_TRUE(testsupport::FolderNames(m_temp.Path()).empty());
      // Nothing is saved from a refused open.
      EXPECT_EQ(p.SaveSettings(), 0);
      EXPECT_EQ(testsupport::ReadText(settings), received);
    }
  }
  testsupport::WriteText(settings, original);
}

namespace {

// The Windows-1252 text as UTF-16 LE units after their byte-order mark (every byte of the sample is
// ASCII).
std::string AsUtf16Le(const std::string& text) {
  std::string out = "\xFF\xFE";
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

std::string CrOnly(std::string text) {
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
    text.erase(at + 1, 1);
  return text;
}

}  // namespace

// The sample's settings file in the forms other editors write opens with the sample's values; a
// text in no form the program reads refuses the open naming the file, and nothing overwrites it.
TEST_F(ProjectFolder, SettingsWrittenWithByteOrderMarksOrLoneCarriageReturnsOpenWithTheirValues) {
  const std::string name = UnpackSampleProject();
  const std::string settings = CProgetto::GetSettingsPath(name, 0);
  const std::string original = testsupport::ReadText(settings);
  ASSERT_EQ(original.find_first_of(std::string("\0\x80", 2)), std::string::npos);
  CProgetto plain(0, name);
  ASSERT_EQ(plain.IsOpen(), 1);
  ASSERT_EQ(plain.m_Ordinate.GetSize(), 12);
  // What a save of the sample writes: its 8-bit text, CR LF line ends, the lists in stage order.
  ASSERT_EQ(plain.SaveSettings(), 1);
  const std::string saved = testsupport::ReadText(settings);
  const struct {
    const char* label;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"utf-16 le", AsUtf16Le(original), true},
      {"utf-8 mark", "\xEF\xBB\xBF" + original, true},
      {"cr only", CrOnly(original), true},
      {"utf-16 le without mark", AsUtf16Le(original).substr(2), false},
  };
  for (const auto& c : cases) {
    for (int mode : {0, 1}) {
      SCOPED_TRACE(std::string(c.label) + (mode ? ", wizard" : ", direct"));
      testsupport::WriteText(settings, c.bytes);
      m_messages.messages.clear();
      CProgetto p(mode, name);
      if (!c.opens) {
        EXPECT_EQ(p.IsOpen(), 0);
        ASSERT_EQ(m_messages.messages.size(), 1u);
        EXPECT_EQ(m_messages.messages[0].text,
                  platform::FormatWithPath("ProjectSettingsUnreadable", settings));
        EXPECT_EQ(p.SaveSettings(), 0);
        EXPECT_TRUE(testsupport::ReadText(settings) == c.bytes);
        continue;
      }
      ASSERT_EQ(p.IsOpen(), 1);
      EXPECT_TRUE(m_messages.messages.empty());
      EXPECT_EQ(p.LunghezzaMM, plain.LunghezzaMM);
      EXPECT_EQ(p.Descrizione, plain.Descrizione);
      EXPECT_EQ(p.NumAroundStl, plain.NumAroundStl);
      EXPECT_EQ(p.m_Ordinate.GetSize(), plain.m_Ordinate.GetSize());
      EXPECT_EQ(p.m_CanopySlots.GetSize(), plain.m_CanopySlots.GetSize());
      EXPECT_EQ(p.m_StlElementsA.GetSize(), plain.m_StlElementsA.GetSize());
      EXPECT_EQ(p.m_WingFairings.GetSize(), plain.m_WingFairings.GetSize());
      EXPECT_EQ(p.m_RudderSlots.GetSize(), plain.m_RudderSlots.GetSize());
      // Saved again, the file is what a save of the sample writes.
      ASSERT_EQ(p.SaveSettings(), 1);
      EXPECT_TRUE(testsupport::ReadText(settings) == saved);
    }
  }
  testsupport::WriteText(settings, original);
}

// Counts beyond what the dialogs allow or the file holds are held, and the user is told which.
TEST_F(ProjectFolder, ListCountsAreHeldToTheCapAndToTheSectionsThatHoldKeys) {
  const std::string name = UnpackSampleProject();
  const std::string settings = CProgetto::GetSettingsPath(name, 0);
  const std::string original = testsupport::ReadText(settings);
  const struct {
    const char* label;
    std::string text;
    int formers;
    std::string held;
  } cases[] = {
      {"the sample", original, 12, ""},
      {"count 1e9 padded by 1 MB of empty sections", PaddedFormerCount(1 << 20), 0, "[Ordinate] Num"},
      {"count 1e9 and 200,000 empty sections", PaddedFormerCount(3000000), 0, "[Ordinate] Num"},
      {"count 1e9 over the sample's twelve", WithExtraFormers(original, 0, "1000000000\r\n"), 12,
       "[Ordinate] Num"},
      {"count 400 with 400 former sections", WithExtraFormers(original, 388, "400\r\n"), kMaxFormers,
       "[Ordinate] Num"},
      {"count -5", WithExtraFormers(original, 0, "-5\r\n"), 0, "[Ordinate] Num"},
      {"the fourth former with the third's id", WithRepeatedFormerId(original), 12, "[Ordinata_#3] Id"},
      {"30 formers with the first's id, told once", WithExtraFormers(original, 30, "42\r\n", true), 42,
       "[Ordinata_#12] Id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::WriteText(settings, c.text);
    m_messages.messages.clear();
    CProgetto p(0, name);
    EXPECT_EQ(p.IsOpen(), 1);
    EXPECT_EQ(p.m_Ordinate.GetSize(), c.formers);
    if (c.held.empty()) {
      EXPECT_TRUE(m_messages.messages.empty());
      continue;
    }
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].text,
              platform::FormatWithTexts("ProjectValuesHeld", {settings, std::string("\n") + c.held}));
    // Every former keeps an id of its own.
    std::set<int> ids;
    for (int i = 0; i < p.m_Ordinate.GetSize(); ++i) ids.insert(p.m_Ordinate.GetAt(i)->Id);
    EXPECT_EQ(static_cast<int>(ids.size()), p.m_Ordinate.GetSize());
  }
  testsupport::WriteText(settings, original);
}

// The temporary folder's disk nearly full: a project file that cannot be copied whole refuses the
// open with its message, nothing of the project is loaded, and no save touches the folder.
TEST_F(ProjectFolder, AnOpenThatCannotCopyEveryFileLoadsNothingAndSavesNothing) {
  const std::string name = UnpackSampleProject();
  const std::string folder = CProgetto::GetProjectFolder(name);
  const auto before = FolderContents(folder);
  // Room for no file beyond 4 KB (the drawing, the settings and the element stop there), and room
  // for all but the 19 KB settings file.
  const struct {
    rlim_t room;
    const char* first;
  } cases[] = {{4096, "Element.stl"}, {18 * 1024, "Settings.ini"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    m_messages.messages.clear();
    std::unique_ptr<CProgetto> p;
    {
      testsupport::FileSizeLimitScope full(c.room);
      p = std::make_unique<CProgetto>(1, name);
    }
    EXPECT_EQ(p->IsOpen(), 0);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].text,
              platform::FormatWithPath("ProjectFileNotCopied", folder + c.first));
    EXPECT_EQ(p->m_Ordinate.GetSize() + p->m_CanopySlots.GetSize() + p->m_StlElementsA.GetSize() +
                  p->m_WingFairings.GetSize() + p->m_WingSlots.GetSize(),
              0);
    EXPECT_TRUE(testsupport::FolderNames(m_temp.Path()).empty());
    // With room again, a save of what the refused open holds leaves the folder byte for byte.
    EXPECT_EQ(p->SaveSettings(), 0);
    EXPECT_EQ(p->SaveCurrentStatus(), 0);
    EXPECT_EQ(FolderContents(folder), before);
  }
  // With room the same project opens whole.
  CProgetto whole(1, name);
  EXPECT_EQ(whole.IsOpen(), 1);
  EXPECT_EQ(whole.m_Ordinate.GetSize(), 12);
}

// A save removes only the files the open loaded and the user removed: a file that reached the
// project folder after the open stays.
TEST_F(ProjectFolder, ASaveRemovesOnlyFilesTheOpenLoaded) {
  const std::string name = UnpackSampleProject();
  const std::string folder = CProgetto::GetProjectFolder(name);
  CProgetto p(1, name);
  testsupport::WriteText(folder + "Later.txt", "written after the open");
  fs::remove(m_temp.File("TopView.gif"));
  ASSERT_EQ(p.SaveSettings(), 1);
  EXPECT_EQ(testsupport::ReadText(folder + "Later.txt"), "written after the open");
  EXPECT_FALSE(fs::exists(folder + "TopView.gif"));
}

TEST_F(ProjectFolder, AFailedWriteKeepsTheOldFolderByteForByteAndIsToldOnce) {
  const std::string name = UnpackSampleProject();
  const std::string folder = CProgetto::GetProjectFolder(name);
  const auto before = FolderContents(folder);
  CProgetto p(1, name);
  p.Descrizione = "Changed";
  // A file of the temporary folder too large for what the disk has left.
  testsupport::WriteText(m_temp.File("Element.stl"), std::string(256 * 1024, 'x'));
  int saved = 1;
  {
    testsupport::FileSizeLimitScope full(64 * 1024);
    saved = p.SaveCurrentStatus();
  }
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(FolderContents(folder), before);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, platform::LoadString(64629));
  EXPECT_EQ(p.savedOnce, 0);
  // With room again the same save goes through whole.
  ASSERT_EQ(p.SaveCurrentStatus(), 1);
  const auto after = FolderContents(folder);
  EXPECT_EQ(after.at("Element.stl").size(), 256u * 1024u);
  EXPECT_NE(after.at("Settings.ini").find("Descrizione=Changed"), std::string::npos);
  EXPECT_EQ(after.at("MainDraw.ts1"), testsupport::ReadText(m_temp.File("MainDraw.ts1")));
  // The sample's element file was there before; its new bytes replace it.
  EXPECT_EQ(after.size(), before.size());
}

// A project folder that refuses new files (the save tried as an unprivileged user), in direct and in
// wizard mode: the folder keeps every file byte for byte and the user is told once, by the drawing's
// save that failed in place (it says why) or by the project's own message.
TEST_F(ProjectFolder, ASaveIntoAFolderThatRefusesNewFilesKeepsItByteForByteAndIsToldOnce) {
  const std::string name = UnpackSampleProject();
  const std::string folder = CProgetto::GetProjectFolder(name);
  const auto before = FolderContents(folder);
  const struct {
    const char* name;
    int mode;
    std::string message;
  } cases[] = {{"direct", 0, "Access denied"}, {"wizard", 1, platform::LoadString(64629)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CProgetto p(c.mode, name);
    p.Descrizione = "Changed";
    m_messages.messages.clear();
    // The working folder stays open to the unprivileged user: only the project folder refuses.
    const int tempMode = testsupport::FileMode(m_temp.Path());
    fs::permissions(m_temp.Path(), fs::perms::all);
    int saved = 1;
    {
      testsupport::ScopedReadOnlyFolder readOnly(folder);
      saved = p.SaveCurrentStatus();
    }
    fs::permissions(m_temp.Path(), static_cast<fs::perms>(tempMode));
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(FolderContents(folder), before);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_NE(m_messages.messages[0].text.find(c.message), std::string::npos) << m_messages.messages[0].text;
    EXPECT_EQ(p.savedOnce, 0);
  }
}

namespace {

// The sample's file moved to `outside` with a link to it left in its place; the target's path.
std::string MoveOutAndLink(const std::string& folder, const std::string& file, const std::string& outside) {
  fs::create_directories(outside);
  fs::rename(folder + file, outside + file);
  fs::create_symlink(outside + file, folder + file);
  return outside + file;
}

int LiveEntities(const CProgetto& p) {
  int live = 0;
  const CRBKCurves& d = *p.m_pDocCadData->m_pDrawing;
  for (int i = 0; i < d.GetSize(); ++i) live += d.GetAt(i)->IsDeleted() ? 0 : 1;
  return live;
}

}  // namespace

// The sample kept with its settings, drawing and element each a link to a file elsewhere: the
// wizard opens it whole, Finish writes every target in place (each keeps its mode) and keeps the
// links, and the project reopens as it was.
TEST_F(ProjectFolder, LinkedProjectFilesOpenAsKeptAndSavesWriteTheirTargets) {
  const std::string name = UnpackSampleProject();
  const std::string folder = CProgetto::GetProjectFolder(name);
  const std::string outside = m_appData.File("kept/");
  int drawn = 0;
  {
    CProgetto plain(1, name);
    drawn = LiveEntities(plain);
  }
  const std::string elementBytes = testsupport::ReadText(folder + "Element.stl");
  std::map<std::string, std::string> targets;
  for (const char* file : {"Settings.ini", "MainDraw.ts1", "Element.stl"}) {
    targets[file] = MoveOutAndLink(folder, file, outside);
    fs::permissions(targets[file], fs::perms::owner_read | fs::perms::owner_write);
  }
  {
    CProgetto p(1, name);
    ASSERT_EQ(p.IsOpen(), 1);
    EXPECT_TRUE(m_messages.messages.empty());
    EXPECT_EQ(p.LunghezzaMM, 950.0);
    EXPECT_EQ(p.m_Ordinate.GetSize(), 12);
    EXPECT_NE(p.Descrizione.find("twelve formers"), std::string::npos);
    EXPECT_EQ(LiveEntities(p), drawn);
    ASSERT_EQ(p.m_StlElementsA.GetSize(), 1);
    EXPECT_EQ(testsupport::ReadText(m_temp.File("Element.stl")), elementBytes);
    p.Descrizione = "Changed";
    ASSERT_EQ(p.SaveCurrentStatus(), 1);
    EXPECT_EQ(testsupport::ReadText(targets["MainDraw.ts1"]),
              testsupport::ReadText(m_temp.File("MainDraw.ts1")));
  }
  for (const auto& [file, target] : targets) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(fs::is_symlink(folder + file));
    EXPECT_EQ(fs::read_symlink(folder + file).string(), target);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_NE(testsupport::ReadText(targets["Settings.ini"]).find("Descrizione=Changed"), std::string::npos);
  EXPECT_EQ(testsupport::ReadText(targets["Element.stl"]), elementBytes);
  EXPECT_FALSE(fs::exists(targets["Settings.ini"] + ".saving"));
  CProgetto again(1, name);
  ASSERT_EQ(again.IsOpen(), 1);
  EXPECT_EQ(again.LunghezzaMM, 950.0);
  EXPECT_EQ(again.m_Ordinate.GetSize(), 12);
  EXPECT_EQ(again.Descrizione, "Changed");
  EXPECT_EQ(LiveEntities(again), drawn);
  EXPECT_EQ(again.m_StlElementsA.GetSize(), 1);
  // Saved again unchanged, the settings read back the same bytes.
  const std::string settings = testsupport::ReadText(targets["Settings.ini"]);
  ASSERT_EQ(again.SaveSettings(), 1);
  EXPECT_EQ(testsupport::ReadText(targets["Settings.ini"]), settings);
  EXPECT_EQ(testsupport::ReadText(folder + "MainDraw.ts1"),
            testsupport::ReadText(m_temp.File("MainDraw.ts1")));
}

// A project file that is a link naming nothing refuses the open with the user's file named, and
// nothing is saved; a private file linked in is read and, unchanged, left untouched; a link in the
// temporary folder is not copied, and a link put in the project folder after the open, a second
// link to the same file and a link to another file of the folder are replaced by files, never
// written through.
TEST_F(ProjectFolder, LinksThatNameNothingRefuseTheOpenAndOthersAreNeverWrittenThrough) {
  const std::string name = UnpackSampleProject();
  const std::string folder = CProgetto::GetProjectFolder(name);
  {
    const std::string element = MoveOutAndLink(folder, "Element.stl", m_appData.File("gone/"));
    fs::rename(element, element + ".away");
    const auto before = FolderContents(folder);
    CProgetto p(1, name);
    EXPECT_EQ(p.IsOpen(), 0);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].text,
              platform::FormatWithPath("ProjectLinkNamesNoFile", folder + "Element.stl"));
    EXPECT_EQ(p.SaveCurrentStatus(), 0);
    EXPECT_EQ(FolderContents(folder), before);
    EXPECT_FALSE(fs::exists(element));
    fs::remove(folder + "Element.stl");
    fs::rename(element + ".away", folder + "Element.stl");
  }
  m_messages.messages.clear();
  const std::string outside = m_appData.File("outside.gif");
  const std::string secret = m_appData.File("secret.txt");
  testsupport::WriteText(outside, "not a project file");
  testsupport::WriteText(secret, "private");
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  const auto secretTime = fs::last_write_time(secret);
  fs::create_symlink(secret, folder + "Notes.txt");
  fs::create_symlink(secret, folder + "Notes2.txt");
  // A link to another file of the folder is saved as a file of its own; the other file keeps its own.
  const std::string element = testsupport::ReadText(folder + "Element.stl");
  fs::rename(folder + "Element.stl", folder + "Original.stl");
  fs::create_symlink(folder + "Original.stl", folder + "Element.stl");
  CProgetto p(1, name);
  ASSERT_EQ(p.IsOpen(), 1);
  EXPECT_EQ(testsupport::ReadText(m_temp.File("Notes.txt")), "private");
  fs::create_symlink(secret, m_temp.File("Leak.txt"));
  fs::remove(folder + "TopView.gif");
  fs::create_symlink(outside, folder + "TopView.gif");
  const std::string top = testsupport::ReadText(m_temp.File("TopView.gif"));
  ASSERT_EQ(p.SaveSettings(), 1);
  EXPECT_EQ(testsupport::ReadText(outside), "not a project file");
  EXPECT_EQ(testsupport::ReadText(secret), "private");
  EXPECT_EQ(fs::last_write_time(secret), secretTime);
  EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_symlink(folder + "Notes.txt"));
  // Two links to one file: the first is written through, the second saved as a file.
  EXPECT_FALSE(fs::is_symlink(folder + "Notes2.txt"));
  EXPECT_EQ(testsupport::ReadText(folder + "Notes2.txt"), "private");
  EXPECT_FALSE(fs::is_symlink(folder + "Element.stl"));
  EXPECT_EQ(testsupport::ReadText(folder + "Element.stl"), element);
  EXPECT_EQ(testsupport::ReadText(folder + "Original.stl"), element);
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "Leak.txt")));
  EXPECT_FALSE(fs::is_symlink(folder + "TopView.gif"));
  EXPECT_EQ(testsupport::ReadText(folder + "TopView.gif"), top);
}
