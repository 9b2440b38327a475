// The cursor tooltip of the CAD view: distance and angle from the base point with the drawing aid
// that placed the cursor, and the reference lines (horizontal, arc, offset bar) of a rubber line.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "cad/view/CursorTip.h"
#include "cad/view/TrackingSnap.h"
#include "cad/view/ViewCad.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/SnapPoint.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

constexpr unsigned kIdsDeferredTangent = 64023;
constexpr unsigned kIdsDeferredPerp = 64024;
constexpr double kDegrees = 57.29577951308232;
// The angle below which the rubber line counts as horizontal.
constexpr double kFlat = 1e-7;
// The angle label moves off the arc below this angle.
constexpr double kSmallAngle = std::numbers::pi / 20;
// Tip labels: the cursor label's offset and the width of a character.
constexpr int kTipOffset = 10;
constexpr int kCharWidth = 7;
constexpr int kKindPlain = 0;
constexpr int kKindReference = 1;
// Input states that show no tooltip.
constexpr int kNoTipStates[] = {167, 245, 331, 347, 354, 363, 368, 372, 376, 409, 416};

std::string Text(const char* key) { return platform::LoadString(key); }

// Characters, not bytes: the degree sign is one.
int TextLength(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The aid that placed the cursor: text A and text B of the label.
std::string AidText(const CViewCad& v) {
  std::string a;
  if (v.m_Deferred.perp)
    a = platform::LoadString(kIdsDeferredPerp);
  else if (v.m_Deferred.tangent)
    a = platform::LoadString(kIdsDeferredTangent);
  if (v.m_nOSnapFound > 0) {
    if (!a.empty()) a += " - ";
    a += GetSnapKindName(v.m_nOSnapFound);
  } else if (v.m_bOrthoSnapped) {
    a = Text("IDS_TIP_ORTHO_SNAP");
  } else if (v.m_bPolarSnapped) {
    a = Text("IDS_TIP_POLAR_SNAP");
  } else if (v.m_bSmartPolarSnapped) {
    a = Text("IDS_TIP_SMART_POLAR_SNAP");
    if (!v.m_strGuideTip.empty()) a += " (" + v.m_strGuideTip + ")";
  } else if (v.m_bOnParallel) {
    a = Text("IDS_TIP_PARALLEL_SNAP");
  }
  std::string b;
  if (v.m_bRadialSnapped) b = Text("IDS_TIP_RADIAL_SNAP") + (a.empty() ? "" : " / ");
  if (!a.empty() || !b.empty()) a += " : ";
  return b + a;
}

// The client pixel of a world point, kept well inside the int range so that label offsets
// added to it cannot overflow for a point far outside the window.
void ClientPixel(const CViewCad& view, CPoint2D p, int& x, int& y) {
  constexpr int kLimit = 1 << 24;
  view.WorldToClientPoint(p, x, y);
  x = std::clamp(x, -kLimit, kLimit);
  y = std::clamp(y, -kLimit, kLimit);
}

void AddReferencePoint(CRBKCurves& drawing, CPoint2D p) {
  drawing.AddNew(nullptr)->SetPoint(p.x, p.y, 0, 0, 2.0, std::string(), 0.0);
}

}  // namespace

std::string CursorTipText(const std::string& aid, double distance, double degrees) {
  return platform::FormatC("%s%.4lf < %.2lf\u00B0", aid.c_str(), distance, degrees);
}

int TipLabelX(int x, const std::string& text, int rightEdge) {
  // A far point's pixel is clamped to the int range: the label's column must not overflow it.
  const long long width = static_cast<long long>(kCharWidth) * TextLength(text), at = x;
  const long long label = at + kTipOffset + width > rightEdge ? at - width : at + kTipOffset;
  return static_cast<int>(
      std::clamp<long long>(label, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void BuildReferenceGraphics(CRBKCurves& refs, CPoint2D b, CPoint2D q, double w, const SReferenceSink& sink) {
  const double l = std::hypot(q.x - b.x, q.y - b.y);
  const double a = std::atan2(q.y - b.y, q.x - b.x);
  const CPoint2D h(b.x + l, b.y);
  if (std::fabs(a) > kFlat) AddAidLine(refs, b, h);
  if (a != kFlat) {
    CCadEntity& arc = *refs.AddNew(nullptr);
    arc.SetArcPath(b.x, b.y, a > kFlat ? h : q, a > kFlat ? q : h, 1);
    arc.m_nKind = KIND_ARC;
    arc.SetSelected(true, 0);
    if (!arc.GetPath()) refs.RemoveLast();
  }
  const double side = a < kFlat ? -w : w;
  const CPoint2D v(side * std::cos(a + std::numbers::pi / 2), side * std::sin(a + std::numbers::pi / 2));
  const CPoint2D bv(b.x + v.x, b.y + v.y), qv(q.x + v.x, q.y + v.y);
  AddAidLine(refs, b, bv);
  AddAidLine(refs, q, qv);
  AddAidLine(refs, bv, qv);
  AddReferencePoint(refs, h);
  AddReferencePoint(refs, bv);
  AddReferencePoint(refs, qv);
  int x = 0, y = 0;
  sink.toPixel(CPoint2D((bv.x + qv.x) / 2, (bv.y + qv.y) / 2), x, y);
  sink.addLabel(kKindReference, platform::FormatC("%.4lf", l), x - 25, y - 10);
  CPoint2D p;
  if (std::fabs(a) >= kSmallAngle)
    p = CPoint2D(b.x + l * std::cos(a / 2), b.y + l * std::sin(a / 2));
  else
    p = CPoint2D(h.x, a > 0 ? h.y - w / 3 : h.y + w / 3);
  sink.toPixel(p, x, y);
  sink.addLabel(kKindReference, platform::FormatC("%.2lf\u00B0", a * kDegrees), l > 2 * w ? x - 15 : x + 5,
                y - 10);
}

std::unique_ptr<CTextLabel> MakeTipLabel(int kind, const std::string& text, int x, int y) {
  auto label = std::make_unique<CTextLabel>();
  label->m_lines.push_back(text);
  label->m_x = x;
  label->m_y = y;
  ui::StyleTipLabel(*label, kind);
  return label;
}

void CViewCad::AddTipLabel(int kind, const std::string& text, int x, int y) {
  m_TipLabels.push_back(MakeTipLabel(kind, text, x, y));
}

void CViewCad::BuildCursorTip() {
  m_TipLabels.clear();
  CRBKCurves& refs = m_TempDrawing[4];
  if (!g_bDrawCursor && m_nCommand != CMD_DRAG_SELECTION) return;
  if (m_nRubberMode == 0) {
    refs.RemoveAll();
    return;
  }
  if ((m_nCommand == CMD_PICK || m_nCommand == CMD_PAN) && m_TempEntity[1].GetType() <= 0 &&
      m_TempEntity[0].GetType() <= 0) {
    refs.RemoveAll();
    return;
  }
  if (m_nCommand == 10) return;
  for (int state : kNoTipStates) {
    if (m_nInputState == state) {
      refs.RemoveAll();
      return;
    }
  }
  if (g_Options.m_nShowCursorTooltip) {
    const double d = std::hypot(m_ptCursor.x - m_ptBase.x, m_ptCursor.y - m_ptBase.y);
    const double g = std::atan2(m_ptCursor.y - m_ptBase.y, m_ptCursor.x - m_ptBase.x) * kDegrees;
    const std::string text = CursorTipText(AidText(*this), d, g);
    int x = 0, y = 0;
    ClientPixel(*this, m_ptCursor, x, y);
    AddTipLabel(kKindPlain, text, TipLabelX(x, text, GetClientWidth()), y + kTipOffset);
  }
  refs.RemoveAll();
  const CPoint2D b = m_ptRubberBase, q = m_ptCursor;
  const double l = std::hypot(q.x - b.x, q.y - b.y);
  const double w = 0.05 * GetVisibleWorldRect().Width();
  if (!g_Options.m_nShowReferenceLines || m_TempEntity[1].GetType() <= 0 || l <= 0.1 * w) return;
  BuildReferenceGraphics(
      refs, b, q, w,
      {[this](CPoint2D p, int& x, int& y) { ClientPixel(*this, p, x, y); },
       [this](int kind, const std::string& text, int x, int y) { AddTipLabel(kind, text, x, y); }});
}
