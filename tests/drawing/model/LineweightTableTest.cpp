// The lineweight table: its block and ".lwe" files, names and units, insertion and samples.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "drawing/model/LineweightTable.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

namespace {

std::vector<uint8_t> BlockBytes(const CLineweightTable& table) {
  platform::CMemoryFile file;
  table.Write(file);
  return file.GetData();
}

// Rows of the column that are darker than mid-grey.
int DarkRows(const QImage& image, int x) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

TEST(LineweightTable, FreshBlockRoundTripsThroughALweFile) {
  const CLineweightTable fresh;
  const std::vector<uint8_t> bytes = BlockBytes(fresh);
  ASSERT_EQ(bytes.size(), 599u);
  // The block opens with a string, a 4-byte little-endian length of 5 and the tag, then the count
  // 0x1E for 30 codes. That makes 13 bytes, and the codes follow directly.
  const std::vector<uint8_t> head = {0x05, 0, 0, 0, 'v', '1', '.', '0', '0', 0x1E, 0, 0, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  // The first codes -1, -2 as 16-bit values; the colour entries after the codes hold the default 25.
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 13, bytes.begin() + 17)),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFE, 0xFF}));
  // Thirty codes of 2 bytes fill 60 bytes after the 13-byte head, so the first colour entry starts
  // at byte 73.
  EXPECT_EQ(bytes[13 + 60], 25);

  testsupport::ScratchFolder folder;
  const std::string path = folder.File("Thin" + CLineweightTable::GetFileExtension());
  ASSERT_TRUE(fresh.SaveFile(path));
  EXPECT_EQ(testsupport::ReadBytes(path), bytes);

  CLineweightTable edited;
  edited.InsertLineweight(45);
  edited.m_bInches = true;
  edited.m_nDefaultLineweight = 50;
  edited.m_nColorLineweights[3] = 70;
  edited.m_bDisplay = false;
  edited.m_bPrintByColor = true;
  const std::string other = folder.File("Edited.lwe");
  ASSERT_TRUE(edited.SaveFile(other));
  CLineweightTable back;
  ASSERT_TRUE(back.LoadFile(other));
  EXPECT_EQ(BlockBytes(back), BlockBytes(edited));
  EXPECT_EQ(back.GetCount(), 31);
  EXPECT_EQ(back.GetColorLineweight(3), 70);
  // 50 hundredths of a millimetre are 0.0197 inch, shown with three decimals as 0.020. The suffix
  // follows the loaded default of 50.
  EXPECT_EQ(back.GetName(back.FindLineweight(50)), "0.020'' (Default)") << "names follow the loaded unit";
  // Loading over the edited table also has to drop the inserted code 45, or the block would be
  // longer than the fresh one.
  ASSERT_TRUE(back.LoadFile(path));
  EXPECT_EQ(BlockBytes(back), bytes);
}

TEST(LineweightTable, NewerOrUnreadableFilesLeaveTheTableAlone) {
  testsupport::ScratchFolder folder;
  std::vector<uint8_t> bytes = BlockBytes(CLineweightTable());
  struct Case {
    const char* tag;
    bool accepted;
  } cases[] = {{"v1.01", false}, {"v2.00", false}, {"v0.99", true}, {"v1.00", true}};
  for (const Case& c : cases) {
    // The five tag characters start at byte 4, after the string's length. Nothing else changes, so
    // the version alone decides the outcome.
    std::copy(c.tag, c.tag + 5, bytes.begin() + 4);
    const std::string path = folder.File(std::string(c.tag) + ".lwe");
    testsupport::WriteBytes(path, bytes);
    platform::ScopedMessageRecorder rec;
    CLineweightTable table;
    // The table is made to differ from the block, 60 against 25 and 31 codes against 30, so the
    // checks can tell a replaced table from an untouched one.
    table.m_nDefaultLineweight = 60;
    table.InsertLineweight(45);
    EXPECT_EQ(table.LoadFile(path), c.accepted) << c.tag;
    EXPECT_EQ(table.m_nDefaultLineweight, c.accepted ? 25 : 60) << c.tag;
    EXPECT_EQ(table.GetCount(), c.accepted ? 30 : 31) << c.tag;
    if (c.accepted) {
      EXPECT_TRUE(rec.messages.empty()) << c.tag;
    } else {
      ASSERT_EQ(rec.messages.size(), 1u) << c.tag;
      EXPECT_EQ(rec.messages[0].text,
                "The file '" + path +
                    "' has an invalid format version, you need to get a newer version of "
                    "Quorvel Mold to open it.");
      EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
    }
  }
  // A block cut short and a missing file: reported, nothing changed.
  bytes.resize(300);
  // The tag is v1.00 again after the last case, so only the length is wrong. The codes end at byte
  // 73 and are complete in 300 bytes; the load must not apply part of a block before the rest has
  // been read.
  const std::string cut = folder.File("cut.lwe");
  testsupport::WriteBytes(cut, bytes);
  for (const std::string& path : {cut, folder.File("missing.lwe")}) {
    platform::ScopedMessageRecorder rec;
    CLineweightTable table;
    table.m_nDefaultLineweight = 60;
    EXPECT_FALSE(table.LoadFile(path)) << path;
    EXPECT_EQ(table.m_nDefaultLineweight, 60) << path;
    EXPECT_EQ(rec.messages.size(), 1u) << path;
  }
}

TEST(LineweightTable, NamesAndDisplayUnitsConvertBack) {
  CLineweightTable table;
  const std::vector<std::string> special = {"ByLayer", "ByBlock", "Default", "ByLinetype", "ByColor"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table.GetName(i), special[i]);
  const int at25 = table.FindLineweight(25);
  ASSERT_EQ(at25, 10);
  EXPECT_EQ(table.GetName(at25), "0.25 mm (Default)");
  EXPECT_EQ(table.GetName(table.FindLineweight(5)), "0.05 mm");
  EXPECT_EQ(table.GetName(table.GetCount()), "");
  EXPECT_EQ(table.GetName(-1), "");
  EXPECT_EQ(table.GetAt(30), 0);
  EXPECT_EQ(table.FindLineweight(33), -1);
  // The display value lies a little above the plain 0.25 and still prints as 0.25 with two
  // decimals.
  EXPECT_DOUBLE_EQ(table.ToDisplayUnits(25, 0), 0.2549);
  EXPECT_EQ(table.FromDisplayUnits(0.25, 0), 25);
  EXPECT_EQ(table.FromDisplayUnits(0.010, 1), 25);
  table.m_bInches = true;
  EXPECT_EQ(table.GetName(at25), "0.010'' (Default)");
  // 300 / 2540 is 0.1181, which alone would print as 0.118; the small surplus in the display value
  // lifts it to 0.119.
  EXPECT_EQ(table.GetName(table.FindLineweight(300)), "0.119''");
  // Every listed width, printed in either unit, reads back as its own code in millimetres; in
  // inches three decimals hold a thousandth of an inch (2.54 hundredths of a millimetre).
  for (int unit : {0, 1}) {
    table.m_bInches = unit == 1;
    // The first five entries have words for names and no number to read back.
    for (int i = 5; i < table.GetCount(); ++i) {
      const int code = table.GetAt(i);
      // atof stops after the number, so the unit and "(Default)" do no harm. In inches 0.119 reads
      // back as 3.0226 mm, code 302, which is two away from 300 and just within the limit.
      const double shown = std::atof(table.GetName(i).c_str());
      if (unit == 0)
        EXPECT_EQ(table.FromDisplayUnits(shown), code) << code;
      else
        EXPECT_LE(std::abs(table.FromDisplayUnits(shown) - code), 2) << code;
    }
  }
}

TEST(LineweightTable, InsertionKeepsTheOrderAndRefusesDuplicates) {
  CLineweightTable table;
  struct Case {
    int code;
    int result;
    int index;  // where the code stands afterwards, -1 absent
  } cases[] = {{25, 0, 10}, {45, 1, 14}, {400, 1, 31},   {1, 1, 6},
               {-3, 0, 2},  {-7, 0, -1}, {32768, 0, -1}, {32767, 1, 33}};
  // The cases share one table, so their order matters: 400 lands at 31 only because 45 went in
  // before it. -3 is refused as a special code already at index 2, -7 as a negative code that is
  // not listed, and 32768 because it does not fit 16 bits.
  for (const Case& c : cases) {
    EXPECT_EQ(table.InsertLineweight(c.code), c.result) << c.code;
    EXPECT_EQ(table.FindLineweight(c.code), c.index) << c.code;
  }
  // 45 went in at index 14 and moved to 15 when 1 was inserted at index 6.
  EXPECT_EQ(table.GetAt(14), 40);
  EXPECT_EQ(table.GetAt(15), 45);
  EXPECT_EQ(table.GetAt(16), 50);
  EXPECT_EQ(table.GetCount(), 34);
  // The check skips the five special codes, which begin -1, -2, -3 and so are not in ascending
  // order.
  EXPECT_TRUE(std::is_sorted(table.m_codes.begin() + 5, table.m_codes.end()));
}

TEST(LineweightTable, ColourLineweightsOutsideTheTableAreZero) {
  CLineweightTable table;
  table.m_nColorLineweights[255] = 90;
  for (auto [index, code] : std::vector<std::pair<int, int>>{{0, 25}, {255, 90}, {256, 0}, {-1, 0}})
    EXPECT_EQ(table.GetColorLineweight(index), code) << index;
}

TEST(LineweightTable, SamplesDrawFivePixelsPerMillimetre) {
  const CLineweightTable table;
  QImage image;
  ASSERT_TRUE(table.DrawSample(100, image, 48, 16));
  ASSERT_EQ(image.size(), QSize(48, 16));
  // Code 100 is 1 mm and so five rows; the outer columns show that the line runs nearly the full
  // width.
  for (int x : {2, 24, 45}) EXPECT_EQ(DarkRows(image, x), 5) << x;
  EXPECT_EQ(qGray(image.pixel(24, 2)), 255);
  ExpectMatchesGolden(image, "lineweight_sample_100");

  struct Case {
    int code;
    int rows;
  } cases[] = {{0, 1}, {40, 2}, {200, 10}, {600, 20}, {LW_DEFAULT, 1}};
  // 40 gives 0.4 x 5 = 2 rows. Code 0 still gets one row, 600 would need 30 and is held at 20, and
  // LW_DEFAULT uses the table's 25, where 1.25 rows become 1.
  for (const Case& c : cases) {
    ASSERT_TRUE(table.DrawSample(c.code, image, 48, 40)) << c.code;
    EXPECT_EQ(DarkRows(image, 24), c.rows) << c.code;
  }
  // The image still holds the last sample, so a refused size must also clear it.
  EXPECT_FALSE(table.DrawSample(100, image, 0, 16));
  EXPECT_TRUE(image.isNull());
}

}  // namespace
