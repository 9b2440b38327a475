// Post-processor description files: keywords and values, blocks, required keywords, defaults of
// empty templates, END_OF_LINE codes, units, numbers, and the installed files.
#include <gtest/gtest.h>

#include <string>

#include "cam/toolpaths/PostProcessor.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"

namespace {

// The tests write a description text to a scratch file, load it into a CCamPostProcessor and
// compare the fields, variables and recorded messages that result. LoadFile returns 1 when the
// file is accepted and 0 when it is refused, and a refusal shows one message. Most cases put their
// own lines after kRequired, so that a failure comes from the lines under test and not from a
// missing keyword. An object may be loaded repeatedly, because a load begins by resetting what an
// earlier one left.
class PostProcessorFile : public ::testing::Test {
 protected:
  // Loads the text as a description file; the result of LoadFile.
  int Load(CCamPostProcessor& post, const std::string& text) {
    testsupport::WriteText(Path(), text);
    return post.LoadFile(Path());
  }
  std::string Path() const { return m_scratch.File("test.con"); }

  // The keywords without which a load returns 0. Lines appended after it may name a keyword again,
  // and the later value then replaces the one given here.
  static constexpr const char* kRequired = "DESCRIPTION=Test\nFILE_EXTENSION=nc\nFEED_RATE_MOVE=G1 [X] [Y]\n";

  testsupport::ScratchFolder m_scratch;
  platform::ScopedMessageRecorder m_ui;
};

TEST_F(PostProcessorFile, KeywordsAndValues) {
  CCamPostProcessor post(false);
  // The lines mix valid entries with ones the reader must pass over: a comment, a blank line, an
  // unknown keyword, a line without an equals sign and a line ended by CR LF.
  ASSERT_EQ(Load(post,
                 "description = First\n"
                 "DESCRIPTION=Second\n"
                 "  file_extension  =  \"nc\"  \n"
                 "feed_rate_move=G1 [X] [Y]\n"
                 "START=\"G90 ; absolute\"\n"
                 "START=G21 ; metric\n"
                 "; START=commented\n"
                 "\n"
                 "START \t= \"say \"hi\"\"\n"
                 "END=M30\n"
                 "END_OF_LINE=[13][10]\n"
                 "DRILLCHANGE_X=DX\n"
                 "DRILLCHANGE=DC\n"
                 "UNKNOWN=1\n"
                 "START no equals sign\n"
                 "STARTS=wrong keyword\n"
                 "CW_ARC_MOVE=G2 [X] [Y] [I] [J]\r\n"
                 "LINE_NUM_START=12.5e1x\n"
                 "LINE_NUM_INCREMENT=abc\n"
                 "MAX_SEGMENT_LINES=77.9\n"
                 "RAPID_FEED_RATE=2500\n"
                 "FORMAT=[X||1.4|X]\n"),
            1);
  // Keywords match in any letter case, and a repeated keyword with a single value keeps the last
  // one, so "First" is gone.
  EXPECT_EQ(post.m_strDescription, "Second");
  EXPECT_EQ(post.m_strFileExtension, "nc");
  EXPECT_EQ(post.m_strFeedRateMove, "G1 [X] [Y]");
  // A block keyword collects one entry per line instead. A semicolon inside a value is text,
  // quoted or not. Quotes are stripped from both ends of the value, so "say "hi"" loses its two
  // closing quotes but keeps the inner one. STARTS adds nothing, which shows that the keyword must
  // match as a whole.
  EXPECT_EQ(post.m_Start, (std::vector<std::string>{"G90 ; absolute", "G21 ; metric", "say \"hi"}));
  EXPECT_EQ(post.m_End, std::vector<std::string>{"M30"});
  EXPECT_EQ(post.m_strEndOfLine, "\r\n");
  // DRILLCHANGE is the beginning of DRILLCHANGE_X, so a match by prefix would put one block's line
  // into the other.
  EXPECT_EQ(post.m_DrillChangeX, std::vector<std::string>{"DX"});
  EXPECT_EQ(post.m_DrillChange, std::vector<std::string>{"DC"});
  EXPECT_EQ(post.m_strCwArcMove, "G2 [X] [Y] [I] [J]");
  EXPECT_EQ(post.m_strFirstCwArcMove, post.m_strCwArcMove);
  // A number is read as far as it goes and the rest is ignored: "12.5e1x" gives 125. Text without
  // a number gives 0, and the integer field cuts 77.9 down to 77.
  EXPECT_EQ(post.m_dLineNumStart, 125.0);
  EXPECT_EQ(post.m_dLineNumIncrement, 0.0);
  EXPECT_EQ(post.m_nMaxSegmentLines, 77);
  EXPECT_EQ(post.m_dRapidFeedRate, 2500.0);
  // Loading also passes these settings to the variables that templates use, so [FR] and [N] start
  // from the file's values.
  EXPECT_EQ(post.m_Variables.Find("FR", false)->m_dValue, 2500.0);
  EXPECT_EQ(post.m_Variables.Find("N", false)->m_dValue, 125.0);
  EXPECT_EQ(post.m_Variables.Find("X", false)->m_strPrefix, "X");
  EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(PostProcessorFile, ThreeRequiredKeysFillEveryTemplate) {
  CCamPostProcessor post(false);
  ASSERT_EQ(Load(post, kRequired), 1);
  // The templates left out of the file take the text of FEED_RATE_MOVE, directly or through
  // another template that took it.
  for (const std::string* t :
       {&post.m_strFirstFeedRateMove, &post.m_strRapidRateMove, &post.m_strFirstRapidRateMove,
        &post.m_strFirstPlungeRateMove, &post.m_strPlungeRateMove, &post.m_strRetractMove})
    EXPECT_EQ(*t, "G1 [X] [Y]");
  // Arc moves and the feed change have no such substitute. They stay empty, which lets a caller
  // see that the machine description lacks them.
  EXPECT_TRUE(post.m_strCwArcMove.empty());
  EXPECT_TRUE(post.m_strFirstCwArcMove.empty());
  EXPECT_TRUE(post.m_strFeedRateChange.empty());
  EXPECT_EQ(post.m_Variables.Find("N", false)->m_dValue, 10.0);
  EXPECT_EQ(post.m_dLineNumIncrement, 2.0);
  // The chain: RETRACT_MOVE follows FIRST_RAPID_RATE_MOVE, which follows RAPID_RATE_MOVE.
  ASSERT_EQ(Load(post, std::string(kRequired) + "RAPID_RATE_MOVE=G0 [X]\nFIRST_FEED_RATE_MOVE=G1F\n"), 1);
  // The first load had already filled RETRACT_MOVE with "G1 [X] [Y]". Were that value to survive
  // into the second load, the template would not be empty and would not pick up "G0 [X]".
  EXPECT_EQ(post.m_strRetractMove, "G0 [X]");
  // The first plunge follows FIRST_FEED_RATE_MOVE, while the later plunges follow FEED_RATE_MOVE,
  // so the two now differ.
  EXPECT_EQ(post.m_strFirstPlungeRateMove, "G1F");
  EXPECT_EQ(post.m_strPlungeRateMove, "G1 [X] [Y]");
}

TEST_F(PostProcessorFile, MissingRequiredKeyword) {
  CCamPostProcessor post(false);
  // Two required keywords are missing here, yet one message is expected: the check stops at the
  // first one it misses.
  EXPECT_EQ(Load(post, "DESCRIPTION=Test\nSTART=G90\n"), 0);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "Missing 'FILE_EXTENSION' command in file '" + Path() + "'");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Stop);
  // What was read stays.
  EXPECT_EQ(post.m_Start, std::vector<std::string>{"G90"});
  m_ui.messages.clear();
  EXPECT_EQ(Load(post, "DESCRIPTION=Test\nFILE_EXTENSION=nc\n"), 0);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_NE(m_ui.messages[0].text.find("'FEED_RATE_MOVE'"), std::string::npos);
}

TEST_F(PostProcessorFile, UnreadableFileReportsAndStaysReset) {
  CCamPostProcessor post(false);
  // A good load comes first, so that the empty fields at the end prove a reset and not just an
  // untouched new object.
  ASSERT_EQ(Load(post, kRequired), 1);
  EXPECT_EQ(post.LoadFile(m_scratch.File("missing.con")), 0);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_NE(m_ui.messages[0].text.find("missing.con"), std::string::npos);
  EXPECT_TRUE(post.m_strDescription.empty());
  EXPECT_TRUE(post.m_strFeedRateMove.empty());
}

TEST_F(PostProcessorFile, EndOfLineCodes) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // A code is a decimal number from 1 to 255 without leading zeros or spaces, between closed
  // brackets; anything else stays as text. Quotes are removed before decoding, so "[59]" in quotes
  // gives a semicolon.
  const Case cases[] = {{"[13][10]", "\r\n"},
                        {"[013][10]", "[013]\n"},
                        {"[ 13]x[10", "[ 13]x[10"},
                        {"\"[59]\"", ";"},
                        {"[256][0][1]", "[256][0]\x01"}};
  for (const Case& c : cases) {
    CCamPostProcessor post(false);
    ASSERT_EQ(Load(post, std::string(kRequired) + "END_OF_LINE=" + c.value + "\n"), 1);
    EXPECT_EQ(post.m_strEndOfLine, c.expected) << c.value;
  }
  CCamPostProcessor post(false);
  std::string many;
  // One code more than a single pass replaces. The first 101 become line feeds, the last stays as
  // written and a message is shown, but the load still succeeds.
  for (int i = 0; i < 102; ++i) many += "[10]";
  ASSERT_EQ(Load(post, std::string(kRequired) + "END_OF_LINE=" + many + "\n"), 1);
  EXPECT_EQ(post.m_strEndOfLine, std::string(101, '\n') + "[10]");
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Stop);
}

TEST_F(PostProcessorFile, UnitFactor) {
  struct Case {
    bool documentInches;
    const char* units;
    double factor;
  };
  // The factor turns document lengths into machine lengths: 1 / 25.4 from millimetres to inches,
  // 25.4 the other way, and 1 when both agree. The unit's letter case does not matter, and the
  // unrecognised "cm" leaves a millimetre document at 1.
  const Case cases[] = {{false, "Inch", 0.03937007874015748},
                        {true, "Inch", 1.0},
                        {false, "mm", 1.0},
                        {true, "MM", 25.4},
                        {false, "cm", 1.0}};
  for (const Case& c : cases) {
    CCamPostProcessor post(c.documentInches);
    ASSERT_EQ(Load(post, std::string(kRequired) + "UNITS=" + c.units + "\n"), 1);
    EXPECT_DOUBLE_EQ(post.m_dUnitFactor, c.factor) << c.units << " " << c.documentInches;
  }
  // A later load starts from a reset: nothing of the inch machine survives.
  CCamPostProcessor post(false);
  ASSERT_EQ(Load(post, std::string(kRequired) + "UNITS=INCH\n"), 1);
  ASSERT_EQ(Load(post, kRequired), 1);
  EXPECT_EQ(post.m_bInchMachine, 0);
  EXPECT_EQ(post.m_dUnitFactor, 1.0);
}

TEST_F(PostProcessorFile, InstalledFilesLoad) {
  for (const char* name : {"gcode_arc_mm.con", "gcode_arc_r_mm.con"}) {
    CCamPostProcessor post(false);
    EXPECT_EQ(post.LoadFile(testsupport::InstallFolder() + "InstPostProcessor/" + name), 1) << name;
    EXPECT_EQ(post.m_strFileExtension, "nc");
    EXPECT_EQ(post.m_strEndOfLine, "\r\n");
    // Arc templates have no substitute, so text here must come from the file itself. The same goes
    // for the increment of 10 below, since the default is 2.
    EXPECT_FALSE(post.m_strCwArcMove.empty());
    EXPECT_FALSE(post.m_strCcwArcMove.empty());
    EXPECT_EQ(post.m_dLineNumIncrement, 10.0);
  }
  EXPECT_TRUE(m_ui.messages.empty());
}

}  // namespace

TEST_F(PostProcessorFile, TemplatesThatCannotBeWrittenRefuseTheFileWithOneMessage) {
  const struct {
    const char* lines;
    // Empty: the file loads without a message.
    const char* keyword;
    const char* fault;
  } cases[] = {
      {"FEED_RATE_MOVE=G1 [X] [Y [Z\n", "FEED_RATE_MOVE", "opens a '[' that no ']' closes"},
      {"RAPID_RATE_MOVE=G0 [X] [Y] [Z\n", "RAPID_RATE_MOVE", "opens a '[' that no ']' closes"},
      {"START=%\nSTART=[N] [[N]]\n", "START", "opens a '[' that no ']' closes"},
      {"TOOLCHANGE=[N] T[T] M06 [Q]\n", "TOOLCHANGE", "names the unknown variable 'Q'"},
      {"END=[n] M30\n", "END", "names the unknown variable 'n'"},
      {"CW_ARC_MOVE=G2 [X] [Y] [R|@|1.3|R]\n", "CW_ARC_MOVE", "names the unknown variable 'R'"},
      // Variables made by FORMAT, codes, literal brackets as codes, groups without a name, and
      // keywords no writing step uses.
      {"FORMAT=[R||1.3|R]\nCW_ARC_MOVE=G2 [X] [Y] [R]\nSTART=[91]1[93][13][] [|x]\nDRILL_LIST=[Q\n", "", ""},
  };
  // A block is checked line by line: START fails on its second line although "%" is fine. Names
  // are case sensitive, so [n] is unknown while [N] is not. [R] is refused until a FORMAT line
  // makes that variable. A broken FEED_RATE_MOVE would also be inherited by the empty templates,
  // yet one message naming the source is expected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    m_ui.messages.clear();
    CCamPostProcessor post(false);
    const bool refused = *c.keyword != '\0';
    EXPECT_EQ(Load(post, std::string(kRequired) + c.lines), refused ? 0 : 1);
    if (!refused) {
      EXPECT_TRUE(m_ui.messages.empty());
      continue;
    }
    ASSERT_EQ(m_ui.messages.size(), 1u);
    const std::string& text = m_ui.messages[0].text;
    // Searching backwards from position 0 can match at the start alone, so this tests the
    // beginning of the message and leaves its ending free.
    EXPECT_EQ(
        text.rfind(std::string("The value of '") + c.keyword + "' in file '" + Path() + "' " + c.fault, 0),
        0u)
        << text;
    EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Stop);
    // Nothing of the refused file is kept.
    EXPECT_TRUE(post.m_strFeedRateMove.empty());
  }
}
