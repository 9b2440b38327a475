// The RTF writer: our fixtures round-trip byte for byte through the reader and through a text
// document, escapes and indents come back as written, files of other programs read back into the
// same paragraphs after one write, and the editor's formats, styles and tables round-trip.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Binary mode matters here, since the result is compared byte for byte with what WriteRtf
// produces.
std::string Fixture(const std::string& name) {
  std::ifstream in(testsupport::DataPath("rtf/" + name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A failed parse is reported with the start of the text but does not stop the test; the caller
// then gets the document as ParseRtf left it.
CRtfDocument Parsed(const std::string& rtf) {
  CRtfDocument doc;
  EXPECT_EQ(ParseRtf(rtf, doc), ERtfStatus::ok) << rtf.substr(0, 60);
  return doc;
}

}  // namespace

TEST(RtfWriter, OurFixtureRoundTripsByteForByte) {
  const std::string fixture = Fixture("written.rtf");
  const CRtfDocument doc = Parsed(fixture);
  ASSERT_EQ(doc.paragraphs.size(), 5u);
  // Indents are kept in twips, 20 to a point: 720 is 36 points, and the first line starts 360
  // twips, or 18 points, to the left of that.
  EXPECT_EQ(doc.paragraphs[2].leftIndent, 720);
  EXPECT_EQ(doc.paragraphs[2].firstIndent, -360);
  // Half points survive: 10.5 points are \fs21 in the file.
  EXPECT_EQ(doc.paragraphs[2].runs.at(0).pointSize, 10.5);
  EXPECT_EQ(doc.paragraphs[2].Text(), "Former 12: 3\xC3\xA8 tilt \xE2\x82\xAC 45\tend");
  EXPECT_EQ(doc.paragraphs[3].rightIndent, 360);
  // An empty paragraph has no runs at all, not one run with empty text, and must stay that way to
  // compare equal after the round trip.
  EXPECT_TRUE(doc.paragraphs[4].runs.empty());
  EXPECT_EQ(WriteRtf(doc), fixture);

  // Through a text document at two resolutions (screen and the 0.1 mm units of drawings).
  for (const double pixelsPerPoint : {96.0 / 72.0, 254.0 / 72.0, 1.0}) {
    // Lengths become pixels on the way in and twips on the way out, so rounding must not move
    // them. At 96/72 an indent of 720 twips is 36 points, or 48 pixels; at 254/72 the right indent
    // of 360 twips is 63.5 units, which a whole number could not hold.
    QTextDocument document;
    BuildRtfTextDocument(doc, document, pixelsPerPoint);
    const CRtfDocument back = ReadRtfTextDocument(document, pixelsPerPoint);
    EXPECT_EQ(back, doc) << pixelsPerPoint;
    EXPECT_EQ(WriteRtf(back), fixture) << pixelsPerPoint;
  }
}

TEST(RtfWriter, EscapesTextAndFontNamesAsTheReaderReadsThem) {
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {
      {"a\\b{c}d", "a\\\\b\\{c\\}d"},
      {"\xC3\xA8\xC2\xB0", "\\'e8\\'b0"},
      {"\xE2\x82\xAC", "\\u8364?"},
      {"\xEF\x80\xA0", "\\u-4064?"},
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
      {"x\ty\xE2\x80\xA8z", "x\\tab y\\line z"},
      {"\x01", "\\'01"},
      {" lead", " lead"},
  };
  for (const Case& c : cases) {
    CRtfDocument doc;
    doc.paragraphs.resize(1);
    CRtfRun run;
    run.text = c.text;
    // A semicolon ends an entry of the font table, so the one in this name cannot be kept: it is
    // dropped on writing and the name reads back without it. Braces and backslash are escaped and
    // survive.
    run.fontName = "A{b}\\c;";
    doc.paragraphs[0].runs.push_back(run);
    const std::string rtf = WriteRtf(doc);
    // The space after \fs24 ends the control word and is not text. That is why " lead" is written
    // with two spaces in a row and reads back with one. The size comes from the run's default of
    // 12 points.
    EXPECT_NE(rtf.find(std::string("\\fs24 ") + c.written + "}\\par"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f0 A\\{b\\}\\\\c;}"), std::string::npos) << rtf;
    const CRtfDocument back = Parsed(rtf);
    ASSERT_EQ(back.paragraphs.size(), 1u);
    EXPECT_EQ(back.paragraphs[0].Text(), c.text);
    EXPECT_EQ(back.paragraphs[0].runs.at(0).fontName, "A{b}\\c");
    // Compares with one more trip through reader and writer: once the name has lost its semicolon,
    // nothing changes any more.
    EXPECT_EQ(WriteRtf(back), WriteRtf(Parsed(WriteRtf(back))));
  }
}

TEST(RtfWriter, EditedDocumentsWriteTheirFormats) {
  QTextDocument document;
  QTextCursor cursor(&document);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setForeground(QColor(0, 0x80, 0xFF));
  bold.setFontFamilies({QStringLiteral("Arial")});
  // The size is set in pixels, as opposed to points, so reading has to divide by the resolution.
  bold.setProperty(QTextFormat::FontPixelSize, 28);
  cursor.insertText("Wing", bold);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  centred.setLeftMargin(20.0);
  cursor.insertBlock(centred);
  // This text has no family, size or colour of its own. It is written with an empty font name, its
  // own entry \f1, and the default 12 points (\fs24), and gets no \cf.
  cursor.insertText("rib", QTextCharFormat());
  // 28 pixels at 2 pixels per point: 14 points; the second block's margin is 200 twips.
  const CRtfDocument doc = ReadRtfTextDocument(document, 2.0);
  // Sizes are written in half points, so 14 points give \fs28. The colour table opens with an
  // empty entry, number 0, for the automatic colour, which makes the first real colour \cf1.
  EXPECT_EQ(WriteRtf(doc),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0 Arial;}{\\f1 ;}}\n"
            "{\\colortbl ;\\red0\\green128\\blue255;}\n"
            "\\pard{\\f0\\fs28\\b\\cf1 Wing}\\par\n\\pard\\qc\\li200{\\f1\\fs24 rib}\\par\n}\n");
}

// The bytes of these files need not come back, since other programs order and space their control
// words differently. What must hold is that the paragraphs stay equal and that the writer's own
// output no longer changes.
TEST(RtfWriter, FilesOfOtherProgramsReadBackIntoTheSameDocument) {
  for (const char* name : {"regolith_license.rtf", "two_fonts.rtf", "minimal.rtf"}) {
    const CRtfDocument doc = Parsed(Fixture(name));
    ASSERT_FALSE(doc.paragraphs.empty()) << name;
    const std::string written = WriteRtf(doc);
    EXPECT_EQ(Parsed(written), doc) << name;
    EXPECT_EQ(WriteRtf(Parsed(written)), written) << name;
  }
  const CRtfDocument licence = Parsed(Fixture("regolith_license.rtf"));
  ASSERT_EQ(licence.paragraphs.size(), 1u);
  EXPECT_EQ(licence.paragraphs[0].Text().substr(0, 26),
            "MIT License\xE2\x80\xA8\xE2\x80\xA8"
            "Copyright");
}

namespace {

// Makes an Arial run with the default size and no styles, then lets the optional function change
// it. An empty function is skipped, because calling it would throw.
CRtfRun MakeRun(const std::string& text, const std::function<void(CRtfRun&)>& set = {}) {
  CRtfRun run;
  run.text = text;
  run.fontName = "Arial";
  if (set) set(run);
  return run;
}

// Row and cell -1 mark a paragraph outside any table. The right edges belong to the row, yet each
// paragraph of a cell carries the full list, so all paragraphs of one row must be given the same
// one.
CRtfParagraph Paragraph(std::vector<CRtfRun> runs, int row = -1, int cell = -1,
                        std::vector<int> rights = {}) {
  CRtfParagraph paragraph;
  paragraph.runs = std::move(runs);
  paragraph.tableRow = row;
  paragraph.tableCell = cell;
  paragraph.cellRights = std::move(rights);
  return paragraph;
}

}  // namespace

// Each feature the editor offers goes through the writer and the reader, and through a text
// document, into the same paragraphs; writing again gives the same bytes.
TEST(RtfWriter, EditorFeaturesRoundTrip) {
  // Right edges in twips, measured from the left of the row and not from the previous cell: {1440,
  // 4320} makes cells 1440 and 2880 wide.
  const std::vector<int> two = {1440, 4320}, three = {1000, 2000, 3000};
  CRtfStyle heading;
  heading.number = 1;
  heading.name = "Heading 1";
  heading.align = ERtfAlign::centre;
  heading.format = MakeRun("", [](CRtfRun& r) {
    r.bold = true;
    r.pointSize = 16;
    r.hasColor = true;
    r.color = 0x203040;
  });
  // Number 7 follows number 1, so a style's number must be kept as given and not taken from its
  // place in the list.
  CRtfStyle note;
  note.number = 7;
  note.name = "Note";
  note.format = MakeRun("", [](CRtfRun& r) { r.italic = true; });
  // The last member is a fragment that the output must contain, not the whole file. It pins the
  // order of the control words, which comparing documents alone would not show.
  struct Case {
    const char* name;
    CRtfDocument doc;
    const char* written;
  };
  const auto doc = [](std::vector<CRtfParagraph> paragraphs, std::vector<CRtfStyle> styles = {}) {
    CRtfDocument d;
    d.paragraphs = std::move(paragraphs);
    d.styles = std::move(styles);
    return d;
  };
  const Case cases[] = {
      {"strikethrough",
       doc({Paragraph({MakeRun("a"), MakeRun("gone", [](CRtfRun& r) { r.strike = true; })})}),
       "{\\f0\\fs24\\strike gone}"},
      {"superscript and subscript",
       doc({Paragraph({MakeRun("x"), MakeRun("2", [](CRtfRun& r) { r.script = ERtfScript::super; }),
                       MakeRun("H"), MakeRun("2", [](CRtfRun& r) { r.script = ERtfScript::sub; })})}),
       "{\\f0\\fs24\\super 2}{\\f0\\fs24 H}{\\f0\\fs24\\sub 2}"},
      {"hidden text",
       doc({Paragraph({MakeRun("shown "), MakeRun("secret", [](CRtfRun& r) { r.hidden = true; }),
                       MakeRun("both", [](CRtfRun& r) { r.hidden = r.underline = true; })})}),
       "{\\f0\\fs24\\v secret}{\\f0\\fs24\\ul\\v both}"},
      {"background colour",
       doc({Paragraph({MakeRun("marked",
                               [](CRtfRun& r) {
                                 // The table lists a run's text colour before its background, so
                                 // blue becomes \cf1 and yellow \chcbpat2, although the background
                                 // is set first here.
                                 r.hasBackground = true;
                                 r.background = 0xFFFF00;
                                 r.hasColor = true;
                                 r.color = 0x0000FF;
                               })})}),
       "{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}\n\\pard{\\f0\\fs24\\cf1\\chcbpat2 "
       "marked}"},
      {"named styles",
       doc({[&] {
              // The run stays at 12 points without colour while style 1 has 16 points and a
              // colour. Reading it back equal shows that a style's format is not merged into the
              // runs: \s1 just names the style, and the runs state their own format.
              CRtfParagraph p = Paragraph({MakeRun("Title", [](CRtfRun& r) { r.bold = true; })});
              p.style = 1;
              p.align = ERtfAlign::centre;
              return p;
            }(),
            Paragraph({MakeRun("body")})},
           {heading, note}),
       "{\\stylesheet{\\s1\\qc\\f0\\fs32\\b\\cf1 Heading 1;}{\\s7\\f0\\fs24\\i Note;}}\n\\pard\\s1\\qc"},
      {"table between paragraphs",
       doc({Paragraph({MakeRun("before")}), Paragraph({MakeRun("A1")}, 0, 0, two),
            Paragraph({MakeRun("B1")}, 0, 1, two), Paragraph({MakeRun("A2")}, 1, 0, two),
            Paragraph({}, 1, 1, two), Paragraph({MakeRun("after")})}),
       "\\trowd\\cellx1440\\cellx4320\n\\pard\\intbl{\\f0\\fs24 A1}\\cell\n\\pard\\intbl{\\f0\\fs24 "
       "B1}\\cell\\row"},
      {"table first and last, two paragraphs in a cell, two tables",
       doc({Paragraph({MakeRun("one")}, 0, 0, two), Paragraph({MakeRun("two")}, 0, 0, two),
            Paragraph({}, 0, 1, two), Paragraph({MakeRun("x")}, 0, 0, three),
            Paragraph({MakeRun("y")}, 0, 1, three), Paragraph({MakeRun("z")}, 0, 2, three)}),
       "\\pard\\intbl{\\f0\\fs24 one}\\par\n\\pard\\intbl{\\f0\\fs24 two}\\cell\n"},
  };
  // In the last case two tables touch: the row number starts at 0 again and the edges change, and
  // both must come back as separate tables. Paragraphs that share a cell are parted by \par, and
  // just the last one ends with \cell.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string written = WriteRtf(c.doc);
    EXPECT_NE(written.find(c.written), std::string::npos) << written;
    const CRtfDocument back = Parsed(written);
    EXPECT_EQ(back, c.doc) << written;
    EXPECT_EQ(WriteRtf(back), written);
    for (const double pixelsPerPoint : {96.0 / 72.0, 1.0}) {
      QTextDocument document;
      BuildRtfTextDocument(c.doc, document, pixelsPerPoint);
      CRtfDocument read = ReadRtfTextDocument(document, pixelsPerPoint);
      // The text document gives no style sheet back, so it is copied over before comparing. The
      // style number of each paragraph is still compared and has to survive.
      read.styles = c.doc.styles;
      EXPECT_EQ(read, c.doc) << pixelsPerPoint;
    }
  }
}

// A table and a style sheet as another program writes them: a style sheet with character
// styles to skip, the row defined before its cells, "\pard" resetting the table state.
TEST(RtfWriter, TablesAndStylesOfOtherProgramsRead) {
  const CRtfDocument doc = Parsed(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "{\\stylesheet{\\ql \\f0\\fs20 Normal;}{\\s2\\qr\\b\\cf1 Right bold;}{\\*\\cs10 \\additive Default;}}"
      "\\pard\\s2\\qr\\b\\cf1 Head\\par"
      "\\trowd\\trgaph108\\cellx2000\\cellx5000\\pard\\intbl\\plain one\\cell two\\cell\\row"
      "\\trowd\\cellx2000\\cellx5000\\intbl\\highlight1 three\\cell \\cell\\row"
      "\\pard\\plain\\strike tail\\strike0 \\super up\\nosupersub\\v  no\\v0\\par}");
  // The character style \cs10 is left out, which leaves two. "Normal" has no \s word and so gets
  // number 0; its \fs20 is 10 points.
  ASSERT_EQ(doc.styles.size(), 2u);
  EXPECT_EQ(doc.styles[0].number, 0);
  EXPECT_EQ(doc.styles[0].name, "Normal");
  EXPECT_EQ(doc.styles[0].format.pointSize, 10.0);
  EXPECT_EQ(doc.styles[1].number, 2);
  EXPECT_EQ(doc.styles[1].name, "Right bold");
  EXPECT_EQ(doc.styles[1].align, ERtfAlign::right);
  EXPECT_TRUE(doc.styles[1].format.bold);
  EXPECT_EQ(doc.styles[1].format.color, 0xFF0000u);
  // One heading, four cells and the tail. The empty last cell counts as a paragraph as well, since
  // each \cell ends one.
  ASSERT_EQ(doc.paragraphs.size(), 6u);
  EXPECT_EQ(doc.paragraphs[0].style, 2);
  EXPECT_EQ(doc.paragraphs[0].tableRow, -1);
  const struct {
    const char* text;
    int row;
    int cell;
  } cells[] = {{"one", 0, 0}, {"two", 0, 1}, {"three", 1, 0}, {"", 1, 1}};
  for (int i = 0; i < 4; ++i) {
    // Skips the heading at index 0. The second \trowd repeats the same edges, and its row goes on
    // as row 1 of the same table.
    const CRtfParagraph& p = doc.paragraphs[size_t(i) + 1];
    EXPECT_EQ(p.Text(), cells[i].text) << i;
    EXPECT_EQ(p.tableRow, cells[i].row) << i;
    EXPECT_EQ(p.tableCell, cells[i].cell) << i;
    EXPECT_EQ(p.cellRights, (std::vector<int>{2000, 5000})) << i;
  }
  // \highlight takes its number from the colour table, where entry 1 is red.
  EXPECT_TRUE(doc.paragraphs[3].runs.at(0).hasBackground);
  EXPECT_EQ(doc.paragraphs[3].runs.at(0).background, 0xFF0000u);
  const CRtfParagraph& tail = doc.paragraphs[5];
  EXPECT_EQ(tail.tableRow, -1);
  // "tail", "up" and " no". \strike0 and \nosupersub each end one style without touching the
  // others. Of the two spaces after \v the first ends the control word and the second is text, so
  // the hidden run begins with a space.
  ASSERT_EQ(tail.runs.size(), 3u);
  EXPECT_TRUE(tail.runs[0].strike);
  EXPECT_EQ(tail.runs[1].script, ERtfScript::super);
  EXPECT_FALSE(tail.runs[1].strike);
  EXPECT_TRUE(tail.runs[2].hidden);
  EXPECT_EQ(tail.runs[2].text, " no");
}

// A table wider than the reader takes (as a paste can make) is written as its cells' text in
// plain paragraphs: the file reads back, nothing lost.
TEST(RtfWriter, ATableWiderThanTheReaderTakesKeepsItsText) {
  QTextDocument document;
  QTextCursor cursor(&document);
  // One column more than the reader accepts, numbered 0 to kRtfMaxCells. Written as a table row,
  // this would make ParseRtf answer tooManyCells.
  QTextTable* table = cursor.insertTable(1, kRtfMaxCells + 1);
  for (int c = 0; c < table->columns(); ++c)
    table->cellAt(0, c).firstCursorPosition().insertText(QString::number(c));
  const CRtfDocument read = ReadRtfTextDocument(document, 1.0);
  CRtfDocument back;
  ASSERT_EQ(ParseRtf(WriteRtf(read), back), ERtfStatus::ok);
  std::string text;
  for (const CRtfParagraph& p : back.paragraphs) {
    EXPECT_EQ(p.tableRow, -1);
    // The space after each run keeps neighbouring numbers apart, so the last column can be looked
    // for as a whole number.
    for (const CRtfRun& r : p.runs) text += r.text + " ";
  }
  EXPECT_NE(text.find("0 "), std::string::npos);
  EXPECT_NE(text.find(std::to_string(kRtfMaxCells) + " "), std::string::npos);
}
