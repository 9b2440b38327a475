// File and path helpers: unique names, name cleaning, length-prefixed strings, deletions,
// file error messages and the folder browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "shell/FileUtils.h"
#include "shell/FolderBrowser.h"
#include "shell/Globals.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Exists;
using testsupport::ScratchFolder;
using testsupport::WriteText;

// A free path comes back as asked, and a taken one gets a number before its extension. A suffix of
// one or two digits is counted up, so Drawing_99 gives Drawing_100. The three digits of
// Drawing_100 and the zero of Plan_0 count as part of the name instead and get a new _1. Counting
// goes on past taken numbers: with a.b_2 and a.b_3 present, the answer is a.b_4.
TEST(FileUtils, MakeUniqueFileName) {
  struct Case {
    std::vector<const char*> existing;
    const char* asked;
    const char* expected;
  } cases[] = {
      {{}, "Drawing.ts1", "Drawing.ts1"},
      {{"Drawing.ts1"}, "Drawing.ts1", "Drawing_1.ts1"},
      {{"Drawing.ts1", "Drawing_1.ts1"}, "Drawing.ts1", "Drawing_2.ts1"},
      {{"Drawing_99.ts1"}, "Drawing_99.ts1", "Drawing_100.ts1"},
      {{"Drawing_100.ts1"}, "Drawing_100.ts1", "Drawing_100_1.ts1"},
      {{"Plan_0.ts1"}, "Plan_0.ts1", "Plan_0_1.ts1"},
      {{"Folder"}, "Folder", "Folder_1"},
      {{"a.b_2.txt", "a.b_3.txt"}, "a.b_2.txt", "a.b_4.txt"},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    for (const char* name : c.existing) {
      // This row makes a directory, since a directory occupies a name just as a file does. With no
      // extension, the suffix goes at the very end.
      if (std::string(name) == "Folder")
        fs::create_directory(dir.File(name));
      else
        WriteText(dir.File(name), "x");
    }
    EXPECT_EQ(MakeUniqueFileName(dir.File(c.asked)), dir.File(c.expected)) << c.asked;
  }
}

// Spaces, dots and characters that paths reserve turn into one dash apiece, so " .. " gives four
// dashes. The dot before an extension goes too, so an extension has to be added after cleaning. An
// empty name becomes Unnamed.
TEST(FileUtils, SanitizeFileName) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {" .. ", "----"},
      {" : ", "---"},
      {"", "Unnamed"},
      {"My.Plane v2", "My-Plane-v2"},
      {"a*b\\c|d\"e<f>g/h?i", "a-b-c-d-e-f-g-h-i"},
      {"Ala_è", "Ala_è"},
  };
  for (const Case& c : cases) {
    // The function edits its argument in place, so the literal is copied into a string first.
    std::string name = c.in;
    SanitizeFileName(name);
    EXPECT_EQ(name, c.out) << '"' << c.in << '"';
  }
}

TEST(FileUtils, PrintableNamesOnly) {
  // A hex escape swallows all hex digits that follow it. Rows that need a 'b' after a raw byte
  // therefore put it in a separate literal, because \xA6b would be read as a single oversized
  // escape.
  struct Case {
    // A std::string, because one row holds a zero byte in the middle. Its explicit length of 8
    // keeps the ".gif" that a plain C string would lose.
    std::string name;
    bool printable;
  } cases[] = {
      {"Settings.ini", true},
      {"Aliante è €.jpg", true},
      {"☃ snow.gif", true},
      {"עברית.png", true},
      {"a b", true},
      {".hidden", true},
      {"a..b", true},
      {"x", true},
      {"", false},
      {" ", false},
      {"   ", false},
      {"\xC2\xA0", false},      // a no-break space
      {"\xE3\x80\x80", false},  // an ideographic space
      {".", false},
      {"..", false},
      {"...", false},
      {". .", false},
      {"tab\t.gif", false},
      {"line\nbreak", false},
      {std::string("nul\0.gif", 8), false},
      {"del\x7F.gif", false},
      {"next\xC2\x85line.jpg", false},  // U+0085
      {"c1\xC2\x9F.jpg", false},
      {"evil\xE2\x80\xAEgpj.exe", false},  // U+202E: shown as "evilexe.jpg"
      {"\xE2\x80\xAA.jpg", false},
      {"\xE2\x80\xAB.jpg", false},
      {"\xE2\x80\xAC.jpg", false},
      {"\xE2\x80\xAD.jpg", false},
      {"a\xE2\x81\xA6"
       "b",
       false},  // U+2066
      {"a\xE2\x81\xA9"
       "b",
       false},  // U+2069
      {"a\xE2\x80\x8E"
       "b",
       false},  // U+200E
      {"a\xE2\x80\x8F"
       "b",
       false},  // U+200F
      {"a\xD8\x9C"
       "b",
       false},  // U+061C
      {"a\xE2\x80\xA8"
       "b",
       false},  // U+2028
      {"bad\xFF.gif", false},
      {"cut\xE2\x80", false},
      {"\xC0\xAF", false},          // an overlong '/'
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xF0\x9F\x98\x80.png", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPrintableName(c.name), c.printable) << '"' << c.name << '"';
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// A string is stored as a four-byte length, low byte first, then its characters with no
// terminator. The length counts stored bytes: "Ala à" takes six bytes in UTF-8 but five here, as à
// becomes the single byte 0xE0. An empty string is just four zero bytes.
TEST(FileUtils, LengthPrefixedStringLayoutAndRoundTrip) {
  platform::CMemoryFile out;
  WriteStringToFile(out, "");
  WriteStringToFile(out, "Ala à");
  EXPECT_EQ(out.GetData(), Bytes({0, 0, 0, 0, 5, 0, 0, 0, 'A', 'l', 'a', ' ', 0xE0}));
  platform::CMemoryFile in(out.GetData());
  EXPECT_EQ(ReadStringFromFile(in), "");
  EXPECT_EQ(ReadStringFromFile(in), "Ala à");
  // Nothing is left over, so the two reads took exactly what the two writes produced.
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(FileUtils, LengthPrefixedStringCutAtZeroAndBadLengths) {
  // The stored length 4 covers 'a', 'b', 0 and 'c'. The text ends at the zero, yet the position
  // moves to 4 + 4 = 8, so the next read would start at the 9.
  platform::CMemoryFile zero(Bytes({4, 0, 0, 0, 'a', 'b', 0, 'c', 9}));
  EXPECT_EQ(ReadStringFromFile(zero), "ab");
  EXPECT_EQ(zero.GetPosition(), 8u);  // the whole stored field is consumed

  // The first row promises six bytes and holds two, and the last has two of the four length bytes.
  // All rows must end as end of file, including a length with all bits set.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } bad[] = {
      {"length beyond the rest", Bytes({6, 0, 0, 0, 'a', 'b'})},
      {"huge length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'})},
      {"truncated length", Bytes({1, 0})},
  };
  for (const Case& c : bad) {
    platform::CMemoryFile file(c.bytes);
    try {
      ReadStringFromFile(file);
      // Reached if the read returns normally; without it, a bad length that was accepted would
      // pass unnoticed.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const platform::CFileException& e) {
      EXPECT_EQ(e.m_cause, platform::CFileException::endOfFile) << c.what;
    }
  }
}

// A read that failed without telling the user says why in the file's own terms, once.
TEST(FileUtils, ReportReadStatusNamesTheCause) {
  struct Case {
    platform::EReadStatus status;
    bool result;
    const char* text;  // "" none
  } cases[] = {
      {platform::EReadStatus::ok, true, ""},
      {platform::EReadStatus::reported, false, ""},
      {platform::EReadStatus::stopped, false, ""},
      {platform::EReadStatus::refused, false,
       "Failure on a.ts2\nThe file holds data this program cannot read."},
      {platform::EReadStatus::nonFinite, false,
       "Failure on a.ts2\nThe file holds a number that is not finite."},
      {platform::EReadStatus::internalFailure, false,
       "Failure on a.ts2\nThe program failed to read the file (an internal fault, not the file's)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    platform::ScopedMessageRecorder recorder;
    // The result is true for ok alone. The reported and stopped states give false without a box,
    // so a caller must not take silence for success.
    EXPECT_EQ(ReportReadStatus("a.ts2", c.status), c.result);
    // With no message expected, the row ends here, before the list is indexed.
    if (*c.text == 0) {
      EXPECT_TRUE(recorder.messages.empty());
      continue;
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, c.text);
  }
}

// A reader that stops on its file's data names that cause, not the file handle: a record it cannot
// follow (a number that is not finite among them), a stream cut short.
TEST(FileUtils, ReadReportingErrorsNamesTheDataCause) {
  // Eight 0xFF bytes set all exponent bits and a non-zero fraction, which is a NaN in either byte
  // order.
  std::vector<uint8_t> nan(8, 0xFF);
  const struct {
    const char* label;
    std::vector<uint8_t> bytes;
    std::function<platform::EReadStatus(platform::CBinaryStream&)> read;
    const char* text;
  } cases[] = {
      {"record not followed",
       {1, 2, 3, 4},
       [](platform::CBinaryStream& f) -> platform::EReadStatus {
         // ReportFileException words this same cause as an invalid file handle. Thrown by a
         // reader, it has to come out as a fault in the data.
         throw platform::CFileException(platform::CFileException::invalidFile, f.GetFileName());
       },
       "Failure on a.ts1\nThe file holds data this program cannot read."},
      {"not finite", nan,
       [](platform::CBinaryStream& f) {
         // While this scope lives, a non-finite double stops the read with an error. The user sees
         // the general data message here, not the finite-number text that ReportReadStatus gives
         // for nonFinite.
         platform::CFiniteValuesScope finite(f);
         platform::ReadDouble(f);
         return platform::EReadStatus::ok;
       },
       "Failure on a.ts1\nThe file holds data this program cannot read."},
      {"cut short",
       {1, 2},
       [](platform::CBinaryStream& f) {
         // Four bytes are wanted and two are there, so the read fails and the end-of-file wording
         // is kept.
         platform::ReadInt32(f);
         return platform::EReadStatus::ok;
       },
       "Failure on a.ts1\nEnd of file reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    platform::ScopedMessageRecorder recorder;
    platform::CMemoryFile file(c.bytes);
    // The first reader takes this name from the stream for its exception.
    file.SetFileName("a.ts1");
    // The reported status tells the caller that the box has been shown. Handing it on to
    // ReportReadStatus adds no second one.
    EXPECT_EQ(ReadReportingErrors(file, "a.ts1", c.read), platform::EReadStatus::reported);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, c.text);
  }
}

TEST(FileUtils, ReportFileExceptionTexts) {
  struct Case {
    // A plain int, so that 99 can stand for a cause outside the known list. Like none, it gives
    // the heading with an empty second line.
    int cause;
    const char* text;
  } cases[] = {
      {platform::CFileException::fileNotFound, "Failure on a.ts1\nFile not found"},
      {platform::CFileException::genericException, "Failure on a.ts1\nUnhandled error"},
      {platform::CFileException::tooManyOpenFiles, "Failure on a.ts1\nUnhandled error"},
      {platform::CFileException::invalidFile, "Failure on a.ts1\nInvalid file handle "},
      {platform::CFileException::sharingViolation,
       "Failure on a.ts1\nThis file is probably locked by another application, I cannot write it"},
      {platform::CFileException::endOfFile, "Failure on a.ts1\nEnd of file reached"},
      {platform::CFileException::none, "Failure on a.ts1\n"},
      {99, "Failure on a.ts1\n"},
  };
  for (const Case& c : cases) {
    platform::ScopedMessageRecorder recorder;
    ReportFileException("a.ts1", platform::CFileException(c.cause, "a.ts1"));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, c.text) << c.cause;
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(recorder.messages[0].buttons, platform::MsgButtons::Ok);
  }
  // A very long name is shortened, keeping its start and its end.
  platform::ScopedMessageRecorder recorder;
  // The name is 6 + 5000 + 8 = 5014 characters long, while the whole message must stay under 400.
  std::string longName = "/start" + std::string(5000, 'x') + "/end.ts1";
  // The literal 2 is the cause behind the "File not found" text looked for below.
  ReportFileException(longName, platform::CFileException(2, longName));
  const std::string& text = recorder.messages.at(0).text;
  EXPECT_LT(text.size(), 400u);
  EXPECT_EQ(text.rfind("Failure on /start", 0), 0u);
  EXPECT_NE(text.find("/end.ts1\nFile not found"), std::string::npos);

  // A cause given as text follows the same heading in the same box.
  const std::string heading = text.substr(0, text.find('\n') + 1);
  // The same long name must be shortened the same way in both reports, or the copied heading would
  // not match.
  ReportFileFailure(longName, "Line 3: \"vertex\" expected");
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[1].text, heading + "Line 3: \"vertex\" expected");
  EXPECT_EQ(recorder.messages[1].icon, platform::MsgIcon::Exclamation);
}

TEST(FileUtils, DeleteFilesByMask) {
  EXPECT_FALSE(DeleteFilesByMask("", "*.*"));
  ScratchFolder dir;
  // B.BMP shows that the mask ignores case, and bmp that the dot in "*.bmp" must be present in the
  // name.
  for (const char* name : {"a.bmp", "B.BMP", "c.gif", "bmp"}) WriteText(dir.File(name), "x");
  // A folder whose own name fits the mask is neither removed nor entered, which the surviving
  // inner.bmp proves.
  fs::create_directory(dir.File("sub.bmp"));
  WriteText(dir.File("sub.bmp/inner.bmp"), "x");
  EXPECT_TRUE(DeleteFilesByMask(dir.Path(), "*.bmp"));
  EXPECT_FALSE(Exists(dir.File("a.bmp")));
  EXPECT_FALSE(Exists(dir.File("B.BMP")));
  EXPECT_TRUE(Exists(dir.File("c.gif")));
  EXPECT_TRUE(Exists(dir.File("bmp")));
  EXPECT_TRUE(Exists(dir.File("sub.bmp/inner.bmp")));
  // A mask that fits no file still counts as success.
  EXPECT_TRUE(DeleteFilesByMask(dir.Path(), "*.none"));
}

TEST(FileUtils, DeleteFolderTreeRemovesLinksNotTheirTargets) {
  ScratchFolder outside;
  WriteText(outside.File("keep.txt"), "x");
  ScratchFolder dir;
  std::string root = dir.File("tree");
  fs::create_directories(root + "/a/b");
  WriteText(root + "/top.txt", "x");
  WriteText(root + "/a/b/deep.txt", "x");
  // The link leads out of the tree, so a deletion that followed it would destroy keep.txt.
  fs::create_directory_symlink(outside.Path(), root + "/link");

  // With true, files directly in the folder go and its subfolders stay with their contents.
  EXPECT_TRUE(DeleteFolderContents(root, true));
  EXPECT_FALSE(Exists(root + "/top.txt"));
  EXPECT_TRUE(Exists(root + "/a/b/deep.txt"));

  EXPECT_TRUE(DeleteFolderTree(root));
  EXPECT_FALSE(Exists(root));
  EXPECT_TRUE(Exists(outside.File("keep.txt")));
  // An empty path is refused, whereas a missing folder counts as already emptied.
  EXPECT_FALSE(DeleteFolderContents("", false));
  EXPECT_TRUE(DeleteFolderContents(dir.File("missing"), false));
}

// The second argument is a file, and relative paths start from its folder. Backslashes separate as
// well: from /p/draw, "..\lib\ref.ts1" climbs to /p and then enters lib. An absolute path ignores
// the second argument but still loses its "." parts.
TEST(FileUtils, MakeAbsolutePath) {
  EXPECT_EQ(MakeAbsolutePath("ref.ts1", "/p/draw/main.ts1"), "/p/draw/ref.ts1");
  EXPECT_EQ(MakeAbsolutePath("..\\lib\\ref.ts1", "/p/draw/main.ts1"), "/p/lib/ref.ts1");
  EXPECT_EQ(MakeAbsolutePath("/abs/./x.ts1", "/p/main.ts1"), "/abs/x.ts1");
}

TEST(FileUtils, GetFileModificationTime) {
  ScratchFolder dir;
  std::time_t t = 0;
  EXPECT_FALSE(GetFileModificationTime(dir.File("none"), &t));
  WriteText(dir.File("f"), "x");
  ASSERT_TRUE(GetFileModificationTime(dir.File("f"), &t));
  EXPECT_LE(std::abs(std::difftime(std::time(nullptr), t)), 60.0);
}

TEST(FolderBrowser, SharedStartFolderAndAnswers) {
  platform::ScopedMessageRecorder recorder;
  testsupport::ScopedValue keepStart(g_strBrowseStartFolder);
  CFolderBrowser empty(false, "");
  // Constructing the browser is enough to set the shared start folder; Browse has not run yet.
  EXPECT_EQ(g_strBrowseStartFolder, fs::current_path().string());
  // No folder was queued, so the recorder answers with a cancel and the chosen folder stays empty.
  EXPECT_EQ(empty.Browse(), platform::IDCANCEL);
  EXPECT_EQ(empty.GetFolder(), "");

  CFolderBrowser browser(true, "/start/here");
  browser.SetTitle("Pick");
  recorder.QueueFolder("/chosen");
  EXPECT_EQ(browser.Browse(), platform::IDOK);
  EXPECT_EQ(browser.GetFolder(), "/chosen");
  // The cancelled call was recorded too, so the second browser's start folder is at index 1.
  ASSERT_EQ(recorder.browseStartFolders.size(), 2u);
  EXPECT_EQ(recorder.browseStartFolders[1], "/start/here");
}

}  // namespace
