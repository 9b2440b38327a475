// Helpers of the CAD document and view tests: lines, the display unit, a fake clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "cad/view/ViewCad.h"
#include "drawing/model/RBKCurves.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/TestSupport.h"
#include "support/UnitsScope.h"

inline CCadEntity& AddLine(CRBKCurves& d, double x1, double y1, double x2, double y2) {
  CCadEntity& e = *d.AddNew(nullptr);
  e.SetLinePath(x1, y1, x2, y2);
  e.m_nKind = KIND_LINE;
  return e;
}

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
