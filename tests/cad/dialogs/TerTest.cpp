// The RTF control: the archive form and its refusals, text blocks in and out, zoom, fonts and the
// editor's commands.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <filesystem>

#include "cad/dialogs/Ter.h"
#include "platform/BinaryStream.h"
#include "support/TestSupport.h"

namespace {

// A memory file that records the size of every write.
class CPieceFile : public platform::CMemoryFile {
 public:
  void Write(const void* buffer, size_t n) override {
    pieces.push_back(n);
    CMemoryFile::Write(buffer, n);
  }
  std::vector<size_t> pieces;
};

std::string Block(const CTer& ter) { return *ter.GetTextBlock(nullptr); }

std::string Fixture(const std::string& name) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(testsupport::DataPath("rtf/" + name));
  return std::string(bytes.begin(), bytes.end());
}

platform::CMemoryFile Archive(uint32_t length, const std::string& bytes) {
  platform::CMemoryFile file;
  platform::WriteUInt32(file, length);
  file.Write(bytes.data(), bytes.size());
  file.Seek(0);
  return file;
}

}  // namespace

TEST(Ter, StoresInPiecesOf16384BytesAndClearsTheModifiedFlag) {
  CTer ter(nullptr);
  ter.SetTextBlock("x", 1, "", true);
  const size_t base = Block(ter).size() - 1;
  for (const size_t total : {size_t{16384}, size_t{16385}, size_t{40000}}) {
    const std::string text(total - base, 'x');
    ASSERT_TRUE(ter.SetTextBlock(text, static_cast<uint32_t>(text.size()), "", true));
    const std::string rtf = Block(ter);
    ASSERT_EQ(rtf.size(), total);
    ter.SetModified(true);
    CPieceFile file;
    ter.Serialize(file, true);
    EXPECT_FALSE(ter.IsModified());
    std::vector<size_t> expected = {4};
    for (size_t left = total; left > 0; left -= std::min<size_t>(left, 16384))
      expected.push_back(std::min<size_t>(left, 16384));
    EXPECT_EQ(file.pieces, expected) << total;

    // Loading gives the same text back, not modified.
    CTer other(nullptr);
    file.Seek(0);
    other.Serialize(file, false);
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    const std::string loaded = Block(other);
    EXPECT_TRUE(loaded == rtf) << loaded.substr(0, 120) << " / " << rtf.substr(0, 120) << " "
                               << loaded.size();
    EXPECT_FALSE(other.IsModified());
  }
}

TEST(Ter, LoadingRefusesLengthsBeyondTheArchiveAndKeepsTheText) {
  CTer ter(nullptr);
  const std::string fixture = Fixture("written.rtf");
  ASSERT_TRUE(ter.SetTextFromBlock(fixture));
  struct Case {
    uint32_t length;
    std::string bytes;
    int cause;
  } cases[] = {
      {0xFFFFFFFFu, "{\\rtf1 x}", platform::CFileException::endOfFile},
      {100, "{\\rtf1 short}", platform::CFileException::endOfFile},
      {0xFFFFFFFFu, "", platform::CFileException::endOfFile},
      {9, "{\\rtf1 {x", platform::CFileException::invalidFile},
  };
  for (const Case& c : cases) {
    platform::CMemoryFile file = Archive(c.length, c.bytes);
    try {
      ter.Serialize(file, false);
      ADD_FAILURE() << c.length;
    } catch (const platform::CFileException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.length;
    }
    EXPECT_EQ(Block(ter), fixture) << c.length;
  }
  // Length 0: an empty text.
  platform::CMemoryFile empty = Archive(0, "");
  ter.Serialize(empty, false);
  EXPECT_EQ(Block(ter),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl}\n{\\colortbl ;}\n\\pard\\par\n}\n");
  EXPECT_EQ(ter.toPlainText(), "");
}

TEST(Ter, TextBlocksRoundTripAndChangeHands) {
  CTer ter(nullptr);
  const std::string fixture = Fixture("written.rtf");
  ASSERT_TRUE(ter.SetTextFromBlock(fixture));
  EXPECT_EQ(Block(ter), fixture);
  EXPECT_FALSE(ter.IsModified());
  // Zooming changes the display, not the text.
  ter.SetZoom(200);
  EXPECT_EQ(Block(ter), fixture);
  ter.SetZoom(50);
  EXPECT_EQ(Block(ter), fixture);
  EXPECT_FALSE(ter.IsModified());

  HTextBlock handle = std::make_unique<std::string>("old");
  ter.HandOutText(handle);
  ASSERT_TRUE(handle);
  EXPECT_EQ(*handle, fixture);
  EXPECT_EQ(ter.GetText(), fixture.size());

  // Plain text and the reset text; RTF the reader refuses leaves the text.
  EXPECT_TRUE(ter.SetTextBlock(std::string("one\r\ntwo\0tail", 12), 12, "", true));
  EXPECT_EQ(ter.toPlainText().toStdString(), "one\ntwo");
  EXPECT_FALSE(ter.SetTextBlock("{\\rtf1 {", 8, "", true));
  EXPECT_EQ(ter.toPlainText().toStdString(), "one\ntwo");
  ter.ResetText();
  EXPECT_EQ(ter.toPlainText().toStdString(), "");
  EXPECT_EQ(ter.document()->blockCount(), 1);

  // Files of other programs.
  ASSERT_TRUE(ter.OpenFile(testsupport::DataPath("rtf/regolith_license.rtf")));
  EXPECT_TRUE(ter.toPlainText().startsWith("MIT License"));
  QSignalSpy requests(&ter, &CTer::MessageBoxRequest);
  EXPECT_FALSE(ter.OpenFile("/nonexistent/text.rtf"));
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][0].toString().toStdString(),
            "The file /nonexistent/text.rtf cannot be read as a rich text.");
  EXPECT_TRUE(ter.toPlainText().startsWith("MIT License"));
}

TEST(Ter, FontsSizesAndFormatCommandsReachTheText) {
  CTer ter(nullptr);
  ter.SetTextBlock("wing rib", 8, "", true);
  ter.SendCommand(CTer::CMD_SELECT_ALL);
  ter.SetPointSize(14);
  ter.SetTypeface("Courier New");
  ter.SendCommand(CTer::CMD_BOLD);
  ter.SendCommand(CTer::CMD_CENTER);
  ter.SendCommand(CTer::CMD_INDENT_LEFT);
  EXPECT_TRUE(ter.IsModified());
  EXPECT_TRUE(ter.IsCommandChecked(CTer::CMD_BOLD));
  EXPECT_TRUE(ter.IsCommandChecked(CTer::CMD_CENTER));
  EXPECT_FALSE(ter.IsCommandChecked(CTer::CMD_RIGHT_JUSTIFY));
  std::string face;
  int size = 0;
  ter.GetCurrentFont(&face, &size);
  EXPECT_EQ(face, "Courier New");
  EXPECT_EQ(size, 14);
  EXPECT_EQ(Block(ter),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0 Courier New;}}\n{\\colortbl ;}\n"
            "\\pard\\qc\\li720{\\f0\\fs28\\b wing rib}\\par\n}\n");

  EXPECT_TRUE(ter.IsCommandEnabled(CTer::CMD_UNDO));
  ter.SendCommand(CTer::CMD_UNDO);
  EXPECT_EQ(Block(ter).find("\\li720"), std::string::npos);

  // Line commands and navigation.
  ter.SetTextBlock("a\rb\rc", 5, "", true);
  ter.SendCommand(CTer::CMD_END_FILE);
  ter.SendCommand(CTer::CMD_DELETE_LINE);
  EXPECT_EQ(ter.toPlainText().toStdString(), "a\nb");
  ter.SendCommand(CTer::CMD_BEGIN_FILE);
  ter.SendCommand(CTer::CMD_JOIN_LINE);
  EXPECT_EQ(ter.toPlainText().toStdString(), "ab");
  ter.SendCommand(CTer::CMD_INSERT_LINE_AFTER);
  EXPECT_EQ(ter.toPlainText().toStdString(), "ab\n");

  // What the control does not offer is unavailable and sending it does nothing.
  for (const int command : {0x2B6, 0x2A5, 0x278, 0x2B5, 0x2A2, 0x2B2, 0x2DA, 0x28B}) {
    EXPECT_FALSE(ter.IsCommandEnabled(command)) << command;
    const std::string before = Block(ter);
    ter.SendCommand(command);
    EXPECT_EQ(Block(ter), before) << command;
  }
  EXPECT_FALSE(ter.IsCommandChecked(CTer::CMD_PARAGRAPH_MARKER));
  ter.SendCommand(CTer::CMD_PARAGRAPH_MARKER);
  EXPECT_TRUE(ter.IsCommandChecked(CTer::CMD_PARAGRAPH_MARKER));
  std::string none;
  EXPECT_EQ(ter.GetStyle(0, &none), 0);
}

TEST(Ter, OpenAndSaveAsThroughTheirChoosers) {
  const testsupport::ScratchFolder scratch;
  const std::string path = scratch.File("saved.rtf");
  CTer ter(nullptr);
  ter.SetTextBlock("saved", 5, "", true);
  ter.m_chooseSaveFile = [&] { return path; };
  ter.SendCommand(CTer::CMD_SAVE_AS);
  EXPECT_EQ(testsupport::ReadText(path), Block(ter));
  ter.SendCommand(CTer::CMD_NEW);
  EXPECT_EQ(ter.toPlainText(), "");
  ter.m_chooseOpenFile = [&] { return path; };
  ter.OpenWithDialog();
  EXPECT_EQ(ter.toPlainText(), "saved");
  ter.m_chooseOpenFile = [] { return std::string(); };
  ter.OpenWithDialog();
  EXPECT_EQ(ter.toPlainText(), "saved");
  // A file that cannot be written is reported through the host, the text kept.
  QSignalSpy requests(&ter, &CTer::MessageBoxRequest);
  ter.m_chooseSaveFile = [] { return std::string("/nonexistent/folder/x.rtf"); };
  ter.SendCommand(CTer::CMD_SAVE_AS);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0][0].toString().toStdString(), "The file /nonexistent/folder/x.rtf cannot be written.");
  EXPECT_EQ(ter.toPlainText(), "saved");
}

TEST(Ter, ObjectsFieldsAndLinksOfTheTextStayInert) {
  CTer ter(nullptr);
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f0 %s%n;}}\\f0 a{\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt "
      "link}}"
      "{\\object\\objemb{\\*\\objdata 0102}}{\\pict\\pngblip 89504e47}"
      "{\\*\\shppict{\\pict\\wmetafile8 0100}} b\\par}";
  ASSERT_TRUE(ter.SetTextFromBlock(rtf));
  EXPECT_EQ(ter.toPlainText().toStdString(), "alink b");
  for (QTextBlock block = ter.document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      EXPECT_FALSE(it.fragment().charFormat().isAnchor());
      EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
    }
  const std::string out = *ter.GetTextBlock(nullptr);
  EXPECT_EQ(out.find("HYPERLINK"), std::string::npos);
  EXPECT_NE(out.find("{\\f0 %s%n;}"), std::string::npos) << out;
}
