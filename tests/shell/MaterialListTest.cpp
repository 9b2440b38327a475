// The units list file: records read in order, units found by their millimetre factor.
#include <gtest/gtest.h>

#include "platform/MessageRecorder.h"
#include "shell/MaterialList.h"
#include "support/TestSupport.h"

namespace {

TEST(MaterialList, FindByFactor) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("units.uni");
  testsupport::WriteText(path,
                         "\"Millimetri\",\"mm\",1,1\n\"Inches\",\"in\",25.4,1\n\"Second mm\",\"mm2\",1,0\n");
  const CMaterialList list(path);
  ASSERT_EQ(list.GetUnits().size(), 3u);
  EXPECT_DOUBLE_EQ(list.GetUnits()[1].mmPerUnit, 25.4);
  // 25.40000001 is 1e-8 away from 25.4 and still finds Inches, so the lookup compares with a
  // tolerance. Factor 1 occurs in the first and third records and the first one wins. 2.54 matches
  // nothing, and then both strings keep what the caller put in them.
  const struct {
    double factor;
    const char *name, *abbreviation;
  } cases[] = {{25.40000001, "Inches", "in"}, {1.0, "Millimetri", "mm"}, {2.54, "kept", "k"}};
  for (const auto& c : cases) {
    std::string name = "kept", abbreviation = "k";
    list.FindByFactor(name, abbreviation, c.factor);
    EXPECT_EQ(name, c.name) << c.factor;
    EXPECT_EQ(abbreviation, c.abbreviation) << c.factor;
  }
}

TEST(MaterialList, OffersOnlyMillimetreAndInchUnitsWithTheFlag) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("units.uni");
  testsupport::WriteText(path,
                         "\"mm\",\"mm\",1,1\n\"cm\",\"cm\",10,1\n\"in off\",\"in\",25.4,0\n"
                         "\"Inches\",\"in\",25.4,1\n\"near\",\"n\",1.00000001,0.6\n");
  const CMaterialList list(path);
  // cm drops out by its factor and "in off" by its flag of 0. The last record stays because
  // 1.00000001 passes as 1 and a flag of 0.6 counts as set. The numbers are positions in the whole
  // file, so 3 can go straight to GetRecord below.
  EXPECT_EQ(list.GetOfferedRecords(), (std::vector<int>{0, 3, 4}));
  std::string name = "kept", abbreviation = "k";
  double factor = -7.0;
  // Five records have indexes 0 to 4, so 5 is the first one out of range.
  EXPECT_FALSE(list.GetRecord(5, name, abbreviation, factor));
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(factor, -7.0);
  ASSERT_TRUE(list.GetRecord(3, name, abbreviation, factor));
  EXPECT_EQ(name, "Inches");
  EXPECT_EQ(abbreviation, "in");
  EXPECT_DOUBLE_EQ(factor, 25.4);
}

TEST(MaterialList, MalformedLinesKeepTheirRecordWithDefaults) {
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("units.uni");
  testsupport::WriteText(path, "\"Open,\"x\",1,1\n\"mm\",\"mm\",1,1\n");
  const CMaterialList list(path);
  // The unclosed quote spoils the first line, yet its record still takes index 0, so mm stays at
  // index 1.
  ASSERT_EQ(list.GetUnits().size(), 2u);
  EXPECT_EQ(list.GetOfferedRecords(), (std::vector<int>{1}));
}

TEST(MaterialList, InstalledFileAndMissingFile) {
  const CMaterialList installed(testsupport::InstallFolder() + CMaterialList::kFileName);
  std::string name, abbreviation;
  installed.FindByFactor(name, abbreviation, 1.0);
  EXPECT_EQ(abbreviation, "mm");
  installed.FindByFactor(name, abbreviation, 25.4);
  EXPECT_EQ(abbreviation, "in");
  // Created after the installed list is loaded, so the single message counted below comes from the
  // missing file.
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  const CMaterialList missing(folder.File("none.uni"));
  EXPECT_TRUE(missing.GetUnits().empty());
  EXPECT_EQ(rec.messages.size(), 1u);
}

}  // namespace
