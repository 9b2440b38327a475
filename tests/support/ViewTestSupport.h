// Helpers of the CAD document and view tests: lines, the display unit, a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "cad/view/ViewCad.h"
#include "drawing/model/RBKCurves.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/DocTestSupport.h"
#include "support/TestSupport.h"
#include "support/UnitsScope.h"

// The extents of every entity of the drawing, in order: left, bottom, right, top each.
inline std::vector<double> Coordinates(CRBKCurves& drawing) {
  std::vector<double> values;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CExtents2D e = drawing.GetAt(i)->GetExtents();
    values.insert(values.end(), {e.left, e.bottom, e.right, e.top});
  }
  return values;
}

// Typed numbers in exponent and hexadecimal forms: each stands in turn for "#" in the lines of a
// typed session. Those beyond a double, or whose expression leaves text unread, are refused.
inline const std::vector<std::string> kUnreadableNumberWords = {"1e309", "0x1p1024"};
inline std::vector<std::string> WithTypedWord(std::vector<std::string> lines, const std::string& word) {
  for (std::string& line : lines)
    for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + word.size()))
      line.replace(at, 1, word);
  return lines;
}

// A typed session: its lines, and the string id of the message its last line answers.
struct STypedSession {
  std::string name;
  std::vector<std::string> lines;
  const char* message;
};

// Every transform, zoom and snap answer of a view, with each unreadable number word in turn:
// each is refused as not finite. The selection turns about rotationBase.
inline void AddUnreadableNumberSessions(std::vector<STypedSession>& sessions,
                                        const std::string& rotationBase) {
  const std::vector<STypedSession> templates = {
      {"rotation angle", {"ROTATE", rotationBase, "#"}, nullptr},
      {"rotation reference", {"ROTATE", rotationBase, "R", "#"}, nullptr},
      {"scale factor", {"SCALE", "0,0", "#"}, nullptr},
      {"scale reference", {"SCALE", "0,0", "R", "#"}, nullptr},
      {"scale new length", {"SCALE", "0,0", "R", "10", "#"}, nullptr},
      {"displacement", {"MOVE", "0,0", "#,0"}, nullptr},
      {"base point", {"MOVE", "0,#"}, nullptr},
      {"copy", {"COPY", "0,0", "#,0"}, nullptr},
      {"mirror", {"MIRROR", "0,0", "0,#"}, nullptr},
      {"polar angle", {"MOVE", "0,0", "@5<#"}, nullptr},
      {"zoom factor", {"ZOOM", "#"}, nullptr},
      {"zoom centre", {"ZOOM", "C", "#,20"}, nullptr},
      {"zoom height", {"ZOOM", "C", "50,20", "#"}, nullptr},
      {"grid spacing", {"SNAP", "#"}, nullptr},
      {"grid X spacing", {"SNAP", "A", "#"}, nullptr},
      {"grid angle", {"SNAP", "R", "#"}, nullptr},
  };
  for (const std::string& word : kUnreadableNumberWords)
    for (const STypedSession& t : templates)
      sessions.push_back({t.name + " " + word, WithTypedWord(t.lines, word), "IDS_TYPED_VALUE_NOT_FINITE"});
}

// Typed slips: words that do not evaluate (a doubled point, an open bracket, a name, a dangling
// operator, a Unicode minus) or leave text unread.
inline const std::string kUnicodeMinus = "\xE2\x88\x92";
inline const std::vector<std::string> kTypedSlips = {"2..5", "(5",  "NAN", "2+", kUnicodeMinus + "5",
                                                     "2PI",  "0X10"};

// Every typed prompt of MOVE, COPY, ROTATE, SCALE and ZOOM C with each slip as its last word (a
// point prompt takes it as its y), refused with the typed-value message; and a factor or a window
// height of 0, asked for again without a message.
inline std::vector<STypedSession> TypedSlipSessions() {
  const std::vector<STypedSession> templates = {
      {"move base point", {"MOVE", "0,#"}, nullptr},
      {"move second point", {"MOVE", "0,0", "0,#"}, nullptr},
      {"move displacement", {"MOVE", "D", "0,#"}, nullptr},
      {"copy base point", {"COPY", "0,#"}, nullptr},
      {"copy second point", {"COPY", "0,0", "0,#"}, nullptr},
      {"rotate centre", {"ROTATE", "0,#"}, nullptr},
      {"rotate angle", {"ROTATE", "0,0", "#"}, nullptr},
      {"rotate reference", {"ROTATE", "0,0", "R", "#"}, nullptr},
      {"scale base point", {"SCALE", "0,#"}, nullptr},
      {"scale factor", {"SCALE", "0,0", "#"}, nullptr},
      {"scale reference", {"SCALE", "0,0", "R", "#"}, nullptr},
      {"scale new length", {"SCALE", "0,0", "R", "10", "#"}, nullptr},
      {"zoom centre", {"ZOOM", "C", "0,#"}, nullptr},
      {"zoom height", {"ZOOM", "C", "50,20", "#"}, nullptr},
  };
  std::vector<STypedSession> sessions;
  for (const std::string& word : kTypedSlips)
    for (const STypedSession& t : templates)
      sessions.push_back({t.name + " " + word, WithTypedWord(t.lines, word), "IDS_TYPED_VALUE_NOT_FINITE"});
  sessions.push_back({"scale factor 0", {"SCALE", "0,0", "0"}, nullptr});
  sessions.push_back({"scale factor 1e-7", {"SCALE", "0,0", "-1E-7"}, nullptr});
  sessions.push_back({"zoom height 0", {"ZOOM", "C", "50,20", "0"}, nullptr});
  return sessions;
}

// ZOOM C after ZOOM A on a drawing of the lines (0, 0)-(100, 0) and (0, 0)-(0, 50): centres inside,
// on the corners and far outside the drawing, heights below and above the visible one (about 100);
// an empty height keeps the visible one.
struct SZoomCentreCase {
  double x, y;
  const char* height;
};
inline const std::vector<SZoomCentreCase> kZoomCentreCases = {
    {50, 25, "10"},     {50, 25, "500"},    {0, 0, "60"},       {100, 50, "5"},
    {100, 0, "1000"},   {0, 50, "0.01"},    {1000, 1000, "20"}, {1000, 1000, ""},
    {-3e4, 2e4, "0.5"}, {1e6, -1e6, "1E7"}, {-250, 10, "200"},  {1e5, 25, "1E-5"},
};

// The words that start ZOOM C at the case's point.
inline std::string ZoomCentreWords(const SZoomCentreCase& c) {
  return "ZOOM C " + std::to_string(c.x) + "," + std::to_string(c.y);
}

// A red cross (colour 1, apart from a drawing's black lines) of arms of length arm about (x, y).
inline void AddRedCross(CRBKCurves& d, double x, double y, double arm) {
  AddLine(d, x - arm, y, x + arm, y).SetColor(1);
  AddLine(d, x, y - arm, x, y + arm).SetColor(1);
  d.InvalidateExtents();
}

// Types ZOOM A and ZOOM C at the case's point into the fixture f's command line, marks the point
// with a red cross a quarter of the asked height across, types the height and answers that height
// (the visible one for an empty answer, read before the zoom).
template <class Fixture>
double TypeZoomCentre(Fixture& f, const SZoomCentreCase& c) {
  f.Type("ZOOM A");
  f.Type(ZoomCentreWords(c));
  const double height = *c.height ? std::stod(c.height) : f.view->GetVisibleWorldRect().Height();
  AddRedCross(f.Drawing(), c.x, c.y, height / 4);
  f.Type(c.height);
  return height;
}

// The row and the column of the image that hold the most pixels of the RGB rgb (the arms of a
// cross painted in that colour), with their counts.
struct SPaintedCross {
  int row = -1, column = -1, rowPixels = 0, columnPixels = 0;
};
inline SPaintedCross FindPaintedCross(const QImage& image, uint32_t rgb) {
  SPaintedCross cross;
  std::vector<int> columns(image.width(), 0);
  for (int y = 0; y < image.height(); ++y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == rgb) ++n, ++columns[x];
    if (n > cross.rowPixels) cross.row = y, cross.rowPixels = n;
  }
  for (int x = 0; x < image.width(); ++x)
    if (columns[x] > cross.columnPixels) cross.column = x, cross.columnPixels = columns[x];
  return cross;
}

// A red cross whose arms reach a quarter of the window's height each side of its point, painted
// with the point in the middle of the image: the arms span half the image's height.
inline void ExpectRedCrossInTheMiddle(const QImage& image) {
  const SPaintedCross cross = FindPaintedCross(image, 0xFF0000);
  EXPECT_NEAR(cross.column, image.width() / 2, 2);
  EXPECT_NEAR(cross.row, image.height() / 2, 2);
  EXPECT_NEAR(cross.columnPixels, image.height() / 2, 4);
  EXPECT_NEAR(cross.rowPixels, image.height() / 2, 4);
}

// The pixels of the image whose RGB differs from rgb.
inline int CountPixelsNot(const QImage& image, uint32_t rgb) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != rgb;
  return n;
}

// A main window, MDI client and screen of 400 x 300 pixels (the MDI client taller by the frame).
inline SViewEnvironment ScreenOf400By300() {
  SViewEnvironment e;
  e.nMainClientWidth = e.nScreenWidth = 400;
  e.nMainClientHeight = e.nScreenHeight = 300;
  e.nMdiClientWidth = 400;
  e.nMdiClientHeight = 300 + 87;
  return e;
}

// A clock the test moves by hand; it shares its state with the views it is given to.
struct FakeClock {
  std::shared_ptr<uint32_t> tick = std::make_shared<uint32_t>(1000);
  std::shared_ptr<std::time_t> now = std::make_shared<std::time_t>(std::time(nullptr));
  CViewClock Clock() const {
    CViewClock c;
    c.tickMs = [t = tick] { return *t; };
    c.now = [n = now] { return *n; };
    return c;
  }
  void Advance(uint32_t ms) {
    *tick += ms;
    *now += ms / 1000;
  }
};
