/*
 * Checks the point list through its public calls: editing and copying, searches, thinning,
 * sorting, and three stored forms, namely INI keys, a binary stream and airfoil text files. Small
 * literal lists come from one helper and are compared point by point or by their X values. Several
 * storage tests read into a list that already holds points, which also shows that reading replaces
 * the old content. Files are written to a scratch folder made for the test, while the sample
 * airfoils come from the test data path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "drawing/model/PointList.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/MessageRecorder.h"
#include "shell/IniFile.h"
#include "support/TestSupport.h"

using platform::CMemoryFile;
using testsupport::ScratchFolder;

namespace {

CPointList ListOf(std::initializer_list<std::pair<double, double>> xy) {
  CPointList list;
  for (auto [x, y] : xy) list.AddXY(x, y, 1);
  return list;
}

std::vector<double> Xs(const CPointList& list) {
  std::vector<double> xs;
  for (int i = 0; i < list.GetSize(); ++i) xs.push_back(list.GetAt(i)->x);
  return xs;
}

}  // namespace

TEST(PointList, AddingKeepsAllFieldsAndCopiesAreDeep) {
  CPointList list;
  CPoint2D p(1, 2, 0);
  p.tag = 7;
  p.id = 42;
  EXPECT_EQ(list.Add(p), 0);
  EXPECT_EQ(list.AddXYTag(3, 4, -5), 1);
  EXPECT_EQ(list.AddXY(5, 6, 0), 2);
  // Inserting at 0 moves the three added points up by one, so p is at index 1 from here on; the
  // ignored insert at 9 leaves the size at 3 + 1 = 4.
  list.InsertAt(0, CPoint2D(-1, -1));
  list.InsertAt(9, CPoint2D(99, 99));  // out of range: ignored
  ASSERT_EQ(list.GetSize(), 4);
  EXPECT_EQ(list.GetAt(1)->id, 42);
  EXPECT_EQ(list.GetAt(1)->tag, 7);
  EXPECT_EQ(list.GetAt(1)->flag, 0);
  EXPECT_EQ(list.GetAt(2)->tag, -5);
  EXPECT_EQ(list.GetAt(2)->flag, 1);
  EXPECT_EQ(list.GetAt(4), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);

  CPointList copy(list);
  copy.GetAt(0)->x = 100;
  EXPECT_EQ(list.GetAt(0)->x, -1);
  copy = list;
  // With true the points are appended: 4 + 4 = 8, and p, at index 1 in the source, shows up again
  // at 4 + 1 = 5.
  copy.CopyPoints(list, true);
  EXPECT_EQ(copy.GetSize(), 8);
  EXPECT_EQ(copy.GetAt(5)->id, 42);
  copy.RemoveAt(0);
  copy.RemoveAt(50);
  EXPECT_EQ(copy.GetSize(), 7);
  EXPECT_EQ(copy.GetLast()->x, 5);
  copy.RemoveAll();
  EXPECT_EQ(copy.GetLast(), nullptr);
}

TEST(PointList, NearestLowestAndHighestKeepTheEarliestAndHonourTheirBounds) {
  CPointList empty;
  CPoint2D out(-7, -7);
  EXPECT_FALSE(empty.FindNearest(CPoint2D(0, 0), &out));
  EXPECT_EQ(out.x, -7);
  EXPECT_EQ(empty.FindLowest(), nullptr);

  CPointList list = ListOf({{-1, 5}, {1, 5}, {0, 2}, {3, 2}, {4, 9}, {5, 9}});
  list.GetAt(1)->id = 11;
  ASSERT_TRUE(list.FindNearest(CPoint2D(0, 5), &out));  // (-1, 5) and (1, 5) tie
  EXPECT_EQ(out.x, -1);
  // Pointers are compared, not coordinates: two points share the lowest Y of 2 and two the highest
  // of 9, and the earlier of each pair must be returned.
  EXPECT_EQ(list.FindLowest(), list.GetAt(2));
  EXPECT_EQ(list.FindHighest(), list.GetAt(4));

  // The lowest point needs a Y below 99999 and the highest a Y above -99999. Points at or beyond
  // the limit do not count, so such a list gives null just as an empty one does.
  CPointList far = ListOf({{0, 99999.0}, {1, 200000.0}});
  EXPECT_EQ(far.FindLowest(), nullptr);
  CPointList deep = ListOf({{0, -99999.0}, {1, -5e5}});
  EXPECT_EQ(deep.FindHighest(), nullptr);
}

TEST(PointList, RemoveClosePointsMeasuresFromTheLastKeptPoint) {
  // 0.5 and 0.9 are both less than 1.0 from the kept 0 and go. 1.2 stays although it is only 0.3
  // from 0.9, since a dropped point no longer serves as the reference.
  CPointList list = ListOf({{0, 0}, {0.5, 0}, {0.9, 0}, {1.2, 0}});
  list.RemoveClosePoints(1.0);
  EXPECT_EQ(Xs(list), (std::vector<double>{0, 1.2}));

  // The 5e-8 step and the exact duplicate fall under the 1e-7 limit, while the last point is 2e-7
  // from its kept neighbour and stays: 5 - 2 = 3.
  CPointList cleaned = ListOf({{0, 0}, {0, 5e-8}, {1, 1}, {1, 1}, {1, 1 + 2e-7}});
  cleaned.RemoveClosePoints(1e-7);
  EXPECT_EQ(cleaned.GetSize(), 3);
  CPointList one = ListOf({{3, 3}});
  one.RemoveClosePoints(10);
  EXPECT_EQ(one.GetSize(), 1);
}

TEST(PointList, OffsetScaleAndGapHalvingSorts) {
  CPointList list = ListOf({{5, 1}, {-2, 2}, {9, 3}, {0, 4}, {3, 5}, {3, 6}, {-7, 7}});
  list.SortByX(true);
  EXPECT_EQ(Xs(list), (std::vector<double>{-7, -2, 0, 3, 3, 5, 9}));
  list.SortByX(false);
  EXPECT_EQ(Xs(list), (std::vector<double>{9, 5, 3, 3, 0, -2, -7}));
  // (5, 1) and (3, 5) tie at squared distance 5, so which comes first depends on their order
  // before the sort; the descending sort above put (5, 1) ahead. (-7, 7) is farthest at 121 + 16 =
  // 137.
  list.SortByDistance(CPoint2D(4, 3), true);
  EXPECT_EQ(list.GetAt(0)->x, 5);  // (5, 1): squared distance 5
  EXPECT_EQ(list.GetLast()->x, -7);

  // Order matters: (5 + 1) * 2 = 12 and (1 - 1) * 2 = 0, while scaling first would give 11 and 1.
  list.Offset(1, -1);
  list.Scale(2);
  EXPECT_EQ(list.GetAt(0)->x, 12);
  EXPECT_EQ(list.GetAt(0)->y, 0);
}

TEST(PointList, SettingsFormRoundTripsToEightDecimalsWithTheProgramsKeys) {
  ScratchFolder dir;
  CIniFile ini(dir.File("Settings.ini"));
  CPointList list = ListOf({{0.123456789, -4}, {1e-9, 2.5}, {1000, 0}});
  // The flag has no key in this form. It is cleared here so that the loop below can show the point
  // coming back with flag 1.
  list.GetAt(0)->flag = 0;
  list.WriteToIni(ini, "Profilo", "XYProfilo");
  EXPECT_EQ(CPointList::NumItemsKey("XYProfilo"), "XYProfilo_NumItems");
  EXPECT_EQ(CPointList::ItemKey("XYProfilo", 12), "XYProfilo_#12");
  const std::string text = testsupport::ReadText(dir.File("Settings.ini"));
  EXPECT_NE(text.find("XYProfilo_NumItems=3"), std::string::npos) << text;
  EXPECT_NE(text.find("XYProfilo_#0_x=0.12345679"), std::string::npos) << text;
  EXPECT_NE(text.find("XYProfilo_#1_x=0.00000000"), std::string::npos) << text;
  EXPECT_NE(text.find("XYProfilo_#2_y=0.00000000"), std::string::npos) << text;

  CPointList back = ListOf({{7, 7}, {8, 8}, {9, 9}, {10, 10}});
  back.ReadFromIni(ini, "Profilo", "XYProfilo");
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_DOUBLE_EQ(back.GetAt(0)->x, 0.12345679);
  EXPECT_DOUBLE_EQ(back.GetAt(0)->y, -4);
  EXPECT_EQ(back.GetAt(1)->x, 0.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.GetAt(i)->flag, 1);

  back.ReadFromIni(ini, "Other", "XYProfilo");
  EXPECT_EQ(back.GetSize(), 0);
}

TEST(PointList, SettingsFormIsOneWriteOfTheFile) {
  ScratchFolder dir;
  testsupport::WriteText(dir.File("Settings.ini"), "[Profilo]\r\nXYProfilo_NumItems=9\r\n");
  // Counting starts after the file has been seeded, so only WriteToIni is measured. Two points
  // make five keys, which must reach the file together instead of one write per key.
  testsupport::FileWriteCounter writes(dir.File("Settings.ini"));
  ListOf({{1, 2}, {3, 4}}).WriteToIni(CIniFile(dir.File("Settings.ini")), "Profilo", "XYProfilo");
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_EQ(testsupport::ReadText(dir.File("Settings.ini")),
            "[Profilo]\r\nXYProfilo_NumItems=2\r\nXYProfilo_#0_x=1.00000000\r\n"
            "XYProfilo_#0_y=2.00000000\r\nXYProfilo_#1_x=3.00000000\r\nXYProfilo_#1_y=4.00000000\r\n");
}

TEST(PointList, SettingsCountIsBoundedByWhatTheFileCanHold) {
  ScratchFolder dir;
  testsupport::WriteText(dir.File("Settings.ini"), "[P]\nL_NumItems=2000000000\nL_#0_x=1.5\nL_#0_y=2.5\n");
  CIniFile ini(dir.File("Settings.ini"));
  CPointList list;
  // Taking the stored count of 2000000000 at its word would fill the list with that many points.
  // Only point 0 has keys here, so the others read as 0.0.
  list.ReadFromIni(ini, "P", "L");
  // 61 bytes hold at most two points of name "L"; missing keys read as 0.0.
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.GetAt(0)->x, 1.5);
  EXPECT_EQ(list.GetAt(2)->y, 0.0);

  testsupport::WriteText(dir.File("Settings.ini"), "[P]\nL_NumItems=-4\n");
  // The same CIniFile object is used after its file was rewritten, so it has to see the new text.
  // A negative count gives an empty list.
  list.ReadFromIni(ini, "P", "L");
  EXPECT_EQ(list.GetSize(), 0);
}

TEST(PointList, StreamFormIsCountThenCoordinatePairs) {
  CPointList list = ListOf({{1, 2}, {-3.5, 4.25}});
  list.GetAt(0)->flag = 0;
  list.GetAt(0)->id = 9;
  CMemoryFile mem;
  list.Write(mem);
  // Each point takes two 8-byte doubles, so the size is 4 + 2 * 16 = 36. Flag and id are not
  // stored, and the flag comes back as 1.
  ASSERT_EQ(mem.GetData().size(), 4u + 32u);
  mem.Seek(0);
  EXPECT_EQ(platform::ReadInt32(mem), 2);
  EXPECT_EQ(platform::ReadDouble(mem), 1.0);
  EXPECT_EQ(platform::ReadDouble(mem), 2.0);
  EXPECT_EQ(platform::ReadDouble(mem), -3.5);

  mem.Seek(0);
  CPointList back = ListOf({{9, 9}});
  back.Read(mem);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back.GetAt(0)->flag, 1);
  EXPECT_EQ(back.GetAt(1)->y, 4.25);
}

TEST(PointList, StreamReaderRefusesCountsTheStreamCannotHold) {
  auto stream = [](int32_t count, int pairs) {
    CMemoryFile mem;
    platform::WriteInt32(mem, count);
    for (int i = 0; i < pairs; ++i) {
      platform::WriteDouble(mem, i);
      platform::WriteDouble(mem, i);
    }
    mem.Seek(0);
    return mem;
  };
  // One point too many, the largest 32-bit count, and a negative one. 0x7FFFFFFF points of 16
  // bytes exceed 32 bits, so a size check by multiplication needs a wider type.
  for (auto [count, pairs] : {std::pair{3, 2}, std::pair{0x7FFFFFFF, 1}, std::pair{-1, 0}}) {
    CMemoryFile mem = stream(count, pairs);
    CPointList list = ListOf({{5, 5}});
    // The count has to be checked before the list is emptied: after the throw the old point (5, 5)
    // must still be there.
    EXPECT_THROW(list.Read(mem), platform::CFileException) << count;
    ASSERT_EQ(list.GetSize(), 1) << count;
    EXPECT_EQ(list.GetAt(0)->x, 5);
  }
  CMemoryFile empty = stream(0, 0);
  CPointList list = ListOf({{5, 5}});
  list.Read(empty);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(PointList, TextFileGivesTheHeaderAndEveryCoordinatePair) {
  ScratchFolder dir;
  testsupport::WriteText(dir.File("prof.dat"),
                         "MH 32 profile\n1.0\t0.0\n   0.5 0.06   \nabc def\n0.25\n\n"
                         "-1e-2 3E-1\r\n");
  // Of the six lines after the header only three hold two numbers. Text, a lone 0.25 and a blank
  // line are skipped; tabs, padding, exponents and a CR are accepted.
  CPointList list = ListOf({{9, 9}});
  std::string header = "old";
  ASSERT_TRUE(list.ReadFromTextFile(dir.File("prof.dat"), &header));
  EXPECT_EQ(header, "MH 32 profile");
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.GetAt(0)->x, 1.0);
  EXPECT_EQ(list.GetAt(0)->y, 0.0);
  EXPECT_EQ(list.GetAt(1)->x, 0.5);
  EXPECT_EQ(list.GetAt(1)->y, 0.06);
  EXPECT_EQ(list.GetAt(2)->x, -0.01);
  EXPECT_EQ(list.GetAt(2)->y, 0.3);
  EXPECT_EQ(list.GetAt(2)->flag, 1);

  testsupport::WriteText(dir.File("name.dat"), "Only a name");
  ASSERT_TRUE(list.ReadFromTextFile(dir.File("name.dat"), &header));
  EXPECT_EQ(header, "Only a name");
  EXPECT_TRUE(list.IsEmpty());

  testsupport::WriteText(dir.File("empty.dat"), "");
  ASSERT_TRUE(list.ReadFromTextFile(dir.File("empty.dat"), &header));
  EXPECT_EQ(header, "");

  // Windows-1252 names become UTF-8; a header already in UTF-8 (with a byte-order mark) is kept.
  testsupport::WriteText(dir.File("cp.dat"), "Profil \xE9t\xE9\n");
  ASSERT_TRUE(list.ReadFromTextFile(dir.File("cp.dat"), &header));
  EXPECT_EQ(header, "Profil \xC3\xA9t\xC3\xA9");
  testsupport::WriteText(dir.File("u8.dat"), "\xEF\xBB\xBFProfil \xC3\xA9t\xC3\xA9\nnan 1\ninf inf\n");
  // Number parsers such as strtod accept nan and inf, so non-finite values have to be turned away
  // separately for the list to stay empty.
  ASSERT_TRUE(list.ReadFromTextFile(dir.File("u8.dat"), &header));
  EXPECT_EQ(header, "Profil \xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(list.IsEmpty());
}

TEST(PointList, UnopenableTextFileIsReportedOnceAndLeavesTheListEmpty) {
  platform::ScopedMessageRecorder rec;
  ScratchFolder dir;
  CPointList list = ListOf({{1, 1}});
  std::string header = "kept";
  EXPECT_FALSE(list.ReadFromTextFile(dir.File("missing.dat"), &header));
  EXPECT_TRUE(list.IsEmpty());
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Failure on " + dir.File("missing.dat") + "\nFile not found");
}

TEST(PointList, AirfoilFilesFromOtherToolsRead) {
  struct Case {
    const char* file;
    const char* header;
    int points;
    double lastX, lastY;
  } cases[] = {
      {"airfoil/RL1PY1.dat", "RL1PY1", 120, 1.0, -0.00026},  // byte-order mark, no final line end
      {"airfoil/HD45.dat", "HD45", 120, 1.0, 0.0},           // tab separated
      {"airfoil/az2007_emp.dat", "az2007_8._1.4%_emplanture", 140, 1.0, -0.00025},  // trailing note
      {"airfoil/AV-1.7-8.dat", "AV-1.7-8  cmo+0.012 (aile volante genre La Cylon)", 111, 1.0,
       0.00062},  // text lines among the coordinates
  };
  for (const Case& c : cases) {
    CPointList list;
    std::string header;
    ASSERT_TRUE(list.ReadFromTextFile(testsupport::DataPath(c.file), &header)) << c.file;
    EXPECT_EQ(header, c.header) << c.file;
    EXPECT_EQ(list.GetSize(), c.points) << c.file;
    ASSERT_NE(list.GetLast(), nullptr);
    EXPECT_DOUBLE_EQ(list.GetLast()->x, c.lastX) << c.file;
    EXPECT_DOUBLE_EQ(list.GetLast()->y, c.lastY) << c.file;
  }
}

TEST(PointList, LednicerAndSeligFilesOfOneAirfoilGiveOneOutline) {
  CPointList selig;
  std::string name;
  ASSERT_TRUE(selig.ReadFromTextFile(testsupport::DataPath("airfoil/naca0012.dat"), &name));
  ASSERT_EQ(selig.GetSize(), 69);
  // The same points in the Lednicer layout: counts, then each surface from the leading edge.
  int leading = 0;
  for (int i = 1; i < selig.GetSize(); ++i)
    if (selig.GetAt(i)->x < selig.GetAt(leading)->x) leading = i;
  // The leading edge belongs to both surfaces, so the two counts add up to 69 + 1 = 70. The reader
  // has to drop one of the copies to get back to 69 points.
  std::string text =
      name + "\n" + std::to_string(leading + 1) + ".  " + std::to_string(selig.GetSize() - leading) + ".\n\n";
  auto line = [&](int i) { text += platform::FormatC("%.7f %.7f\n", selig.GetAt(i)->x, selig.GetAt(i)->y); };
  // The first surface is written backwards, from the leading edge to point 0, and the second
  // forwards. The reader has to reverse the first to restore a single run around the outline.
  for (int i = leading; i >= 0; --i) line(i);
  text += "\n";
  for (int i = leading; i < selig.GetSize(); ++i) line(i);
  ScratchFolder dir;
  testsupport::WriteText(dir.File("lednicer.dat"), text);
  CPointList lednicer;
  std::string header;
  ASSERT_TRUE(lednicer.ReadFromTextFile(dir.File("lednicer.dat"), &header));
  EXPECT_EQ(header, name);
  ASSERT_EQ(lednicer.GetSize(), selig.GetSize());
  for (int i = 0; i < selig.GetSize(); ++i) {
    EXPECT_NEAR(lednicer.GetAt(i)->x, selig.GetAt(i)->x, 1e-6) << i;
    EXPECT_NEAR(lednicer.GetAt(i)->y, selig.GetAt(i)->y, 1e-6) << i;
  }

  // Without a name line the first point is kept; counts that do not match are read as points.
  testsupport::WriteText(dir.File("bare.dat"), "1.0 0.0\n0.5 0.05\n0.0 0.0\n");
  ASSERT_TRUE(lednicer.ReadFromTextFile(dir.File("bare.dat"), &header));
  EXPECT_EQ(header, "");
  ASSERT_EQ(lednicer.GetSize(), 3);
  EXPECT_EQ(lednicer.GetAt(0)->x, 1.0);
  // The counts promise 3 + 3 points but two follow, so the counts line itself is kept as the point
  // (3, 3) and makes the third.
  testsupport::WriteText(dir.File("odd.dat"), "name\n3. 3.\n1.0 0.0\n0.0 0.0\n");
  ASSERT_TRUE(lednicer.ReadFromTextFile(dir.File("odd.dat"), &header));
  EXPECT_EQ(lednicer.GetSize(), 3);
}
