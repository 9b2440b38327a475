// Data folders on a scratch home: what is made, what is seeded when, and sample projects.
#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>

#include "shell/DataFolders.h"
#include "shell/Globals.h"
#include "support/FileSizeLimitScope.h"
#include "support/ShellGlobalsScope.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Exists;
using testsupport::ReadText;
using testsupport::ScratchFolder;
using testsupport::WriteText;

// Entry names are stored exactly as given, so archives with paths that lead outside their folder
// can be made. A failed ASSERT here ends only this helper, not the calling test.
void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, data] : entries) {
    zip_fileinfo info{};
    // Names stored as UTF-8 (flag bit 11).
    ASSERT_EQ(zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                      nullptr, 0, 0, 0x800, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    // An entry has to be closed before the next one is opened.
    zipCloseFileInZip(zip);
  }
  // Closing writes the archive's central directory, without which the file cannot be read as a
  // zip.
  zipClose(zip, nullptr);
}

// A scratch install folder with seed files, table folders and one sample archive, and an
// empty home with a documents and a data folder.
class DataFolders : public ::testing::Test {
 protected:
  // Builds the install folder and the empty home on disk but starts nothing, so a test can still
  // change the seeds before it calls Start.
  void SetUp() override {
    // The install folder carries its trailing slash because names are appended to it directly; the
    // two home folders are given without one.
    I = root.File("install/");
    docs = root.File("home/Documents");
    appData = root.File("home/.local/share");
    for (const char* f :
         {"LinePatterns", "HatchStyles", "TextStyles", "DimensionStyles", "Symbols", "InstPostProcessor",
          "InstToolsDB", "InstOutlineTemplates", "InstPics", "InstImages", "InstProgetti"})
      fs::create_directories(I + f);
    WriteText(I + "QuorvelMold.ini", "[Settings]\r\nRisoluzionePreview3D=2\r\n");
    WriteText(I + "CadComm.cmd", "catalogue v2");
    WriteText(I + "QuorvelMold.uni", "materials");
    WriteText(I + "PSize.ini", "papers");
    // Two line patterns, so that a test can delete one and still see by the other that the folder
    // was kept.
    WriteText(I + "LinePatterns/Dashed.lin", "lp");
    WriteText(I + "LinePatterns/Dotted.lin", "lp2");
    WriteText(I + "HatchStyles/Hatch.qhs", "hs");
    WriteText(I + "TextStyles/Standard.tst", "ts");
    WriteText(I + "DimensionStyles/Iso.qds", "ds");
    WriteText(I + "Symbols/Families.txt", "sy");
    WriteText(I + "InstPostProcessor/gcode_arc_mm.con", "pp");
    WriteText(I + "InstToolsDB/Default.too", "tools");
    WriteText(I + "InstOutlineTemplates/Glider.qvo", "tpl");
    WriteText(I + "InstPics/Logo.bmp", "pic");
    WriteText(I + "InstImages/Plan.png", "img");
    // Two ordinary entries, three whose paths would leave the project folder, and one that uses a
    // backslash as separator. The dot in the archive's name becomes a dash in the project folder's
    // name.
    MakeZip(I + "InstProgetti/Sample.Glider.qvmp", {{"Settings.ini", "[Gen]\r\nExpertMode=1\r\n"},
                                                    {"Elem_1/Element.stl", "solid"},
                                                    {"../escaped.txt", "bad"},
                                                    {"/absolute.txt", "bad"},
                                                    {"sub/../../up.txt", "bad"},
                                                    {"win\\side.crv", "curve"}});
    fs::create_directories(docs);
    fs::create_directories(appData);
  }

  // Runs the start steps in their order: install folder, roots, then the subfolders, whose paths
  // are built on the roots. A second call on the same home plays a later start.
  void Start(std::vector<TableFolder>* tables = nullptr) {
    // Cleared so that the value seen afterwards is the one this start has set.
    g_strSharedFolder.clear();
    SetInstallFolder(I, I);
    MakeDataFolderRoots(docs, appData);
    // The callback is passed even when the caller gave no list; the reported folders are then
    // dropped.
    MakeDataSubFolders([tables](TableFolder t) {
      if (tables) tables->push_back(t);
    });
  }

  testsupport::ShellGlobalsScope globals;  // the folders the start sets
  ScratchFolder root;
  std::string I, docs, appData;
};

// Checks one start on an empty home from end to end: the folder paths, the seed files, the order
// in which table folders are reported, and the sample project.
TEST_F(DataFolders, FirstStartMakesAndSeedsEveryFolder) {
  std::vector<TableFolder> tables;
  Start(&tables);
  const std::string D = docs + "/QuorvelMold/";
  const std::string A = appData + "/QuorvelMold/";
  EXPECT_EQ(g_strUserDataFolder, D);
  EXPECT_EQ(g_strAppDataFolder, A);
  // The shared folder lies beside the program's own application data folder, not inside it.
  EXPECT_EQ(g_strSharedFolder, appData + "/TessaroShared/");
  EXPECT_TRUE(fs::is_directory(g_strSharedFolder));

  // Pics, UserCommands and Raster belong under the application data, the other folders of this
  // table under the documents.
  struct Folder {
    const std::string& value;
    std::string expected;
    const char* seedFile;  // a file it must hold, or null
  } folders[] = {
      {g_strTempFolder, D + "Temp/", nullptr},
      {g_strTempProjectFolder, D + "TempProject/", nullptr},
      {g_strProjectsFolder, D + "Projects/", nullptr},
      {g_strOutlineTemplatesFolder, D + "OutlineTemplates/", "Glider.qvo"},
      {g_strPicsFolder, A + "Pics/", "Logo.bmp"},
      {g_strImagesFolder, D + "Images/", "Plan.png"},
      {g_strUserCommandsFolder, A + "UserCommands/", nullptr},
      {g_strLinePatternsFolder, D + "LinePatterns/", "Dotted.lin"},
      {g_strHatchStylesFolder, D + "HatchStyles/", "Hatch.qhs"},
      {g_strTextStylesFolder, D + "TextStyles/", "Standard.tst"},
      {g_strDimensionStylesFolder, D + "DimensionStyles/", "Iso.qds"},
      {g_strSymbolsFolder, D + "Symbols/", "Families.txt"},
      {g_strPostProcessorFolder, D + "PostProcessor/", "gcode_arc_mm.con"},
      {g_strToolsDBFolder, D + "ToolsDB/", "Default.too"},
      {g_strRasterFolder, A + "Raster/", nullptr},
  };
  for (const Folder& f : folders) {
    EXPECT_EQ(f.value, f.expected);
    EXPECT_TRUE(fs::is_directory(f.value)) << f.value;
    if (f.seedFile) {
      // The folder values end in a slash, so the file name can be appended as it is.
      EXPECT_TRUE(Exists(f.value + f.seedFile)) << f.value << f.seedFile;
    }
  }
  // The help folder is named inside the install folder, which is never written.
  EXPECT_EQ(g_strHtmlHelpFolder, I + "HtmlHelp/");
  EXPECT_FALSE(Exists(I + "HtmlHelp"));
  for (const char* seed : {"QuorvelMold.ini", "CadComm.cmd", "QuorvelMold.uni", "PSize.ini"})
    EXPECT_EQ(ReadText(A + seed), ReadText(I + seed)) << seed;
  // Only these five folders are reported as table folders. PostProcessor and ToolsDB are seeded as
  // well, but not reported.
  EXPECT_EQ(tables, (std::vector<TableFolder>{TableFolder::LinePatterns, TableFolder::HatchStyles,
                                              TableFolder::TextStyles, TableFolder::DimensionStyles,
                                              TableFolder::Symbols}));

  // The sample archive became a project folder; entries leaving it were refused.
  const std::string P = D + "Projects/Sample-Glider/";
  EXPECT_EQ(ReadText(P + "Settings.ini"), "[Gen]\r\nExpertMode=1\r\n");
  EXPECT_EQ(ReadText(P + "Elem_1/Element.stl"), "solid");
  // The backslash in the entry "win\side.crv" was taken as a folder separator.
  EXPECT_EQ(ReadText(P + "win/side.crv"), "curve");
  // Seen from Projects/Sample-Glider, both "../escaped.txt" and "sub/../../up.txt" would land in
  // Projects. The places one level higher are checked as well.
  for (const char* escaped : {"Projects/escaped.txt", "escaped.txt", "Projects/up.txt", "up.txt"})
    EXPECT_FALSE(Exists(D + escaped)) << escaped;
  // The absolute entry is neither written at its own path nor moved to below the project folder.
  EXPECT_FALSE(Exists("/absolute.txt"));
  EXPECT_FALSE(Exists(P + "absolute.txt"));
}

// Between two starts the user edits and deletes files and the install folder gains a seed. The
// second start then shows which rule each kind of seed follows.
TEST_F(DataFolders, LaterStartsReplaceOnlyWhatTheRulesSay) {
  Start();
  const std::string D = g_strUserDataFolder;
  const std::string A = g_strAppDataFolder;
  WriteText(A + "CadComm.cmd", "user catalogue");
  WriteText(A + "QuorvelMold.ini", "[Settings]\r\nuser=1\r\n");
  WriteText(A + "PSize.ini", "user papers");
  // The file goes but its folder stays, unlike Symbols below, which is removed whole.
  fs::remove(D + "LinePatterns/Dashed.lin");
  fs::remove(D + "OutlineTemplates/Glider.qvo");
  fs::remove(A + "Pics/Logo.bmp");
  fs::remove(D + "Images/Plan.png");
  fs::remove_all(D + "Symbols");
  const std::string P = D + "Projects/Sample-Glider/";
  WriteText(P + "Settings.ini", "[Gen]\r\nExpertMode=0\r\n");
  // The sample project now lacks a file and has a changed one. Its folder still exists, and that
  // is enough to keep the archive from being unpacked into it.
  fs::remove(P + "Elem_1/Element.stl");
  // A seed that was not there at the first start, as after an update of the program.
  WriteText(I + "InstOutlineTemplates/New.qvo", "new tpl");

  Start();
  EXPECT_EQ(ReadText(A + "CadComm.cmd"), "catalogue v2");  // replaced at every start
  // These two are copied when missing, so the user's versions survive.
  EXPECT_EQ(ReadText(A + "QuorvelMold.ini"), "[Settings]\r\nuser=1\r\n");
  EXPECT_EQ(ReadText(A + "PSize.ini"), "user papers");
  EXPECT_FALSE(Exists(D + "LinePatterns/Dashed.lin"));  // table folders: only when made
  EXPECT_TRUE(Exists(D + "LinePatterns/Dotted.lin"));
  EXPECT_TRUE(Exists(D + "OutlineTemplates/Glider.qvo"));  // missing files come back
  // The outline templates are seeded file by file, so a new seed arrives in a folder that already
  // exists.
  EXPECT_EQ(ReadText(D + "OutlineTemplates/New.qvo"), "new tpl");
  EXPECT_TRUE(Exists(A + "Pics/Logo.bmp"));
  EXPECT_TRUE(Exists(D + "Images/Plan.png"));
  EXPECT_TRUE(Exists(D + "Symbols/Families.txt"));  // a removed table folder is made and seeded
  EXPECT_EQ(ReadText(P + "Settings.ini"), "[Gen]\r\nExpertMode=0\r\n");  // projects never overwritten
  EXPECT_FALSE(Exists(P + "Elem_1/Element.stl"));
}

// When the system gives no documents or data folder, both roots fall back to the install folder,
// the shared folder stays empty, and the subfolders are made next to the seeds.
TEST_F(DataFolders, MissingSystemFoldersLeaveTheInstallFolder) {
  SetInstallFolder(I, I);
  g_strSharedFolder.clear();
  MakeDataFolderRoots("", "");
  EXPECT_EQ(g_strUserDataFolder, I);
  EXPECT_EQ(g_strAppDataFolder, I);
  EXPECT_EQ(g_strSharedFolder, "");
  // Called without a callback, which the function accepts.
  MakeDataSubFolders();
  EXPECT_EQ(g_strProjectsFolder, I + "Projects/");
  EXPECT_TRUE(fs::is_directory(I + "Raster"));
}

// False means that the archive itself could not be read. Refused entries do not count as a
// failure: the sample holds several and still gives true.
TEST_F(DataFolders, UnpackArchiveReportsUnreadableArchives) {
  WriteText(root.File("bad.qvmp"), "not a zip");
  fs::create_directory(root.File("out"));
  EXPECT_FALSE(UnpackArchive(root.File("bad.qvmp"), root.File("out/")));
  EXPECT_TRUE(UnpackArchive(I + "InstProgetti/Sample.Glider.qvmp", root.File("out/")));
  EXPECT_TRUE(Exists(root.File("out/Elem_1/Element.stl")));
}

// A file over 16 KiB cannot be written while the limit stands, and the picture has 64 KiB. The
// project must then be missing as a whole, because an existing project folder would not be filled
// at a later start.
TEST_F(DataFolders, ASampleUnpackedOntoAFullDiskLeavesNothingAndIsUnpackedAtTheNextStart) {
  const std::string big(64 * 1024, 'x');
  // The big entry stands between two small ones, so the failure strikes when part of the project
  // is already on disk.
  MakeZip(I + "InstProgetti/Big.qvmp",
          {{"Settings.ini", "[Gen]"}, {"Pics/Plan.bmp", big}, {"Last.txt", "end"}});
  {
    // Every seed file fits; the sample's picture does not.
    testsupport::FileSizeLimitScope fullDisk(16 * 1024);
    Start();
  }
  const std::string P = g_strProjectsFolder;
  EXPECT_FALSE(Exists(P + "Big")) << "no half-written project";
  // The archive is unpacked under this working name, which must not outlive the start either.
  EXPECT_FALSE(Exists(P + "Big.unpacking"));
  // The failure of one archive does not stop the other sample from being unpacked.
  EXPECT_EQ(ReadText(P + "Sample-Glider/Settings.ini"), "[Gen]\r\nExpertMode=1\r\n");

  // The limit ended with its scope, so this start has room and unpacks the project from the
  // beginning.
  Start();
  EXPECT_EQ(ReadText(P + "Big/Pics/Plan.bmp"), big);
  EXPECT_EQ(ReadText(P + "Big/Last.txt"), "end");
  EXPECT_FALSE(Exists(P + "Big.unpacking"));

  // A folder left by a start that ended midway is cleared and the archive unpacked again; an
  // archive that cannot be read leaves no folder.
  fs::remove_all(P + "Big");
  // Imitates a start that was interrupted: the working folder exists with a cut picture and there
  // is no finished project.
  fs::create_directories(P + "Big.unpacking/Pics");
  WriteText(P + "Big.unpacking/Pics/Plan.bmp", "cut");
  WriteText(I + "InstProgetti/Broken.qvmp", "not a zip");
  Start();
  // The full picture shows that the leftover "cut" was not carried over into the project.
  EXPECT_EQ(ReadText(P + "Big/Pics/Plan.bmp"), big);
  EXPECT_FALSE(Exists(P + "Big.unpacking"));
  EXPECT_FALSE(Exists(P + "Broken"));
  EXPECT_FALSE(Exists(P + "Broken.unpacking"));
}

// Covers the ways of seeding with a file too big for the limit: folders filled once when they are
// made, a folder filled file by file, and a single file. None may leave something that a later
// start would take for finished.
TEST_F(DataFolders, SeedsCopiedOntoAFullDiskLeaveNoTargetAndAreCopiedAtTheNextStart) {
  const std::string big(64 * 1024, 'x');
  // Families.txt beside it is small and fits, yet the whole Symbols folder has to be given up with
  // the big file.
  WriteText(I + "Symbols/Target.tss", big);
  WriteText(I + "InstToolsDB/Default.too", big);
  WriteText(I + "InstOutlineTemplates/Big.qvo", big);
  WriteText(I + "QuorvelMold.uni", big);
  {
    // The small seeds fit; each big one fails after its file was created.
    testsupport::FileSizeLimitScope fullDisk(16 * 1024);
    Start();
  }
  const std::string D = g_strUserDataFolder;
  const std::string A = g_strAppDataFolder;
  // Symbols and ToolsDB must be missing as folders, since an existing one is not seeded again. For
  // the outline templates and the materials file it is enough that the single file is missing.
  for (const std::string& cut : {D + "Symbols", D + "Symbols.seeding", D + "ToolsDB", D + "ToolsDB.seeding",
                                 D + "OutlineTemplates/Big.qvo", A + "QuorvelMold.uni"})
    EXPECT_FALSE(Exists(cut)) << cut;
  // Copies go through a temporary file, and a failed copy must not leave it behind.
  for (const std::string& folder : {D + "OutlineTemplates", A})
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  Start();
  EXPECT_EQ(ReadText(D + "Symbols/Target.tss"), big);
  EXPECT_EQ(ReadText(D + "Symbols/Families.txt"), "sy");
  EXPECT_EQ(ReadText(D + "ToolsDB/Default.too"), big);
  EXPECT_EQ(ReadText(D + "OutlineTemplates/Big.qvo"), big);
  // The small template had been copied at the first start, and its folder was kept.
  EXPECT_EQ(ReadText(D + "OutlineTemplates/Glider.qvo"), "tpl");
  EXPECT_EQ(ReadText(A + "QuorvelMold.uni"), big);
}

// An empty file whose seed has content counts as a copy cut short and is copied again. A missing
// file in a folder that is seeded once counts as deleted and stays away.
TEST_F(DataFolders, EmptySeedsLeftByACutShortCopyAreCopiedAgain) {
  Start();
  const std::string D = g_strUserDataFolder;
  const std::string A = g_strAppDataFolder;
  // What a seeding stopped by a full disk left: an empty file; beside it a seed file the user
  // deleted, which stays deleted.
  WriteText(D + "Symbols/Families.txt", "");
  // Never copied to the user's folder, so it must not arrive just because Families.txt beside it
  // is repaired.
  WriteText(I + "Symbols/Target.tss", "target");
  fs::remove(D + "ToolsDB/Default.too");
  // Second.too exists empty while Default.too is gone, so the same folder shows a repair next to a
  // deletion that is respected.
  WriteText(I + "InstToolsDB/Second.too", "second");
  WriteText(D + "ToolsDB/Second.too", "");
  WriteText(D + "Images/Plan.png", "");
  WriteText(A + "PSize.ini", "");
  // A folder without an empty seed keeps what the user deleted; an empty file without a filled
  // seed stays as it is.
  fs::remove(D + "LinePatterns/Dashed.lin");
  // The install folder has no file of this name, so nothing says that it should hold something.
  WriteText(D + "HatchStyles/Mine.qhs", "");
  Start();
  EXPECT_EQ(ReadText(D + "Symbols/Families.txt"), "sy");
  EXPECT_FALSE(Exists(D + "Symbols/Target.tss")) << "never seeded there: the folder existed";
  EXPECT_FALSE(Exists(D + "ToolsDB/Default.too")) << "deleted by the user";
  EXPECT_EQ(ReadText(D + "ToolsDB/Second.too"), "second");
  EXPECT_EQ(ReadText(D + "Images/Plan.png"), "img");
  EXPECT_EQ(ReadText(A + "PSize.ini"), "papers");
  EXPECT_FALSE(Exists(D + "LinePatterns/Dashed.lin"));
  EXPECT_EQ(ReadText(D + "HatchStyles/Mine.qhs"), "");
}

// The skipped names hold a text direction control, another control character, a part made of dots
// alone and a part that is only a blank. An accented letter is accepted.
TEST_F(DataFolders, SampleEntriesWithUnprintableNamesAreSkipped) {
  MakeZip(I + "InstProgetti/Names.qvmp", {{"Settings.ini", "[Gen]"},
                                          {"evil\xE2\x80\xAEgpj.exe", "rtl"},
                                          {"next\xC2\x85line.txt", "c1"},
                                          {"sub/.../x.txt", "dots"},
                                          {" /y.txt", "blank"},
                                          {"ok/\xC3\xA8.txt", "fine"}});
  Start();
  const std::string P = g_strProjectsFolder + "Names/";
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(P))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), P).string());
  // The order of a directory walk is not specified, so the list is sorted before it is compared.
  std::sort(files.begin(), files.end());
  // A skipped entry does not take the rest of the archive with it.
  EXPECT_EQ(files, (std::vector<std::string>{"Settings.ini", "ok/\xC3\xA8.txt"}));
}

// Each character outside the accepted set gives one dash, counted by character and not by UTF-8
// byte. "../../etc" has four dots and two slashes before the letters, hence six dashes, so no name
// can climb out of the projects folder. A blank name becomes "Unnamed".
TEST(ProjectFolder, FromName) {
  struct Case {
    const char* name;
    const char* folder;
  } cases[] = {
      {"My.Plane", "/p/My-Plane/"},
      {"  Glider 2  ", "/p/Glider 2/"},
      {"a*b:c\\d|e\"f<g>h/i?j", "/p/a-b-c-d-e-f-g-h-i-j/"},
      {"Aliante è €", "/p/Aliante - -/"},
      {"☃x", "/p/-x/"},
      {"..", "/p/--/"},
      {"../../etc", "/p/------etc/"},
      {"   ", "/p/Unnamed/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProjectFolderFromName("/p/", c.name), c.folder) << c.name;
  // A root without its trailing slash gets one.
  EXPECT_EQ(ProjectFolderFromName("/p", "x"), "/p/x/");
}

}  // namespace
