// The linear dimension (kind 17): its record and stream form, creation, the dimension line built
// from a picked point, the fitting of label and arrowheads (regeneration), the part builder with
// its dash lists and text frame, and its drawing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextMetrics.h"
#include "platform/BinaryStream.h"
#include "shell/Globals.h"

using namespace platform;

namespace {

// The quarter turn as the dimension code writes it (two units in the last place above pi / 2).
constexpr double kQuarterTurn = 1.570796326794897;
constexpr double kPi = std::numbers::pi;

CPoint2D Mid(CPoint2D a, CPoint2D b) { return CPoint2D((a.x + b.x) / 2.0, (a.y + b.y) / 2.0); }
// (ux, uy) must have length 1 for d to be a distance; a negative d goes backwards.
CPoint2D Along(CPoint2D p, double ux, double uy, double d) { return CPoint2D(p.x + ux * d, p.y + uy * d); }
double Distance(CPoint2D a, CPoint2D b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A working straight entity from a to b.
void MakeSegment(CCadEntity& e, CPoint2D a, CPoint2D b) {
  e.SetLinePath(a.x, a.y, b.x, b.y);
  e.m_nKind = KIND_LINE;
}

// The crossings of the label box (centre, half sizes, angle) with the segment a-b.
void BoxCrossings(CPoint2D centre, double hw, double hh, double angle, CPoint2D a, CPoint2D b,
                  CPointList& out) {
  CCadEntity segment(-1);
  MakeSegment(segment, a, b);
  DimBoxCrossings(centre, hw, hh, angle, segment, out);
}

// Distance from p to the segment a-b.
double DistanceToSegment(CPoint2D p, CPoint2D a, CPoint2D b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  // t is the position of the foot of the perpendicular, 0 at a and 1 at b. Clamping makes points
  // beyond an end measure to that end: for a = (0, 0), b = (10, 0) and p = (13, 4), t goes from
  // 1.3 to 1 and the distance is 5. A segment of no length measures to a.
  double t = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

// ---- Record

void CLinearDimData::WriteFields(CBinaryStream& file) const {
  // Order and widths must match ReadFields, since nothing in the stream names a field. The line
  // stops and the connector are stored although the regeneration can derive them again.
  WriteDimPoint(file, m_ptOrigin1);
  WriteDimPoint(file, m_ptOrigin2);
  for (uint32_t word : m_nReserved) WriteUInt32(file, word);
  WriteDimPoint(file, m_ptTip1);
  WriteDimPoint(file, m_ptTip2);
  WriteDimPoint(file, m_ptLineStop1);
  WriteDimPoint(file, m_ptLineStop2);
  WriteDimPoint(file, m_ptConnectorStart);
  WriteDimPoint(file, m_ptConnectorEnd);
  WriteDouble(file, m_dDimAngle);
  WriteInt16(file, static_cast<int16_t>(m_nOrientation));
  WriteDouble(file, m_dObliqueAngle);
  WriteUInt8(file, m_bOblique);
  WriteUInt8(file, m_bTextAngleSet);
  WriteDouble(file, m_dTextAngle);
  WriteUInt8(file, m_bTextPlaced);
  WriteDimPoint(file, m_ptText);
  WriteTail(file);
}

bool CLinearDimData::ReadFields(CBinaryStream& file) {
  m_ptOrigin1 = ReadDimPoint(file);
  m_ptOrigin2 = ReadDimPoint(file);
  for (uint32_t& word : m_nReserved) word = ReadUInt32(file);
  m_ptTip1 = ReadDimPoint(file);
  m_ptTip2 = ReadDimPoint(file);
  m_ptLineStop1 = ReadDimPoint(file);
  m_ptLineStop2 = ReadDimPoint(file);
  m_ptConnectorStart = ReadDimPoint(file);
  m_ptConnectorEnd = ReadDimPoint(file);
  m_dDimAngle = ReadDouble(file);
  // Written as a signed 16-bit value; the cast back restores the same bits.
  m_nOrientation = static_cast<uint16_t>(ReadInt16(file));
  m_dObliqueAngle = ReadDouble(file);
  m_bOblique = ReadUInt8(file);
  m_bTextAngleSet = ReadUInt8(file);
  m_dTextAngle = ReadDouble(file);
  m_bTextPlaced = ReadUInt8(file);
  m_ptText = ReadDimPoint(file);
  return ReadTail(file);
}

CLinearDimData* CCadEntity::GetLinearDimData() { return KindData<CLinearDimData>({KIND_DIM_LINEAR}); }
const CLinearDimData* CCadEntity::GetLinearDimData() const {
  return KindData<CLinearDimData>({KIND_DIM_LINEAR});
}

// ---- Creation and geometry

void CCadEntity::CreateLinearDim(CPoint2D origin1, CPoint2D origin2, CPoint2D linePoint, double dimAngle,
                                 int orientation, double textAngle, bool textAngleSet,
                                 const std::string& text, const CDimStyle& style,
                                 const uint32_t reserved[4]) {
  Reset(false, false);
  auto data = std::make_unique<CLinearDimData>();
  data->m_strForcedText = text;
  // The codes are expanded once, in the stored text, so measuring and drawing work on the expanded
  // form.
  ExpandTextControlCodes(data->m_strForcedText);
  data->m_ptOrigin1 = origin1;
  data->m_ptOrigin2 = origin2;
  if (reserved) std::copy(reserved, reserved + 4, data->m_nReserved);
  data->m_dDimAngle = dimAngle;
  data->m_nOrientation = static_cast<uint16_t>(orientation);
  data->m_dTextAngle = textAngle;
  data->m_bTextAngleSet = textAngleSet ? 1 : 0;
  *data->m_pStyle = style;
  m_pData = std::move(data);
  m_nKind = KIND_DIM_LINEAR;
  // This also builds the path and runs the regeneration, so record, style and kind must be set
  // before it.
  SetLinearDimGeometry(linePoint);
  SetModified(true);
  InvalidateCaches();
}

// Takes L as a point on the dimension line and derives from it the line's angle, the two tips, the
// measurement and the path, then fits the label. The origins, the orientation and the style must
// already be in the record.
void CCadEntity::SetLinearDimGeometry(CPoint2D L) {
  CLinearDimData* d = GetLinearDimData();
  if (!d) return;
  std::fill(d->m_nReserved, d->m_nReserved + 4, 0u);
  // With user-placed text the picked point fixes the label as well as the line.
  if (d->m_pStyle->m_bUserText == 1) {
    d->m_ptText = L;
    d->m_bTextPlaced = 1;
  }
  const CPoint2D O1 = d->m_ptOrigin1, O2 = d->m_ptOrigin2;
  // D scales the trial lines to the drawing: they reach ten times this far to both sides of L,
  // well past both origins.
  const double D = Distance(O1, O2) + Distance(L, O1);
  auto through = [&](CCadEntity& line, CPoint2D p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    MakeSegment(line, Along(p, c, s, 10.0 * D), Along(p, c, s, -10.0 * D));
  };
  switch (d->m_nOrientation) {
    case 0: {
      CCadEntity segment(-1), along(-1), across(-1);
      MakeSegment(segment, O1, O2);
      through(along, L, d->m_dDimAngle);
      through(across, L, d->m_dDimAngle + kQuarterTurn);
      CPointList first, second;
      IntersectEntities(segment, along, first);
      IntersectEntities(segment, across, second);
      // Turns the line when the origins' segment is hit by the line along the angle but not by the
      // one across it. Take origins (0, 0) and (100, 50) and angle 0. A pick at (50, 80) keeps the
      // angle, because x = 50 crosses the segment. A pick at (120, 25) turns it, because y = 25
      // crosses and x = 120 does not.
      if (!first.IsEmpty() && second.IsEmpty()) {
        d->m_dDimAngle += kQuarterTurn;
        NormalizeAngleFrom(d->m_dDimAngle, 0.0);
      }
      // The choice is stored as 1 or 2, so a later call with another point goes straight to that
      // case and does not choose again.
      d->m_nOrientation = std::fabs(std::sin(d->m_dDimAngle)) < 1e-7 ? 1 : 2;
      break;
    }
    case 1:
      d->m_dDimAngle = 0.0;
      break;
    case 2:
      d->m_dDimAngle = kQuarterTurn;
      break;
    case 3:
      // The line runs parallel to the origins; coincident origins give angle 0.
      d->m_dDimAngle = std::atan2(O2.y - O1.y, O2.x - O1.x);
      break;
    default:
      break;
  }
  // Extension lines stand square to the dimension line unless an oblique angle replaces that
  // direction.
  double e = d->m_dDimAngle + kQuarterTurn;
  if (d->m_bOblique == 1) {
    // Half turns bring the oblique angle near the square direction without changing the infinite
    // line it describes. For a dimension angle of pi, e is about 4.71; an oblique 0.5 is more than
    // pi below it and becomes about 3.64.
    double b = d->m_dObliqueAngle;
    NormalizeAngleFrom(b, 0.0);
    while (e - b > kPi) b += kPi;
    e = b;
  }
  // The tips: the dimension line through L crossed with the extension directions through the
  // origins, as infinite lines.
  const double ux = std::cos(d->m_dDimAngle), uy = std::sin(d->m_dDimAngle);
  const double ex = std::cos(e), ey = std::sin(e);
  // Gives the tip for one origin, and in t its signed distance from L along the line. If the two
  // lines give no crossing, the origin itself serves as the tip and t is its projection.
  auto tip = [&](CPoint2D O, double* t) {
    double out[2];
    if (!IntersectLines(L.x, L.y, L.x + ux, L.y + uy, O.x, O.y, O.x + ex, O.y + ey, out, true, false)) {
      *t = (O.x - L.x) * ux + (O.y - L.y) * uy;
      return O;
    }
    *t = (out[0] - L.x) * ux + (out[1] - L.y) * uy;
    // On the line itself the point is L + t u, which keeps the tips' shared coordinate exact.
    return CPoint2D(L.x + *t * ux, L.y + *t * uy);
  };
  double t1 = 0.0, t2 = 0.0;
  // With origins (0, 0) and (100, 50), L = (50, 80) and angle 0, the tips are (0, 80) and (100,
  // 80) with t = -50 and 50. The measurement is 100, although the origins lie about 111.8 apart.
  d->m_ptTip1 = tip(O1, &t1);
  d->m_ptTip2 = tip(O2, &t2);
  d->m_dMeasurement = Distance(d->m_ptTip1, d->m_ptTip2);
  // The direction from the first tip to the second: the line's own angle, or its reverse.
  double angle = t2 >= t1 ? d->m_dDimAngle : d->m_dDimAngle + kPi;
  // Keeps the stored direction above -pi and up to pi: a reversed quarter turn, about 4.71,
  // becomes about -1.57.
  if (angle > kPi) angle -= 2.0 * kPi;
  if (angle <= -kPi) angle += 2.0 * kPi;
  d->m_dDimAngle = angle;
  // The path runs origin, tip, tip, origin. The old one is dropped first because AddPointPt
  // appends.
  m_pPath.reset();
  m_pFlatPath.reset();
  AddPointPt(O1);
  AddPointPt(d->m_ptTip1);
  AddPointPt(d->m_ptTip2);
  AddPointPt(O2);
  RegenerateLinearDim();
}

// ---- Fitting

double CCadEntity::FitLinearDimText(double W, double H) {
  // Returns the length of dimension line the label takes up, gaps included, and sets the line
  // stops where the label interrupts the line. Equal stops mean an unbroken line, which the part
  // builder recognises by their distance.
  CLinearDimData* d = GetLinearDimData();
  if (!d) return 0.0;
  const CDimStyle& st = *d->m_pStyle;
  // Unbroken first, also for a label beyond an extension line: breaks of an earlier placement
  // would otherwise stay in a line the label no longer sits on.
  d->m_ptLineStop1 = d->m_ptLineStop2 = CPoint2D(0.0, 0.0);
  // A label beyond an extension line takes no room on the dimension line.
  if (st.m_nTextHorzPos == 3 || st.m_nTextHorzPos == 4) return 0.0;
  const double g = st.m_fTextGap * st.m_fOverallScale;
  const CPoint2D M = d->m_bTextPlaced == 1 ? d->m_ptText : Mid(d->m_ptTip1, d->m_ptTip2);
  CCadEntity box(-1), segment(-1);
  CPointList crossings;
  BuildDimTextBox(M, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle, box);
  MakeSegment(segment, d->m_ptTip1, d->m_ptTip2);
  IntersectEntities(box, segment, crossings);
  double S = 0.0;
  // Two crossings mean the label lies across the line. A level label with W = 20 and a gap of 1,
  // centred between tips at 0 and 100, gives stops at 39 and 61 and S = 22.
  if (crossings.GetSize() == 2) {
    const CPoint2D a = *crossings.GetAt(0), b = *crossings.GetAt(1);
    if (st.m_nTextAbove == 0) {
      // The crossings are sorted by distance from the first tip, so that each stop belongs to the
      // half line drawn from its own tip.
      const bool firstNearer = Distance(a, d->m_ptTip1) < Distance(b, d->m_ptTip1);
      d->m_ptLineStop1 = firstNearer ? a : b;
      d->m_ptLineStop2 = firstNearer ? b : a;
    }
    S = Distance(a, b);
  } else if (ContainsPoint(box, d->m_ptTip1) || ContainsPoint(box, d->m_ptTip2)) {
    // The label covers a tip, so there is no clear span to measure; its full width with both gaps
    // is used instead.
    S = W + 2.0 * g;
  }
  return S;
}

// Works from the stored tips, origins and style, so it can run after a file read or a move without
// the picked point. The order matters: the text angle shapes the box, the box gives the occupied
// length, and that length decides where label and arrowheads go.
void CCadEntity::RegenerateLinearDim() {
  CLinearDimData* d = GetLinearDimData();
  if (!d) return;
  CDimStyle& st = *d->m_pStyle;
  st.m_strTextBefore.clear();
  st.m_strTextAfter.clear();
  // A missing frame is also the sign for BuildLinearDimParts to build everything again.
  d->m_pTextFrame.reset();
  // The measurement is not stored: a dimension read from a file has it only from its tips.
  d->m_dMeasurement = Distance(d->m_ptTip1, d->m_ptTip2);
  double w[9], h[9];
  st.MeasureText(d->m_strForcedText, d->m_dMeasurement, true, w, h);
  // The last entry of each array is taken as the size of the whole label.
  const double W = w[8], H = h[8];
  // An angle set explicitly, or a label placed by the user, keeps its text angle; otherwise it
  // follows from position and alignment.
  if (!d->m_bTextAngleSet && !d->m_bTextPlaced) {
    if (st.m_nTextHorzPos == 3 || st.m_nTextHorzPos == 4)
      d->m_dTextAngle = d->m_dDimAngle + kQuarterTurn;
    else if (st.m_nTextAlign == 0)
      d->m_dTextAngle = 0.0;
    else
      d->m_dTextAngle = d->m_dDimAngle;
  }
  // Keeps the label readable: a line running at angle pi must not carry its text upside down.
  NormalizeAngleToRange(d->m_dTextAngle, -kQuarterTurn, kQuarterTurn);
  const bool aboveAligned = st.m_nTextAbove == 1 && st.m_nTextAlign == 1;
  double S = FitLinearDimText(W, H);
  // Aligned text above the line leaves the line whole, so it claims no length in the fit, and the
  // stops are cleared again further down.
  if (aboveAligned) S = 0.0;
  const double len = d->m_dMeasurement, scale = st.m_fOverallScale;
  // A is the room for both arrowheads together, half of it at each end: size 2.5 at scale 1 gives
  // 10.
  const double A = 4.0 * st.m_fArrowSize * scale, g = st.m_fTextGap * scale;
  bool labelOut = false, arrowsOut = false;
  DimFitOutside(S, A, len, st.m_nFitMode, d->m_bTextPlaced == 1, &labelOut, &arrowsOut);
  // Tips that coincide have no direction of their own, so the stored angle supplies one and a
  // division by zero is avoided.
  const double ux = len > 0.0 ? (d->m_ptTip2.x - d->m_ptTip1.x) / len : std::cos(d->m_dDimAngle);
  const double uy = len > 0.0 ? (d->m_ptTip2.y - d->m_ptTip1.y) / len : std::sin(d->m_dDimAngle);
  const CPoint2D mid = Mid(d->m_ptTip1, d->m_ptTip2);
  // Coincident points give a zero vector, which leaves a point moved along it where it was.
  auto unitFrom = [](CPoint2D from, CPoint2D to, double* vx, double* vy) {
    const double l = Distance(from, to);
    *vx = l > 0.0 ? (to.x - from.x) / l : 0.0;
    *vy = l > 0.0 ? (to.y - from.y) / l : 0.0;
  };
  // A label placed by the user stays put; only automatic labels are positioned here.
  if (d->m_bTextPlaced != 1) {
    if (!labelOut) {
      // The shift that brings the label up to the arrowhead room. For len = 100, A = 10 and S = 22
      // it is 34, so a label moved to the first side is centred at 16 and covers 5 to 27, leaving
      // 5 for the arrowhead.
      const double dd = (len - A - S) / 2.0;
      switch (st.m_nTextHorzPos) {
        case 0:
          d->m_ptText = mid;
          break;
        case 1:
        case 2: {
          const double sign = st.m_nTextHorzPos == 1 ? -1.0 : 1.0;
          d->m_ptText = mid;
          if (dd > 0.0) {
            d->m_ptText = Along(mid, ux, uy, sign * dd);
            // FitLinearDimText set the stops around the middle, so they have to travel with the
            // label.
            if (DimPointDistance(d->m_ptLineStop1, d->m_ptLineStop2) > 1e-7) {
              d->m_ptLineStop1 = Along(d->m_ptLineStop1, ux, uy, sign * dd);
              d->m_ptLineStop2 = Along(d->m_ptLineStop2, ux, uy, sign * dd);
            }
          }
          break;
        }
        case 3:
        case 4: {
          const bool first = st.m_nTextHorzPos == 3;
          const CPoint2D tip = first ? d->m_ptTip1 : d->m_ptTip2,
                         origin = first ? d->m_ptOrigin1 : d->m_ptOrigin2;
          double vx = 0.0, vy = 0.0;
          unitFrom(origin, tip, &vx, &vy);
          // The text stands along the extension line here, so half its width is added to the gap
          // and the overshoot: 1 + 2 + 20 / 2 puts the centre 13 beyond the tip.
          d->m_ptText = Along(tip, vx, vy, (st.m_fTextGap + st.m_fExtBeyondDimLine) * scale + W / 2.0);
          break;
        }
        default:
          break;
      }
      if (st.m_nTextAbove != 0) {
        // Lifts the label by half its height, square to its text. The absolute value keeps the
        // vertical part from ever pointing down.
        const double a = d->m_dTextAngle + kQuarterTurn;
        d->m_ptText.x += std::cos(a) * H / 2.0;
        d->m_ptText.y += std::fabs(std::sin(a) * H / 2.0);
      }
    } else {
      if (st.m_nTextAlign == 2) {
        d->m_dTextAngle = 0.0;
        // Turning the text level changes how its box crosses the line, so the occupied length is
        // taken again.
        S = FitLinearDimText(W, H);
      }
      if (st.m_nOutsideTextPlacement == 0) {
        // Places the label past the second tip. With S = 22 and a gap of 1 its centre lies 12
        // beyond, or 17 when outside arrowheads with A = 10 also need room there.
        double along = g + S / 2.0;
        if (arrowsOut && !st.m_bSuppressOutsideArrows) along += A / 2.0;
        d->m_ptText = Along(d->m_ptTip2, ux, uy, along);
      } else if (st.m_nOutsideTextPlacement == 1) {
        d->m_ptText = mid;
        const double reach = (S + A) * 10.0, n = d->m_dDimAngle + kQuarterTurn;
        CPointList crossings;
        // Half the chord across the box is the distance from its centre to its edge square to the
        // line. A level label with H = 4 and a gap of 1 gives a chord of 6 and a shift of 3, which
        // just clears the line.
        BoxCrossings(mid, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle,
                     Along(mid, std::cos(n), std::sin(n), reach),
                     Along(mid, std::cos(n), std::sin(n), -reach), crossings);
        const double off = crossings.GetSize() == 2 ? Distance(*crossings.GetAt(0), *crossings.GetAt(1)) / 2.0
                                                    : 1.5 * std::max(A, S);
        if (off > 0.0) {
          double vx = 0.0, vy = 0.0;
          // The label moves from the first origin towards its tip, which is away from the measured
          // points.
          unitFrom(d->m_ptOrigin1, d->m_ptTip1, &vx, &vy);
          d->m_ptText = Along(d->m_ptText, vx, vy, off);
        }
      }
      // The label has left the line, so the break made for it is closed.
      d->m_ptLineStop1 = d->m_ptLineStop2 = CPoint2D(0.0, 0.0);
    }
  }
  if (arrowsOut) {
    if (st.m_bSuppressOutsideArrows) {
      // Stops lying on the tips leave nothing to draw between them, and DrawLinearDim recognises
      // suppressed arrowheads by this very coincidence.
      d->m_ptLineStop1 = d->m_ptTip1;
      d->m_ptLineStop2 = d->m_ptTip2;
    } else {
      const double b = st.m_fArrowSize * scale;
      // The stops lie outside the tips, so the part builder draws two outward stubs and nothing
      // between them. With tips at 0 and 100 and an arrow size of 2.5 they are at -5 and 105.
      d->m_ptLineStop1 = Along(d->m_ptTip1, ux, uy, -2.0 * b);
      d->m_ptLineStop2 = Along(d->m_ptTip2, ux, uy, 2.0 * b);
    }
  }
  if (aboveAligned) d->m_ptLineStop1 = d->m_ptLineStop2 = CPoint2D(0.0, 0.0);
  // A label off the line is joined to it.
  d->m_ptConnectorStart = d->m_ptConnectorEnd = CPoint2D(0.0, 0.0);
  CPointList crossings;
  BoxCrossings(d->m_ptText, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle, d->m_ptTip1, d->m_ptTip2, crossings);
  // Missing crossings alone do not prove the label is off the line: a line too short to reach the
  // box edges has none either. The distance test keeps a label centred on such a line from getting
  // a connector.
  if (crossings.IsEmpty() && DistanceToSegment(d->m_ptText, d->m_ptTip1, d->m_ptTip2) > g_dDrawingTolerance) {
    // A label nearer than the line's length to both tips is joined to the middle, any other to the
    // closer tip, with ties going to the second.
    const double d1 = Distance(d->m_ptText, d->m_ptTip1), d2 = Distance(d->m_ptText, d->m_ptTip2);
    if (d1 < len && d2 < len)
      d->m_ptConnectorStart = mid;
    else
      d->m_ptConnectorStart = d2 <= d1 ? d->m_ptTip2 : d->m_ptTip1;
    CPointList edge;
    BoxCrossings(d->m_ptText, W / 2.0 + g, H / 2.0 + g, d->m_dTextAngle, d->m_ptConnectorStart, d->m_ptText,
                 edge);
    // The connector stops at the edge of the label box. If no edge is crossed it gets zero length
    // and is not drawn.
    d->m_ptConnectorEnd = edge.IsEmpty() ? d->m_ptConnectorStart : *edge.GetAt(0);
  }
}

// ---- Parts and drawing

GkEdge* CCadEntity::BuildLinearDimTextFrame(const double* widths, const double* heights) const {
  const CLinearDimData* d = GetLinearDimData();
  if (!d) return nullptr;
  return BuildDimLabelFrame(*d->m_pStyle, d->m_strForcedText, Distance(d->m_ptTip1, d->m_ptTip2), d->m_ptText,
                            d->m_dTextAngle, widths, heights);
}

bool CCadEntity::BuildLinearDimParts(CRenderContext& ctx) {
  CLinearDimData* d = GetLinearDimData();
  if (!d) return false;
  // An existing frame means the parts are current; RegenerateLinearDim removes it to ask for a new
  // build.
  if (d->m_pTextFrame) return true;
  const CDimStyle& st = *d->m_pStyle;
  d->m_dMeasurement = Distance(d->m_ptTip1, d->m_ptTip2);
  if (!d->m_pDimShapes) d->m_pDimShapes = std::make_unique<CShapeRecordList>();
  if (!d->m_pExtShapes) d->m_pExtShapes = std::make_unique<CShapeRecordList>();
  BuildDimLabel(*this, *d, d->m_dMeasurement, d->m_ptText, d->m_dTextAngle);
  const double scale = st.m_fOverallScale, len = d->m_dMeasurement;
  int16_t colour = -1;
  const CLinetypeDef* lt = nullptr;
  GetDimLineColorAndLinetype(ctx, &colour, &lt);
  const double k = DimDashScale(*this, lt, ctx);
  CShapeRecordList& dims = *d->m_pDimShapes;
  dims.RemoveAll();
  const double ux = len > 0.0 ? (d->m_ptTip2.x - d->m_ptTip1.x) / len : 0.0;
  const double uy = len > 0.0 ? (d->m_ptTip2.y - d->m_ptTip1.y) / len : 0.0;
  const double x = st.m_fDimLineExtension * scale;
  CPoint2D S = d->m_ptTip1, E = d->m_ptTip2;
  if (x > 0.0) {
    // Only tick-style ends let the line run on past the tip, and each end is decided by its own
    // arrow style.
    if (IsTickArrowStyle(st.m_nArrow1)) S = Along(S, ux, uy, -x);
    if (IsTickArrowStyle(st.m_nArrow2)) E = Along(E, ux, uy, x);
  }
  // Differing stops split the line in two, each half drawn from its outer end towards its stop:
  // with stops at 39 and 61 these are 0 to 39 and 100 to 61. The half suppressions apply to a
  // split line only.
  if (DimPointDistance(d->m_ptLineStop1, d->m_ptLineStop2) > 1e-7) {
    if (!st.m_bSuppressFirstHalf)
      dims.AddDashedLine(S.x, S.y, d->m_ptLineStop1.x, d->m_ptLineStop1.y, lt, k, colour);
    if (!st.m_bSuppressSecondHalf)
      dims.AddDashedLine(E.x, E.y, d->m_ptLineStop2.x, d->m_ptLineStop2.y, lt, k, colour);
  } else {
    dims.AddDashedLine(S.x, S.y, E.x, E.y, lt, k, colour);
  }
  if (DimPointDistance(d->m_ptConnectorStart, d->m_ptConnectorEnd) >= 1e-7)
    dims.AddDashedLine(d->m_ptConnectorStart.x, d->m_ptConnectorStart.y, d->m_ptConnectorEnd.x,
                       d->m_ptConnectorEnd.y, lt, k, colour);
  int16_t extColour = -1;
  const CLinetypeDef *lt1 = nullptr, *lt2 = nullptr;
  GetExtLineColorAndLinetypes(ctx, &extColour, &lt1, &lt2);
  CShapeRecordList& exts = *d->m_pExtShapes;
  exts.RemoveAll();
  auto extension = [&](CPoint2D origin, CPoint2D tip, const CLinetypeDef* linetype) {
    const double a = std::atan2(tip.y - origin.y, tip.x - origin.x);
    const double vx = std::cos(a), vy = std::sin(a);
    CPoint2D end = tip, start = origin;
    if (st.m_fExtBeyondDimLine > 0.0f) end = Along(tip, vx, vy, st.m_fExtBeyondDimLine * scale);
    // A fixed length is measured back from the tip and replaces the offset from the origin. For an
    // origin at 0, a tip at 80 and an overshoot of 2, an offset of 1 draws 1 to 82, while a fixed
    // length of 10 draws 70 to 82.
    if (st.m_bFixedExtLength == 1)
      start = Along(tip, vx, vy, -st.m_fFixedExtLength * scale);
    else if (st.m_fExtLineOffset > 0.0f)
      start = Along(origin, vx, vy, st.m_fExtLineOffset * scale);
    exts.AddDashedLine(start.x, start.y, end.x, end.y, linetype, k, extColour);
  };
  if (!st.m_bSuppressExtLine1) extension(d->m_ptOrigin1, d->m_ptTip1, lt1);
  if (!st.m_bSuppressExtLine2) extension(d->m_ptOrigin2, d->m_ptTip2, lt2);
  return true;
}

bool CCadEntity::DrawLinearDim(CRenderContext& ctx) {
  CLinearDimData* d = GetLinearDimData();
  // The parts must exist before the drawing sequence runs, and this call builds them when they are
  // out of date.
  if (!d || !BuildLinearDimParts(ctx)) return false;
  const CPoint2D points[2] = {d->m_ptOrigin1, d->m_ptOrigin2};
  // The first stop lies on its tip when the regeneration hid outside arrowheads; the setting alone
  // is not enough, because arrowheads that fit inside are still drawn.
  const bool suppressed =
      d->m_pStyle->m_bSuppressOutsideArrows && DimPointDistance(d->m_ptLineStop1, d->m_ptTip1) < 1e-7;
  DrawDimensionSequence(*this, *d, ctx, points, 2, suppressed);
  return true;
}

void CLinearDimData::TransformPoints(const CPlaneStep& step) {
  std::fill(m_nReserved, m_nReserved + 4, 0u);
  for (CPoint2D* p : {&m_ptOrigin1, &m_ptOrigin2, &m_ptTip1, &m_ptTip2, &m_ptText}) step(p);
  // The line stops and the connector are rebuilt by the regeneration; (0, 0) marks them absent.
  step.Turn(&m_dDimAngle);
  // This angle points from the first tip to the second, so it keeps a full turn. The text angle is
  // brought into its readable range by the regeneration.
  NormalizeAngleFrom(m_dDimAngle, 0.0);
  step.Turn(&m_dObliqueAngle);
  step.Turn(&m_dTextAngle);
  ScaleStyle(step);
}
