// The projects under the projects root: the list and its naming rule, clone names, delete, the
// project archives written and read back, hostile archives refused, the final STL's checks.
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <map>

#include "mesh/StlFile.h"
#include "platform/CLocale.h"
#include "project/ProjectsManagement.h"
#include "shell/IniFile.h"
#include "support/FileSizeLimitScope.h"
#include "support/ProjectTestSupport.h"

namespace fs = std::filesystem;
using platform::MsgIcon;

namespace {

using ProjectsManagement = ProjectTest;

// A project folder holding a "Settings.ini" with the description and one more file.
void MakeProject(const std::string& root, const std::string& name, const std::string& description = "") {
  // The root is joined to the name without a separator, so it must end with a slash. Both files
  // are plain files directly in the folder, the kind that export, clone and delete act on.
  fs::create_directories(root + name);
  testsupport::WriteText(root + name + "/Settings.ini", "[Gen]\r\nDescrizione=" + description + "\r\n");
  testsupport::WriteText(root + name + "/Notes.txt", "notes of " + name);
}

// The row order is kept, so a comparison with the result checks the order of the list as well as
// its members.
std::vector<std::string> Names(const std::vector<CProjectRow>& rows) {
  std::vector<std::string> names;
  for (const CProjectRow& r : rows) names.push_back(r.name);
  return names;
}

// A zip archive holding the entries, names stored as given and marked as UTF-8 (flag bit 11).
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // The assertions return from this helper only, not from the calling test, and need it to return
  // void. APPEND_STATUS_CREATE starts a new archive even if the path already exists.
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, data] : entries) {
    zip_fileinfo info{};
    // The negative window bits ask zlib for a raw deflate stream without its own header, which is
    // the form a zip entry holds.
    ASSERT_EQ(
        zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0x800, 0),
        ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Sub-folders are skipped and not searched. The file test follows symbolic links, so a linked file
// counts and is read with its target's content. The map sorts by name, which lets two folders be
// compared whatever order the directory is read in.
std::map<std::string, std::vector<uint8_t>> FolderFiles(const std::string& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = testsupport::ReadBytes(entry.path());
  return files;
}

// Names come back in the order they are stored, so the tests that use this also fix the order in
// which export writes. An archive that cannot be opened gives an empty list, which then fails the
// caller's comparison.
std::vector<std::string> EntryNames(const std::string& archive) {
  std::vector<std::string> stored;
  unzFile zip = unzOpen64(archive.c_str());
  if (!zip) return stored;
  for (int s = unzGoToFirstFile(zip); s == UNZ_OK; s = unzGoToNextFile(zip)) {
    // Entry names must be shorter than 256 bytes: minizip adds the terminating zero only when the
    // buffer has room left for it.
    char raw[256];
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    stored.emplace_back(raw);
  }
  unzClose(zip);
  return stored;
}

}  // namespace

TEST_F(ProjectsManagement, OnlyFoldersWithSettingsThatTheNamingRuleKeepsAreListed) {
  const std::string root = m_projects.Path();
  // The description's "<BR>" is expected back as a single blank in the list row.
  MakeProject(root, "wing", "l1<BR>l2");
  MakeProject(root, "Alpha");
  // The naming rule turns the dot into a dash, so this folder would appear as "My-Fuse" and
  // collide with the real folder of that name below. It must be left out, and the description
  // check shows that the remaining row belongs to the dashed folder.
  MakeProject(root, "My.Fuse");
  MakeProject(root, "My-Fuse", "the dashed one");
  // Two things that are not projects: a folder without "Settings.ini" and a loose file directly
  // under the root.
  fs::create_directories(root + "Empty");
  testsupport::WriteText(root + "Loose.ini", "[Gen]\r\n");
  const std::vector<CProjectRow> rows = ListProjects();
  // The folders were created with "wing" first, so the expected order comes from sorting and not
  // from creation.
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"Alpha", "My-Fuse", "wing"}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].description, "the dashed one") << "row My-Fuse acts on its own folder";
  EXPECT_EQ(rows[2].description, "l1 l2");
}

TEST_F(ProjectsManagement, ClonesCountOnAfterTheTilde) {
  const std::string root = m_projects.Path();
  // "Wing~1" and "Wing~2" occupy the first two counts, while "Wing~x" and "Big~1234567" end in
  // something that is not accepted as a count.
  for (const char* name : {"Wing", "Wing~1", "Wing~2", "Wing~x", "Big~1234567"}) MakeProject(root, name);
  // A count is continued from the base name: "Wing" and "Wing~2" both lead to 3, the first free
  // number. A tail of letters or of seven digits is treated as part of the name and gets its own
  // "~1". A name that no folder uses is returned as it is.
  const std::pair<const char*, const char*> cases[] = {{"Wing", "Wing~3"},
                                                       {"Wing~2", "Wing~3"},
                                                       {"Wing~x", "Wing~x~1"},
                                                       {"Big~1234567", "Big~1234567~1"},
                                                       {"Free", "Free"}};
  // Working out a name creates no folder, so each case sees the same five projects and "Wing~3"
  // can be expected twice.
  for (const auto& [from, expected] : cases) EXPECT_EQ(MakeCloneName(from), expected) << from;
  // This call does create the folder, so the clone of "Wing~3" further down has to move on to 4.
  EXPECT_EQ(CloneProject("Wing"), "Wing~3");
  EXPECT_EQ(FolderFiles(root + "Wing~3"), FolderFiles(root + "Wing"));
  EXPECT_EQ(CloneProject("Wing~3"), "Wing~4");
}

// Delete does not descend into sub-folders. A project with an element folder therefore loses its
// own files but keeps its folder, and drops out of the list because "Settings.ini" is gone.
TEST_F(ProjectsManagement, DeleteRemovesPlainFilesOnlyAndTheFolderWhenEmpty) {
  const std::string root = m_projects.Path();
  MakeProject(root, "Plain");
  MakeProject(root, "WithElements");
  fs::create_directories(root + "WithElements/StlElementsA");
  testsupport::WriteText(root + "WithElements/StlElementsA/Element.stl", "kept");
  DeleteProject("Plain");
  DeleteProject("WithElements");
  EXPECT_FALSE(testsupport::Exists(root + "Plain"));
  EXPECT_TRUE(testsupport::Exists(root + "WithElements/StlElementsA/Element.stl"));
  EXPECT_FALSE(testsupport::Exists(root + "WithElements/Settings.ini"));
  EXPECT_TRUE(ListProjects().empty());
}

TEST_F(ProjectsManagement, ExportThenImportGivesTheSameFilesUnderBareNames) {
  const std::string name = UnpackSampleProject();
  const std::string archive = m_temp.File("Sport.qvmp");
  // A sub-folder is not part of the archive.
  fs::create_directories(m_projects.File(name + "/StlElementsA"));
  ASSERT_EQ(ExportProject(name, archive), 1);
  // The entries are bare file names in alphabetical order, with no folder part, which is also what
  // import demands of an archive.
  EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"Element.stl", "FullView.gif", "MainDraw.ts1",
                                                           "Settings.ini", "SideView.gif", "TopView.gif"}));
  std::string imported;
  ASSERT_EQ(ImportProject(archive, imported), 1);
  // The new project is named after the archive file, not after the project that was exported, so
  // "Sport.qvmp" gives "Sport".
  EXPECT_EQ(imported, "Sport");
  EXPECT_EQ(FolderFiles(m_projects.File("Sport")), FolderFiles(m_projects.File(name)));
  // The one message comes from the import; a successful export reports nothing.
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "A new Project named 'Sport' has been added to the archive");
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Information);

  // An archive that cannot be written is reported and leaves nothing.
  EXPECT_EQ(ExportProject(name, m_temp.File("missing/Sport.qvmp")), 0);
  EXPECT_EQ(m_messages.messages.back().icon, MsgIcon::Stop);
  EXPECT_NE(m_messages.messages.back().text.find("missing/Sport.qvmp"), std::string::npos);
}

// A project of a 250-character name goes out under the export's default name "<name>.qvmp" and
// comes back whole; a project whose settings file is a link to a file elsewhere is exported and
// cloned with that file's content.
TEST_F(ProjectsManagement, LongNamesAndLinkedFilesExportAndCloneWhole) {
  const std::string sample = UnpackSampleProject();
  std::string name;
  while (name.size() < 250) name += "Sport model of the long name ";
  // The phrase has 29 characters, so nine copies make 261 and the cut to 250 falls after the "the"
  // of the ninth. With ".qvmp" the file name reaches 255 characters, the usual limit for one name
  // on Linux file systems, which leaves no room for a longer temporary name derived from it.
  name.resize(250);
  ASSERT_NE(name.back(), ' ');
  fs::rename(m_projects.File(sample), m_projects.File(name));
  const std::string archive = m_temp.File(name + ".qvmp");
  ASSERT_EQ(ExportProject(name, archive), 1);
  std::string imported;
  ASSERT_EQ(ImportProject(archive, imported), 1);
  // The exported project still holds the name, so the import has to add "_1" to the full 250
  // characters.
  EXPECT_EQ(imported, name + "_1");
  EXPECT_EQ(FolderFiles(m_projects.File(imported)), FolderFiles(m_projects.File(name)));
  {
    // Opening the imported project shows that its files are usable and not merely equal in bytes.
    // The inner block closes it again before the files are moved about below.
    CProgetto p(1, imported);
    EXPECT_EQ(p.IsOpen(), 1);
    EXPECT_EQ(p.m_Ordinate.GetSize(), 12);
  }

  const std::string kept = m_appData.File("Settings.ini");
  // The move must come first, because a link cannot be created while a file of that name is still
  // there.
  fs::rename(m_projects.File(name + "/Settings.ini"), kept);
  fs::create_symlink(kept, m_projects.File(name + "/Settings.ini"));
  const std::string linkedArchive = m_temp.File("Linked.qvmp");
  ASSERT_EQ(ExportProject(name, linkedArchive), 1);
  EXPECT_EQ(EntryNames(linkedArchive),
            (std::vector<std::string>{"Element.stl", "FullView.gif", "MainDraw.ts1", "Settings.ini",
                                      "SideView.gif", "TopView.gif"}));
  const std::string clone = CloneProject(name);
  ASSERT_FALSE(clone.empty());
  // The clone must own a real copy. A copied link would leave two projects sharing one settings
  // file, so that a change to either would alter both.
  EXPECT_FALSE(fs::is_symlink(m_projects.File(clone + "/Settings.ini")));
  EXPECT_EQ(FolderFiles(m_projects.File(clone)), FolderFiles(m_projects.File(name)));
  ASSERT_EQ(ImportProject(linkedArchive, imported), 1);
  EXPECT_EQ(FolderFiles(m_projects.File(imported)), FolderFiles(m_projects.File(name)));
}

namespace {

// The date of each entry of an archive as stored, "YYYY-MM-DD hh:mm:ss", by name.
std::map<std::string, std::string> EntryDates(const std::string& archive) {
  // Works like EntryNames, with the same limit on name length and an empty result for an archive
  // that cannot be opened.
  std::map<std::string, std::string> dates;
  unzFile zip = unzOpen64(archive.c_str());
  if (!zip) return dates;
  for (int s = unzGoToFirstFile(zip); s == UNZ_OK; s = unzGoToNextFile(zip)) {
    char raw[256];
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    const tm_unz& d = info.tmu_date;
    // minizip's reader gives the full year but counts months from zero, so only the month needs an
    // adjustment, unlike std::tm in LocalDate.
    dates[raw] = platform::FormatC("%04u-%02u-%02u %02u:%02u:%02u", d.tm_year, d.tm_mon + 1, d.tm_mday,
                                   d.tm_hour, d.tm_min, d.tm_sec);
  }
  unzClose(zip);
  return dates;
}

// The local date of a time as an archive keeps it (seconds in steps of two).
std::string LocalDate(std::time_t t) {
  // A zip date has no time zone and is taken as local time, so the expected text is built from
  // local time too. The integer division drops odd seconds: 37 / 2 * 2 gives 36.
  std::tm local{};
  localtime_r(&t, &local);
  return platform::FormatC("%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec / 2 * 2);
}

}  // namespace

// Every entry carries a real date: its file's modification time, held to the years an archive
// holds.
TEST_F(ProjectsManagement, ExportedEntriesCarryTheirFilesDates) {
  const std::string name = UnpackSampleProject();
  const std::string folder = CProgetto::GetProjectFolder(name);
  // The file clock may count from a different epoch than the system clock, so the time is
  // converted and not merely cast.
  const auto at = [](std::time_t t) {
    return fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(t));
  };
  const std::time_t spring = 1709647640;  // 2024-03-05, the middle of a day anywhere
  fs::last_write_time(folder + "Settings.ini", at(spring));
  // One time before and one after the range of the zip date, which starts at 1980 and has seven
  // bits for the year: 1980 + 127 = 2107. Both are expected at the nearest end of the range, the
  // upper one at second 58 because of the two-second steps.
  fs::last_write_time(folder + "TopView.gif", at(86400 * 365));     // 1971
  fs::last_write_time(folder + "SideView.gif", at(4'420'000'000));  // 2110
  const std::string archive = m_temp.File("Dated.qvmp");
  ASSERT_EQ(ExportProject(name, archive), 1);
  const auto dates = EntryDates(archive);
  ASSERT_EQ(dates.size(), 6u);
  EXPECT_EQ(dates.at("Settings.ini"), LocalDate(spring));
  EXPECT_EQ(dates.at("TopView.gif"), "1980-01-01 00:00:00");
  EXPECT_EQ(dates.at("SideView.gif"), "2107-12-31 23:59:58");
  // The fixed-width text sorts like the dates themselves, so a string comparison is enough.
  // Characters 8 and 9 are the day, and "00" there would mean a date field that was never filled
  // in.
  for (const auto& [entry, date] : dates) {
    SCOPED_TRACE(entry);
    EXPECT_GE(date, "1980-01-01");
    EXPECT_NE(date.substr(8, 2), "00") << date;
  }
}

TEST_F(ProjectsManagement, ImportedNamesFollowTheNamingRuleAndAreMadeUnique) {
  const std::string archive = m_temp.File("source.zip");
  WriteZip(archive, {{"Settings.ini", "[Gen]\r\n"}});
  // The order matters, since each import leaves its project behind: the same file gives "Fuse",
  // then "Fuse_1", then "Fuse_2". The leading blank is trimmed, a name with nothing before the
  // extension becomes "NoName", and only the last extension is cut before the remaining dots turn
  // into dashes.
  const std::pair<const char*, const char*> cases[] = {{" Fuse.qvmp", "Fuse"},
                                                       {" Fuse.qvmp", "Fuse_1"},
                                                       {" Fuse.qvmp", "Fuse_2"},
                                                       {".qvmp", "NoName"},
                                                       {"My.Fuse.qvmp", "My-Fuse"}};
  for (const auto& [file, expected] : cases) {
    const std::string path = m_temp.File(file);
    // The same file name occurs three times in the cases, so the copy must be allowed to replace
    // the earlier one.
    fs::copy_file(archive, path, fs::copy_options::overwrite_existing);
    std::string name;
    ASSERT_EQ(ImportProject(path, name), 1) << file;
    EXPECT_EQ(name, expected) << file;
  }
  EXPECT_EQ(Names(ListProjects()),
            (std::vector<std::string>{"Fuse", "Fuse_1", "Fuse_2", "My-Fuse", "NoName"}));
}

TEST_F(ProjectsManagement, HostileOrIncompleteArchivesAreRefusedAndLeaveNothing) {
  // All but the last archive carry a valid "Settings.ini", so the refusal can only come from the
  // other entries: paths and drive prefixes, names equal but for their case, control or direction
  // characters, and names of only blanks or dots. The last one fails because it has no settings
  // file.
  const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
      {{"Settings.ini", "[Gen]"}, {"../x", "escape"}},
      {{"Settings.ini", "[Gen]"}, {"/x", "absolute"}},
      {{"Settings.ini", "[Gen]"}, {"d/x", "nested"}},
      {{"Settings.ini", "[Gen]"}, {"d\\x", "nested"}},
      {{"Settings.ini", "[Gen]"}, {"C:x", "drive"}},
      {{"Settings.ini", "[Gen]"}, {"a.gif", "1"}, {"A.GIF", "2"}},
      {{"Settings.ini", "[Gen]"}, {"line\nbreak.gif", "1"}},
      {{"Settings.ini", "[Gen]"}, {"tab\t.gif", "1"}},
      {{"Settings.ini", "[Gen]"}, {"del\x7f.gif", "1"}},
      {{"Settings.ini", "[Gen]"}, {"next\xC2\x85line.gif", "1"}},
      {{"Settings.ini", "[Gen]"}, {"evilst\xE2\x80\xAEgpj.1", "1"}},
      {{"Settings.ini", "[Gen]"}, {" ", "1"}},
      {{"Settings.ini", "[Gen]"}, {"...", "1"}},
      {{"MainDraw.ts1", "no settings"}},
  };
  for (size_t i = 0; i < archives.size(); ++i) {
    const std::string path = m_temp.File("Bad" + std::to_string(i) + ".qvmp");
    WriteZip(path, archives[i]);
    // A marker value: a refused import must not touch the caller's name.
    std::string name = "unchanged";
    m_messages.messages.clear();
    EXPECT_EQ(ImportProject(path, name), 0) << i;
    EXPECT_EQ(name, "unchanged");
    ASSERT_EQ(m_messages.messages.size(), 1u) << i;
    EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Stop);
    EXPECT_NE(m_messages.messages[0].text.find("is not a Project archive"), std::string::npos);
  }
  // Not a zip at all.
  testsupport::WriteText(m_temp.File("Text.qvmp"), "just text");
  std::string name;
  EXPECT_EQ(ImportProject(m_temp.File("Text.qvmp"), name), 0);
  // Checked once after all the imports, so a folder left by any of the refused archives would show
  // here.
  EXPECT_TRUE(testsupport::FolderNames(m_projects.Path()).empty()) << "no folder is left behind";
  EXPECT_FALSE(testsupport::Exists(m_temp.File("x")));
}

TEST_F(ProjectsManagement, ExportIntoTheProjectFolderHoldsOnlyTheProjectAndKeepsItsSize) {
  const std::string name = UnpackSampleProject();
  const std::string folder = m_projects.File(name + "/");
  // 2 MB of pictures that do not compress.
  std::vector<uint8_t> noise(2 << 20);
  uint32_t x = 12345;
  // A fixed seed gives the same bytes in every run. The top byte is used because the low bits of
  // such a generator repeat after short cycles and could be compressed.
  for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  testsupport::WriteBytes(folder + "Noise.gif", noise);
  const std::vector<std::string> expected = {"Element.stl",  "FullView.gif", "MainDraw.ts1", "Noise.gif",
                                             "Settings.ini", "SideView.gif", "TopView.gif"};
  // The archive lies inside the folder being exported, so export must keep its own output, and any
  // earlier archive there, out of the entries.
  const std::string archive = folder + name + ".qvmp";
  uintmax_t first = 0;
  {
    // The limit of 64 MB is far above the roughly 2 MB archive, so only an export that went on
    // packing its own output would reach it.
    testsupport::FileSizeLimitScope limit(64 << 20);
    ASSERT_EQ(ExportProject(name, archive), 1);
    first = fs::file_size(archive);
    EXPECT_EQ(EntryNames(archive), expected);
    // The noise cannot shrink, so the archive is larger than it. The upper bound leaves 1 MB for
    // the other files, too little for a second copy of the noise.
    EXPECT_GT(first, noise.size());
    EXPECT_LT(first, noise.size() + (1 << 20));
    // Again over the earlier archive, and under another name beside it.
    ASSERT_EQ(ExportProject(name, archive), 1);
    // An equal size shows that the earlier archive was not packed again; with it inside, the
    // result would be about twice as large.
    EXPECT_EQ(fs::file_size(archive), first);
    EXPECT_EQ(EntryNames(archive), expected);
    ASSERT_EQ(ExportProject(name, folder + "Copy.qvmp"), 1);
    EXPECT_EQ(fs::file_size(folder + "Copy.qvmp"), first);
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> withArchives = expected;
  withArchives.push_back("Copy.qvmp");
  withArchives.push_back(name + ".qvmp");
  std::sort(withArchives.begin(), withArchives.end());
  EXPECT_EQ(left, withArchives) << "no temporary file is left in the project folder";
  // A clone leaves the earlier archives behind.
  const std::string clone = CloneProject(name);
  ASSERT_FALSE(clone.empty());
  std::vector<std::string> cloned;
  // The map yields its keys sorted, so the names can be compared with the sorted list directly.
  for (const auto& [file, bytes] : FolderFiles(m_projects.File(clone))) cloned.push_back(file);
  EXPECT_EQ(cloned, expected);
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(ProjectsManagement, ALargeInflationIsImportedOnlyWhenTheUserAgrees) {
  // 8 MB of zeros pack into a few kilobytes: far beyond a hundred times the archive's size.
  const std::string path = m_temp.File("Inflating.qvmp");
  WriteZip(path, {{"Settings.ini", "[Gen]\r\n"}, {"Zeros.bin", std::string(8 << 20, '\0')}});
  // Below 80000 bytes, a hundred times the archive is at most 8000000, less than the 8388608 bytes
  // of zeros, so the question is certain to be due.
  ASSERT_LT(fs::file_size(path), 80000u);
  std::string name = "unchanged";
  // The answer has to be queued before the import, which asks its question while it runs.
  m_messages.QueueAnswer(platform::IDNO);
  EXPECT_EQ(ImportProject(path, name), 0);
  EXPECT_EQ(name, "unchanged");
  ASSERT_EQ(m_messages.messages.size(), 1u) << "the question only: no refusal follows a No";
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Question);
  EXPECT_EQ(m_messages.messages[0].buttons, platform::MsgButtons::YesNo);
  // The size is stated in units of 1048576 bytes; in units of a million it would read 8.4.
  EXPECT_NE(m_messages.messages[0].text.find("unpacks to 8.0 MB"), std::string::npos)
      << m_messages.messages[0].text;
  EXPECT_TRUE(testsupport::FolderNames(m_projects.Path()).empty());

  m_messages.QueueAnswer(platform::IDYES);
  ASSERT_EQ(ImportProject(path, name), 1);
  EXPECT_EQ(fs::file_size(m_projects.File(name + "/Zeros.bin")), 8u << 20);

  // A plain project archive asks nothing.
  const std::string plain = m_temp.File("Plain.qvmp");
  WriteZip(plain, {{"Settings.ini", "[Gen]\r\nDescrizione=plain\r\n"}});
  // Cleared so that the count below covers this import alone: a single information message means
  // that no question came before it.
  m_messages.messages.clear();
  ASSERT_EQ(ImportProject(plain, name), 1);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Information);
}

TEST_F(ProjectsManagement, AnEntryLargerThanItsStatedSizeIsRefused) {
  // A stored size smaller than the data: the reader stops at the stated size.
  const std::string path = m_temp.File("Bomb.qvmp");
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  zip_fileinfo info{};
  const std::string big(200000, 'a');
  // "Settings.ini" is present, so the archive cannot be refused for lacking it, and the false size
  // is the only thing wrong.
  for (const char* entry : {"Settings.ini", "Big.bin"}) {
    ASSERT_EQ(zipOpenNewFileInZip(zip, entry, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, big.data(), static_cast<unsigned>(big.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
  std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
  // Patch the central directory's uncompressed size of every entry to 10 bytes.
  for (size_t i = 0; i + 46 <= bytes.size(); ++i)
    if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 1 && bytes[i + 3] == 2) {
      // In a central directory record, which starts with "PK" 1 2 and has 46 fixed bytes, the
      // unpacked size is a little-endian 32-bit number at offset 24. Setting its low byte to 10
      // and the other three to zero states 10 bytes for data that unpacks to 200000.
      bytes[i + 24] = 10;
      bytes[i + 25] = bytes[i + 26] = bytes[i + 27] = 0;
    }
  testsupport::WriteBytes(path, bytes);
  const std::string folder = m_projects.File("Target/");
  fs::create_directories(folder);
  // The reader is called directly, with a folder made beforehand, so that its status can be
  // checked without the message and naming steps of ImportProject.
  EXPECT_EQ(ReadProjectArchive(path, folder), platform::EReadStatus::refused);
  EXPECT_TRUE(FolderFiles(folder).empty());
}

TEST_F(ProjectsManagement, FinalStlChecksNameTheirFailures) {
  const std::string name = UnpackSampleProject();
  const CIniFile settings(m_projects.File(name + "/Settings.ini"));
  settings.WriteString("Gen", "NomeUltimoStlLastSalvato", "");
  std::string path;
  EXPECT_EQ(CheckFinalStl(name, path), 0);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "You haven't still saved a Stl file in the Last page of the Wizard project...");
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Information);

  // Only the path is formed here; the file does not exist until it is written further down, so the
  // first check with this name must report it as missing.
  const std::string stl = m_raster.File("Mold.stl");
  settings.WriteString("Gen", "NomeUltimoStlLastSalvato", stl);
  EXPECT_EQ(CheckFinalStl(name, path), 0);
  EXPECT_EQ(m_messages.messages.back().text,
            "I cannot find the file\n'" + stl + "'\nmaye be you deleted or moved it.");
  testsupport::WriteText(stl, "solid broken\nfacet normal x\n");
  CStlFile mesh;
  // The facet normal is not a number, so loading fails and the mesh stays empty. The check that
  // follows still succeeds, because it asks only whether the file exists and hands back its path.
  EXPECT_EQ(LoadFinalStl(name, mesh), 0);
  EXPECT_EQ(mesh.GetSize(), 0);
  EXPECT_EQ(CheckFinalStl(name, path), 1);
  EXPECT_EQ(path, stl);
}
