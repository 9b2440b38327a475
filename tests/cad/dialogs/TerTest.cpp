// The RTF control: the archive form and its refusals, text blocks in and out, zoom, fonts, the
// editor's commands, named styles and tables.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <filesystem>

#include "cad/dialogs/Ter.h"
#include "platform/BinaryStream.h"
#include "support/TestSupport.h"

namespace {

// A memory file that records the size of every write.
class CPieceFile : public platform::CMemoryFile {
 public:
  // Notes the size before passing the bytes on, so a test sees how the data was divided and not
  // just the total.
  void Write(const void* buffer, size_t n) override {
    pieces.push_back(n);
    CMemoryFile::Write(buffer, n);
  }
  std::vector<size_t> pieces;
};

// The control's whole text as RTF, the form in which the tests compare content.
std::string Block(const CTer& ter) { return *ter.GetTextBlock(nullptr); }

std::string Fixture(const std::string& name) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(testsupport::DataPath("rtf/" + name));
  return std::string(bytes.begin(), bytes.end());
}

// The length is written as given, whatever the number of bytes that follow, so a test can announce
// more than there is. The position goes back to 0 for the reader.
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
  // The size of everything the control writes around the text. Each further x adds one byte, so a
  // text of total - base characters gives a block of exactly total bytes.
  const size_t base = Block(ter).size() - 1;
  // 16384 fills one piece with no empty one after it, 16385 gives 16384 and 1, and 40000 gives
  // 16384, 16384 and 7232.
  for (const size_t total : {size_t{16384}, size_t{16385}, size_t{40000}}) {
    const std::string text(total - base, 'x');
    ASSERT_TRUE(ter.SetTextBlock(text, static_cast<uint32_t>(text.size()), "", true));
    const std::string rtf = Block(ter);
    ASSERT_EQ(rtf.size(), total);
    // Set by hand so that there is a flag for storing to clear.
    ter.SetModified(true);
    CPieceFile file;
    ter.Serialize(file, true);
    EXPECT_FALSE(ter.IsModified());
    // The length goes out first, as a write of its own of 4 bytes.
    std::vector<size_t> expected = {4};
    for (size_t left = total; left > 0; left -= std::min<size_t>(left, 16384))
      expected.push_back(std::min<size_t>(left, 16384));
    EXPECT_EQ(file.pieces, expected) << total;

    // Loading gives the same text back, not modified.
    CTer other(nullptr);
    file.Seek(0);
    other.Serialize(file, false);
    // Loading must stop exactly at the end of its data, because in a real archive other data may
    // follow.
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
    // The length announced in the archive. The first three exceed the bytes present and end in
    // endOfFile. The last is exact, as the text has 9 bytes, but its groups are never closed, so
    // it passes the length check and fails as invalidFile.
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
      // Reached only if loading did not throw.
      ADD_FAILURE() << c.length;
    } catch (const platform::CFileException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.length;
    }
    // A refusal must leave the earlier text whole, so the same control can serve all cases in
    // turn.
    EXPECT_EQ(Block(ter), fixture) << c.length;
  }
  // Length 0: an empty text.
  platform::CMemoryFile empty = Archive(0, "");
  // Not an error: a length of 0 replaces the old text with a single empty paragraph.
  ter.Serialize(empty, false);
  EXPECT_EQ(Block(ter),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl}\n{\\colortbl ;}\n\\pard\\par\n}\n");
  EXPECT_EQ(ter.toPlainText(), "");
}

TEST(Ter, TextBlocksRoundTripAndChangeHands) {
  CTer ter(nullptr);
  const std::string fixture = Fixture("written.rtf");
  ASSERT_TRUE(ter.SetTextFromBlock(fixture));
  // The fixture is already in the form the control writes, so it must come back byte for byte.
  EXPECT_EQ(Block(ter), fixture);
  EXPECT_FALSE(ter.IsModified());
  // Zooming changes the display, not the text.
  ter.SetZoom(200);
  EXPECT_EQ(Block(ter), fixture);
  ter.SetZoom(50);
  EXPECT_EQ(Block(ter), fixture);
  EXPECT_FALSE(ter.IsModified());

  HTextBlock handle = std::make_unique<std::string>("old");
  // Replaces whatever the caller's handle held.
  ter.HandOutText(handle);
  ASSERT_TRUE(handle);
  EXPECT_EQ(*handle, fixture);
  // Returns the size of the RTF in bytes, not the number of visible characters.
  EXPECT_EQ(ter.GetText(), fixture.size());

  // Plain text and the reset text; RTF the reader refuses leaves the text.
  EXPECT_TRUE(ter.SetTextBlock(std::string("one\r\ntwo\0tail", 12), 12, "", true));
  EXPECT_EQ(ter.toPlainText().toStdString(), "one\ntwo");
  // A block that begins like RTF is not taken as plain text when the reader refuses it; the call
  // returns false and the old text stays.
  EXPECT_FALSE(ter.SetTextBlock("{\\rtf1 {", 8, "", true));
  EXPECT_EQ(ter.toPlainText().toStdString(), "one\ntwo");
  ter.ResetText();
  EXPECT_EQ(ter.toPlainText().toStdString(), "");
  EXPECT_EQ(ter.document()->blockCount(), 1);

  // Files of other programs.
  ASSERT_TRUE(ter.OpenFile(testsupport::DataPath("rtf/regolith_license.rtf")));
  EXPECT_TRUE(ter.toPlainText().startsWith("MIT License"));
  // The control shows no box itself. It emits the request, and the first argument is the message.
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
  // The font and format calls below act on the selection, so it has to come first.
  ter.SendCommand(CTer::CMD_SELECT_ALL);
  ter.SetPointSize(14);
  ter.SetTypeface("Courier New");
  ter.SendCommand(CTer::CMD_BOLD);
  ter.SendCommand(CTer::CMD_CENTER);
  // Indents by 720 twips, half an inch, seen below as \li720. The 14 pt set above appears as
  // \fs28, in half-points.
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
  // The indent was the last command, so a single undo is enough to remove it.
  ter.SendCommand(CTer::CMD_UNDO);
  EXPECT_EQ(Block(ter).find("\\li720"), std::string::npos);

  // Line commands and navigation.
  ter.SetTextBlock("a\rb\rc", 5, "", true);
  ter.SendCommand(CTer::CMD_END_FILE);
  // Deletes the last line together with the break before it, or an empty third line would remain.
  ter.SendCommand(CTer::CMD_DELETE_LINE);
  EXPECT_EQ(ter.toPlainText().toStdString(), "a\nb");
  ter.SendCommand(CTer::CMD_BEGIN_FILE);
  // Pulls the next line up without putting a space between the two.
  ter.SendCommand(CTer::CMD_JOIN_LINE);
  EXPECT_EQ(ter.toPlainText().toStdString(), "ab");
  ter.SendCommand(CTer::CMD_INSERT_LINE_AFTER);
  EXPECT_EQ(ter.toPlainText().toStdString(), "ab\n");

  // What the control does not offer is unavailable and sending it does nothing.
  for (const int command : {0x2B9, 0x2A5, 0x278, 0x2B5, 0x2A2, 0x2B2, 0x2DA, 0x2BD}) {
    EXPECT_FALSE(ter.IsCommandEnabled(command)) << command;
    const std::string before = Block(ter);
    ter.SendCommand(command);
    EXPECT_EQ(Block(ter), before) << command;
  }
  EXPECT_FALSE(ter.IsCommandChecked(CTer::CMD_PARAGRAPH_MARKER));
  ter.SendCommand(CTer::CMD_PARAGRAPH_MARKER);
  EXPECT_TRUE(ter.IsCommandChecked(CTer::CMD_PARAGRAPH_MARKER));
  std::string none;
  // The return value is the number of styles, and a text without a style sheet has none.
  EXPECT_EQ(ter.GetStyle(0, &none), 0);
}

TEST(Ter, OpenAndSaveAsThroughTheirChoosers) {
  const testsupport::ScratchFolder scratch;
  const std::string path = scratch.File("saved.rtf");
  CTer ter(nullptr);
  ter.SetTextBlock("saved", 5, "", true);
  ter.m_chooseSaveFile = [&] { return path; };
  ter.SendCommand(CTer::CMD_SAVE_AS);
  // The file holds the same bytes that GetTextBlock gives.
  EXPECT_EQ(testsupport::ReadText(path), Block(ter));
  // Empties the control, so the text seen after opening must come from the file.
  ter.SendCommand(CTer::CMD_NEW);
  EXPECT_EQ(ter.toPlainText(), "");
  ter.m_chooseOpenFile = [&] { return path; };
  ter.OpenWithDialog();
  EXPECT_EQ(ter.toPlainText(), "saved");
  // An empty path stands for a cancelled choice and leaves the text alone.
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
  // Combines a font name with percent signs, a link field, an embedded object and two pictures.
  const std::string rtf =
      "{\\rtf1{\\fonttbl{\\f0 %s%n;}}\\f0 a{\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt "
      "link}}"
      "{\\object\\objemb{\\*\\objdata 0102}}{\\pict\\pngblip 89504e47}"
      "{\\*\\shppict{\\pict\\wmetafile8 0100}} b\\par}";
  ASSERT_TRUE(ter.SetTextFromBlock(rtf));
  // What remains is "a", the visible result of the field, "link", and " b". The object and the
  // pictures leave no trace in the text.
  EXPECT_EQ(ter.toPlainText().toStdString(), "alink b");
  // Visits each fragment of each block, since a link or an image would be a format on a single
  // fragment.
  for (QTextBlock block = ter.document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      EXPECT_FALSE(it.fragment().charFormat().isAnchor());
      EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
    }
  const std::string out = *ter.GetTextBlock(nullptr);
  EXPECT_EQ(out.find("HYPERLINK"), std::string::npos);
  // The percent signs must pass through literally and not be taken as a format string.
  EXPECT_NE(out.find("{\\f0 %s%n;}"), std::string::npos) << out;
}

namespace {

// Counts matches that do not overlap. The word must not be empty, or the search would never
// advance.
int Count(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

}  // namespace

TEST(Ter, StrikeScriptsHiddenAndBackgroundAreOfferedAndKept) {
  const struct {
    int command;
    const char* word;
  } cases[] = {{CTer::CMD_STRIKE, "\\strike"},
               {CTer::CMD_SUPERSCRIPT, "\\super"},
               {CTer::CMD_SUBSCRIPT, "\\sub"},
               {CTer::CMD_HIDDEN, "\\v"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    CTer ter(nullptr);
    ter.SetTextBlock("wing rib", 8, "", true);
    ter.SendCommand(CTer::CMD_SELECT_ALL);
    EXPECT_TRUE(ter.IsCommandEnabled(c.command));
    EXPECT_FALSE(ter.IsCommandChecked(c.command));
    ter.SendCommand(c.command);
    EXPECT_TRUE(ter.IsCommandChecked(c.command));
    const std::string block = Block(ter);
    // The format word follows directly on \fs24, the 12 pt default size, within the group of the
    // text.
    EXPECT_NE(block.find(std::string("\\fs24") + c.word + " wing rib}"), std::string::npos) << block;
    // The block read back keeps the format.
    CTer again(nullptr);
    ASSERT_TRUE(again.SetTextFromBlock(block));
    again.SendCommand(CTer::CMD_SELECT_ALL);
    EXPECT_TRUE(again.IsCommandChecked(c.command));
    // Reading a block and writing it again must give the same bytes.
    EXPECT_EQ(Block(again), block);
    // Sent again, it is off; "Normal" clears it too.
    ter.SendCommand(c.command);
    EXPECT_FALSE(ter.IsCommandChecked(c.command));
    EXPECT_EQ(Block(ter).find(std::string("\\fs24") + c.word), std::string::npos);
    // Switched on once more so that the Normal command has something to clear.
    ter.SendCommand(c.command);
    ter.SendCommand(CTer::CMD_CHAR_NORMAL);
    EXPECT_FALSE(ter.IsCommandChecked(c.command));
  }
  // Superscript and subscript exclude each other.
  CTer ter(nullptr);
  ter.SetTextBlock("x2", 2, "", true);
  ter.SendCommand(CTer::CMD_SELECT_ALL);
  ter.SendCommand(CTer::CMD_SUPERSCRIPT);
  ter.SendCommand(CTer::CMD_SUBSCRIPT);
  EXPECT_FALSE(ter.IsCommandChecked(CTer::CMD_SUPERSCRIPT));
  EXPECT_TRUE(ter.IsCommandChecked(CTer::CMD_SUBSCRIPT));
  // The background colour through its chooser; a cancelled choice changes nothing.
  ter.m_chooseColor = [](const QColor&) { return QColor(); };
  const std::string before = Block(ter);
  ter.SendCommand(CTer::CMD_BACKGROUND_COLOR);
  EXPECT_EQ(Block(ter), before);
  ter.m_chooseColor = [](const QColor&) { return QColor(255, 255, 0); };
  ter.SendCommand(CTer::CMD_BACKGROUND_COLOR);
  const std::string marked = Block(ter);
  // The first entry of the table is empty and has index 0, so yellow gets index 1, the number that
  // \chcbpat1 refers to below.
  EXPECT_NE(marked.find("{\\colortbl ;\\red255\\green255\\blue0;}"), std::string::npos) << marked;
  EXPECT_NE(marked.find("\\sub\\chcbpat1 x2}"), std::string::npos) << marked;
}

TEST(Ter, NamedStylesOfTheTextAreListedAppliedAndKept) {
  CTer ter(nullptr);
  ASSERT_TRUE(ter.SetTextFromBlock(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\f0\\fs24 Normal;}{\\s3\\qc\\f0\\fs32\\b Title;}}"
      "\\pard\\f0 head\\par\\pard\\s3\\qc\\f0\\fs32\\b body\\par}"));
  std::string name;
  EXPECT_EQ(ter.GetStyle(1, &name), 2);
  EXPECT_EQ(name, "Title");
  // An index past the end still returns the number of styles but empties the name.
  EXPECT_EQ(ter.GetStyle(2, &name), 2);
  EXPECT_EQ(name, "");
  // A newly set text has its caret at the start, in the paragraph without a style number, which
  // belongs to style 0.
  EXPECT_EQ(ter.GetCurrentStyle(), 0);
  ter.SendCommand(CTer::CMD_END_FILE);
  EXPECT_EQ(ter.GetCurrentStyle(), 1);
  ter.SendCommand(CTer::CMD_BEGIN_FILE);
  ter.ApplyStyle(1);
  EXPECT_EQ(ter.GetCurrentStyle(), 1);
  EXPECT_TRUE(ter.IsCommandChecked(CTer::CMD_CENTER));
  // There is no style 5, so the paragraph keeps the one it has.
  ter.ApplyStyle(5);
  EXPECT_EQ(ter.GetCurrentStyle(), 1);
  const std::string block = Block(ter);
  // The sheet keeps the number 3 although Title has index 1, and Normal gets an explicit \s0.
  EXPECT_NE(block.find("{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s3\\qc\\f0\\fs32\\b Title;}}"),
            std::string::npos)
      << block;
  // The first paragraph now carries the style too, so the pattern occurs twice.
  EXPECT_EQ(Count(block, "\\pard\\s3\\qc{\\f0\\fs32\\b "), 2) << block;
  // The style sheet survives a zoom and an archive round trip.
  ter.SetZoom(150);
  EXPECT_EQ(ter.GetStyle(0, nullptr), 2);
  platform::CMemoryFile file;
  ter.Serialize(file, true);
  file.Seek(0);
  CTer loaded(nullptr);
  loaded.Serialize(file, false);
  EXPECT_EQ(Block(loaded), block);
}

TEST(Ter, TablesAreInsertedGrownShrunkAndKept) {
  CTer ter(nullptr);
  ter.SetTextBlock("above", 5, "", true);
  ter.SendCommand(CTer::CMD_END_FILE);
  // False stands for a cancelled choice, and no table is inserted.
  ter.m_chooseTableSize = [](int&, int&) { return false; };
  ter.SendCommand(CTer::CMD_INSERT_TABLE);
  EXPECT_EQ(ter.textCursor().currentTable(), nullptr);
  ter.m_chooseTableSize = [](int& rows, int& columns) {
    rows = 2;
    columns = 3;
    return true;
  };
  // Outside a table only inserting a table is possible. Inside, the two states are reversed, so
  // tables cannot be nested.
  EXPECT_FALSE(ter.IsCommandEnabled(CTer::CMD_INSERT_TABLE_ROW));
  EXPECT_TRUE(ter.IsCommandEnabled(CTer::CMD_INSERT_TABLE));
  ter.SendCommand(CTer::CMD_INSERT_TABLE);
  // Inserting leaves the caret inside the new table, which the text insertion below relies on.
  QTextTable* table = ter.textCursor().currentTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows(), 2);
  EXPECT_EQ(table->columns(), 3);
  EXPECT_FALSE(ter.IsCommandEnabled(CTer::CMD_INSERT_TABLE));
  EXPECT_TRUE(ter.IsCommandEnabled(CTer::CMD_INSERT_TABLE_ROW));
  ter.insertPlainText("c1");
  std::string block = Block(ter);
  // \cellx gives right edges, not widths: three columns of 1440 twips, one inch each, end at 1440,
  // 2880 and 4320.
  EXPECT_NE(block.find("\\trowd\\cellx1440\\cellx2880\\cellx4320\n\\pard\\intbl{\\f0\\fs24 c1}\\cell\n"),
            std::string::npos)
      << block;
  // Counts row ends only, because \trowd has a t after its backslash and does not match.
  EXPECT_EQ(Count(block, "\\row"), 2);
  ter.SendCommand(CTer::CMD_INSERT_TABLE_ROW);
  EXPECT_EQ(table->rows(), 3);
  EXPECT_EQ(Count(Block(ter), "\\row"), 3);
  // Puts the caret back into the first cell before each deletion, since the command acts on the
  // table at the caret.
  const auto intoTable = [&] { ter.setTextCursor(table->cellAt(0, 0).firstCursorPosition()); };
  intoTable();
  ter.SendCommand(CTer::CMD_DELETE_CELLS);
  intoTable();
  ter.SendCommand(CTer::CMD_DELETE_CELLS);
  // Without a selection the command removes the caret's row, so two calls take the table from 3
  // rows to 1.
  EXPECT_EQ(table->rows(), 1);
  block = Block(ter);
  EXPECT_EQ(Count(block, "\\row"), 1);
  // The text read back writes the same bytes.
  CTer again(nullptr);
  ASSERT_TRUE(again.SetTextFromBlock(block));
  EXPECT_EQ(Block(again), block);
  // Grid lines are shown and hidden; deleting the last row removes the table.
  EXPECT_TRUE(ter.IsCommandChecked(CTer::CMD_TABLE_GRID));
  ter.SendCommand(CTer::CMD_TABLE_GRID);
  EXPECT_FALSE(ter.IsCommandChecked(CTer::CMD_TABLE_GRID));
  EXPECT_EQ(table->format().border(), 0);
  intoTable();
  ter.SendCommand(CTer::CMD_DELETE_CELLS);
  // The table object goes with its last row, so the pointer taken above must not be used from here
  // on.
  EXPECT_EQ(ter.textCursor().currentTable(), nullptr);
  EXPECT_EQ(Count(Block(ter), "\\trowd"), 0);
  EXPECT_EQ(ter.toPlainText().toStdString(), "above");
}
