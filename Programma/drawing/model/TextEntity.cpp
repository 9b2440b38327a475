// Texts (kinds 13 and 14): control codes, setters, style copies, the layout of single-line texts
// into a frame and an anchor, the fitting of texts along a guide curve, and the text style that
// texts and dimensions share.
#include <cmath>
#include <numbers>
#include <typeinfo>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/PointList.h"
#include "drawing/model/TextMetrics.h"
#include "kernel/GkEdgeEval.h"
#include "shell/Globals.h"

namespace {

// Fills text records and recomputes the geometry that follows from them. The text setters store
// the string, expand its control codes and then run a layout: LayoutText builds a frame and a
// layout point around the insertion point, LayoutPathText finds a width and an offset for the
// guide curve. Depending on the alignment code a layout also writes a fitted height, width factor
// or width back into the record. Drawing reads these results, so a layout and then
// InvalidateCaches have to follow a change of text, style or guide.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement is not itself replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The record a text setter fills: the entity's own when it is a text record; an attribute's gives
// way to a text record holding its text part, since the kind's stream form is its record's.
CTextData& TextRecord(std::unique_ptr<CEntityData>& data) {
  // The cast also accepts records derived from CTextData, so typeid checks for the exact type. The
  // copy is made before the assignment releases the old record.
  const auto* text = dynamic_cast<const CTextData*>(data.get());
  if (!text)
    data = std::make_unique<CTextData>();
  else if (typeid(*text) != typeid(CTextData))
    data = std::make_unique<CTextData>(*text);
  return static_cast<CTextData&>(*data);
}

// A height below 1e-7 is replaced by the fallback, or by the options' default text height when
// the fallback is below 1e-7 too.
float UsableHeight(double height, double fallback) {
  // Only the magnitude is tested, so a negative height passes with its sign.
  if (std::fabs(height) >= 1e-7) return static_cast<float>(height);
  return static_cast<float>(std::fabs(fallback) >= 1e-7 ? fallback : g_Options.m_dDefaultTextHeight);
}

// bx and by lead from the insertion point to a frame corner and ay to the layout point, measured
// before the text is rotated.
struct SFrameOffsets {
  double bx = 0.0, by = 0.0, ay = 0.0;
};

// Frame corner and anchor offsets of the alignment code in the text's own frame, with w the
// width, h the height, A and D the font's ascent and descent per unit of height.
SFrameOffsets OffsetsFor(int align, double w, double h, double A, double D) {
  // Code 11 with w = 40, h = 10, A = 0.7 and D = 0.2 gives bx = -20, by = -5.5 and ay = -3.5, so
  // the baseline runs 3.5 below the insertion point. ay stays 0 for the top and bottom codes,
  // because drawing shifts those by the font's metrics.
  switch (align) {
    case 0:
    case 1:
    case 2:
    case 6:
      return {0.0, -D * h, 0.0};
    case 3:
      return {-w / 2.0, -D * h, 0.0};
    case 4:
      return {-w / 2.0, -(0.4 * A + D) * h, -0.4 * A * h};
    case 5:
      return {-w, -D * h, 0.0};
    case 7:
      return {0.0, -(A + D) * h, 0.0};
    case 8:
      return {-w / 2.0, -(A + D) * h, 0.0};
    case 9:
      return {-w, -(A + D) * h, 0.0};
    case 10:
      return {0.0, -(0.5 * A + D) * h, -0.5 * A * h};
    case 11:
      return {-w / 2.0, -(0.5 * A + D) * h, -0.5 * A * h};
    case 12:
      return {-w, -(0.5 * A + D) * h, -0.5 * A * h};
    case 14:
      return {-w / 2.0, 0.0, 0.0};
    case 15:
      return {-w, 0.0, 0.0};
    // Code 13 belongs here too: its frame corner is the insertion point itself.
    default:
      return {};
  }
}

}  // namespace

void ExpandTextControlCodes(std::string& text) {
  if (text.find("%%") == std::string::npos) return;
  // The replacements are UTF-8 byte pairs for the degree sign, the plus-minus sign and the o with
  // stroke.
  ReplaceAll(text, "%%d", "\xC2\xB0");
  ReplaceAll(text, "%%D", "\xC2\xB0");
  ReplaceAll(text, "%%p", "\xC2\xB1");
  ReplaceAll(text, "%%P", "\xC2\xB1");
  ReplaceAll(text, "%%c", "\xC3\xB8");
  ReplaceAll(text, "%%C", "\xC3\xB8");
  // Comes after the letter codes: "%%%d" has already become a percent sign and a degree sign,
  // where the reverse order would leave "%d".
  ReplaceAll(text, "%%%", "%");
  // Layout and drawing search only for the lower-case switch.
  ReplaceAll(text, "%%U", "%%u");
}

void CCadEntity::SetText(const std::string& text, CPoint2D insert, double angle, double width, double height,
                         int align, const CTextStyle& style) {
  FreeGeometry();
  CTextData* data = &TextRecord(m_pData);
  data->m_strText = text;
  ExpandTextControlCodes(data->m_strText);
  data->m_ptInsert = insert;
  data->m_dAngle = angle;
  data->m_dWidth = width;
  data->m_nAlign = align;
  data->m_Style = style;
  // With a fallback of 0, a height that is too small becomes the default of the options.
  data->m_Style.m_fHeight = UsableHeight(height, 0.0);
  // The kind must be set first, since RegenerateText does nothing for kinds other than text and
  // attribute.
  m_nKind = KIND_TEXT;
  RegenerateText();
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::SetPathText(const std::string& text, double height, int align, const CTextStyle& style,
                             const CCadEntity& guide) {
  FreeGeometry();
  CTextData* data = &TextRecord(m_pData);
  data->m_strText = text;
  ExpandTextControlCodes(data->m_strText);
  // DrawPathText writes one character at a time, so a switch left in the string would be placed as
  // three visible characters.
  data->m_strText = StripUnderlineCodes(data->m_strText);
  data->m_nAlign = align;
  data->m_dAngle = 0.0;
  data->m_Style = style;
  data->m_Style.m_fHeight = UsableHeight(height, 0.0);
  // The guide must be in place before the layout, which takes its length from m_pPath; a curve
  // that is refused leaves no path and a length of 0.
  SetGuideCurve(guide);
  m_nKind = KIND_PATH_TEXT;
  LayoutPathText();
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::SetTextString(const std::string& text) {
  CTextData* data = GetTextData();
  if (!data) return;
  data->m_strText = text;
  ExpandTextControlCodes(data->m_strText);
  if (m_nKind != KIND_PATH_TEXT)
    RegenerateText();
  else
    LayoutPathText();
  InvalidateCaches();
}

std::string CCadEntity::GetText() const {
  const CTextData* data = GetTextData();
  return data ? data->m_strText : std::string();
}

bool CCadEntity::HasTextStyle() const {
  return m_nKind == KIND_TEXT || m_nKind == KIND_PATH_TEXT || m_nKind == KIND_ATTRIBUTE || IsDimension();
}

CTextStyle* CCadEntity::GetTextStyle() {
  // Casting const away is valid because this overload runs on an entity that is not const.
  return const_cast<CTextStyle*>(static_cast<const CCadEntity*>(this)->GetTextStyle());
}

const CTextStyle* CCadEntity::GetTextStyle() const {
  if (const CTextData* data = GetTextData()) return &data->m_Style;
  if (const CDimStyle* style = GetDimStyle()) return &style->m_TextStyle;
  return nullptr;
}

std::string CCadEntity::GetTextStyleName() const {
  const CTextStyle* style = GetTextStyle();
  return style ? style->m_strName : std::string();
}

void CCadEntity::ApplyTextStyle(const CTextStyle& style) {
  if (CTextData* data = GetTextData()) {
    const float previous = data->m_Style.m_fHeight;
    data->m_Style = style;
    // A text takes the height of the new style and keeps its previous one only if the style's is
    // below 1e-7.
    data->m_Style.m_fHeight = UsableHeight(style.m_fHeight, previous);
    if (m_nKind != KIND_PATH_TEXT)
      RegenerateText();
    else
      LayoutPathText();
    InvalidateCaches();
    return;
  }
  if (CDimStyle* dim = GetDimStyle()) {
    const float previous = dim->m_TextStyle.m_fHeight;
    dim->m_TextStyle = style;
    // A dimension does the reverse: its previous height wins over the one in the new style.
    dim->m_TextStyle.m_fHeight = UsableHeight(previous, 0.0);
    RegenerateDimension();
  }
}

void CCadEntity::RegenerateText() {
  if (m_nKind == KIND_TEXT || m_nKind == KIND_ATTRIBUTE) LayoutText();
}

void CCadEntity::LayoutText() {
  CTextData* data = GetTextData();
  if (!data) return;
  CTextStyle& style = data->m_Style;
  // The text is measured once at size 100 and scaled linearly, so absH / 100 * M is its natural
  // width before the width factor.
  const STextExtent e = MeasureTextExtent(style, data->m_strText, 100.0);
  const double M = e.width;
  const double absH = std::fabs(style.m_fHeight);
  // Fitting at font size 100; an empty text has nothing to fit.
  switch (data->m_nAlign) {
    // Code 0 keeps the width factor and solves for the height: width 100, M = 250, height 10 and
    // factor 1 give a natural width of 25 and a new height of 40. Multiplying by the old height
    // keeps its sign.
    case 0:
      if (M > 0.0 && absH > 0.0 && style.m_fWidthFactor != 0.0f)
        style.m_fHeight =
            static_cast<float>(data->m_dWidth / (absH / 100.0 * M) / style.m_fWidthFactor * style.m_fHeight);
      break;
    // Code 1 keeps the height and solves for the width factor, 4 with the same numbers.
    case 1:
      if (M > 0.0 && absH > 0.0)
        style.m_fWidthFactor = static_cast<float>(data->m_dWidth / (absH / 100.0 * M));
      break;
    // Code 6 changes neither, since DrawText fills the width with letter spacing.
    case 6:
      break;
    default:
      data->m_dWidth = absH / 100.0 * style.m_fWidthFactor * M;
      break;
  }
  // Read only now, because code 0 may just have changed it.
  const double h = style.m_fHeight;
  const double A = e.ascent / 100.0, D = e.descent / 100.0;
  const bool underline = data->m_strText.find("%%u") != std::string::npos;
  const double w = data->m_dWidth;
  SFrameOffsets o = OffsetsFor(data->m_nAlign, w, h, A, D);
  // The frame reaches from the descent below the baseline to one text height above it.
  double frameW = w, frameH = (1.0 + D) * h;
  // Mirroring turns the frame over about the insertion point, so its size and its offsets change
  // sign together.
  if (style.m_bBackwards) {
    frameW = -frameW;
    o.bx = -o.bx;
  }
  if (style.m_bUpsideDown) {
    frameH = -frameH;
    o.by = -o.by;
    o.ay = -o.ay;
  }
  // An underlined text is written from its left end, so its layout point moves there; others stay
  // at the alignment point.
  const double ax = underline ? o.bx : 0.0;
  const double c = std::cos(data->m_dAngle), s = std::sin(data->m_dAngle);
  const CPoint2D P = data->m_ptInsert;
  auto at = [&](double x, double y) { return CPoint2D(P.x + c * x - s * y, P.y + s * x + c * y); };
  const CPoint2D corners[4] = {at(o.bx, o.by), at(o.bx + frameW, o.by), at(o.bx + frameW, o.by + frameH),
                               at(o.bx, o.by + frameH)};
  GkEdge* frame = NewPolylinePath(corners[0].x, corners[0].y);
  // The index wraps to corner 0 at i = 4, which closes the frame.
  for (int i = 1; i <= 4; ++i) PathAddLine(frame, corners[i % 4].x, corners[i % 4].y);
  m_pPath.reset(frame);
  m_pFlatPath.reset();
  data->m_ptLayout = at(ax, o.ay);
}

// The guide becomes a path of this entity's own, copied or rebuilt, so later changes to the curve
// do not reach it. The old path goes first, so a failure leaves none.
bool CCadEntity::SetGuideCurve(const CCadEntity& curve) {
  m_pPath.reset();
  m_pFlatPath.reset();
  switch (curve.m_nKind) {
    case KIND_LINE: {
      CPoint2D a, b;
      if (!curve.GetEndPointPt(0, &a) || !curve.GetEndPointPt(1, &b)) return false;
      GkEdge* path = NewPolylinePath(a.x, a.y);
      PathAddLine(path, b.x, b.y);
      m_pPath.reset(path);
      return true;
    }
    case KIND_ARC:
      if (curve.GetPath(1) && curve.GetPath(1)->kind == GK_EDGE_ARC) {
        GkPoint c;
        double r = 0.0, a0 = 0.0, sweep = 0.0;
        int32_t sense = 1;
        if (!GkArcGetData(curve.GetPath(1), &c, &r, &a0, &sweep, &sense)) return false;
        CCadEntity polyline(-1);
        // The direction is taken from sense alone: a negative one makes the sweep clockwise.
        polyline.AddArc(c.x, c.y, r, a0, std::fabs(sweep) * (sense < 0 ? -1.0 : 1.0), false);
        m_pPath.reset(polyline.DetachPath());
        return m_pPath != nullptr;
      }
      [[fallthrough]];
    case KIND_POLYLINE:
    case KIND_REGION:
    case KIND_TEXT:
    case KIND_PATH_TEXT:
      if (!curve.GetPath(1)) return false;
      m_pPath.reset(GkEdgeCopy(curve.GetPath(1)));
      return m_pPath != nullptr;
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0, a0 = 0.0, sweep = 0.0;
      int32_t sense = 1;
      if (!GkArcGetData(curve.GetPath(1), &c, &r, &a0, &sweep, &sense)) return false;
      CCadEntity halves(-1);
      // A circle becomes two counter-clockwise halves, so the guide starts and ends at its
      // rightmost point.
      halves.AddArc(c.x, c.y, r, 0.0, std::numbers::pi, false);
      halves.AddArc(c.x, c.y, r, std::numbers::pi, std::numbers::pi, false);
      m_pPath.reset(halves.DetachPath());
      return m_pPath != nullptr;
    }
    case KIND_SPLINE:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
    case KIND_SMART_SHAPE: {
      if (!curve.GetPath(0)) return false;
      m_pPath.reset(GkEdgeCopy(curve.GetPath(0)));
      // The flattened copy gets its arcs back, recognised within the length tolerance, so that the
      // characters follow arcs rather than chords.
      CPointList vertices;
      if (!m_pPath || GetPathSegmentCount(m_pPath.get()) < 5 || !GetVertices(vertices, m_pPath.get()))
        return m_pPath != nullptr;
      std::vector<CPoint2D> points;
      for (int i = 0; i < vertices.GetSize(); ++i) {
        const CPoint2D& p = *vertices.GetAt(i);
        // Coincident neighbours are dropped before the fitting. If no arcs can be fitted, the
        // copied path stays as the guide.
        if (points.empty() || std::hypot(p.x - points.back().x, p.y - points.back().y) >= 1e-7)
          points.emplace_back(p.x, p.y);
      }
      if (GkEdge* fitted = FitArcsThroughPoints(points, g_dDrawingTolerance)) m_pPath.reset(fitted);
      return true;
    }
    default:
      return false;
  }
}

void CCadEntity::LayoutPathText() {
  CTextData* data = GetTextData();
  if (!data || m_nKind != KIND_PATH_TEXT) return;
  CTextStyle& style = data->m_Style;
  const STextExtent e = MeasureTextExtent(style, data->m_strText, 100.0);
  const double M = e.width, absH = std::fabs(style.m_fHeight);
  const double L = m_pPath ? GkEdgeLength(m_pPath.get()) : 0.0;
  const bool measurable = M > 0.0 && absH > 0.0;
  // For codes 0, 1 and 6 the width is the length of the guide, where LayoutText takes it as given.
  switch (data->m_nAlign) {
    case 0:
      data->m_dWidth = L;
      if (measurable && style.m_fWidthFactor != 0.0f)
        style.m_fHeight = static_cast<float>(L / (absH / 100.0 * M) / style.m_fWidthFactor * style.m_fHeight);
      break;
    case 1:
      data->m_dWidth = L;
      if (measurable) style.m_fWidthFactor = static_cast<float>(L / (absH / 100.0 * M));
      break;
    case 6:
      data->m_dWidth = L;
      break;
    default:
      // A natural width of 100 on a guide of 80 is cut to 80, and DrawPathText then closes the
      // characters up.
      data->m_dWidth = std::min(L, absH / 100.0 * style.m_fWidthFactor * M);
      break;
  }
  const double h = style.m_fHeight, A = e.ascent / 100.0, D = e.descent / 100.0;
  // The distance from the guide to the baseline: code 11 with A = 0.7 and h = 10 gives -3.5. Codes
  // 7 to 9 keep 0, since drawing hangs them from their top.
  double offset = 0.0;
  if (data->m_nAlign == 4)
    offset = -0.4 * A * h;
  else if (data->m_nAlign >= 10 && data->m_nAlign <= 12)
    offset = -0.5 * A * h;
  else if (data->m_nAlign >= 13 && data->m_nAlign <= 15)
    offset = D * h;
  if (style.m_bUpsideDown) offset = -offset;
  data->m_ptLayout = CPoint2D(0.0, offset);
}
