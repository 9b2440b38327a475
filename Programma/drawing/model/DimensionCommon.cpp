// What every dimension kind shares: the record family, the style copy and regeneration by kind,
// label colours, line colours and linetypes, arrowheads, the label box and layout, and the
// drawing sequence with the text background.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/Arrowhead.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkEdgeEval.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"

using namespace platform;

namespace {

// Carries the behaviour dimension entities have in common, from copying and storing their data to
// drawing them. A dimension owns its style, a parts drawing with generated label texts, two shape
// lists for dimension and extension lines, and a text frame. RegenerateDimension and
// BuildDimensionParts send the work to the code of the entity's kind, while BuildDimLabel measures
// the label, frames it and fills the parts drawing. DrawDimensionSequence then paints extension
// lines, dimension line, frame and arrowheads, and the label parts last. Style codes such as -1
// and -2 are resolved against layer and entity when something is drawn or asked for, so they stay
// valid when those change.
constexpr CKindSet kDimensionKinds = {KIND_DIM_LINEAR,  KIND_DIM_ARC,    KIND_DIM_ORDINATE,
                                      KIND_DIM_ANGULAR, KIND_DIM_RADIAL, KIND_DIM_TOLERANCE,
                                      KIND_DIM_LEADER};

// The packed colour has red in its lowest byte: 0x0000FF is pure red.
QColor ToColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The tables every parts drawing borrows: the generated texts need only layer "0", and nothing
// changes these tables. Made once and never destroyed, so that no dimension outlives them.
CRBKCurves& PartsTables() {
  static CRBKCurves* const tables = new CRBKCurves();
  return *tables;
}

// The new drawing owns its entities but borrows the shared tables, so creating many dimensions
// does not create many sets of tables.
std::unique_ptr<CRBKCurves> NewPartsDrawing() {
  return std::make_unique<CRBKCurves>(CRBKCurves::SharingTables{PartsTables()});
}

}  // namespace

// ---- Records

CDimensionData::CDimensionData()
    : m_pStyle(std::make_unique<CDimStyle>()),
      m_pParts(NewPartsDrawing()),
      m_pDimShapes(std::make_unique<CShapeRecordList>()),
      m_pExtShapes(std::make_unique<CShapeRecordList>()) {}

CDimensionData::~CDimensionData() = default;

// Builds a complete default object first, so that the style, parts and shape lists exist before
// the assignment runs.
CDimensionData::CDimensionData(const CDimensionData& other) : CDimensionData() { *this = other; }

// A deep copy: style and parts are duplicated, so changing one dimension leaves the other alone.
// Pointers taken earlier to this object's style or parts are invalid afterwards. The source must
// have a style.
CDimensionData& CDimensionData::operator=(const CDimensionData& other) {
  if (this == &other) return *this;
  m_strForcedText = other.m_strForcedText;
  m_pStyle = std::make_unique<CDimStyle>();
  *m_pStyle = *other.m_pStyle;
  m_dMeasurement = other.m_dMeasurement;
  // Frame and shape lists are derived from the placement and are not copied; they start empty and
  // have to be built again for the copy.
  m_pTextFrame.reset();
  m_pParts = NewPartsDrawing();
  if (other.m_pParts)
    for (int i = 0; i < other.m_pParts->GetSize(); ++i)
      if (const CCadEntity* part = other.m_pParts->GetAt(i)) m_pParts->AddNew(nullptr)->CopyFrom(*part);
  m_pDimShapes = std::make_unique<CShapeRecordList>();
  m_pExtShapes = std::make_unique<CShapeRecordList>();
  return *this;
}

// The path comes before the fields, and Read takes them in the same order; a change to one has to
// be made in the other.
void CDimensionData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WritePath(file);
  WriteFields(file);
}

bool CDimensionData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  owner.ReadPath(file);
  if (!ReadFields(file)) return false;
  // The run-time texts around the number are not in the stream, so they are set anew once the
  // fields have been read.
  SetLabelAffixes();
  return true;
}

void CDimensionData::SetLabelAffixes() {
  m_pStyle->m_strTextBefore.clear();
  m_pStyle->m_strTextAfter.clear();
}

// The forced text, then the style with its name, since the dimension keeps a style of its own
// instead of a reference to a table entry.
void CDimensionData::WriteTail(CBinaryStream& file) const {
  WriteStringToFile(file, m_strForcedText);
  m_pStyle->Write(file, true);
}

bool CDimensionData::ReadTail(CBinaryStream& file) {
  m_strForcedText = ReadStringFromFile(file);
  // Any status other than ok fails the whole dimension, because the position in the stream is then
  // no longer reliable.
  return m_pStyle->Read(file, true) == EReadStatus::ok;
}

void WriteDimPoint(CBinaryStream& file, CPoint2D p) {
  WriteDouble(file, p.x);
  WriteDouble(file, p.y);
}

CPoint2D ReadDimPoint(CBinaryStream& file) {
  // x is read in a statement of its own: the order in which function arguments are evaluated is
  // not fixed, and two reads in one call could swap the coordinates.
  const double x = ReadDouble(file);
  return CPoint2D(x, ReadDouble(file));
}

// ---- Access

CDimensionData* CCadEntity::GetDimensionData() { return KindData<CDimensionData>(kDimensionKinds); }
const CDimensionData* CCadEntity::GetDimensionData() const {
  return KindData<CDimensionData>(kDimensionKinds);
}

// Points at the dimension's own style, which may be edited in place; null for an entity that is
// not a dimension. After an edit RegenerateDimension has to run, which SetDimStyle does.
CDimStyle* CCadEntity::GetDimStyle() {
  CDimensionData* d = GetDimensionData();
  return d ? d->m_pStyle.get() : nullptr;
}

const CDimStyle* CCadEntity::GetDimStyle() const {
  const CDimensionData* d = GetDimensionData();
  return d ? d->m_pStyle.get() : nullptr;
}

std::string CCadEntity::GetDimStyleName() const {
  const CDimStyle* style = GetDimStyle();
  return style ? style->m_strName : std::string();
}

// Passing the dimension's own style is allowed: the copy is skipped and the regeneration still
// runs, so a style edited in place takes effect. On an entity without a style nothing happens.
void CCadEntity::SetDimStyle(const CDimStyle& style) {
  CDimStyle* own = GetDimStyle();
  if (!own) return;
  if (own != &style) *own = style;
  RegenerateDimension();
}

// Rebuilds what depends on style, text and points. Entities of other kinds are left as they are,
// so it can be called on any entity.
void CCadEntity::RegenerateDimension() {
  switch (m_nKind) {
    case KIND_DIM_LINEAR:
      RegenerateLinearDim();
      break;
    case KIND_DIM_ARC:
      if (GetArcDimData()) RegenerateArcDim();
      break;
    case KIND_DIM_ORDINATE:
      if (GetOrdinateDimData()) RegenerateOrdinateDim();
      break;
    case KIND_DIM_ANGULAR:
      RegenerateAngularDim();
      break;
    case KIND_DIM_RADIAL:
      if (GetRadialDimData()) RegenerateRadialDim();
      break;
    case KIND_DIM_TOLERANCE:
      if (GetToleranceData()) RegenerateTolerance();
      break;
    case KIND_DIM_LEADER:
      if (GetLeaderData()) RegenerateLeaderDim();
      break;
    default:
      break;
  }
}

// Gives the result of the kind's builder; a kind that is not a dimension has nothing to build and
// counts as success.
bool CCadEntity::BuildDimensionParts(CRenderContext& ctx) {
  switch (m_nKind) {
    case KIND_DIM_LINEAR:
      return BuildLinearDimParts(ctx);
    case KIND_DIM_ARC:
      return BuildArcDimParts(ctx);
    case KIND_DIM_ORDINATE:
      return BuildOrdinateDimParts(ctx);
    case KIND_DIM_ANGULAR:
      return BuildAngularDimShapes(ctx);
    case KIND_DIM_RADIAL:
      return BuildRadialDimParts(ctx);
    case KIND_DIM_TOLERANCE: {
      CToleranceData* t = GetToleranceData();
      if (!t) return false;
      // An empty parts drawing means the frame texts have not been generated yet, so they are made
      // here before the lines that surround them.
      if (t->m_pParts && t->m_pParts->IsEmpty()) RegenerateTolerance();
      return BuildToleranceLines(ctx) != 0;
    }
    case KIND_DIM_LEADER:
      if (!GetLeaderData()) return false;
      // The leader's line is its path, and without one the builder gets it regenerated first.
      if (!m_pPath) RegenerateLeaderDim();
      return BuildLeaderParts(ctx);
    default:
      return true;
  }
}

double CCadEntity::GetDimMeasurement(bool* isAngle) const {
  if (isAngle) *isAngle = m_nKind == KIND_DIM_ANGULAR;
  // Relies on the order of the kind numbers: tolerance and leader come after radial and carry no
  // measurement. Lower kinds that are not dimensions get null from GetDimensionData and so give 0.
  const CDimensionData* d = m_nKind <= KIND_DIM_RADIAL ? GetDimensionData() : nullptr;
  return d ? d->m_dMeasurement : 0.0;
}

std::string CCadEntity::GetDimText() const {
  const CDimensionData* d = m_nKind <= KIND_DIM_RADIAL ? GetDimensionData() : nullptr;
  return d ? d->m_strForcedText : std::string();
}

// Stores the text and nothing more; the visible label changes when the dimension is regenerated.
// An empty text brings the measured number back.
void CCadEntity::SetDimText(const std::string& text) {
  CDimensionData* d = m_nKind <= KIND_DIM_RADIAL ? GetDimensionData() : nullptr;
  if (d) d->m_strForcedText = text;
}

void CCadEntity::FreeDimTextFrame() {
  CDimensionData* d = GetDimensionData();
  if (!d) return;
  // Tolerances and leaders keep their frame; an empty dash list marks their parts out of date.
  if (m_nKind <= KIND_DIM_RADIAL)
    d->m_pTextFrame.reset();
  else if (d->m_pDimShapes)
    d->m_pDimShapes->RemoveAll();
}

void CCadEntity::ApplyDimTextColor() {
  CDimensionData* d = GetDimensionData();
  if (!d || !d->m_pParts) return;
  // -2 stands for the dimension's own colour, which may itself be -1 for by layer; DrawDimParts
  // takes care of such parts when drawing.
  const int16_t colour = d->m_pStyle->m_nTextColor == -2 ? m_nColor : d->m_pStyle->m_nTextColor;
  for (int i = 0; i < d->m_pParts->GetSize(); ++i) {
    CCadEntity* part = d->m_pParts->GetAt(i);
    // Other parts keep their colour; in a leader the attached tolerance frame counts as label and
    // is coloured as well.
    if (part &&
        (part->m_nKind == KIND_TEXT || (m_nKind == KIND_DIM_LEADER && part->m_nKind == KIND_DIM_TOLERANCE)))
      part->SetColor(colour);
  }
}

// ---- Colours, linetypes, arrowheads

namespace {

// A colour index of the style: -2 the dimension's own (its layer's when that is by layer, unless
// byBlockKeepsOwn), -1 the layer's; the caller's value stays when the layer cannot be found.
int16_t ResolveDimColor(const CCadEntity& e, int16_t styleColor, bool byBlockKeepsOwn, CRenderContext& ctx) {
  auto layerColor = [&](int16_t fallback) -> int16_t {
    const CLayer* layer = ctx.m_pLayers ? ctx.m_pLayers->Find(e.m_nLayer) : nullptr;
    return layer ? static_cast<int16_t>(layer->m_nColor) : fallback;
  };
  if (styleColor == -2) {
    // With the dimension by layer and its layer on colour 3, the dimension line gets 3; when
    // byBlockKeepsOwn is set, as for extension lines, the answer stays -1.
    if (e.m_nColor == -1 && !byBlockKeepsOwn) return layerColor(e.m_nColor);
    return e.m_nColor;
  }
  if (styleColor == -1) return layerColor(styleColor);
  return styleColor;
}

// Null means that no linetype applies, for code -3 as well as for a layer that cannot be found.
// For the style's own linetype the result points into the style and must not be used after the
// style is replaced.
const CLinetypeDef* ResolveDimLinetype(const CCadEntity& e, int16_t code, const CLinetypeDef& own,
                                       CRenderContext& ctx) {
  switch (code) {
    case -3:
      return nullptr;
    case -2:
      return ctx.GetLinetype(ctx.ResolveLinetype(e));
    case -1: {
      const CLayer* layer = ctx.m_pLayers ? ctx.m_pLayers->Find(e.m_nLayer) : nullptr;
      return layer ? ctx.GetLinetype(layer->m_nLinetype) : nullptr;
    }
    default:
      return &own;
  }
}

}  // namespace

void ArcDimArrowheads(const CDimStyle& s, CPoint2D centre, double dimRadius, double start, double end,
                      double stop1, double stop2, int* style1, CPoint2D* tip1, double* angle1, int* style2,
                      CPoint2D* tip2, double* angle2) {
  // Stops that differ mean the line has been carried past an end of the arc, and the arrowhead at
  // that end is then turned round.
  const bool stops = std::fabs(stop2 - stop1) >= 1e-7;
  // Returning here leaves the outputs untouched, so the caller has to preset the styles to -1 for
  // "no arrowhead".
  if (s.m_bSuppressOutsideArrows && !stops) return;
  const double kQuarter = std::numbers::pi / 2.0;
  // Half the angle the arrowhead covers on the arc, used to tilt it from the tangent towards the
  // curve: size 2, scale 1 and radius 20 give 2 / 20 * 0.5 = 0.05 radians. A radius of 0 gives no
  // tilt instead of a division by zero.
  const double c = dimRadius > 0.0 ? s.m_fArrowSize * s.m_fOverallScale / dimRadius * 0.5 : 0.0;
  // Inside the arc the head points clockwise, away from the arc, at start - 90 degrees; with its
  // line stop before the start it sits outside and points back into the arc.
  if (!s.m_bSuppressFirstHalf) {
    *style1 = s.m_nArrow1;
    *tip1 = CPoint2D(centre.x + dimRadius * std::cos(start), centre.y + dimRadius * std::sin(start));
    *angle1 = stops && stop1 < start ? start + kQuarter - c : start - kQuarter + c;
  }
  // The mirror image of the first end: anticlockwise out of the arc at end + 90 degrees, reversed
  // when the stop lies at or beyond the end.
  if (!s.m_bSuppressSecondHalf) {
    *style2 = s.m_nArrow2;
    *tip2 = CPoint2D(centre.x + dimRadius * std::cos(end), centre.y + dimRadius * std::sin(end));
    *angle2 = stops && stop2 >= end ? end - kQuarter + c : end + kQuarter - c;
  }
}

// Either output may be null when it is not wanted. For an entity without a dimension style both
// stay as the caller set them.
void CCadEntity::GetDimLineColorAndLinetype(CRenderContext& ctx, int16_t* colour,
                                            const CLinetypeDef** linetype) const {
  const CDimStyle* s = GetDimStyle();
  if (!s) return;
  if (colour) *colour = ResolveDimColor(*this, s->m_nDimLineColor, false, ctx);
  if (linetype) *linetype = ResolveDimLinetype(*this, s->m_nDimLineLinetypeSel, s->m_DimLineLinetype, ctx);
}

void CCadEntity::GetExtLineColorAndLinetypes(CRenderContext& ctx, int16_t* colour, const CLinetypeDef** first,
                                             const CLinetypeDef** second) const {
  const CDimStyle* s = GetDimStyle();
  if (!s) return;
  // A by-block colour is passed on as the entity holds it, so -1 can come back here, unlike for
  // the dimension line.
  if (colour) *colour = ResolveDimColor(*this, s->m_nExtLineColor, true, ctx);
  if (first) *first = ResolveDimLinetype(*this, s->m_nExtLine1LinetypeSel, s->m_ExtLine1Linetype, ctx);
  if (second) *second = ResolveDimLinetype(*this, s->m_nExtLine2LinetypeSel, s->m_ExtLine2Linetype, ctx);
}

// A style of -1 on return means no arrowhead at that end, and its tip and angle are then not set.
// True says that the entity is of a kind that can have arrowheads, even if both are suppressed.
bool CCadEntity::GetDimArrowheads(int* style1, double* size1, CPoint2D* tip1, double* angle1, int* style2,
                                  double* size2, CPoint2D* tip2, double* angle2) const {
  const CDimStyle* s = GetDimStyle();
  if (!s) return false;
  *style1 = *style2 = -1;
  *size1 = *size2 = s->m_fArrowSize * s->m_fOverallScale;
  if (const CAngularDimData* a = GetAngularDimData()) {
    ArcDimArrowheads(*s, a->m_ptCenter, a->m_dRadius, a->m_dStartAngle, a->m_dEndAngle, a->m_dGapStart,
                     a->m_dGapEnd, style1, tip1, angle1, style2, tip2, angle2);
    return true;
  }
  if (const CArcDimData* a = GetArcDimData()) {
    ArcDimArrowheads(*s, a->m_ptCentre, a->m_dDimRadius, a->m_dStartAngle, a->m_dEndAngle, a->m_dLineStop1,
                     a->m_dLineStop2, style1, tip1, angle1, style2, tip2, angle2);
    return true;
  }
  if (GetRadialDimData()) {
    // A radial dimension has one arrowhead. With the text at or beyond the circle it points
    // inwards: radius 10, text distance 15 and angle 0 give pi; with the text inside it points
    // outwards along the angle.
    const CRadialDimData* r = GetRadialDimData();
    *style1 = s->m_nArrow1;
    *tip1 = GetRadialDimCirclePoint();
    *angle1 = r->m_dTextDistance >= r->m_dRadius ? r->m_dAngle + std::numbers::pi : r->m_dAngle;
    return true;
  }
  if (const CLeaderData* l = GetLeaderData()) {
    // The first arrowhead style, the one the leader draws.
    double tangent = 0.0;
    // The tangent needs a path and at least two points; without them the leader reports no
    // arrowhead. Half a turn is added so that the head points away from the line that leaves it.
    if (m_pPath && l->GetSize() > 1 && GetEndTangentAngle(0, &tangent)) {
      *style1 = s->m_nArrow1;
      *tip1 = *l->GetAt(0);
      *angle1 = tangent + std::numbers::pi;
    }
    return true;
  }
  const CLinearDimData* d = GetLinearDimData();
  if (!d) return false;
  // When both stops coincide the line simply joins the two tips, and each head takes its direction
  // from the opposite tip; otherwise from its own stop.
  const bool meet = DimPointDistance(d->m_ptLineStop1, d->m_ptLineStop2) < 1e-7;
  if (s->m_bSuppressOutsideArrows && DimPointDistance(d->m_ptLineStop1, d->m_ptTip1) < 1e-7) return true;
  if (!s->m_bSuppressFirstHalf) {
    // With tips at (0,0) and (10,0) and coinciding stops, the first head gets atan2(0, -10) = pi
    // and points away from the second tip. With its stop at (-5,0) it gets 0 and points towards it
    // from outside.
    const CPoint2D q = meet ? d->m_ptTip2 : d->m_ptLineStop1;
    *style1 = s->m_nArrow1;
    *tip1 = d->m_ptTip1;
    *angle1 = std::atan2(d->m_ptTip1.y - q.y, d->m_ptTip1.x - q.x);
  }
  if (!s->m_bSuppressSecondHalf) {
    const CPoint2D q = meet ? d->m_ptTip1 : d->m_ptLineStop2;
    *style2 = s->m_nArrow2;
    *tip2 = d->m_ptTip2;
    *angle2 = std::atan2(d->m_ptTip2.y - q.y, d->m_ptTip2.x - q.x);
  }
  return true;
}

// ---- Fit, label box, frame and layout

void DimFitOutside(double S, double A, double len, int fitMode, bool placed, bool* labelOut,
                   bool* arrowsOut) {
  // S is the room the label needs, A that of the arrowheads, and len what is available. An unknown
  // fit mode leaves both inside.
  bool label = false, arrows = false;
  // A label placed by hand is not moved out; just the arrowheads give way when they do not fit by
  // themselves.
  if (placed || fitMode == 4) {
    arrows = A > len;
  } else if (fitMode == 0) {
    // When both do not fit together, the larger stays inside if it fits alone, else the smaller if
    // that fits, else neither. With len 8, S 6 and A 4 send the arrowheads out, while S 9 and A 4
    // send the label out.
    if (S + A > len) {
      if (S > A) {
        if (S < len)
          arrows = true;
        else if (A < len)
          label = true;
        else
          label = arrows = true;
      } else {
        if (A < len)
          label = true;
        else if (S < len)
          arrows = true;
        else
          label = arrows = true;
      }
    }
  } else if (fitMode == 1) {
    // The arrowheads give way first and the label follows if it is too long alone: S 5, A 4 and
    // len 8 move the arrowheads only. Mode 2 reverses the roles.
    arrows = S + A > len;
    label = S > len;
  } else if (fitMode == 2) {
    label = S + A > len;
    arrows = A > len;
  } else if (fitMode == 3) {
    // Label and arrowheads stay together, in or out.
    label = arrows = S + A > len;
  }
  *labelOut = label;
  *arrowsOut = arrows;
}

// Sizes the caller has already measured are used again through element 8, the whole block; if
// either array is missing the text is measured here. The caller owns the returned path.
GkEdge* BuildDimLabelFrame(const CDimStyle& style, const std::string& forcedText, double value, CPoint2D T,
                           double angle, const double* widths, const double* heights, bool linear) {
  double W = 0.0, H = 0.0;
  if (widths && heights) {
    W = widths[8];
    H = heights[8];
  } else {
    double w[9], h[9];
    style.MeasureText(forcedText, value, linear, w, h);
    W = w[8];
    H = h[8];
  }
  // The gap is added on every side: a block 40 wide with gap 2 and scale 1 gets a half width of
  // 22.
  const double g = style.m_fTextGap * style.m_fOverallScale;
  return BuildDimTextFrame(T, W / 2.0 + g, H / 2.0 + g, angle);
}

// Replaces frame and label texts together from one measurement, so they agree in size. Other
// entities in the parts drawing are removed too, so anything a kind adds to it has to be added
// after this call.
void BuildDimLabel(CCadEntity& e, CDimensionData& d, double value, CPoint2D T, double angle, bool linear) {
  const CDimStyle& st = *d.m_pStyle;
  double w[9], h[9];
  std::string pieces[8];
  st.MeasureText(d.m_strForcedText, value, linear, w, h, pieces);
  d.m_pTextFrame.reset(BuildDimLabelFrame(st, d.m_strForcedText, value, T, angle, w, h, linear));
  if (!d.m_pParts) return;
  // The entities only: the parts drawing keeps its tables.
  while (!d.m_pParts->IsEmpty()) d.m_pParts->RemoveLast();
  LayoutDimLabel(*d.m_pParts, st, pieces, w, h, T, angle);
  // The texts have just been created without the label colour, so it is applied after the layout.
  e.ApplyDimTextColor();
}

// Texts and tolerance frames are created again with a turned insertion point and angle, since
// their data hold both; other parts are rotated directly.
void TurnDimParts(CRBKCurves& parts, CPoint2D centre, double angle) {
  if (angle == 0.0) return;
  for (int i = 0; i < parts.GetSize(); ++i) {
    CCadEntity* part = parts.GetAt(i);
    if (!part) continue;
    const int16_t colour = part->m_nColor;
    if (const CTextData* t = part->GetTextData(); t && part->GetType() == KIND_TEXT) {
      // The values are copied out first because SetText rewrites the very record t points into.
      const std::string text = t->m_strText;
      const CTextStyle style = t->m_Style;
      const double width = t->m_dWidth, turned = t->m_dAngle + angle;
      const int align = t->m_nAlign;
      CPoint2D at = t->m_ptInsert;
      RotatePointAbout(centre, angle, &at);
      part->SetText(text, at, turned, width, style.m_fHeight, align, style);
    } else if (const CToleranceData* f = part->GetToleranceData()) {
      // Copies for the same reason: CreateTolerance replaces the data behind f.
      const CToleranceFrame frame = f->m_frame;
      const CDimStyle style = *f->m_pStyle;
      const double turned = f->m_dRotation + angle;
      CPoint2D at = f->m_ptInsert;
      RotatePointAbout(centre, angle, &at);
      part->CreateTolerance(at, turned, frame, style);
    } else {
      part->Rotate(centre, angle);
    }
    // Creating a part again may reset its colour, so the one saved above is put back.
    part->SetColor(colour);
  }
  parts.RecalcExtents(false);
}

// The half sizes describe a box around the centre before it is turned; a temporary entity gives
// the box the form the intersection code expects.
void DimBoxCrossings(CPoint2D centre, double hw, double hh, double angle, const CCadEntity& other,
                     CPointList& out) {
  CCadEntity box(-1);
  BuildDimTextBox(centre, hw, hh, angle, box);
  IntersectEntities(box, other, out);
}

void BuildDimTextBox(CPoint2D T, double hw, double hh, double angle, CCadEntity& box) {
  box.SetPath(BuildDimTextFrame(T, hw, hh, angle), false, KIND_POLYLINE);
}

// Runs through the corners anticlockwise from the lower left; the fifth point repeats the first
// and closes the outline. With hw 20, hh 5 and a quarter turn the first corner (-20,-5) lands at
// (5,-20) from T. The caller owns the path.
GkEdge* BuildDimTextFrame(CPoint2D T, double hw, double hh, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double xs[5] = {-hw, hw, hw, -hw, -hw}, ys[5] = {-hh, -hh, hh, hh, -hh};
  GkEdge* path = NewPolylinePath(T.x + c * xs[0] - s * ys[0], T.y + s * xs[0] + c * ys[0]);
  for (int i = 1; i < 5; ++i) PathAddLine(path, T.x + c * xs[i] - s * ys[i], T.y + s * xs[i] + c * ys[i]);
  return path;
}

// Positions are worked out for an unturned label around T, and the place helper turns them by the
// angle. The arrays must come from MeasureText with the same style, or the pieces overlap or drift
// apart.
void LayoutDimLabel(CRBKCurves& parts, const CDimStyle& style, const std::string pieces[8], const double w[9],
                    const double hgt[9], CPoint2D T, double a) {
  const double h = style.m_fTextHeight * style.m_fOverallScale;
  const double ht = h * style.m_fTolHeightFactor;
  const double Wm = w[0] + std::max(w[1], w[2]) + w[3], Hm = std::max(hgt[0], hgt[1] + hgt[2]);
  const double Wa = w[4] + std::max(w[5], w[6]) + w[7], Ha = std::max(hgt[4], hgt[5] + hgt[6]);
  CPoint2D Cm = T, Ca = T;
  if (style.m_bAltUnits) {
    // Each block is moved by half the size of the other, which keeps the pair centred on T. In one
    // row with Wm 30 and Wa 20 the primary centre goes to -10 and the alternate to +15, so they
    // cover -25 to 5 and 5 to 25. Stacked, the same is done with the heights and the primary block
    // is on top.
    if (style.m_nAltPlacement != 0) {
      Cm = CPoint2D(T.x, T.y + Ha / 2.0);
      Ca = CPoint2D(T.x, T.y - Hm / 2.0);
    } else {
      Cm = CPoint2D(T.x - Wa / 2.0, T.y);
      Ca = CPoint2D(T.x + Wm / 2.0, T.y);
    }
  }
  const double c = std::cos(a), s = std::sin(a);
  auto place = [&](const std::string& text, double x, double y, double height, int align) {
    const CPoint2D p(T.x + c * (x - T.x) - s * (y - T.y), T.y + s * (x - T.x) + c * (y - T.y));
    parts.AddNew(nullptr)->SetText(text, p, a, 0.0, height, align, style.m_TextStyle);
  };
  // One block: number, upper, lower and trailing pieces from index `first`.
  auto block = [&](int first, CPoint2D Q, double H) {
    const std::string &number = pieces[first], &up = pieces[first + 1], &low = pieces[first + 2],
                      &trail = pieces[first + 3];
    const double wN = w[first], wU = w[first + 1], wL = w[first + 2], wT = w[first + 3], hU = hgt[first + 1];
    const double tol = std::max(wU, wL);
    // Skips an absent alternate block, for example with a user text, whose pieces are empty.
    if (number.empty() && up.empty()) return;
    if (!number.empty() && up.empty() && low.empty()) {
      // Moved left by half the trailing piece: with wN 30 and wT 4 the number is centred at -2 and
      // the trailing text at +15, and together they cover -17 to 17.
      place(number, Q.x - wT / 2.0, Q.y, h, 4);
    } else if (number.empty()) {
      // Limits without a number in front: the two values are stacked, half a line above and below
      // the middle.
      place(up, Q.x - wT / 2.0, Q.y + hU / 2.0, ht, 4);
      if (!low.empty()) place(low, Q.x - wT / 2.0, Q.y - hU / 2.0, ht, 4);
    } else {
      // Number, tolerance column and trailing piece share the width, so the number moves left by
      // half of the other two, and the column follows directly on its right.
      place(number, Q.x - tol / 2.0 - wT / 2.0, Q.y, h, 4);
      const double ux = Q.x + wN / 2.0 - wT / 2.0;
      if (!up.empty()) {
        // A pair of tolerances uses the top and bottom of the block; m_nTolVertPos matters for a
        // single one.
        if (!low.empty())
          place(up, ux, Q.y + H / 2.0, ht, 8);
        else if (style.m_nTolVertPos == 0)
          place(up, ux, Q.y - 0.4 * H, ht, 14);
        else if (style.m_nTolVertPos == 2)
          place(up, ux, Q.y + H / 2.0, ht, 8);
        else
          place(up, ux, Q.y, ht, 4);
      }
      if (!low.empty()) place(low, ux, Q.y - H / 2.0, ht, 14);
    }
    if (!trail.empty()) place(trail, Q.x + (wN + tol) / 2.0, Q.y, h, 4);
  };
  block(0, Cm, Hm);
  block(4, Ca, Ha);
}

double DimDashScale(const CCadEntity& e, const CLinetypeDef* linetype, const CRenderContext& ctx) {
  // Without a linetype there are no dashes to scale, and 1 is neutral.
  if (!linetype) return 1.0;
  return e.m_fLinetypeScale * ctx.m_dDrawingFactor / ctx.m_dMmPerUnit * ctx.m_dScale;
}

// False means that out was not written: the entity is no dimension, or has neither a frame nor
// leader parts.
bool DimTextFrameExtents(const CCadEntity& e, CExtents2D* out) {
  const CDimensionData* d = e.GetDimensionData();
  if (!d) return false;
  // Without a frame a temporary one from the current placement stands in; every change of the
  // placement ends in a regeneration, so the placement is current.
  GkEdgeOwner temporary;
  if (!d->m_pTextFrame) {
    switch (e.GetType()) {
      case KIND_DIM_LINEAR:
        temporary.reset(e.BuildLinearDimTextFrame(nullptr, nullptr));
        break;
      case KIND_DIM_ARC:
        temporary.reset(e.BuildArcDimTextFrame(nullptr, nullptr));
        break;
      case KIND_DIM_ORDINATE:
        temporary.reset(e.BuildOrdinateTextFrame(nullptr, nullptr));
        break;
      case KIND_DIM_ANGULAR:
        temporary.reset(e.BuildAngularDimTextBox(nullptr, nullptr));
        break;
      case KIND_DIM_RADIAL:
        temporary.reset(e.BuildRadialTextFrame(nullptr, nullptr));
        break;
      case KIND_DIM_LEADER:
        temporary.reset(e.BuildLeaderTextFrame());
        break;
      default:
        break;
    }
  }
  const GkEdge* frame = d->m_pTextFrame ? d->m_pTextFrame.get() : temporary.get();
  bool any = false;
  if (frame) {
    out->left = frame->box.xmin;
    out->bottom = frame->box.ymin;
    out->right = frame->box.xmax;
    out->top = frame->box.ymax;
    any = true;
  }
  // A leader's attached parts can reach beyond its frame, or exist without one, so their extents
  // are joined to the result.
  if (e.GetType() == KIND_DIM_LEADER && d->m_pParts && !d->m_pParts->IsEmpty()) {
    CExtents2D parts;
    d->m_pParts->GetExtents(parts, false);
    if (any)
      out->Union(*out, parts);
    else
      *out = parts;
    any = true;
  }
  return any;
}

// ---- Drawing

void DrawDimDefPoint(CRenderContext& ctx, CPoint2D p) {
  if (!ctx.m_pMapping) return;
  const int x = ctx.m_pMapping->ToPixelX(p.x), y = ctx.m_pMapping->ToPixelY(p.y);
  // A line of no length shows as a dot as wide as the pen; a thin pen gets a single pixel instead.
  if (ctx.m_nPenWidth >= 1) {
    ctx.MoveTo(x, y);
    ctx.LineTo(x, y);
  } else {
    ctx.SetPixel(x, y, ctx.m_crPen);
  }
}

void DrawDimArrowheads(CCadEntity& e, CRenderContext& ctx, uint32_t entityColour) {
  int s1 = -1, s2 = -1;
  double z1 = 0.0, z2 = 0.0, a1 = 0.0, a2 = 0.0;
  CPoint2D t1, t2;
  if (!e.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2)) return;
  int16_t index = -1;
  e.GetDimLineColorAndLinetype(ctx, &index, nullptr);
  if (!ctx.m_pPalette) ctx.m_pPalette = g_pColorTable;
  // An index that is still negative, such as by layer without a layer, has no palette entry, and
  // the entity's colour is used.
  const uint32_t fill = index >= 0 && ctx.m_pPalette ? ctx.m_pPalette->GetColor(index) : entityColour;
  // A colour forced by the context overrides both style and entity.
  const uint32_t arrowColour = ctx.m_crForced != kNoColor ? ctx.m_crForced : fill;
  if (s1 >= 0) DrawArrowhead(ctx, s1, z1, t1, a1, arrowColour);
  if (s2 >= 0) DrawArrowhead(ctx, s2, z2, t2, a2, arrowColour);
}

void DrawDimensionSequence(CCadEntity& e, CDimensionData& d, CRenderContext& ctx, const CPoint2D* defPoints,
                           int defPointCount, bool arrowsSuppressed) {
  const CDimStyle& style = *d.m_pStyle;
  // These switches are changed for the lines below and put back before the label is drawn, so line
  // weights and the dotted selection pen do not reach the caller.
  const bool keepDotted = ctx.m_bDotted;
  const int32_t keepWidth = ctx.m_nForcedWidth;
  const uint32_t keepEntity = ctx.m_crEntity;
  const bool printing = ctx.m_bPrinting || ctx.m_bPrintPreview;
  // Selection is shown on screen and left out of prints and previews.
  if (e.IsSelected() && !printing) ctx.m_bDotted = true;
  const uint32_t colour = ctx.GetEntityColor(e);
  ctx.m_crEntity = colour;
  ctx.SelectPen(ctx.m_bDotted ? PS_DOT : PS_SOLID, 0, colour);
  // The style's weight applies when the caller has not forced a width and the weight is a real
  // one, not a negative code.
  if (keepWidth < 0 && style.m_nExtLineWeight >= 0)
    ctx.m_nForcedWidth = ctx.LineweightToPixels(style.m_nExtLineWeight);
  if (d.m_pExtShapes) d.m_pExtShapes->Draw(ctx, &e);
  for (int i = 0; i < defPointCount; ++i) DrawDimDefPoint(ctx, defPoints[i]);
  // Clears the extension lines' weight and selects the pen again, or the dimension line would
  // inherit both.
  ctx.m_nForcedWidth = -1;
  ctx.SelectEntityPen(e);
  if (keepWidth < 0 && style.m_nDimLineWeight >= 0)
    ctx.m_nForcedWidth = ctx.LineweightToPixels(style.m_nDimLineWeight);
  if (d.m_pDimShapes) d.m_pDimShapes->Draw(ctx, &e);
  if (d.m_pTextFrame && style.m_bTextFrame == 1 && ctx.m_pMapping)
    e.DrawPathDirect(ctx, *ctx.m_pMapping, d.m_pTextFrame.get());
  if (!arrowsSuppressed) DrawDimArrowheads(e, ctx, colour);
  ctx.m_bDotted = keepDotted;
  ctx.m_nForcedWidth = keepWidth;
  ctx.m_crEntity = keepEntity;
  // The label comes after the lines, so that its background can cover them, and after the switches
  // have been restored.
  if (d.m_pParts) e.DrawDimParts(ctx);
}

void CCadEntity::DrawDimParts(CRenderContext& ctx) {
  CDimensionData* d = GetDimensionData();
  if (!d || !d->m_pParts || !ctx.m_pDC) return;
  QPainter& painter = *ctx.m_pDC;
  // The painter is shared with the rest of the drawing, so its background mode and brush are saved
  // here and restored at the end.
  const Qt::BGMode keepMode = painter.backgroundMode();
  const QBrush keepBackground = painter.background();
  const int16_t fill = d->m_pStyle->m_nTextBackground;
  auto opaque = [&](uint32_t rgb) {
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(ToColor(rgb));
  };
  if (!ctx.m_pPalette) ctx.m_pPalette = g_pColorTable;
  if (fill == -10) {
    painter.setBackgroundMode(Qt::TransparentMode);
  } else if (fill == -11) {
    // On paper the window colour would print as a filled box, so white takes its place.
    opaque(ctx.m_bPrinting ? 0xFFFFFF : ctx.m_crBackground);
  } else if (fill == -2) {
    opaque(ctx.GetEntityColor(*this));
  } else if (fill == -1) {
    const CLayer* layer = ctx.m_pLayers ? ctx.m_pLayers->Find(m_nLayer) : nullptr;
    // Without the layer or a palette the painter's current background stays in force.
    if (layer && ctx.m_pPalette) opaque(ctx.m_pPalette->GetColor(layer->m_nColor));
  } else if (ctx.m_pPalette) {
    opaque(ctx.m_pPalette->GetColor(fill));
  }
  // The parts have no selection of their own; they take the dimension's so that the label is
  // highlighted with it.
  d->m_pParts->SelectAll(IsSelected(), 0);
  {
    // Parts by layer take the dimension's colour: their own drawing has only layer "0".
    const uint32_t own = ctx.GetEntityColor(*this);
    CRenderSwitchesScope keep(ctx);
    ctx.m_bUseEntityColor = true;
    ctx.m_crEntity = own;
    d->m_pParts->DrawAll(ctx);
  }
  painter.setBackgroundMode(keepMode);
  painter.setBackground(keepBackground);
}

// Takes the three angles through a move, turn or reflection while keeping the arc anticlockwise
// from start to end. Reflected in the x axis, 30 to 60 degrees becomes -30 to -60; after the
// exchange and the normalising it runs from 300 to 330.
void CDimensionData::TurnArc(const CPlaneStep& step, double* start, double* end, double* text) {
  step.Turn(start);
  step.Turn(end);
  step.Turn(text);
  // Reflected, the arc runs clockwise from its start: its ends change places.
  if (!step.KeepsOrientation()) std::swap(*start, *end);
  NormalizeAngleToRange(*start, 0.0, 2.0 * std::numbers::pi);
  // Comes after the start has its final value, since the end is measured from it.
  NormalizeAngleFrom(*end, *start);
}

// Text height, arrow size and text gap are multiplied by the overall scale wherever they are used
// here, so changing this one factor resizes them together: scale 1 with a length factor of 2 gives
// 2. It affects the dimension's own copy of the style.
void CDimensionData::ScaleStyle(const CPlaneStep& step) {
  m_pStyle->m_fOverallScale = static_cast<float>(m_pStyle->m_fOverallScale * step.LengthFactor());
}
