// The RTF writer: our fixtures round-trip byte for byte through the reader and through a text
// document, escapes and indents come back as written, and files of other programs read back into
// the same paragraphs after one write.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(testsupport::DataPath("rtf/" + name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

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
  EXPECT_EQ(doc.paragraphs[2].leftIndent, 720);
  EXPECT_EQ(doc.paragraphs[2].firstIndent, -360);
  EXPECT_EQ(doc.paragraphs[2].runs.at(0).pointSize, 10.5);
  EXPECT_EQ(doc.paragraphs[2].Text(), "Former 12: 3\xC3\xA8 tilt \xE2\x82\xAC 45\tend");
  EXPECT_EQ(doc.paragraphs[3].rightIndent, 360);
  EXPECT_TRUE(doc.paragraphs[4].runs.empty());
  EXPECT_EQ(WriteRtf(doc), fixture);

  // Through a text document at two resolutions (screen and the 0.1 mm units of drawings).
  for (const double pixelsPerPoint : {96.0 / 72.0, 254.0 / 72.0, 1.0}) {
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
    run.fontName = "A{b}\\c;";
    doc.paragraphs[0].runs.push_back(run);
    const std::string rtf = WriteRtf(doc);
    EXPECT_NE(rtf.find(std::string("\\fs24 ") + c.written + "}\\par"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\f0 A\\{b\\}\\\\c;}"), std::string::npos) << rtf;
    const CRtfDocument back = Parsed(rtf);
    ASSERT_EQ(back.paragraphs.size(), 1u);
    EXPECT_EQ(back.paragraphs[0].Text(), c.text);
    EXPECT_EQ(back.paragraphs[0].runs.at(0).fontName, "A{b}\\c");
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
  bold.setProperty(QTextFormat::FontPixelSize, 28);
  cursor.insertText("Wing", bold);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  centred.setLeftMargin(20.0);
  cursor.insertBlock(centred);
  cursor.insertText("rib", QTextCharFormat());
  // 28 pixels at 2 pixels per point: 14 points; the second block's margin is 200 twips.
  const CRtfDocument doc = ReadRtfTextDocument(document, 2.0);
  EXPECT_EQ(WriteRtf(doc),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0 Arial;}{\\f1 ;}}\n"
            "{\\colortbl ;\\red0\\green128\\blue255;}\n"
            "\\pard{\\f0\\fs28\\b\\cf1 Wing}\\par\n\\pard\\qc\\li200{\\f1\\fs24 rib}\\par\n}\n");
}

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
