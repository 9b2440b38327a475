// Hostile numbers in the files of tools (".too"), toolpath parameters (".pt1"/".pt3") and post
// processors (".con"): each reader refuses them with its message and keeps nothing of them, and
// the code writer never prints a value that is not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cam/toolpaths/CamTool.h"
#include "cam/toolpaths/PostProcessor.h"
#include "cam/toolpaths/Toolpath.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

namespace {

// Feeds out-of-range and non-finite numbers to the loaders of tools, toolpath parameters and post
// processors, and to the code writer. The binary tests save a valid record, swap one field's bytes
// through Patched and load the result; the post processor tests write text lines instead. A
// refusal is judged by the failure result, by the message and by the target object, which must
// keep nothing of the file. The fixture's scratch folder and message recorder are shared by the
// steps of a test, so the loops that count messages clear them first.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Values that appear once in the written records, to be replaced by hostile ones.
constexpr double kDiameter = 6.125, kStepdown = 1.875, kStepover = 1.4375, kFeed = 12.625, kAngle = 30.5;
// No two markers are equal, and none matches the flute length of 20. ReplaceFirst goes by value,
// so a new field holding one of these numbers and written earlier would take the patch instead.
constexpr double kFinalDepth = 7.125, kSafeZ = 5.25, kHomeX = 10.375, kTolerance = 0.0625;

CCamTool MarkedTool() {
  CCamTool t;
  t.m_strName = "Cutter";
  t.m_nType = kToolSlotDrill;
  t.m_nToolNumber = 3;
  t.m_dDiameter = kDiameter;
  t.m_dStepdown = kStepdown;
  t.m_dStepover = kStepover;
  t.m_dFeedRate = kFeed;
  t.m_dAngle = kAngle;
  t.m_dFluteLength = 20;
  return t;
}

// A hostile value for one marked field (a double, or the 32-bit integer of the type or kind).
struct Hostile {
  const char* name;
  double marker;
  double value;
};

// The tool type follows the tool's name and its empty notes.
void SetToolType(std::vector<uint8_t>& bytes, int32_t type) {
  // The name is stored as a 4-byte length of 6 and its characters. The explicit 10 keeps the zero
  // bytes, at which a plain C string would end, and the literal is split because a C directly
  // after \x00 would be read as another hex digit.
  const std::string image(
      "\x06\x00\x00\x00"
      "Cutter",
      10);
  // The extra 8 bytes are the empty notes' length (4) and the type (4), so a match near the end
  // cannot write past the buffer.
  for (size_t i = 0; i + image.size() + 8 <= bytes.size(); ++i) {
    if (std::string(reinterpret_cast<const char*>(&bytes[i]), image.size()) != image) continue;
    std::memcpy(&bytes[i + image.size() + 4], &type, 4);
    return;
  }
  ADD_FAILURE() << "no tool name";
}

class HostileValues : public ::testing::Test {
 protected:
  std::string File(const char* name) const { return m_scratch.File(name); }
  // The bytes with the marker replaced (or, for a marker of 0, the tool type set to the value).
  static std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, const Hostile& h) {
    // Rows with marker 0 need a value that fits int32_t, as 99 and -2 do. The bytes come in by
    // value, so the caller's good copy stays usable for the next row.
    if (h.marker == 0)
      SetToolType(bytes, static_cast<int32_t>(h.value));
    else
      EXPECT_TRUE(tablestest::ReplaceFirst(bytes, h.marker, h.value)) << h.name;
    return bytes;
  }

  testsupport::ScratchFolder m_scratch;
  platform::ScopedMessageRecorder m_ui;
};

// The rows cover both sides of the limits: a step-down of 1e-6 is positive and finite yet too
// small, a diameter of 1e300 finite yet too large. Type -2 is used because -1 is a group and
// valid.
const Hostile kToolValues[] = {
    {"diameter -6", kDiameter, -6},
    {"diameter 0", kDiameter, 0},
    {"diameter NaN", kDiameter, kNaN},
    {"diameter 1e300", kDiameter, 1e300},
    {"step-down 1e-6", kStepdown, 1e-6},
    {"step-down infinite", kStepdown, kInf},
    {"step-over 1e-9", kStepover, 1e-9},
    {"step-over -3", kStepover, -3},
    {"feed rate -1", kFeed, -1},
    {"feed rate 1e300", kFeed, 1e300},
    {"angle 400", kAngle, 400},
    {"type 99", 0, 99},
    {"type -2", 0, -2},
};

}  // namespace

TEST_F(HostileValues, ToolDatabaseRefusesEachAndKeepsTheOldList) {
  CCamToolArray good;
  good.AddCopy(MarkedTool());
  ASSERT_EQ(good.SaveToFile(File("good.too")), 1);
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(File("good.too"));
  CCamToolArray loaded;
  ASSERT_EQ(loaded.LoadFromFile(File("good.too")), 1);
  ASSERT_TRUE(m_ui.messages.empty());
  for (const Hostile& h : kToolValues) {
    SCOPED_TRACE(h.name);
    m_ui.messages.clear();
    testsupport::WriteBytes(File("bad.too"), Patched(bytes, h));
    EXPECT_EQ(loaded.LoadFromFile(File("bad.too")), 0);
    ASSERT_EQ(loaded.GetSize(), 1);
    EXPECT_EQ(loaded.GetAt(0)->m_dDiameter, kDiameter);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_NE(m_ui.messages[0].text.find(File("bad.too")), std::string::npos) << m_ui.messages[0].text;
    // The record read from a stream is refused with a message naming the value.
    platform::CMemoryFile file(Patched(bytes, h));
    // The name is set because the message quotes it; the bytes in memory have no path of their
    // own.
    file.SetFileName("stream.too");
    CCamToolArray streamed;
    m_ui.messages.clear();
    EXPECT_EQ(streamed.Read(file), platform::EReadStatus::reported);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text.find("The file 'stream.too' holds a value out of range (tool 'Cutter': "),
              0u)
        << m_ui.messages[0].text;
  }
}

TEST_F(HostileValues, ToolpathParameterFileRefusesEachAndKeepsTheRecord) {
  CToolpath marked;
  marked.m_strName = "Marked";
  marked.m_nKind = kToolpathProfiling;
  marked.m_MainTool = MarkedTool();
  marked.m_dFinalDepth = kFinalDepth;
  marked.m_dSafeZ = kSafeZ;
  marked.m_dHomeX = kHomeX;
  marked.m_dTolerance = kTolerance;
  ASSERT_TRUE(marked.SaveToFile(File("good.pt1")));
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(File("good.pt1"));
  // The main tool is stored within the toolpath record, so the tool rows apply here unchanged.
  std::vector<Hostile> cases(std::begin(kToolValues), std::end(kToolValues));
  cases.insert(cases.end(), {{"final depth 1e9", kFinalDepth, 1e9},
                             {"final depth NaN", kFinalDepth, kNaN},
                             {"final depth -inf", kFinalDepth, -kInf},
                             {"safe Z 1e300", kSafeZ, 1e300},
                             {"home X NaN", kHomeX, kNaN},
                             {"tolerance -1", kTolerance, -1}});
  for (const Hostile& h : cases) {
    SCOPED_TRACE(h.name);
    m_ui.messages.clear();
    testsupport::WriteBytes(File("bad.pt1"), Patched(bytes, h));
    CToolpath record;
    // The name comes near the start of the file, ahead of the patched fields, so a loader that
    // filled this record directly would already have made it "Marked".
    record.m_strName = "Before";
    EXPECT_FALSE(record.LoadFromFile(File("bad.pt1")));
    EXPECT_EQ(record.m_strName, "Before");
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_NE(m_ui.messages[0].text.find(File("bad.pt1")), std::string::npos) << m_ui.messages[0].text;
  }
  // A toolpath kind the program does not know.
  std::vector<uint8_t> kind = bytes;
  const int32_t unknown = 99;
  // 9 bytes of tag, 4 of name length and the 6 characters of "Marked" put the kind at offset 19.
  const size_t at = 9 + 4 + marked.m_strName.size();
  std::memcpy(&kind[at], &unknown, 4);
  testsupport::WriteBytes(File("kind.pt1"), kind);
  CToolpath record;
  EXPECT_FALSE(record.LoadFromFile(File("kind.pt1")));
  EXPECT_EQ(record.m_nKind, 0);
}

TEST_F(HostileValues, PostProcessorRefusesNumbersOutOfBounds) {
  const std::string required = "DESCRIPTION=T\nFILE_EXTENSION=nc\nFEED_RATE_MOVE=G1 [X] [Y]\n";
  // 1e999 overflows a double and 1e-400 underflows to 0, while 1e300 and 1e-300 can be represented
  // but lie outside the bounds. keyword is what the message must name: a bad multiplier inside a
  // move is reported under CW_ARC_MOVE or START, not FORMAT.
  const struct {
    const char* line;
    const char* keyword;
  } cases[] = {
      {"LINE_NUM_START = 1e999", "LINE_NUM_START"},
      {"LINE_NUM_START = 1e300", "LINE_NUM_START"},
      {"LINE_NUM_INCREMENT = -1e12", "LINE_NUM_INCREMENT"},
      {"LINE_NUM_MAXIMUM = 1e999", "LINE_NUM_MAXIMUM"},
      {"RAPID_FEED_RATE = 1e400", "RAPID_FEED_RATE"},
      {"RAPID_FEED_RATE = nan", "RAPID_FEED_RATE"},
      {"RAPID_FEED_RATE = inf", "RAPID_FEED_RATE"},
      {"MIN_ARC_LENGTH = nan", "MIN_ARC_LENGTH"},
      {"MIN_ARC_LENGTH = 1e999", "MIN_ARC_LENGTH"},
      {"FORMAT = [X|@|1.3||1e308]", "FORMAT"},
      {"FORMAT = [Y|@|1.3|Y|-1e999]", "FORMAT"},
      // Multipliers that would print every value as 0.
      {"FORMAT = [X|@|1.3|X|0]", "FORMAT"},
      {"FORMAT = [X|@|1.3|X|-0]", "FORMAT"},
      {"FORMAT = [X|@|1.3|X|1e-300]", "FORMAT"},
      {"FORMAT = [X|@|1.3|X|1e-400]", "FORMAT"},
      {"FORMAT = [X|@|1.3|X|nan]", "FORMAT"},
      {"CW_ARC_MOVE = G2 [X|@|1.3|X|0] [Y]", "CW_ARC_MOVE"},
      {"CW_ARC_MOVE = G2 [X|@|1.3|X|1e308] [Y]", "CW_ARC_MOVE"},
      {"START = N[N||1.0||1e20]", "START"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    m_ui.messages.clear();
    testsupport::WriteText(File("bad.con"), required + c.line + "\n");
    CCamPostProcessor post(false);
    EXPECT_EQ(post.LoadFile(File("bad.con")), 0);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text, "The value of '" + std::string(c.keyword) + "' in file '" +
                                         File("bad.con") +
                                         "' is out of range: the post processor was not loaded.");
    // Nothing of the file stays.
    EXPECT_TRUE(post.m_strDescription.empty());
    EXPECT_EQ(post.m_dLineNumStart, 10.0);
  }
  // The edges of the bounds are taken.
  testsupport::WriteText(File("edge.con"), required +
                                               "LINE_NUM_START = 1e9\nFORMAT = [X|@|1.3||1e6]\n"
                                               "FORMAT = [Y|@|1.3||-1e-6]\nRAPID_FEED_RATE = -1e9\n"
                                               "MIN_ARC_LENGTH =\n");
  CCamPostProcessor post(false);
  m_ui.messages.clear();
  // The limits belong to the accepted range: a size of 1e9 for the line number start and the rapid
  // rate, and sizes of 1e6 and 1e-6 for a multiplier, which may be negative.
  EXPECT_EQ(post.LoadFile(File("edge.con")), 1);
  EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(HostileValues, WriterPrintsNoValueThatIsNotFinite) {
  testsupport::WriteText(File("p.con"),
                         "DESCRIPTION=T\nFILE_EXTENSION=nc\nEND_OF_LINE=[10]\nFEED_RATE_MOVE=G1 [X] [Y]\n");
  CCamPostProcessor post(false);
  ASSERT_EQ(post.LoadFile(File("p.con")), 1);
  // 1e13 is finite but refused as well, so the writer also limits the size of a value.
  for (const double bad : {kNaN, kInf, -kInf, 1e13}) {
    SCOPED_TRACE(bad);
    testsupport::WriteText(File("out.nc"), "old\n");
    ASSERT_EQ(post.OpenOutput(File("out.nc")), 1);
    post.FeedXY(1, 2, true);
    post.FeedXY(bad, 2, true);
    // A valid move after the bad one must not clear the refusal: CloseOutput still fails and X is
    // still named.
    post.FeedXY(3, 4, true);
    EXPECT_FALSE(post.CloseOutput());
    EXPECT_EQ(post.GetRefusedValue(), "X");
    // The old file stays; no text with "inf" or "nan" was put anywhere.
    EXPECT_EQ(testsupport::ReadText(File("out.nc")), "old\n");
  }
  // Reusing the same post shows that OpenOutput forgets the earlier refusal; this time the new
  // text replaces "old".
  ASSERT_EQ(post.OpenOutput(File("out.nc")), 1);
  post.FeedXY(1, 2, true);
  EXPECT_TRUE(post.CloseOutput());
  EXPECT_EQ(post.GetRefusedValue(), "");
  EXPECT_EQ(testsupport::ReadText(File("out.nc")), "G1 1.000 2.000\n");
}
