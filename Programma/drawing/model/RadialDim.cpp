// The radial dimension (kind 21): its record and stream form, creation from a centre, a circle
// point and a text point, the ray through a point, the label placement (regeneration), the part
// builder with the dimension line, leg and centre mark, and its drawing.
#include <cmath>
#include <numbers>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextMetrics.h"
#include "platform/BinaryStream.h"

using namespace platform;

namespace {

// Stores a radius or diameter dimension as a centre, a radius, an angle and a text distance, and
// derives the drawn geometry from them. Creation fills the record, chooses a point on the ray and
// passes it to SetRadialDimTextPoint, which turns it into angle and distance, rebuilds the
// two-point path and runs the regeneration. The regeneration places the label and finds where the
// leg meets its box; the part builder turns those stored points into line records. A held text
// frame makes the builder return early, so the regeneration drops it to force a rebuild.
constexpr double kQuarterTurn = 1.570796326794897;

// The diameter sign as a model string (U+00D8).
constexpr const char* kDiameterSymbol = "\xC3\x98";

// Only the value 1 doubles the radius: with radius 25 the flag 1 gives 50, and 0 or 2 gives 25.
double Measured(const CRadialDimData& d) { return d.m_bDiameter == 1 ? d.m_dRadius * 2.0 : d.m_dRadius; }

// A negative distance steps backwards along the angle, which the label placement uses to move
// towards the centre.
CPoint2D Along(CPoint2D p, double angle, double d) {
  return CPoint2D(p.x + d * std::cos(angle), p.y + d * std::sin(angle));
}

}  // namespace

// ---- Record

void CRadialDimData::WriteFields(CBinaryStream& file) const {
  // The order and width of these fields are the stream format. ReadFields takes them back one by
  // one, so a change here has to be made there too, or every later field shifts.
  WriteDouble(file, m_dRadius);
  WriteDouble(file, m_dTextDistance);
  WriteDouble(file, m_dAngle);
  WriteDimPoint(file, m_ptCenter);
  WriteUInt8(file, m_bDiameter);
  WriteInt32(file, m_nReserved[0]);
  WriteInt32(file, m_nReserved[1]);
  WriteDimPoint(file, m_ptRayPoint);
  WriteDimPoint(file, m_ptBoxPoint);
  WriteUInt8(file, m_bTextAngleSet);
  WriteDouble(file, m_dTextAngle);
  WriteUInt8(file, m_bTextPosSet);
  WriteDimPoint(file, m_ptTextPos);
  WriteTail(file);
}

bool CRadialDimData::ReadFields(CBinaryStream& file) {
  m_dRadius = ReadDouble(file);
  m_dTextDistance = ReadDouble(file);
  m_dAngle = ReadDouble(file);
  m_ptCenter = ReadDimPoint(file);
  m_bDiameter = ReadUInt8(file);
  m_nReserved[0] = ReadInt32(file);
  m_nReserved[1] = ReadInt32(file);
  m_ptRayPoint = ReadDimPoint(file);
  m_ptBoxPoint = ReadDimPoint(file);
  m_bTextAngleSet = ReadUInt8(file);
  m_dTextAngle = ReadDouble(file);
  m_bTextPosSet = ReadUInt8(file);
  m_ptTextPos = ReadDimPoint(file);
  return ReadTail(file);
}

CRadialDimData* CCadEntity::GetRadialDimData() { return KindData<CRadialDimData>({KIND_DIM_RADIAL}); }
const CRadialDimData* CCadEntity::GetRadialDimData() const {
  return KindData<CRadialDimData>({KIND_DIM_RADIAL});
}

// The point is not stored but computed from the record, so it follows a change of centre, angle or
// radius. Centre (0, 0), angle 0 and radius 5 give (5, 0).
CPoint2D CCadEntity::GetRadialDimCirclePoint() const {
  const CRadialDimData* d = GetRadialDimData();
  return d ? Along(d->m_ptCenter, d->m_dAngle, d->m_dRadius) : CPoint2D();
}

// This is the end of the ray at the text distance, not the label's position, which is m_ptTextPos.
CPoint2D CCadEntity::GetRadialDimTextPoint() const {
  const CRadialDimData* d = GetRadialDimData();
  return d ? Along(d->m_ptCenter, d->m_dAngle, d->m_dTextDistance) : CPoint2D();
}

// ---- Creation and geometry

void CCadEntity::CreateRadialDim(CPoint2D centre, CPoint2D circlePoint, CPoint2D textPoint, double textAngle,
                                 uint8_t textAngleSet, const std::string& text, const CDimStyle& style,
                                 uint8_t diameter) {
  Reset(false, false);
  auto data = std::make_unique<CRadialDimData>();
  data->m_strForcedText = text;
  ExpandTextControlCodes(data->m_strForcedText);
  data->m_ptCenter = centre;
  data->m_dRadius = std::hypot(circlePoint.x - centre.x, circlePoint.y - centre.y);
  data->m_bDiameter = diameter;
  data->m_ptTextPos = textPoint;
  // With the flag set, the regeneration keeps the given label position instead of computing one.
  data->m_bTextPosSet = 1;
  data->m_dTextAngle = textAngle;
  data->m_bTextAngleSet = textAngleSet;
  *data->m_pStyle = style;
  // Copied now because the record is moved into the entity on the next line.
  const double r = data->m_dRadius;
  // Record and kind must both be in place before SetRadialDimTextPoint, which looks the record up
  // by its kind.
  m_pData = std::move(data);
  m_nKind = KIND_DIM_RADIAL;
  // The ray point: where the horizontal through the text point crosses the radius.
  CCadEntity radius(-1), across(-1);
  radius.SetLinePath(centre.x, centre.y, circlePoint.x, circlePoint.y);
  radius.m_nKind = KIND_LINE;
  // The horizontal reaches 100 radii to each side of the text point: radius 4 and text at (20, 3)
  // give a line from x = -380 to 420.
  across.SetLinePath(textPoint.x - r * 100.0, textPoint.y, textPoint.x + r * 100.0, textPoint.y);
  across.m_nKind = KIND_LINE;
  CPointList crossings;
  IntersectEntities(radius, across, crossings);
  // Without a crossing the midpoint of text and circle point is taken. Centre (0, 0), circle point
  // (4, 0) and text (20, 3) have a level radius that misses y = 3, so Q is (12, 1.5) and the
  // dimension turns slightly off the circle point.
  const CPoint2D Q = crossings.IsEmpty()
                         ? CPoint2D((textPoint.x + circlePoint.x) / 2.0, (textPoint.y + circlePoint.y) / 2.0)
                         : *crossings.GetAt(0);
  SetRadialDimTextPoint(Q);
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::SetRadialDimTextPoint(CPoint2D P) {
  CRadialDimData* d = GetRadialDimData();
  if (!d) return;
  d->m_nReserved[0] = d->m_nReserved[1] = 0;
  // The first point given to a user-text style without a position becomes the label position. The
  // flag then keeps later calls from moving it.
  if (d->m_pStyle->m_bUserText == 1 && d->m_bTextPosSet == 0) {
    d->m_bTextPosSet = 1;
    d->m_ptTextPos = P;
  }
  // P sets both distance and angle, so moving it swings the dimension about the centre while the
  // radius stays. A point on the centre gives 0 for both.
  d->m_dTextDistance = std::hypot(P.x - d->m_ptCenter.x, P.y - d->m_ptCenter.y);
  d->m_dAngle = std::atan2(P.y - d->m_ptCenter.y, P.x - d->m_ptCenter.x);
  d->m_dMeasurement = Measured(*d);
  // Both paths are dropped so that the two points start a new one. The getters read angle and
  // distance, so these must be set before.
  m_pPath.reset();
  m_pFlatPath.reset();
  AddPointPt(GetRadialDimCirclePoint());
  AddPointPt(GetRadialDimTextPoint());
  RegenerateRadialDim();
}

void CCadEntity::RegenerateRadialDim() {
  CRadialDimData* d = GetRadialDimData();
  if (!d) return;
  CDimStyle& st = *d->m_pStyle;
  // The affixes go into the style first, because the style does the measuring that follows.
  d->SetLabelAffixes();
  d->m_pTextFrame.reset();
  // The measurement is not stored: it comes from the record, whatever changed the radius.
  d->m_dMeasurement = Measured(*d);
  double w[9], h[9];
  st.MeasureText(d->m_strForcedText, d->m_dMeasurement, true, w, h);
  // Only the last of the nine sizes is used here, as width and height of the whole label.
  const double W = w[8], H = h[8];
  const double scale = st.m_fOverallScale, g = st.m_fTextGap * scale;
  const bool inside = d->m_dTextDistance < d->m_dRadius;
  // Alignment 0 is level and 1 follows the ray; other values follow the ray inside the circle and
  // are level outside. A text distance equal to the radius counts as outside.
  if (!d->m_bTextAngleSet) {
    if (st.m_nTextAlign == 0)
      d->m_dTextAngle = 0.0;
    else
      d->m_dTextAngle = inside || st.m_nTextAlign == 1 ? d->m_dAngle : 0.0;
  }
  // Keeps the text from standing upside down, for a given angle as well. It must precede the
  // raising of the label below, which uses this angle.
  NormalizeAngleToRange(d->m_dTextAngle, -kQuarterTurn, kQuarterTurn);
  const CPoint2D P2 = GetRadialDimTextPoint();
  if (!d->m_bTextPosSet) {
    if (inside) {
      // The label's centre lies half its width plus the gap back from the ray's end: width 10, gap
      // 1 and distance 20 put it 14 from the centre.
      d->m_ptTextPos = Along(P2, d->m_dAngle, -(W / 2.0 + g));
    } else if (st.m_nTextAlign == 1) {
      d->m_ptTextPos = Along(P2, d->m_dAngle, W / 2.0 + g);
    } else {
      // Room for a level leg: scale 1, arrow 3, gap 1 and width 10 give t = 12. The label goes to
      // the side of the centre on which the ray ends, to the left when both have the same x.
      const double t = (2.0 * st.m_fArrowSize + st.m_fTextGap) * scale + W / 2.0;
      d->m_ptTextPos = CPoint2D(P2.x <= d->m_ptCenter.x ? P2.x - t : P2.x + t, P2.y);
    }
    if (st.m_nTextAbove > 0)
      d->m_ptTextPos = Along(d->m_ptTextPos, d->m_dTextAngle + kQuarterTurn, H / 2.0 + g);
  }
  d->m_ptRayPoint = P2;
  CCadEntity leg(-1);
  leg.SetLinePath(P2.x, P2.y, d->m_ptTextPos.x, d->m_ptTextPos.y);
  leg.m_nKind = KIND_LINE;
  CPointList crossings;
  // The leg runs to the label's centre and is cut at the box widened by the gap. With the ray
  // ending at x = 20, a level label at 32, width 10 and gap 1, the box point is at x = 26. Without
  // a crossing it falls back to the ray point, and the builder then draws no leg.
  DimBoxCrossings(d->m_ptTextPos, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle, leg, crossings);
  d->m_ptBoxPoint = crossings.IsEmpty() ? P2 : *crossings.GetAt(0);
}

// ---- Parts and drawing

GkEdge* CCadEntity::BuildRadialTextFrame(const double* widths, const double* heights) const {
  const CRadialDimData* d = GetRadialDimData();
  if (!d) return nullptr;
  return BuildDimLabelFrame(*d->m_pStyle, d->m_strForcedText, Measured(*d), d->m_ptTextPos, d->m_dTextAngle,
                            widths, heights);
}

bool CCadEntity::BuildRadialDimParts(CRenderContext& ctx) {
  CRadialDimData* d = GetRadialDimData();
  if (!d) return false;
  if (d->m_pTextFrame) return true;
  if (!d->m_pDimShapes) d->m_pDimShapes = std::make_unique<CShapeRecordList>();
  if (!d->m_pExtShapes) d->m_pExtShapes = std::make_unique<CShapeRecordList>();
  const CDimStyle& st = *d->m_pStyle;
  d->m_dMeasurement = Measured(*d);
  BuildDimLabel(*this, *d, d->m_dMeasurement, d->m_ptTextPos, d->m_dTextAngle);
  int16_t colour = -1;
  const CLinetypeDef* lt = nullptr;
  GetDimLineColorAndLinetype(ctx, &colour, &lt);
  const double k = DimDashScale(*this, lt, ctx);
  CShapeRecordList& dims = *d->m_pDimShapes;
  dims.RemoveAll();
  const CPoint2D P1 = GetRadialDimCirclePoint(), P2 = d->m_ptRayPoint, B = d->m_ptBoxPoint;
  dims.AddDashedLine(P1.x, P1.y, P2.x, P2.y, lt, k, colour);
  if (DimPointDistance(B, P2) > 1e-7) dims.AddDashedLine(P2.x, P2.y, B.x, B.y, lt, k, colour);
  int16_t extColour = -1;
  const CLinetypeDef* lt1 = nullptr;
  GetExtLineColorAndLinetypes(ctx, &extColour, &lt1, nullptr);
  CShapeRecordList& marks = *d->m_pExtShapes;
  marks.RemoveAll();
  const double m = st.m_fCenterMarkSize * st.m_fOverallScale, r = d->m_dRadius;
  const double cx = d->m_ptCenter.x, cy = d->m_ptCenter.y;
  auto line = [&](double x1, double y1, double x2, double y2) {
    marks.AddDashedLine(x1, y1, x2, y2, lt1, k, extColour);
  };
  // Style 2 adds four axis lines from m outside the circle to 2m from the centre. With r = 10 and
  // m = 1 the left one runs from -11 to -2, leaving a gap before the small cross, which spans -1
  // to 1.
  if (st.m_nCenterMark == 2) {
    line(cx - (r + m), cy, cx - 2.0 * m, cy);
    line(cx + r + m, cy, cx + 2.0 * m, cy);
    line(cx, cy - (r + m), cx, cy - 2.0 * m);
    line(cx, cy + r + m, cx, cy + 2.0 * m);
  }
  if (st.m_nCenterMark == 1 || st.m_nCenterMark == 2) {
    line(cx - m, cy, cx + m, cy);
    line(cx, cy - m, cx, cy + m);
  }
  return true;
}

bool CCadEntity::DrawRadialDim(CRenderContext& ctx) {
  CRadialDimData* d = GetRadialDimData();
  if (!d || !BuildRadialDimParts(ctx)) return false;
  DrawDimensionSequence(*this, *d, ctx, nullptr, 0, false);
  return true;
}

void CRadialDimData::TransformPoints(const CPlaneStep& step) {
  m_nReserved[0] = m_nReserved[1] = 0;
  for (CPoint2D* p : {&m_ptCenter, &m_ptRayPoint, &m_ptBoxPoint, &m_ptTextPos}) step(p);
  // The circle point and the ray point lie along the dimension angle: their images give the new
  // radius, distance and angle, also under steps that are not similarities.
  double along = m_dAngle;
  // The radius is mapped with a copy of the angle, because the next call still needs the old
  // m_dAngle to map the text distance.
  step.Polar(&along, &m_dRadius);
  step.Polar(&m_dAngle, &m_dTextDistance);
  step.Turn(&m_dTextAngle);
  ScaleStyle(step);
}

// Overwrites both affixes in the record's own style, so a prefix or suffix set there by a caller
// does not survive a regeneration.
void CRadialDimData::SetLabelAffixes() {
  m_pStyle->m_strTextBefore = m_bDiameter == 1 ? kDiameterSymbol : "R";
  m_pStyle->m_strTextAfter.clear();
}
