// The wing-design project reader on folders written by the tests: airfoil scaling, trailing-edge
// thickening, joiners, angles and damaged folders.
#include "project/PellantProject.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>

#include "platform/BinaryStream.h"
#include "support/ProjectTestSupport.h"

namespace {

using platform::EReadStatus;

// A settings file as sections of "key=value" lines, written in section order.
using Sections = std::map<std::string, std::vector<std::string>>;

// Appends to the airfoil section instead of replacing it. A second call with the same name would
// leave duplicate keys, so tests that supply another airfoil assign the section afresh first. The
// count key goes in ahead of its points, and each point takes two keys, x then y.
void AddPoints(Sections& s, const std::string& name, const std::vector<CPoint2D>& points) {
  auto& keys = s["Pannello_#0_ProfiloInizio"];
  keys.push_back(name + "_NumItems=" + std::to_string(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    std::ostringstream x, y;
    // Seventeen significant digits let a double survive the trip through text unchanged. With the
    // stream's default of six, the 1e-9 comparisons of the 100-point airfoil would fail.
    x.precision(17);
    y.precision(17);
    x << name << "_#" << i << "_x=" << points[i].x;
    y << name << "_#" << i << "_y=" << points[i].y;
    keys.push_back(x.str());
    keys.push_back(y.str());
  }
}

// Chord 200 and a small symmetric-ish airfoil in percent of the chord.
Sections BaseProject() {
  // Several tests overwrite single keys by their position in these lists, so the order matters. In
  // the airfoil section XYSup_NumItems is at index 2, its three points fill 3 to 8, and
  // XYInf_NumItems is at 9. Inserting a key ahead of them would make those tests edit the wrong
  // one.
  Sections s;
  s["Gen"] = {"DistanzaFraSemialiMM=120.5", "CordaRootMM=200"};
  s["PanelsSetting"] = {"TEThicknessType=0"};
  // Tests replace the thickness at index 1 and the dihedral type at index 2. The angle and the
  // elevation are both given, so changing the type alone decides which of them counts.
  s["Pannello_#0"] = {"LunghezzaMM=400",   "SpessoreInizioTE=0.5",  "DiedroTipo=0",
                      "DiedroAngolo=0.05", "DiedroElevazioneMM=30", "WashoutAngoloInizio=-1.5"};
  s["Pannello_#0_ProfiloInizio"] = {"Nome=TestFoil", "MaxSpessoreSuCorda=60"};
  AddPoints(s, "XYSup", {{0, 0}, {50, 5}, {100, 0}});
  AddPoints(s, "XYInf", {{0, 0}, {50, -3}, {100, 0}});
  return s;
}

// The folder is joined to the file name as it stands, so it must end with a separator. An existing
// file is truncated, which lets one test write several settings in turn, and the stream closes on
// return, before the reader opens the file.
void WriteSettings(const std::string& folder, const Sections& s) {
  // Binary mode keeps the explicit CR LF pairs as written; text mode on Windows would turn each
  // into CR CR LF.
  std::ofstream f(folder + "Settings.ini", std::ios::binary);
  for (const auto& [section, keys] : s) {
    f << '[' << section << "]\r\n";
    for (const std::string& k : keys) f << k << "\r\n";
  }
}

// Writes a single straight line entity as an edge curve file. The file is closed before returning,
// so a caller can shorten it or have it read at once.
void WriteLineCurve(const std::string& path, double x1, double y1, double x2, double y2) {
  CCadEntity line;
  line.SetLinePath(x1, y1, x2, y2);
  line.m_nKind = KIND_LINE;
  platform::CDiskFile file;
  // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on
  // without the curve.
  ASSERT_TRUE(file.Open(path, platform::CDiskFile::modeWrite));
  line.Write(file);
  file.Close();
}

class PellantProjectTest : public ProjectTest {
 protected:
  std::string Folder() const { return m_folder.Path(); }
  // Only Settings.ini is rewritten, so curve files put in the folder beforehand take part in the
  // read. Repeated calls fill the same m_result, so a value left over from an earlier read would
  // show up in the next check.
  EReadStatus Read(const Sections& s) {
    WriteSettings(Folder(), s);
    return ReadPellantProject(Folder(), m_result);
  }

  testsupport::ScratchFolder m_folder;
  SPellantProject m_result;
};

TEST_F(PellantProjectTest, AirfoilInPercentBecomesMillimetresAndChordFractions) {
  ASSERT_EQ(Read(BaseProject()), EReadStatus::ok);
  const SPellantProject& r = m_result;
  EXPECT_DOUBLE_EQ(r.dCordaRoot, 200.0);
  EXPECT_DOUBLE_EQ(r.dDistanzaFraSemiali, 120.5);
  EXPECT_EQ(r.strNomeProfilo, "TestFoil");
  EXPECT_DOUBLE_EQ(r.dMaxSpessoreSuCorda, 60.0);
  EXPECT_DOUBLE_EQ(r.dWashout, -1.5);
  EXPECT_DOUBLE_EQ(r.dDiedro, 0.05);
  ASSERT_EQ(r.xySup.GetSize(), 3);
  // Percent of the chord times 200 mm: 50 % gives 100 mm, 5 % gives 10 mm and -3 % gives -6 mm.
  EXPECT_DOUBLE_EQ(r.xySup.GetAt(1)->x, 100.0);
  EXPECT_DOUBLE_EQ(r.xySup.GetAt(1)->y, 10.0);
  EXPECT_DOUBLE_EQ(r.xyInf.GetAt(1)->y, -6.0);
  // Upper from the trailing edge to the leading edge, then the lower surface without its first
  // point, which repeats the leading edge.
  ASSERT_EQ(r.outline.GetSize(), 5);
  // The outline is divided by the chord again, so 10 mm of 200 becomes 0.05 and -6 mm becomes
  // -0.03.
  const double expected[5][2] = {{1.0, 0.0}, {0.5, 0.05}, {0.0, 0.0}, {0.5, -0.03}, {1.0, 0.0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(r.outline.GetAt(i)->x, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(r.outline.GetAt(i)->y, expected[i][1]) << i;
  }
  // Without curve files both sweeps come from angle 0.
  EXPECT_DOUBLE_EQ(r.dSweepLE, std::numbers::pi);
  // The leading edge's sweep is pi minus the curve's angle and the trailing edge's is the negated
  // angle, so angle 0 gives pi and 0.
  EXPECT_DOUBLE_EQ(r.dSweepTE, 0.0);
  EXPECT_EQ(r.joiners.GetSize(), 0);
}

TEST_F(PellantProjectTest, MissingRootPanelKeysReadAsZero) {
  Sections s = BaseProject();
  // The airfoil sits in a section of its own, so erasing the panel loses the angles, the length
  // and the thickness but still leaves points to read.
  s.erase("Pannello_#0");
  // Type 1 asks for thickening, so the missing thickness really is used, as 0.
  s["PanelsSetting"] = {"TEThicknessType=1"};
  ASSERT_EQ(Read(s), EReadStatus::ok);
  EXPECT_EQ(m_result.dDiedro, 0.0);
  EXPECT_EQ(m_result.dWashout, 0.0);
  // Thickness 0 against a closed trailing edge: nothing to open.
  EXPECT_DOUBLE_EQ(m_result.outline.GetAt(0)->y, 0.0);
}

TEST_F(PellantProjectTest, DihedralByType) {
  struct Case {
    // Type 0 takes the stored angle, type 1 computes it from the elevation over the panel length,
    // atan2(30, 400) or about 0.075, and the other types give 0. Type 2 follows a nonzero result
    // in the same m_result, so the reader has to write the 0 itself.
    const char* type;
    double expected;
  } cases[] = {{"0", 0.05}, {"1", std::atan2(30.0, 400.0)}, {"2", 0.0}, {"-1", 0.0}};
  for (const Case& c : cases) {
    Sections s = BaseProject();
    s["Pannello_#0"][2] = std::string("DiedroTipo=") + c.type;
    ASSERT_EQ(Read(s), EReadStatus::ok) << c.type;
    EXPECT_DOUBLE_EQ(m_result.dDiedro, c.expected) << c.type;
  }
}

TEST_F(PellantProjectTest, SweepAnglesFromTheEdgeCurves) {
  // The lines run 200 up and 100 or 60 across, which gives angles of about 1.107 and 1.279 and
  // sweeps of about 2.034 and -1.279. The trailing edge starts at x = 200, so the check also shows
  // that the direction counts and not the end point's position.
  WriteLineCurve(Folder() + "CurvaLE_0.cur", 0, 0, 100, 200);
  WriteLineCurve(Folder() + "CurvaTE_0.cur", 200, 0, 260, 200);
  ASSERT_EQ(Read(BaseProject()), EReadStatus::ok);
  EXPECT_NEAR(m_result.dSweepLE, std::numbers::pi - std::atan2(200.0, 100.0), 1e-12);
  EXPECT_NEAR(m_result.dSweepTE, -std::atan2(200.0, 60.0), 1e-12);
}

TEST_F(PellantProjectTest, TrailingEdgeOpensQuadraticallyOverTheLastThird) {
  // 100 points per surface, closed trailing edge, chord 100 so that percent equals millimetres.
  std::vector<CPoint2D> upper, lower;
  for (int i = 0; i < 100; ++i) {
    // Dividing by 99 puts the last of the 100 points exactly at the trailing edge, where the sine
    // falls to 0 within rounding and both surfaces meet.
    const double x = i * 100.0 / 99.0;
    const double t = 6.0 * std::sin(std::numbers::pi * x / 100.0);
    upper.emplace_back(x, t);
    lower.emplace_back(x, -0.5 * t);
  }
  Sections s = BaseProject();
  s["Gen"] = {"CordaRootMM=100"};
  s["PanelsSetting"] = {"TEThicknessType=1"};
  s["Pannello_#0"][1] = "SpessoreInizioTE=1.0";
  // Assigning the section drops the three-point airfoil of the base project; otherwise the new
  // points would be appended behind the old keys.
  s["Pannello_#0_ProfiloInizio"] = {"Nome=Te"};
  AddPoints(s, "XYSup", upper);
  AddPoints(s, "XYInf", lower);
  ASSERT_EQ(Read(s), EReadStatus::ok);

  // The stored surfaces keep their shape; the outline carries the thickened copies.
  EXPECT_NEAR(m_result.xySup.GetLast()->y - m_result.xyInf.GetLast()->y, 0.0, 1e-12);
  const CPointList& o = m_result.outline;
  ASSERT_EQ(o.GetSize(), 199);  // the lower surface's leading-edge point repeats the upper one
  // Index 99 of the outline is the leading edge. The upper surface runs backwards before it and
  // the lower one forwards after it, so point i lies at 99 - i or 99 + i. Times 100 turns chord
  // fractions back into millimetres.
  auto upperY = [&](int i) { return o.GetAt(99 - i)->y * 100.0; };
  auto lowerY = [&](int i) { return o.GetAt(99 + i)->y * 100.0; };
  // Starts at 1 because the lower surface's point 0 is not in the outline. Up to point 66 the
  // thickening must leave the shape alone.
  for (int i = 1; i <= 66; ++i) {
    EXPECT_NEAR(upperY(i), upper[i].y, 1e-9) << i;
    EXPECT_NEAR(lowerY(i), lower[i].y, 1e-9) << i;
  }
  // The gap of 0 has to grow to 1 mm, half on each surface, weighted by k squared. Point 67 has k
  // = 1/33 and moves by about 0.0005 mm, while point 99 has k = 1 and moves by the full 0.5 mm.
  for (int i = 67; i < 100; ++i) {
    const double k = (i - 66) / 33.0;
    EXPECT_NEAR(upperY(i), upper[i].y + k * k * 0.5, 1e-9) << i;
    EXPECT_NEAR(lowerY(i), lower[i].y - k * k * 0.5, 1e-9) << i;
  }
  EXPECT_NEAR(upperY(99) - lowerY(99), 1.0, 1e-9);
}

TEST_F(PellantProjectTest, ThickeningSkipsShortUnequalNegativeAndMatchingGaps) {
  // Builds a surface with x = 0, 1, 2 and so on. Emptying the list first lets the same two lists
  // serve each case, since ThickenTrailingEdge changes them in place.
  auto make = [](std::initializer_list<double> ys, CPointList& list) {
    list.RemoveAll();
    double x = 0;
    for (double y : ys) list.AddXY(x++, y, 1);
  };
  CPointList upper, lower;
  // Two points: the weight's divisor n - s - 1 would be 0.
  make({0, 0}, upper);
  make({0, 0}, lower);
  ThickenTrailingEdge(upper, lower, 1.0);
  EXPECT_EQ(upper.GetLast()->y, 0.0);
  // Different counts.
  make({0, 1, 0}, upper);
  make({0, -1, 0, 0}, lower);
  ThickenTrailingEdge(upper, lower, 1.0);
  EXPECT_EQ(upper.GetLast()->y, 0.0);
  // A crossed trailing edge (negative gap).
  make({0, 1, -0.1}, upper);
  make({0, -1, 0}, lower);
  ThickenTrailingEdge(upper, lower, 1.0);
  EXPECT_EQ(upper.GetLast()->y, -0.1);
  // Already as thick as asked, within the tolerance.
  make({0, 1, 0.51}, upper);
  // The gap is 0.51 + 0.5 = 1.01 against the 1.0 asked for. The exact comparison below shows that
  // the point was not moved at all.
  make({0, -1, -0.5}, lower);
  ThickenTrailingEdge(upper, lower, 1.0);
  EXPECT_EQ(upper.GetLast()->y, 0.51);
  // Three points open the last one only: s = 1, k = 0 then 1.
  make({0, 1, 0}, upper);
  make({0, -1, 0}, lower);
  ThickenTrailingEdge(upper, lower, 1.0);
  // The middle point has weight 0 and stays at 1.0; the last one has weight 1 and takes half of
  // the missing 1.0.
  EXPECT_DOUBLE_EQ(upper.GetAt(1)->y, 1.0);
  EXPECT_DOUBLE_EQ(upper.GetLast()->y, 0.5);
  EXPECT_DOUBLE_EQ(lower.GetLast()->y, -0.5);
}

TEST_F(PellantProjectTest, RootSparsOfTheWizardBecomeJoiners) {
  Sections s = BaseProject();
  // With a chord of 250, the 4 % surfaces below lie at 10 mm, and a spar placed from the trailing
  // edge at 30 mm lands at x = 220.
  s["Gen"] = {"CordaRootMM=250"};
  s["Pannello_#0_ProfiloInizio"] = {"Nome=Flat", "MaxSpessoreSuCorda=75"};
  // Flat surfaces 10 mm above and below the chord line.
  AddPoints(s, "XYSup", {{0, 4}, {50, 4}, {100, 4}});
  AddPoints(s, "XYInf", {{0, -4}, {50, -4}, {100, -4}});
  s["Spars"] = {"Num=6"};
  // Describes a spar on panel 0, rib 0. IndPannelloFrom has to stay first, because one spar below
  // overwrites it by index.
  auto spar = [](const char* wizard, const char* shape, const char* pos, const char* dx) {
    return std::vector<std::string>{"IndPannelloFrom=0",
                                    "IndCentinaFrom=0",
                                    std::string("IdWizard=") + wizard,
                                    std::string("TipoShape=") + shape,
                                    std::string("TipoPosX=") + pos,
                                    std::string("dxMM0=") + dx,
                                    "dyMM0=2",
                                    "xSizeMM0=8",
                                    "ySizeMM0=12"};
  };
  s["Spar_#0"] = spar("1", "0", "1", "30");  // rectangle at 250 - 30
  s["Spar_#1"] = spar("2", "0", "1", "30");  // another wizard's spar
  s["Spar_#2"] = spar("1", "3", "2", "5");   // ellipse at 75 + 5
  s["Spar_#3"] = spar("1", "0", "7", "5");   // no position: no joiner
  // Its wizard, shape and position would all make a joiner, so the panel index set next is the
  // only thing that excludes it.
  s["Spar_#4"] = spar("1", "0", "0", "40");
  s["Spar_#4"][0] = "IndPannelloFrom=1";     // on the next panel
  s["Spar_#5"] = spar("1", "9", "0", "40");  // unknown shape: appended as constructed
  ASSERT_EQ(Read(s), EReadStatus::ok);

  // Spars 0, 2 and 5 remain, in file order. The surfaces are symmetric about the chord line, so
  // the expected y is the spar's own offset of 2 mm.
  ASSERT_EQ(m_result.joiners.GetSize(), 3);
  const CShapePart& rect = *m_result.joiners.GetAt(0);
  EXPECT_EQ(rect.TipoGeom, kPartRectangle);
  EXPECT_NEAR(rect.PcMM.x, 220.0, 1e-9);
  EXPECT_NEAR(rect.PcMM.y, 2.0, 1e-6);
  EXPECT_NEAR(rect.Value1MM, 8.0, 1e-9);
  EXPECT_NEAR(rect.Value2MM, 12.0, 1e-9);
  EXPECT_EQ(rect.valid, 1);
  const CShapePart& ellipse = *m_result.joiners.GetAt(1);
  EXPECT_EQ(ellipse.TipoGeom, kPartEllipse);
  EXPECT_NEAR(ellipse.PcMM.x, 80.0, 1e-9);
  EXPECT_NEAR(ellipse.PcMM.y, 2.0, 1e-6);
  // The unknown shape still takes a place in the list, so code that walks the joiners has to look
  // at valid.
  EXPECT_EQ(m_result.joiners.GetAt(2)->valid, 0);
}

TEST_F(PellantProjectTest, DamagedFoldersAreRefused) {
  struct Case {
    const char* what;
    // Gets both the settings, which are written only after it has run, and the folder, where it
    // can leave broken curve files.
    std::function<void(Sections&, const std::string&)> damage;
  } cases[] = {
      {"huge spar count", [](Sections& s, const std::string&) { s["Spars"] = {"Num=2000000000"}; }},
      {"negative spar count", [](Sections& s, const std::string&) { s["Spars"] = {"Num=-3"}; }},
      {"spar count beyond the sections",
       [](Sections& s, const std::string&) {
         // Two spars are announced but only the section of the first exists. That one belongs to
         // another wizard, so a count is checked even when no joiner would come of it.
         s["Spars"] = {"Num=2"};
         s["Spar_#0"] = {"IdWizard=3"};
       }},
      {"huge point count",
       [](Sections& s, const std::string&) {
         s["Pannello_#0_ProfiloInizio"][2] = "XYSup_NumItems=2000000000";
       }},
      {"point count one beyond the keys",
       [](Sections& s, const std::string&) { s["Pannello_#0_ProfiloInizio"][2] = "XYSup_NumItems=4"; }},
      {"negative point count",
       [](Sections& s, const std::string&) { s["Pannello_#0_ProfiloInizio"][9] = "XYInf_NumItems=-1"; }},
      {"one-point airfoil",
       [](Sections& s, const std::string&) {
         // Starting from a new section leaves the lower surface without any count or points.
         s["Pannello_#0_ProfiloInizio"] = {"Nome=P"};
         AddPoints(s, "XYSup", {{0, 0}});
       }},
      {"two-point airfoil",
       [](Sections& s, const std::string&) {
         // One point per surface: both lists are filled, yet there is still no surface between two
         // points.
         s["Pannello_#0_ProfiloInizio"] = {"Nome=P"};
         AddPoints(s, "XYSup", {{100, 0}});
         AddPoints(s, "XYInf", {{0, 0}});
       }},
      {"zero chord", [](Sections& s, const std::string&) { s["Gen"] = {"CordaRootMM=0"}; }},
      {"infinite chord", [](Sections& s, const std::string&) { s["Gen"] = {"CordaRootMM=1e400"}; }},
      {"cut curve",
       [](Sections&, const std::string& folder) {
         WriteLineCurve(folder + "CurvaLE_0.cur", 0, 0, 10, 10);
         // Cutting the last 5 bytes off a valid file leaves its beginning readable, so the reader
         // has to notice that the data ends too early.
         std::filesystem::resize_file(folder + "CurvaLE_0.cur",
                                      std::filesystem::file_size(folder + "CurvaLE_0.cur") - 5);
       }},
      {"garbage curve",
       [](Sections&, const std::string& folder) {
         // The temporary stream is destroyed at the end of the statement, which writes and closes
         // the file before the project is read.
         std::ofstream(folder + "CurvaTE_0.cur", std::ios::binary) << std::string(64, '\xff');
       }},
      {"block insert as a curve",
       [](Sections&, const std::string& folder) {
         std::ofstream f(folder + "CurvaTE_0.cur", std::ios::binary);
         const char header[] = {1, 0, 0, 0, KIND_BLOCK_INSERT, 0};
         f.write(header, sizeof header);
         f << std::string(200, '\0');
       }},
      {"empty curve file",
       [](Sections&, const std::string& folder) {
         // An absent curve is accepted and gives angle 0, but a file that exists and holds nothing
         // is an error.
         std::ofstream(folder + "CurvaTE_0.cur", std::ios::binary);
       }},
  };
  for (const Case& c : cases) {
    // A new folder per case keeps a broken curve file from making the cases after it fail too.
    testsupport::ScratchFolder folder;
    Sections s = BaseProject();
    c.damage(s, folder.Path());
    WriteSettings(folder.Path(), s);
    SPellantProject result;
    // Any status but ok passes, since damage may be reported in different ways; the next test
    // compares exact statuses.
    EXPECT_NE(ReadPellantProject(folder.Path(), result), EReadStatus::ok) << c.what;
  }
}

TEST_F(PellantProjectTest, ValuesNoWingCanHaveAreRefused) {
  // One root spar of the wizard: rectangle 8 x 12 mm, 30 mm from the leading edge.
  auto withSpar = [](Sections& s, const char* width, const char* height, const char* dx) {
    s["Spars"] = {"Num=1"};
    s["Spar_#0"] = {"IndPannelloFrom=0",
                    "IndCentinaFrom=0",
                    "IdWizard=1",
                    "TipoShape=0",
                    "TipoPosX=0",
                    std::string("dxMM0=") + dx,
                    "dyMM0=0",
                    std::string("xSizeMM0=") + width,
                    std::string("ySizeMM0=") + height};
  };
  // Sets the type as well as the value, because with type 0 the thickness is not applied and even
  // 1e300 is accepted.
  auto thickened = [](Sections& s, const char* t) {
    s["PanelsSetting"] = {"TEThicknessType=1"};
    s["Pannello_#0"][1] = std::string("SpessoreInizioTE=") + t;
  };
  struct Case {
    const char* what;
    std::function<void(Sections&)> edit;
    // Accepted values stand beside refused ones to pin the limits: a chord of 5000 mm passes and
    // 5001 does not.
    EReadStatus expected;
  } cases[] = {
      {"trailing edge 1e300", [&](Sections& s) { thickened(s, "1e300"); }, EReadStatus::refused},
      {"negative trailing edge", [&](Sections& s) { thickened(s, "-2"); }, EReadStatus::refused},
      {"trailing edge 1e300, not thickened",
       [](Sections& s) { s["Pannello_#0"][1] = "SpessoreInizioTE=1e300"; }, EReadStatus::ok},
      {"trailing edge 2 mm", [&](Sections& s) { thickened(s, "2"); }, EReadStatus::ok},
      {"chord 1e-300", [](Sections& s) { s["Gen"] = {"CordaRootMM=1e-300"}; }, EReadStatus::refused},
      {"chord 1e300", [](Sections& s) { s["Gen"] = {"CordaRootMM=1e300"}; }, EReadStatus::refused},
      {"chord 5001", [](Sections& s) { s["Gen"] = {"CordaRootMM=5001"}; }, EReadStatus::refused},
      {"chord 5000", [](Sections& s) { s["Gen"] = {"CordaRootMM=5000"}; }, EReadStatus::ok},
      {"half-wing distance 1e300", [](Sections& s) { s["Gen"] = {"DistanzaFraSemialiMM=1e300"}; },
       EReadStatus::refused},
      {"airfoil point 1e200 %",
       [](Sections& s) {
         // The new section also drops the thickest point's position, so the extreme height is the
         // only unusual value. 1e200 is still a finite double, so a test for infinity alone would
         // not catch it.
         s["Pannello_#0_ProfiloInizio"] = {"Nome=P"};
         AddPoints(s, "XYSup", {{0, 0}, {50, 1e200}, {100, 0}});
         AddPoints(s, "XYInf", {{0, 0}, {50, -3}, {100, 0}});
       },
       EReadStatus::refused},
      {"thickest point at 1e300",
       [](Sections& s) { s["Pannello_#0_ProfiloInizio"][1] = "MaxSpessoreSuCorda=1e300"; },
       EReadStatus::refused},
      {"spar of negative width", [&](Sections& s) { withSpar(s, "-8", "12", "30"); }, EReadStatus::refused},
      {"spar of zero height", [&](Sections& s) { withSpar(s, "8", "0", "30"); }, EReadStatus::refused},
      {"spar 1e300 wide", [&](Sections& s) { withSpar(s, "1e300", "12", "30"); }, EReadStatus::refused},
      {"spar 1e300 from the edge", [&](Sections& s) { withSpar(s, "8", "12", "1e300"); },
       EReadStatus::refused},
      {"spar 8 x 12", [&](Sections& s) { withSpar(s, "8", "12", "30"); }, EReadStatus::ok},
  };
  for (const Case& c : cases) {
    testsupport::ScratchFolder folder;
    Sections s = BaseProject();
    c.edit(s);
    WriteSettings(folder.Path(), s);
    SPellantProject result;
    EXPECT_EQ(ReadPellantProject(folder.Path(), result), c.expected) << c.what;
    // Heights are fractions of the chord and must stay below one chord length. A 2 mm trailing
    // edge on the 200 mm chord moves each surface by only 0.005, whereas an ignored 1e300 that
    // leaked in would be far beyond the limit.
    if (c.expected == EReadStatus::ok) {
      for (int i = 0; i < result.outline.GetSize(); ++i)
        EXPECT_LT(std::fabs(result.outline.GetAt(i)->y), 1.0) << c.what;
    }
  }
}

TEST_F(PellantProjectTest, FolderWithoutSettingsHasNoAirfoil) {
  SPellantProject result;
  EXPECT_EQ(ReadPellantProject(Folder(), result), EReadStatus::refused);
  // Without a settings file the chord is 250 and not 0, so the refusal does not come from the
  // zero-chord case.
  EXPECT_DOUBLE_EQ(result.dCordaRoot, 250.0);
}

}  // namespace
