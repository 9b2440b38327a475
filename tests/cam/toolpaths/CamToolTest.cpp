// The tool record and the tool database: defaults, stream form, comparison, unit conversions,
// refused and hostile files, and the installed "Default.too".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cam/toolpaths/CamTool.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "support/TestSupport.h"

namespace {

using platform::EReadStatus;

// Exercises the tool record and its nested list through their byte form: Written turns a list into
// bytes in memory, and the tests read them back, patch them at computed offsets or cut them short.
// Tool and FillTree supply the sample data, a tree of seven records up to three levels deep. Two
// kinds of failure are told apart: a stream that runs out throws CFileException, while content the
// reader refuses gives a message and EReadStatus::reported. LoadFromFile answers a missing or
// damaged file with a message and 0.
std::vector<uint8_t> Written(const CCamToolArray& list) {
  platform::CMemoryFile file;
  list.Write(file);
  return file.GetData();
}

CCamTool Tool(const std::string& name, int type, double diameter) {
  CCamTool t;
  t.m_strName = name;
  t.m_strNotes = "notes of " + name;
  t.m_nType = type;
  t.m_nToolNumber = 7;
  t.m_nLengthUnits = 1;
  t.m_nRateUnits = 4;
  t.m_dDiameter = diameter;
  t.m_dFeedRate = 12.5;
  t.m_dSpindleSpeed = 18000;
  t.m_dAngle = 30;
  t.m_dMinorHeight = 1.25;
  return t;
}

// A group with two nested groups holding tools.
void FillTree(CCamToolArray& root) {
  CCamTool* group = root.AddNew();
  group->m_strName = "Wood";
  group->m_bExpanded = 1;
  CCamTool* inner1 = group->m_Children.AddNew();
  inner1->m_strName = "Cutters";
  inner1->m_Children.AddCopy(Tool("Slot 3", kToolSlotDrill, 3));
  inner1->m_Children.AddCopy(Tool("Ball 6", kToolBallNose, 6));
  CCamTool* inner2 = group->m_Children.AddNew();
  inner2->m_strName = "Engravers";
  inner2->m_bSelected = 1;
  inner2->m_Children.AddCopy(Tool("V 90", kToolVBit, 6));
  root.AddCopy(Tool("Loose", kToolRoundover, 25));
}

TEST(CamTool, DefaultsAndBlockSizes) {
  const CCamTool t;
  EXPECT_EQ(t.m_nType, kToolGroup);
  EXPECT_EQ(t.m_nToolNumber, 1);
  EXPECT_EQ(t.m_nLengthUnits, 0);
  EXPECT_EQ(t.m_nRateUnits, 0);
  EXPECT_EQ(t.m_dDiameter + t.m_dFeedRate + t.m_dMinorHeight, 0.0);
  // Type names are consecutive string ids, found by adding the type to the base id, so the tool
  // type numbers and the string table must stay in step.
  EXPECT_EQ(platform::LoadString(kIdsToolTypeNames + kToolVBit), "V-Bit");
  EXPECT_EQ(platform::LoadString(kIdsToolTypeNames + kToolRaisedPanelStraight), "Raised Panel Straight");
  CCamToolArray list;
  // An empty list takes 4 bytes of tag length, 5 of "v1.00" and 4 of count, 13 in all. One default
  // tool adds 180, which gives the 193 below.
  EXPECT_EQ(Written(list).size(), 13u);
  list.AddNew();
  const std::vector<uint8_t> one = Written(list);
  ASSERT_EQ(one.size(), 193u);
  // Tag, count 1, then the tool's own tag, two empty strings, type -1 and the two flags.
  const uint8_t head[] = {5, 0, 0, 0, 'v', '1', '.',  '0',  '0',  1,    0, 0,
                          0, 5, 0, 0, 0,   'v', '1',  '.',  '0',  '0',  0, 0,
                          0, 0, 0, 0, 0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(std::memcmp(one.data(), head, sizeof head), 0);
}

TEST(CamTool, TreeRoundTripsWithItsFlagsAndOrder) {
  CCamToolArray root;
  FillTree(root);
  const std::vector<uint8_t> bytes = Written(root);
  platform::CMemoryFile file(bytes);
  CCamToolArray back;
  ASSERT_EQ(back.Read(file), EReadStatus::ok);
  EXPECT_EQ(file.Remaining(), 0u);
  ASSERT_EQ(back.GetSize(), 2);
  const CCamTool& group = *back.GetAt(0);
  EXPECT_EQ(group.m_bExpanded, 1);
  ASSERT_EQ(group.m_Children.GetSize(), 2);
  EXPECT_EQ(group.m_Children.GetAt(0)->m_Children.GetAt(1)->m_strName, "Ball 6");
  EXPECT_EQ(group.m_Children.GetAt(1)->m_bSelected, 1);
  EXPECT_TRUE(group.m_Children.GetAt(1)->m_Children.GetAt(0)->IsEqual(Tool("V 90", kToolVBit, 6)));
  // Comparing the rewritten bytes also covers what IsEqual ignores, such as the flags and the
  // children.
  EXPECT_EQ(Written(back), bytes);
  // A deep copy is independent of its source.
  CCamTool copy = group;
  copy.m_Children.GetAt(0)->m_strName = "changed";
  EXPECT_EQ(group.m_Children.GetAt(0)->m_strName, "Cutters");
  // The flag was set on a group one level below the root entry, so this shows that ClearSelected
  // descends into children.
  back.ClearSelected();
  EXPECT_EQ(group.m_Children.GetAt(1)->m_bSelected, 0);
}

TEST(CamTool, IsEqualComparesWithinTolerance) {
  const CCamTool base = Tool("Ball 6", kToolBallNose, 6);
  // The two small offsets bracket the tolerance: 1e-8 still counts as equal, 1e-6 does not. Text
  // is compared with regard to case, and what describes the tree rather than the tool, such as
  // flags and children, plays no part.
  struct Case {
    const char* name;
    std::function<void(CCamTool&)> change;
    bool equal;
  } cases[] = {
      {"feed rate off by 1e-8", [](CCamTool& t) { t.m_dFeedRate += 1e-8; }, true},
      {"minor height off by 1e-6", [](CCamTool& t) { t.m_dMinorHeight += 1e-6; }, false},
      {"notes in another case", [](CCamTool& t) { t.m_strNotes = "NOTES of Ball 6"; }, false},
      {"rate units", [](CCamTool& t) { t.m_nRateUnits = 5; }, false},
      {"flags, children and spares",
       [](CCamTool& t) {
         t.m_bExpanded = 1;
         t.m_bSelected = 1;
         t.m_Children.AddNew();
         t.m_dSpare = t.m_dSpare2 = 3;
         t.m_nSpare = 4;
       },
       true},
  };
  for (const Case& c : cases) {
    CCamTool changed = base;
    c.change(changed);
    EXPECT_EQ(base.IsEqual(changed) != 0, c.equal) << c.name;
  }
  platform::CMemoryFile file;
  base.Write(file);
  file.Seek(0);
  CCamTool back;
  ASSERT_EQ(back.Read(file), EReadStatus::ok);
  EXPECT_TRUE(back.IsEqual(base));
}

TEST(CamTool, UnitConversions) {
  CCamTool t;
  // What a stored rate of 10 shows as in units 0 to 5: the factors are 1, 60, 0.06, 1/25.4,
  // 60/25.4 and 60/304.8. FromRateUnits must undo each of them.
  const double shown[] = {10, 600, 0.6, 10 / 25.4, 600 / 25.4, 600 / 304.8};
  for (int units = 0; units < 6; ++units) {
    t.m_nRateUnits = units;
    EXPECT_NEAR(t.ToRateUnits(10), shown[units], 1e-12) << units;
    EXPECT_NEAR(t.FromRateUnits(shown[units]), 10, 1e-12) << units;
  }
  t.m_nRateUnits = 1;
  EXPECT_EQ(t.ToRateUnits(10), 600);
  EXPECT_EQ(t.FromRateUnits(600), 10);
  t.m_nRateUnits = 9;
  EXPECT_EQ(t.ToRateUnits(10), 10) << "an unknown unit converts nothing";
  t.m_nLengthUnits = 1;
  EXPECT_DOUBLE_EQ(t.ToLengthUnits(25.4), 1.0);
  EXPECT_DOUBLE_EQ(t.FromLengthUnits(1.0), 25.4);
  t.m_nLengthUnits = 0;
  EXPECT_EQ(t.ToLengthUnits(25.4), 25.4);
}

TEST(CamTool, NewerTagsAtAnyDepthAreRefused) {
  CCamToolArray root;
  FillTree(root);
  std::vector<uint8_t> bytes = Written(root);
  // The children block of "Engravers" is the list tag right after its two flags.
  const std::string name = "Engravers";
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  // From the name's first character to the child list: 9 characters, 4 bytes for the length of the
  // empty notes, 4 for the type and 2 flags, 19 in all. A field added before the children shifts
  // this, which the assertion below catches.
  const size_t children = static_cast<size_t>(at - bytes.begin()) + name.size() + 4 + 4 + 2;
  ASSERT_EQ(std::string(bytes.begin() + static_cast<long>(children) + 4,
                        bytes.begin() + static_cast<long>(children) + 9),
            "v1.00");
  // Bytes 4 to 8 of the block hold "v1.00", so this changes the last digit and makes it "v1.01".
  bytes[children + 8] = '1';
  platform::ScopedMessageRecorder recorder;
  platform::CMemoryFile file(bytes);
  file.SetFileName("/data/ToolsDB/Default.too");
  CCamToolArray back;
  EXPECT_EQ(back.Read(file), EReadStatus::reported);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, platform::FormatWithPath(64033, "/data/ToolsDB/Default.too"));
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  // The records read before the refusal stay.
  ASSERT_EQ(back.GetSize(), 1);
  // Both inner groups are there although the child list of the second was refused; "Loose", which
  // comes later in the stream, was not read.
  EXPECT_EQ(back.GetAt(0)->m_Children.GetSize(), 2);
}

// A chain of groups nested `depth` deep.
std::vector<uint8_t> NestedGroups(int depth) {
  CCamToolArray root;
  CCamToolArray* level = &root;
  // Each turn adds one group and steps into its child list, so a depth of 3 gives three groups,
  // the innermost with no children.
  for (int i = 0; i < depth; ++i) level = &level->AddNew()->m_Children;
  return Written(root);
}

TEST(CamTool, HostileFilesAreRefusedCleanly) {
  platform::ScopedMessageRecorder recorder;
  {
    // A tree exactly at the limit must load without a message: the recorder spans both blocks, and
    // the next one expects a single message in total.
    platform::CMemoryFile file(NestedGroups(kMaxToolTreeDepth));
    CCamToolArray back;
    EXPECT_EQ(back.Read(file), EReadStatus::ok);
  }
  {
    platform::CMemoryFile file(NestedGroups(kMaxToolTreeDepth + 1));
    CCamToolArray back;
    EXPECT_EQ(back.Read(file), EReadStatus::reported);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, platform::LoadString(62981));
  }
  // Counts the bytes cannot hold, a cut stream and a string longer than the file end in a file error.
  CCamToolArray root;
  FillTree(root);
  const std::vector<uint8_t> good = Written(root);
  for (const int32_t count : {-1, 3, 0x7FFFFFFF}) {
    std::vector<uint8_t> bytes = good;
    // The root count follows the 9-byte tag. Its true value is 2, so 3 asks for one record more
    // than the file has, while -1 and 0x7FFFFFFF are counts these bytes cannot satisfy.
    std::memcpy(&bytes[9], &count, 4);
    platform::CMemoryFile file(bytes);
    CCamToolArray back;
    EXPECT_THROW(back.Read(file), platform::CFileException) << count;
  }
  // The seven records take at least 180 bytes apiece, so 300 bytes end inside the tree.
  platform::CMemoryFile cut(std::vector<uint8_t>(good.begin(), good.begin() + 300));
  CCamToolArray back;
  EXPECT_THROW(back.Read(cut), platform::CFileException);
}

TEST(CamTool, FilesSaveAndLoad) {
  testsupport::ScratchFolder dir;
  CCamToolArray root;
  FillTree(root);
  ASSERT_EQ(root.SaveToFile(dir.File("Mine.too")), 1);
  EXPECT_EQ(testsupport::ReadBytes(dir.File("Mine.too")), Written(root));
  CCamToolArray back;
  ASSERT_EQ(back.LoadFromFile(dir.File("Mine.too")), 1);
  EXPECT_EQ(Written(back), Written(root));
  // A missing file and a damaged one are reported and leave the list as it was.
  platform::ScopedMessageRecorder recorder;
  EXPECT_EQ(back.LoadFromFile(dir.File("Missing.too")), 0);
  EXPECT_EQ(back.GetSize(), 2);
  std::vector<uint8_t> damaged = Written(root);
  damaged.resize(damaged.size() / 2);
  testsupport::WriteBytes(dir.File("Damaged.too"), damaged);
  EXPECT_EQ(back.LoadFromFile(dir.File("Damaged.too")), 0);
  EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST(CamTool, InstalledDefaultDatabase) {
  CCamToolArray db;
  ASSERT_EQ(db.LoadFromFile(testsupport::InstallFolder() + "InstToolsDB/Default.too"), 1);
  ASSERT_EQ(db.GetSize(), 3);
  int tools = 0;
  for (int g = 0; g < db.GetSize(); ++g) {
    const CCamTool& group = *db.GetAt(g);
    EXPECT_EQ(group.m_nType, kToolGroup) << group.m_strName;
    for (int i = 0; i < group.m_Children.GetSize(); ++i, ++tools) {
      const CCamTool& tool = *group.m_Children.GetAt(i);
      // kToolGroup is -1, so this lower bound also rules out groups nested inside a group: the
      // entries here must be tools.
      EXPECT_GE(tool.m_nType, 0);
      EXPECT_LT(tool.m_nType, kToolTypeCount);
      // Every installed tool has a cutter outline.
      EXPECT_GT(tool.GetWidthAtDepth(0.5, false), 0.0) << tool.m_strName;
    }
  }
  EXPECT_GE(tools, 8);
}

}  // namespace
