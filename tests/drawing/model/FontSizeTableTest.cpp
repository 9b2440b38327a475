// The font size table: its file's line format, replaced and malformed lines, measuring absent
// faces and the factor of the shipped font.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include "drawing/model/FontSizeTable.h"
#include "platform/CLocale.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"

namespace {

std::string ShippedFamily() {
  static const int id = QFontDatabase::addApplicationFont(
      QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
  return QFontDatabase::applicationFontFamilies(id).value(0).toStdString();
}

}  // namespace

TEST(FontSizeTable, ReadsDelimitedLinesAndWritesThemBack) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("FontsSizeK.txt");
  testsupport::WriteText(path,
                         "\"Arial\",\"1.100000\"\r\n"
                         "\"Only one field\"\n"
                         "\"Arial\",\"1.200000\"\n"
                         "\"Serif\",\"abc\"\n");
  const std::string family = ShippedFamily();
  {
    CFontSizeTable table;
    table.Load(path);
    EXPECT_EQ(table.GetCount(), 2);
    // A later line replaces an earlier one; names match exactly.
    EXPECT_DOUBLE_EQ(table.GetFactor("Arial"), 1.2);
    // A value that is not a number is measured again instead of giving texts height 0.
    EXPECT_GT(table.GetFactor("Serif"), 0.5);
    EXPECT_NE(table.GetValueText("Serif"), "abc");
    // An absent face is measured and stored.
    const double f = table.GetFactor(family);
    EXPECT_EQ(table.GetValueText(family), platform::FormatC("%.6lf", f));
  }
  const std::string text = testsupport::ReadText(path);
  EXPECT_NE(text.find("\"Arial\",\"1.200000\"\n"), std::string::npos);
  EXPECT_NE(text.find("\"" + family + "\",\""), std::string::npos);
  CFontSizeTable again;
  again.Load(path);
  EXPECT_EQ(again.GetCount(), 3);
}

TEST(FontSizeTable, UnclosedDelimiterSkipsTheLineWithItsMessage) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("FontsSizeK.txt");
  testsupport::WriteText(path, "\"Arial,1.1\n\"Times\",\"1.3\"\n");
  platform::ScopedMessageRecorder messages;
  CFontSizeTable table;
  table.Load(path);
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_EQ(table.GetValueText("Times"), "1.3");
  EXPECT_FALSE(messages.messages.empty());
}

TEST(FontSizeTable, WithoutAPathNothingIsWritten) {
  CFontSizeTable table;
  EXPECT_TRUE(table.Save());
  EXPECT_GT(table.GetFactor(ShippedFamily()), 0.0);
  EXPECT_TRUE(table.GetPath().empty());
}

TEST(FontSizeTable, ShippedFontFactorCoversCapitalToDescender) {
  // "Pp" inks from the cap height to the descender: about 0.73 + 0.24 of the em, less two rows.
  const double f = CFontSizeTable::MeasureFactor(ShippedFamily());
  EXPECT_GT(f, 1.0);
  EXPECT_LT(f, 1.1);
}
