/*
 * Checks how a unit object built from an ini file converts and prints lengths. The helper stores a
 * code in a scratch file, or leaves it out, and the tests compare the texts and factors that
 * result. The last test changes the code through the object and reads the same file again to see
 * that it was stored.
 */
#include <gtest/gtest.h>

#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/TestSupport.h"

using testsupport::ScratchFolder;

namespace {
// A units object reading the given stored code ("" for none).
CRasterUnit UnitsWithStoredCode(const ScratchFolder& dir, const std::string& code) {
  const std::string path = dir.File("QuorvelMold.ini");
  // With no code the file still exists, holding an unrelated section, so the missing key is what
  // gets tested.
  testsupport::WriteText(path, code.empty() ? "[Other]\nx=1\n" : "[UnitaMisura]\nCodice=" + code + "\n");
  return CRasterUnit(CIniFile(path));
}
}  // namespace

TEST(RasterUnit, ConversionsAndTextsInEachUnit) {
  ScratchFolder dir;
  struct Case {
    std::string stored;
    bool inches;
    const char* length;
    const char* number;
    // Millimetres meant by a typed 1.
    double oneTyped;
    const char* suffix;
    const char* name;
  };
  // Codes 2 and -1 are unknown and fall back to millimetres.
  const Case cases[] = {
      {"", false, "25.40 mm", "10.00", 1.0, "mm", "mm"},
      {"0", false, "25.40 mm", "10.00", 1.0, "mm", "mm"},
      {"1", true, "1.000 in", "0.394", 25.4, "in", "inches"},
      {"2", false, "25.40 mm", "10.00", 1.0, "mm", "mm"},
      {"-1", false, "25.40 mm", "10.00", 1.0, "mm", "mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored code '" + c.stored + "'");
    CRasterUnit units = UnitsWithStoredCode(dir, c.stored);
    EXPECT_EQ(units.IsInches(), c.inches);
    EXPECT_EQ(units.FormatLength(25.4, 2, 3), c.length);
    // 10 / 25.4 = 0.3937, hence "0.394" in inches.
    EXPECT_EQ(units.FormatNumber(10), c.number);
    EXPECT_DOUBLE_EQ(units.ToMillimetres(1), c.oneTyped);
    EXPECT_DOUBLE_EQ(units.FromMillimetres(c.oneTyped), 1.0);
    EXPECT_EQ(units.GetUnitSuffix(), c.suffix);
    EXPECT_EQ(units.GetUnitName(), c.name);
  }
}

TEST(RasterUnit, DecimalsFollowTheModeAndStayInRange) {
  ScratchFolder dir;
  CRasterUnit mm = UnitsWithStoredCode(dir, "0");
  EXPECT_EQ(mm.FormatLength(12.3456, 0, 5), "12 mm");
  EXPECT_EQ(mm.FormatLength(-3.14159, 3, 0), "-3.142 mm");
  // A negative decimal count is held to 0, so 1.5 prints as "2 mm".
  EXPECT_EQ(mm.FormatLength(1.5, -4, 0), "2 mm");
  CRasterUnit in = UnitsWithStoredCode(dir, "1");
  EXPECT_EQ(in.FormatLength(127.0, 2, 1), "5.0 in");
}

TEST(RasterUnit, NewCodeIsStoredAtOnce) {
  ScratchFolder dir;
  const CIniFile ini(dir.File("QuorvelMold.ini"));
  CRasterUnit units(ini);
  EXPECT_EQ(units.GetUnitCode(), 0);
  units.SetUnitCode(1, ini);
  EXPECT_TRUE(units.IsInches());
  // The default of -5 keeps a missing key from passing as the stored 1.
  EXPECT_EQ(ini.GetInt("UnitaMisura", "Codice", -5), 1);
  EXPECT_TRUE(CRasterUnit(ini).IsInches());
  units.SetUnitCode(0, ini);
  EXPECT_EQ(CRasterUnit(ini).FormatLength(25.4, 2, 3), "25.40 mm");
}
