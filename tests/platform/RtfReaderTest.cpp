// The RTF reader: runs with their fonts, sizes, styles and colours, paragraph alignment, escapes,
// skipped destinations and the refusals of what it cannot follow.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/RtfReader.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Reads in binary mode so that line ends and bytes above 0x7F reach the parser as stored. A file
// that cannot be opened gives an empty string, which ParseRtf answers with notRtf.
std::string Fixture(const std::string& name) {
  std::ifstream in(testsupport::DataPath("rtf/" + name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

TEST(RtfReader, ReadsFontsStylesSizesColoursAlignmentAndEscapes) {
  CRtfDocument doc;
  ASSERT_EQ(ParseRtf(Fixture("two_fonts.rtf"), doc), ERtfStatus::ok);
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  const CRtfParagraph& title = doc.paragraphs[0];
  EXPECT_EQ(title.align, ERtfAlign::centre);
  ASSERT_EQ(title.runs.size(), 1u);
  EXPECT_EQ(title.runs[0].text, "Fuselage F3");
  EXPECT_EQ(title.runs[0].fontName, "Arial");
  // RTF counts font sizes in half points, so 16 points stand in the file as \fs32.
  EXPECT_EQ(title.runs[0].pointSize, 16.0);
  EXPECT_TRUE(title.runs[0].bold);
  EXPECT_TRUE(title.runs[0].hasColor);
  EXPECT_EQ(title.runs[0].color, 0xC00000u);

  // "\pard" brings the alignment back to the left; "\b0", "\i0", "\ul0" end their styles.
  const CRtfParagraph& body = doc.paragraphs[1];
  EXPECT_EQ(body.align, ERtfAlign::left);
  EXPECT_EQ(body.Text(), "Plain, bold, italic and underlined text.");
  // A run ends wherever the format changes, so the three styled words, at indices 1, 3 and 5,
  // alternate with four plain pieces.
  ASSERT_EQ(body.runs.size(), 7u);
  EXPECT_FALSE(body.runs[0].bold);
  EXPECT_EQ(body.runs[0].pointSize, 12.0);
  EXPECT_FALSE(body.runs[0].hasColor);
  EXPECT_EQ(body.runs[1].text, "bold");
  EXPECT_TRUE(body.runs[1].bold);
  EXPECT_EQ(body.runs[3].text, "italic");
  EXPECT_TRUE(body.runs[3].italic);
  EXPECT_EQ(body.runs[5].text, "underlined");
  EXPECT_TRUE(body.runs[5].underline);

  // The second font, a Windows-1252 escape (degree sign) and a Unicode escape whose "?"
  // fallback is skipped.
  const CRtfParagraph& former = doc.paragraphs[2];
  ASSERT_EQ(former.runs.size(), 1u);
  EXPECT_EQ(former.runs[0].fontName, "Courier New");
  EXPECT_EQ(former.runs[0].pointSize, 10.0);
  EXPECT_EQ(former.runs[0].color, 0x0000A0u);
  // Text is UTF-8: C2 B0 is the degree sign and E2 82 AC the euro sign.
  EXPECT_EQ(former.Text(), "Former 12: 3\xC2\xB0 tilt \xE2\x82\xAC 45");
  EXPECT_EQ(doc.paragraphs[3].align, ERtfAlign::right);
  EXPECT_EQ(doc.paragraphs[3].Text(), "right");
}

TEST(RtfReader, SkipsDestinationsAndKeepsLiteralsBreaksAndTrailingText) {
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      {R"({\rtf1{\*\unknowndest hidden {nested}}{\info{\title T}}shown})", "shown"},
      {R"({\rtf1 a\\b\{c\}d})", "a\\b{c}d"},
      {R"({\rtf1 one\line two\tab three})", "one\xE2\x80\xA8two\tthree"},
      {R"({\rtf1\uc2 x\u-4064??y})", "x\xEF\x80\xA0y"},
      {R"({\rtf1 \u55357?\u56832?})", "\xF0\x9F\x98\x80"},
      {R"({\rtf1{\fldinst HYPERLINK "x"}{\fldrslt link}})", "link"},
      {R"({\rtf1 A\'e8\'zzB})", "A\xC3\xA8zzB"},
  };
  for (const Case& c : cases) {
    CRtfDocument doc;
    ASSERT_EQ(ParseRtf(c.rtf, doc), ERtfStatus::ok) << c.rtf;
    ASSERT_EQ(doc.paragraphs.size(), 1u) << c.rtf;
    EXPECT_EQ(doc.paragraphs[0].Text(), c.text) << c.rtf;
  }
}

TEST(RtfReader, RefusesWhatItCannotFollow) {
  // With the outer group this opens kRtfMaxGroupDepth + 1 groups, one too many. deepClosed closes
  // them all, so the refusal can come from the depth alone and not from missing braces.
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < kRtfMaxGroupDepth; ++i) deep += "{";
  std::string deepClosed = deep;
  for (int i = 0; i <= kRtfMaxGroupDepth; ++i) deepClosed += "}";
  // One letter over the bound is refused, while the word of exactly kRtfMaxWordLength letters is
  // read and, being unknown, ignored. Numbers have a bound too: the cases below refuse eleven
  // digits after \fs and accept ten.
  const std::string word = "{\\rtf1\\" + std::string(kRtfMaxWordLength + 1, 'a') + " x}";
  const std::string longest = "{\\rtf1\\" + std::string(kRtfMaxWordLength, 'a') + " x}";
  // A row of the cell edges and of the cells, each holding "x".
  const auto row = [](int edges, int cells) {
    // row(2, 1) gives "{\rtf1\trowd\cellx100\cellx200\pard\intbl x\cell\row}". Taking edges and
    // cells apart lets the cases exceed the limit in either one alone.
    std::string rtf = "{\\rtf1\\trowd";
    for (int i = 1; i <= edges; ++i) rtf += "\\cellx" + std::to_string(i * 100);
    rtf += "\\pard\\intbl";
    for (int i = 1; i <= cells; ++i) rtf += " x\\cell";
    return rtf + "\\row}";
  };
  struct Case {
    std::string rtf;
    ERtfStatus status;
  } cases[] = {
      {"plain text", ERtfStatus::notRtf},
      {"", ERtfStatus::notRtf},
      {deepClosed, ERtfStatus::tooDeep},
      {word, ERtfStatus::wordTooLong},
      {"{\\rtf1\\fs12345678901 x}", ERtfStatus::wordTooLong},
      {"{\\rtf1 open", ERtfStatus::unbalanced},
      {"{\\rtf1 x\\", ERtfStatus::unbalanced},
      {longest, ERtfStatus::ok},
      {"{\\rtf1\\fs1234567890 x}", ERtfStatus::ok},
      {row(kRtfMaxCells + 1, 1), ERtfStatus::tooManyCells},
      {row(1, kRtfMaxCells + 1), ERtfStatus::tooManyCells},
      {row(kRtfMaxCells, kRtfMaxCells), ERtfStatus::ok},
  };
  for (const Case& c : cases) {
    CRtfDocument doc;
    // Filled beforehand so that a refusal must empty the document: a caller never sees old or
    // half-read paragraphs beside an error status.
    doc.paragraphs.resize(3);
    EXPECT_EQ(ParseRtf(c.rtf, doc), c.status) << c.rtf.substr(0, 40);
    if (c.status != ERtfStatus::ok) EXPECT_TRUE(doc.paragraphs.empty());
  }
  // One level less than the bound is read.
  std::string fits = "{\\rtf1 ";
  // Starting at 1 makes kRtfMaxGroupDepth groups with the outer one, the deepest nesting still
  // accepted.
  for (int i = 1; i < kRtfMaxGroupDepth; ++i) fits += "{";
  fits += "deep";
  for (int i = 0; i < kRtfMaxGroupDepth; ++i) fits += "}";
  CRtfDocument doc;
  ASSERT_EQ(ParseRtf(fits, doc), ERtfStatus::ok);
  EXPECT_EQ(doc.paragraphs.at(0).Text(), "deep");
}
