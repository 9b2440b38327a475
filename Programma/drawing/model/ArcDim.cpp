// The arc dimension (kind 18): its record and stream form, creation from the measured arc and a
// dimension-line point, the fitting of label and arrowheads (regeneration), the part builder with
// the dimension arc, connector and extension lines, and its drawing.
#include <algorithm>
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
#include "shell/Globals.h"

using namespace platform;

namespace {

// Lays out and draws a dimension that measures the length along an arc. CreateArcDim fills the
// record and hands the picked point to SetArcDimLinePoint, which sets the dimension radius and the
// path and then calls RegenerateArcDim. That step derives the label point and angle, the two stop
// angles and the connector, and drops the text frame. BuildArcDimParts later turns these values
// into shapes for DrawArcDim, and skips the work while a text frame exists. Angles are in radians,
// and two equal stop angles mean an unbroken dimension arc.
constexpr double kQuarterTurn = 1.570796326794897;
constexpr double kPi = std::numbers::pi;

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Uses the radius of the measured arc, not that of the dimension arc, so moving the dimension line
// leaves the value unchanged. Radius 40 with angles 0 and 1.5 gives 60. The result is positive
// only when the end angle is above the start angle.
double MeasuredLength(const CArcDimData& d) { return (d.m_dEndAngle - d.m_dStartAngle) * d.m_dRadius; }

// A working arc entity of the dimension arc.
void MakeDimArc(CCadEntity& arc, const CArcDimData& d) {
  arc.SetArcFromAngles(d.m_ptCentre.x, d.m_ptCentre.y, d.m_dDimRadius, d.m_dStartAngle,
                       d.m_dEndAngle - d.m_dStartAngle);
  arc.m_nKind = KIND_ARC;
}

}  // namespace

// ---- Record

void CArcDimData::WriteFields(CBinaryStream& file) const {
  // The order and width of these writes are the stream format. ReadFields takes the same fields in
  // the same order, so a change here needs the matching change there.
  WriteDouble(file, m_dRadius);
  WriteDouble(file, m_dStartAngle);
  WriteDouble(file, m_dEndAngle);
  WriteDimPoint(file, m_ptCentre);
  WriteInt32(file, m_nReserved1);
  WriteInt32(file, m_nReserved2);
  WriteDouble(file, m_dDimRadius);
  WriteDouble(file, m_dLineStop1);
  WriteDouble(file, m_dLineStop2);
  WriteDimPoint(file, m_ptConnectorStart);
  WriteDimPoint(file, m_ptConnectorEnd);
  WriteUInt8(file, m_bTextAngleSet);
  WriteDouble(file, m_dTextAngle);
  WriteUInt8(file, m_bTextPlaced);
  WriteDimPoint(file, m_ptText);
  WriteTail(file);
}

bool CArcDimData::ReadFields(CBinaryStream& file) {
  m_dRadius = ReadDouble(file);
  m_dStartAngle = ReadDouble(file);
  m_dEndAngle = ReadDouble(file);
  m_ptCentre = ReadDimPoint(file);
  m_nReserved1 = ReadInt32(file);
  m_nReserved2 = ReadInt32(file);
  m_dDimRadius = ReadDouble(file);
  m_dLineStop1 = ReadDouble(file);
  m_dLineStop2 = ReadDouble(file);
  m_ptConnectorStart = ReadDimPoint(file);
  m_ptConnectorEnd = ReadDimPoint(file);
  m_bTextAngleSet = ReadUInt8(file);
  m_dTextAngle = ReadDouble(file);
  m_bTextPlaced = ReadUInt8(file);
  m_ptText = ReadDimPoint(file);
  // The result comes from the tail alone. The fields above are already overwritten when it is
  // false.
  return ReadTail(file);
}

// Goes by the entity's kind, so the kind must be set before the record can be reached. The callers
// here test the result for null.
CArcDimData* CCadEntity::GetArcDimData() { return KindData<CArcDimData>({KIND_DIM_ARC}); }
const CArcDimData* CCadEntity::GetArcDimData() const { return KindData<CArcDimData>({KIND_DIM_ARC}); }

// ---- Creation and geometry

void CCadEntity::CreateArcDim(CPoint2D centre, double startAngle, double endAngle, double radius,
                              CPoint2D linePoint, double textAngle, bool textAngleSet,
                              const std::string& text, const CDimStyle& style) {
  // Clears the entity first, before the new record is attached.
  Reset(false, false);
  auto data = std::make_unique<CArcDimData>();
  data->m_strForcedText = text;
  ExpandTextControlCodes(data->m_strForcedText);
  data->m_ptCentre = centre;
  data->m_dStartAngle = startAngle;
  data->m_dEndAngle = endAngle;
  data->m_dRadius = radius;
  data->m_dTextAngle = textAngle;
  data->m_bTextAngleSet = textAngleSet ? 1 : 0;
  *data->m_pStyle = style;
  // The record and the kind must both be in place before SetArcDimLinePoint, which finds the
  // record through GetArcDimData and would otherwise return without doing anything.
  m_pData = std::move(data);
  m_nKind = KIND_DIM_ARC;
  SetArcDimLinePoint(linePoint);
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::SetArcDimLinePoint(CPoint2D P) {
  CArcDimData* d = GetArcDimData();
  if (!d) return;
  d->m_nReserved1 = d->m_nReserved2 = 0;
  // With user-placed text the one picked point serves twice: it fixes the label position and its
  // distance from the centre gives the dimension radius.
  if (d->m_pStyle->m_bUserText == 1) {
    d->m_bTextPlaced = 1;
    d->m_ptText = P;
  }
  // The dimension radius never falls below an eighth of the measured radius. With radius 40, a
  // pick at distance 2 from the centre gives 5, which keeps the arc from shrinking to a point.
  const double dist = Distance(d->m_ptCentre, P), floor = d->m_dRadius * 0.125;
  d->m_dDimRadius = dist > floor ? dist : floor;
  d->m_dMeasurement = MeasuredLength(*d);
  // Both cached forms of the path are dropped before the new one is added. It runs from the start
  // of the measured arc out to the dimension arc, along it, and back to the end of the measured
  // arc.
  m_pPath.reset();
  m_pFlatPath.reset();
  AddPointPt(GetArcDimStart());
  AddPointPt(GetArcDimLineStart());
  AddArc(d->m_ptCentre.x, d->m_ptCentre.y, d->m_dDimRadius, d->m_dStartAngle,
         d->m_dEndAngle - d->m_dStartAngle, false);
  AddPointPt(GetArcDimEnd());
  // Comes last because the fitting reads the dimension radius set above.
  RegenerateArcDim();
}

// This and the next four getters compute their point from the record on each call, and return a
// default point when the entity is not an arc dimension.
CPoint2D CCadEntity::GetArcDimStart() const {
  const CArcDimData* d = GetArcDimData();
  return d ? OnCircle(d->m_ptCentre, d->m_dRadius, d->m_dStartAngle) : CPoint2D();
}

CPoint2D CCadEntity::GetArcDimEnd() const {
  const CArcDimData* d = GetArcDimData();
  return d ? OnCircle(d->m_ptCentre, d->m_dRadius, d->m_dEndAngle) : CPoint2D();
}

CPoint2D CCadEntity::GetArcDimLineStart() const {
  const CArcDimData* d = GetArcDimData();
  return d ? OnCircle(d->m_ptCentre, d->m_dDimRadius, d->m_dStartAngle) : CPoint2D();
}

CPoint2D CCadEntity::GetArcDimLineEnd() const {
  const CArcDimData* d = GetArcDimData();
  return d ? OnCircle(d->m_ptCentre, d->m_dDimRadius, d->m_dEndAngle) : CPoint2D();
}

CPoint2D CCadEntity::GetArcDimTextPoint() const {
  const CArcDimData* d = GetArcDimData();
  if (!d) return CPoint2D();
  // Lies a third of the way along the dimension arc: angles 0 and 1.5 give 0.5.
  return OnCircle(d->m_ptCentre, d->m_dDimRadius,
                  d->m_dStartAngle + (d->m_dEndAngle - d->m_dStartAngle) * 0.3333333333333333);
}

// ---- Fitting

void CCadEntity::RegenerateArcDim() {
  // Works in a fixed order: label size, first text angle, fit test, label point, final angle, stop
  // angles, connector. Each step reads results of the ones before it.
  CArcDimData* d = GetArcDimData();
  if (!d) return;
  CDimStyle& st = *d->m_pStyle;
  // The measurement is not stored: a dimension read from a file has it only from its arc.
  d->m_dMeasurement = MeasuredLength(*d);
  // Must precede MeasureText, because the affixes are written into the style that does the
  // measuring.
  d->SetLabelAffixes();
  // Dropping the frame is what makes BuildArcDimParts rebuild the shapes on its next call.
  d->m_pTextFrame.reset();
  double w[9], h[9];
  st.MeasureText(d->m_strForcedText, d->m_dMeasurement, true, w, h);
  // Only entry 8 of the two arrays is used here, as the width and height of the label box.
  const double W = w[8], H = h[8];
  const double scale = st.m_fOverallScale, g = st.m_fTextGap * scale;
  // An angle set by the user is left alone. Otherwise this is a first choice, which an aligned
  // label without a fixed place replaces further down once its point is known.
  if (!d->m_bTextAngleSet) {
    if (st.m_nTextHorzPos == 3)
      d->m_dTextAngle = d->m_dStartAngle;
    else if (st.m_nTextHorzPos == 4)
      d->m_dTextAngle = d->m_dEndAngle;
    else if (st.m_nTextAlign == 0)
      d->m_dTextAngle = 0.0;
    else if (d->m_bTextPlaced)
      d->m_dTextAngle =
          std::atan2(d->m_ptText.y - d->m_ptCentre.y, d->m_ptText.x - d->m_ptCentre.x) + kQuarterTurn;
  }
  const double sweep = d->m_dEndAngle - d->m_dStartAngle;
  const double m = d->m_dStartAngle + sweep * 0.5;
  const CPoint2D M = OnCircle(d->m_ptCentre, d->m_dDimRadius, m);
  const double A = st.m_fArrowSize * scale * 4.0;
  const bool aboveAligned = st.m_nTextAbove == 1 && st.m_nTextAlign == 1;
  // The diagonal is the room the label may need at any rotation: 8 by 6 gives 10. An aligned label
  // above the line takes no room on the arc, hence 0.
  const double D = aboveAligned ? 0.0 : std::sqrt(W * W + H * H);
  // The space available is measured along the dimension arc, so it differs from the measurement: a
  // sweep of 1 at dimension radius 50 offers 50 even if the measured radius is 40.
  const double L = sweep * d->m_dDimRadius;
  bool textOut = false, arrowsOut = false;
  DimFitOutside(D, A, L, st.m_nFitMode, d->m_bTextPlaced != 0, &textOut, &arrowsOut);
  const bool textIn = !textOut, arrowsIn = !arrowsOut;
  // A label with a fixed place keeps its point; only an automatic one is positioned here.
  if (!d->m_bTextPlaced) {
    if (textIn) {
      switch (st.m_nTextHorzPos) {
        case 0:
        case 1:
        case 2:
          d->m_ptText = M;
          break;
        case 3:
        case 4: {
          const double at = st.m_nTextHorzPos == 3 ? d->m_dStartAngle : d->m_dEndAngle;
          // Places the label outside the dimension arc in line with an extension line. Dimension
          // radius 50, gap 0.625, overshoot 1.25, scale 1 and width 10 put its centre at radius
          // 56.875.
          d->m_ptText =
              OnCircle(d->m_ptCentre,
                       d->m_dDimRadius + (st.m_fTextGap + st.m_fExtBeyondDimLine) * scale + W * 0.5, at);
          break;
        }
        default:
          break;
      }
      if (st.m_nTextAbove != 0) {
        const double a = d->m_dTextAngle + kQuarterTurn;
        d->m_ptText.x += H / 2.0 * std::cos(a);
        d->m_ptText.y += std::fabs(H / 2.0 * std::sin(a));
      }
    } else if (st.m_nOutsideTextPlacement == 1) {
      d->m_ptText = OnCircle(d->m_ptCentre, d->m_dDimRadius + g + D * 0.5, m);
    } else if (st.m_nOutsideTextPlacement == 0) {
      // Distance along the arc from its end to the label centre. A gap of 1 and a diagonal of 10
      // give 6, and outside arrowheads with A = 10 add 5. At dimension radius 55 these 11 units
      // become 0.2 radians past the end angle.
      double q = g + D * 0.5;
      if (!arrowsIn && !st.m_bSuppressOutsideArrows) q += A * 0.5;
      // The test avoids dividing by a radius of nearly zero; the label then stays at the end
      // angle.
      const double at = d->m_dDimRadius > 1e-7 ? d->m_dEndAngle + q / d->m_dDimRadius : d->m_dEndAngle;
      d->m_ptText = OnCircle(d->m_ptCentre, d->m_dDimRadius, at);
      if (!d->m_bTextAngleSet) d->m_dTextAngle = 0.0;
    }
    // The label point is final now, so an aligned label turns square to the radius through it.
    // This replaces the angles chosen above.
    if (st.m_nTextAlign != 0 && !d->m_bTextAngleSet)
      d->m_dTextAngle =
          std::atan2(d->m_ptText.y - d->m_ptCentre.y, d->m_ptText.x - d->m_ptCentre.x) + kQuarterTurn;
  }
  // Folds the angle into a quarter turn either side of horizontal so the label does not read
  // upside down. A label straight above the centre gets pi, which becomes 0.
  NormalizeAngleToRange(d->m_dTextAngle, -kQuarterTurn, kQuarterTurn);
  // Stop angles: stubs past the ends, or the gap the label box cuts.
  d->m_dLineStop1 = d->m_dLineStop2 = 0.0;
  if (!arrowsIn) {
    if (!st.m_bSuppressOutsideArrows) {
      // Converts a stub length of two arrow sizes into an angle: size 2.5 at scale 1 and dimension
      // radius 50 gives 0.1 radians.
      const double e = st.m_fArrowSize * scale * 2.0 / d->m_dDimRadius;
      d->m_dLineStop1 = d->m_dStartAngle - e;
      d->m_dLineStop2 = d->m_dEndAngle + e;
    }
  } else {
    CCadEntity arc(-1);
    MakeDimArc(arc, *d);
    CPointList crossings;
    DimBoxCrossings(d->m_ptText, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle, arc, crossings);
    // Only a box that cuts the arc exactly twice opens a gap. With any other count both stops stay
    // 0 and the arc is drawn whole.
    if (crossings.GetSize() == 2) {
      double a[2];
      for (int i = 0; i < 2; ++i) {
        const CPoint2D p = *crossings.GetAt(i);
        a[i] = std::atan2(p.y - d->m_ptCentre.y, p.x - d->m_ptCentre.x);
        // atan2 jumps at pi, so each crossing is moved to lie at or after the start angle before
        // they are compared. With start 3.0, a crossing at -3.0 becomes about 3.28.
        NormalizeAngleFrom(a[i], d->m_dStartAngle);
      }
      d->m_dLineStop1 = std::min(a[0], a[1]);
      d->m_dLineStop2 = std::max(a[0], a[1]);
    }
  }
  if (aboveAligned) d->m_dLineStop1 = d->m_dLineStop2 = 0.0;
  // A label off the dimension arc is joined to it.
  d->m_ptConnectorStart = d->m_ptConnectorEnd = CPoint2D(0.0, 0.0);
  CCadEntity arc(-1);
  MakeDimArc(arc, *d);
  CPointList crossings;
  DimBoxCrossings(d->m_ptText, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle, arc, crossings);
  if (!crossings.IsEmpty() || arc.HitTest(d->m_ptText.x, d->m_ptText.y, g_dDrawingTolerance, 0)) return;
  // With stubs present the connector may begin at their outer ends, otherwise at the ends of the
  // dimension arc.
  const bool stubs = !arrowsIn && std::fabs(d->m_dLineStop2 - d->m_dLineStop1) >= 1e-7;
  const CPoint2D P = stubs ? OnCircle(d->m_ptCentre, d->m_dDimRadius, d->m_dLineStop1) : GetArcDimLineStart();
  const CPoint2D Q = stubs ? OnCircle(d->m_ptCentre, d->m_dDimRadius, d->m_dLineStop2) : GetArcDimLineEnd();
  // The middle of the arc is used when the label is closer to it than the ends are. P alone is
  // tested because P and Q lie equally far from M.
  if (Distance(d->m_ptText, M) < Distance(P, M))
    d->m_ptConnectorStart = M;
  else
    d->m_ptConnectorStart = Distance(P, d->m_ptText) < Distance(Q, d->m_ptText) ? P : Q;
  CCadEntity line(-1);
  line.SetLinePath(d->m_ptConnectorStart.x, d->m_ptConnectorStart.y, d->m_ptText.x, d->m_ptText.y);
  line.m_nKind = KIND_LINE;
  CPointList edge;
  DimBoxCrossings(d->m_ptText, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle, line, edge);
  // Stops the connector at the label box instead of the label centre. Without a crossing both ends
  // coincide, and BuildArcDimParts draws nothing for it.
  d->m_ptConnectorEnd = edge.IsEmpty() ? d->m_ptConnectorStart : *edge.GetAt(0);
}

// ---- Parts and drawing

GkEdge* CCadEntity::BuildArcDimTextFrame(const double* widths, const double* heights) const {
  const CArcDimData* d = GetArcDimData();
  if (!d) return nullptr;
  return BuildDimLabelFrame(*d->m_pStyle, d->m_strForcedText, MeasuredLength(*d), d->m_ptText,
                            d->m_dTextAngle, widths, heights);
}

bool CCadEntity::BuildArcDimParts(CRenderContext& ctx) {
  CArcDimData* d = GetArcDimData();
  if (!d) return false;
  // An existing text frame means the shapes are current. Code that changes the record must go
  // through RegenerateArcDim, or the old shapes stay.
  if (d->m_pTextFrame) return true;
  const CDimStyle& st = *d->m_pStyle;
  d->m_dMeasurement = MeasuredLength(*d);
  if (!d->m_pDimShapes) d->m_pDimShapes = std::make_unique<CShapeRecordList>();
  if (!d->m_pExtShapes) d->m_pExtShapes = std::make_unique<CShapeRecordList>();
  BuildDimLabel(*this, *d, d->m_dMeasurement, d->m_ptText, d->m_dTextAngle);
  const double scale = st.m_fOverallScale;
  const CPoint2D C = d->m_ptCentre;
  const double R = d->m_dDimRadius, start = d->m_dStartAngle, end = d->m_dEndAngle;
  int16_t colour = -1;
  const CLinetypeDef* lt = nullptr;
  GetDimLineColorAndLinetype(ctx, &colour, &lt);
  const double k = DimDashScale(*this, lt, ctx);
  CShapeRecordList& dims = *d->m_pDimShapes;
  dims.RemoveAll();
  if (std::fabs(d->m_dLineStop2 - d->m_dLineStop1) < 1e-7) {
    dims.AddDashedArc(C.x, C.y, R, start, end - start, lt, k, colour);
  } else {
    double b1 = start, b2 = end;
    const double x = st.m_fDimLineExtension;
    const double kx = R > 0.0 ? x * scale / R : 0.0;
    // Tick-like arrowheads let the line run past the extension line. With a gap the half starts kx
    // before the start angle; with a stub, which runs the other way, it starts kx after it.
    if (IsTickArrowStyle(st.m_nArrow1) && x > 0.0f) b1 = d->m_dLineStop1 > start ? start - kx : start + kx;
    if (IsTickArrowStyle(st.m_nArrow2) && x > 0.0f) b2 = !(d->m_dLineStop2 > end) ? end + kx : end - kx;
    // The sweep is signed: positive from the start to a gap, negative from the start to a stub's
    // outer end. The second half has the signs reversed.
    if (!st.m_bSuppressFirstHalf) dims.AddDashedArc(C.x, C.y, R, b1, d->m_dLineStop1 - b1, lt, k, colour);
    if (!st.m_bSuppressSecondHalf) dims.AddDashedArc(C.x, C.y, R, b2, d->m_dLineStop2 - b2, lt, k, colour);
  }
  const CPoint2D cs = d->m_ptConnectorStart, ce = d->m_ptConnectorEnd;
  if (DimPointDistance(cs, ce) > 1e-7) {
    // A label centred on the dimension arc gets a connector that follows the arc; any other gets a
    // straight one.
    if (std::fabs(Distance(C, d->m_ptText) - R) < 1e-7) {
      const double a1 = std::atan2(cs.y - C.y, cs.x - C.x);
      double a2 = std::atan2(ce.y - C.y, ce.x - C.x);
      NormalizeAngleFrom(a2, a1);
      double sweep = a2 - a1;
      // Takes the shorter way round: a sweep of 1.5 pi becomes -0.5 pi.
      if (sweep > kPi) sweep -= 2.0 * kPi;
      dims.AddDashedArc(C.x, C.y, R, a1, sweep, lt, k, colour);
    } else {
      dims.AddDashedLine(cs.x, cs.y, ce.x, ce.y, lt, k, colour);
    }
  }
  int16_t extColour = -1;
  const CLinetypeDef *lt1 = nullptr, *lt2 = nullptr;
  GetExtLineColorAndLinetypes(ctx, &extColour, &lt1, &lt2);
  CShapeRecordList& exts = *d->m_pExtShapes;
  exts.RemoveAll();
  const bool out = R > d->m_dRadius;
  // Sign of the direction from the measured arc to the dimension arc. Measured radius 40,
  // overshoot 1.25, offset 0.625 and scale 1 give lines from 40.625 to 51.25 for a dimension
  // radius of 50, and from 39.375 to 28.75 for one of 30.
  const double away = out ? 1.0 : -1.0;
  double r2 = R;
  if (st.m_fExtBeyondDimLine > 0.0f) r2 += away * st.m_fExtBeyondDimLine * scale;
  double r1 = d->m_dRadius;
  // A fixed length is counted back from the dimension arc, so the offset from the measured arc is
  // ignored.
  if (st.m_bFixedExtLength == 1)
    r1 = R - away * st.m_fFixedExtLength * scale;
  else if (st.m_fExtLineOffset > 0.0f)
    r1 = d->m_dRadius + away * st.m_fExtLineOffset * scale;
  auto extension = [&](double angle, const CLinetypeDef* linetype) {
    const CPoint2D a = OnCircle(C, r1, angle), b = OnCircle(C, r2, angle);
    exts.AddDashedLine(a.x, a.y, b.x, b.y, linetype, k, extColour);
  };
  if (!st.m_bSuppressExtLine1) extension(start, lt1);
  if (!st.m_bSuppressExtLine2) extension(end, lt2);
  return true;
}

bool CCadEntity::DrawArcDim(CRenderContext& ctx) {
  CArcDimData* d = GetArcDimData();
  if (!d || !BuildArcDimParts(ctx)) return false;
  const CPoint2D points[3] = {d->m_ptCentre, GetArcDimStart(), GetArcDimEnd()};
  const bool suppressed =
      d->m_pStyle->m_bSuppressOutsideArrows && std::fabs(d->m_dLineStop2 - d->m_dLineStop1) < 1e-7;
  DrawDimensionSequence(*this, *d, ctx, points, 3, suppressed);
  return true;
}

void CArcDimData::TransformPoints(const CPlaneStep& step) {
  // Stop angles, connector and measurement are not transformed here; they hold again only after
  // RegenerateArcDim has derived them from the new values.
  m_nReserved1 = m_nReserved2 = 0;
  step(&m_ptCentre);
  step(&m_ptText);
  TurnArc(step, &m_dStartAngle, &m_dEndAngle, &m_dTextAngle);
  m_dRadius *= step.LengthFactor();
  m_dDimRadius *= step.LengthFactor();
  ScaleStyle(step);
}

void CArcDimData::SetLabelAffixes() {
  // Writes to the record's own style and replaces whatever affixes it held. A position outside 0
  // to 2 leaves them as they are.
  CDimStyle& st = *m_pStyle;
  switch (st.m_nArcSymbolPos) {
    case 0:
      st.m_strTextBefore = "A";
      st.m_strTextAfter.clear();
      break;
    case 1:
      st.m_strTextBefore.clear();
      st.m_strTextAfter = "A";
      break;
    case 2:
      st.m_strTextBefore.clear();
      st.m_strTextAfter.clear();
      break;
    default:
      break;
  }
}
