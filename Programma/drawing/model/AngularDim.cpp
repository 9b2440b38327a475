// The angular dimension (kind 20): its record and stream form, creation from a vertex and two
// points, the placement of the arc in the sector that holds a picked point, the geometry path, the
// regeneration (fit, label place and angle, arc break, leader), the text box, the shapes and the
// drawing.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextMetrics.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"

using namespace platform;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The quarter turn as the dimension code writes it (two units in the last place above pi / 2).
constexpr double kQuarterTurn = 1.570796326794897;

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(b.x - a.x, b.y - a.y); }
double Direction(CPoint2D from, CPoint2D to) { return std::atan2(to.y - from.y, to.x - from.x); }

// The end of the segment a-b nearer to p when p is off the segment, else p itself; b on a tie.
CPoint2D DefiningPoint(CPoint2D a, CPoint2D b, CPoint2D p) {
  // The distances from p to both ends add up to the segment's length only when p lies on it. For a
  // (0,0) and b (10,0), p (4,0) gives 4 + 6 = 10 and is returned; p (13,0) gives 13 + 3 and yields
  // b.
  if (std::fabs(Distance(p, a) + Distance(p, b) - Distance(a, b)) <= 1e-7) return p;
  return Distance(p, a) < Distance(p, b) ? a : b;
}

// Whether the pie slice about the centre of the given radius, start and signed sweep holds p.
bool SectorContains(CPoint2D centre, double radius, double start, double sweep, CPoint2D p) {
  CCadEntity sector(-1);
  MakeSectorPath(sector, centre, radius, start, sweep);
  return ContainsPoint(sector, p);
}

// The widths and heights of the label for the sweep (elements 8: the whole block).
void MeasureLabel(const CAngularDimData& d, double sweep, double w[9], double h[9]) {
  d.m_pStyle->MeasureText(d.m_strForcedText, sweep, false, w, h);
}

}  // namespace

// ---- Record

void CAngularDimData::WriteFields(CBinaryStream& file) const {
  // The order and width of these fields are the stream format, so each change here needs the same
  // change in ReadFields. The sweep is not among them, because regeneration derives it from the
  // two angles.
  WriteDimPoint(file, m_ptLine1Start);
  WriteDimPoint(file, m_ptLine1End);
  WriteDimPoint(file, m_ptLine2Start);
  WriteDimPoint(file, m_ptLine2End);
  WriteInt16(file, m_nLineMode);
  for (uint32_t word : m_nReserved) WriteUInt32(file, word);
  WriteUInt8(file, m_bLinesSwapped);
  WriteUInt8(file, m_bLine1Reversed);
  WriteUInt8(file, m_bLine2Reversed);
  WriteDimPoint(file, m_ptCenter);
  for (double v : {m_dRadius, m_dStartAngle, m_dEndAngle, m_dGapStart, m_dGapEnd}) WriteDouble(file, v);
  WriteDimPoint(file, m_ptLeaderStart);
  WriteDimPoint(file, m_ptLeaderEnd);
  WriteUInt8(file, m_bTextAngleFixed);
  WriteDouble(file, m_dTextAngle);
  WriteUInt8(file, m_bTextPosFixed);
  WriteDimPoint(file, m_ptText);
  WriteTail(file);
}

// Mirrors WriteFields step by step. The result is that of the tail alone, and by then the fields
// above have already been overwritten.
bool CAngularDimData::ReadFields(CBinaryStream& file) {
  m_ptLine1Start = ReadDimPoint(file);
  m_ptLine1End = ReadDimPoint(file);
  m_ptLine2Start = ReadDimPoint(file);
  m_ptLine2End = ReadDimPoint(file);
  m_nLineMode = ReadInt16(file);
  for (uint32_t& word : m_nReserved) word = ReadUInt32(file);
  m_bLinesSwapped = ReadUInt8(file);
  m_bLine1Reversed = ReadUInt8(file);
  m_bLine2Reversed = ReadUInt8(file);
  m_ptCenter = ReadDimPoint(file);
  for (double* v : {&m_dRadius, &m_dStartAngle, &m_dEndAngle, &m_dGapStart, &m_dGapEnd})
    *v = ReadDouble(file);
  m_ptLeaderStart = ReadDimPoint(file);
  m_ptLeaderEnd = ReadDimPoint(file);
  m_bTextAngleFixed = ReadUInt8(file);
  m_dTextAngle = ReadDouble(file);
  m_bTextPosFixed = ReadUInt8(file);
  m_ptText = ReadDimPoint(file);
  return ReadTail(file);
}

CAngularDimData* CCadEntity::GetAngularDimData() { return KindData<CAngularDimData>({KIND_DIM_ANGULAR}); }
const CAngularDimData* CCadEntity::GetAngularDimData() const {
  return KindData<CAngularDimData>({KIND_DIM_ANGULAR});
}

// ---- Creation and placement

void CCadEntity::CreateAngularDim(CPoint2D vertex, CPoint2D first, CPoint2D second, CPoint2D arcPoint,
                                  double textAngle, bool textAngleFixed, const std::string& text,
                                  const CDimStyle& style) {
  Reset(false, false);
  auto data = std::make_unique<CAngularDimData>();
  data->m_strForcedText = text;
  ExpandTextControlCodes(data->m_strForcedText);
  // Both lines start at the vertex, which is where FitAngularDimToPoints takes the centre from in
  // line modes 0 and 1.
  data->m_ptLine1Start = data->m_ptLine2Start = vertex;
  data->m_ptLine1End = first;
  data->m_ptLine2End = second;
  data->m_dTextAngle = textAngle;
  data->m_bTextAngleFixed = textAngleFixed ? 1 : 0;
  *data->m_pStyle = style;
  // Data and kind must both be in place before the fit, which looks the record up by kind and
  // returns without doing anything when it gets none.
  m_pData = std::move(data);
  m_nKind = KIND_DIM_ANGULAR;
  FitAngularDimToPoints(arcPoint);
  SetModified(true);
  InvalidateCaches();
}

// Settles the centre, then the radius from P, then which of the sectors between the lines is
// measured, by swapping and reversing the stored lines until they describe it. The angles
// themselves are derived afterwards in BuildAngularDimPath.
void CCadEntity::FitAngularDimToPoints(CPoint2D P, bool ctrlHeld) {
  CAngularDimData* d = GetAngularDimData();
  if (!d) return;
  std::fill(d->m_nReserved, d->m_nReserved + 4, 0u);
  // With user-placed text the picked point serves twice: it fixes the label here and still sets
  // the arc's radius and sector below.
  if (d->m_pStyle->m_bUserText == 1) {
    d->m_bTextPosFixed = 1;
    d->m_ptText = P;
  }
  const int mode = d->m_nLineMode;
  if (mode == 0 || mode == 1) {
    d->m_ptCenter = d->m_ptLine1Start;
  } else if (mode == 2) {
    const CPoint2D a = d->m_ptLine1Start, b = d->m_ptLine1End, c = d->m_ptLine2Start, e = d->m_ptLine2End;
    // When no crossing is found, a centre from before is kept; only one practically at the origin
    // is taken as unset and replaced by the midpoint of the two line starts, so starts (0,0) and
    // (0,4) give (0,2).
    double crossing[2];
    if (IntersectLines(a.x, a.y, b.x, b.y, c.x, c.y, e.x, e.y, crossing, true, false))
      d->m_ptCenter = CPoint2D(crossing[0], crossing[1]);
    else if (std::fabs(d->m_ptCenter.x) + std::fabs(d->m_ptCenter.y) < 1e-7)
      d->m_ptCenter = CPoint2D((a.x + c.x) / 2.0, (a.y + c.y) / 2.0);
  }
  const CPoint2D C = d->m_ptCenter;
  d->m_dRadius = Distance(C, P);
  // Reads the lines as they currently stand, so it has to be called again after a swap or
  // reversal. The second angle is wrapped to lie at or above the first, which makes their
  // difference a counterclockwise sweep.
  auto directions = [&](double* a1, double* a2) {
    *a1 = Direction(d->m_ptLine1Start, d->m_ptLine1End);
    *a2 = Direction(d->m_ptLine2Start, d->m_ptLine2End);
    NormalizeAngleToRange(*a2, *a1, *a1 + kTwoPi);
  };
  double a1 = 0.0, a2 = 0.0;
  if (mode == 2) {
    // Each line is turned to start at its end nearer the centre, so that its direction points away
    // from the crossing.
    if (Distance(C, d->m_ptLine1Start) > Distance(C, d->m_ptLine1End)) ReverseAngularDimLine(1);
    if (Distance(C, d->m_ptLine2Start) > Distance(C, d->m_ptLine2End)) ReverseAngularDimLine(2);
    directions(&a1, &a2);
    // Keeps the starting sector at no more than a half turn: directions 0 and 3 pi / 2 span 3 pi /
    // 2, and after the swap the sweep is pi / 2.
    if (a2 - a1 > kPi) SwapAngularDimLines();
  }
  directions(&a1, &a2);
  // The test slices get twice the arc's radius, because P lies exactly at that radius and would
  // otherwise fall on the rim.
  const double R = 2.0 * d->m_dRadius, sweep = a2 - a1;
  if (mode == 0 || mode == 1) {
    // Two rays make just two sectors, so a miss means the other one. With rays at 0 and pi / 2 and
    // P towards pi, the swap measures from pi / 2 on to 2 pi.
    if (!SectorContains(C, R, a1, sweep, P)) SwapAngularDimLines();
  } else if (mode == 2) {
    // The first sector holding P decides: the measured one, then the three others the two lines
    // make, each reached by reversing or swapping lines.
    if (SectorContains(C, R, a1, sweep, P)) {
      // Measured as the lines stand.
    } else if (SectorContains(C, R, a1 + kPi, sweep - kPi, P)) {
      ReverseAngularDimLine(1);
      SwapAngularDimLines();
    } else if (SectorContains(C, R, a1 + kPi, sweep, P)) {
      // The sector opposite the measured one keeps its sweep, so both lines turn round and their
      // order stays.
      ReverseAngularDimLine(1);
      ReverseAngularDimLine(2);
    } else if (SectorContains(C, R, a1, sweep - kPi, P)) {
      ReverseAngularDimLine(2);
      SwapAngularDimLines();
    }
    // Swapping after the sector is chosen measures the rest of the full turn, so pi / 3 becomes 5
    // pi / 3.
    if (ctrlHeld) SwapAngularDimLines();
  }
  BuildAngularDimPath();
}

// Turns the stored lines, centre and radius into angles and the path: first extension, arc, second
// extension. Swaps and reversals do not update the angles, so this has to run after them.
void CCadEntity::BuildAngularDimPath() {
  CAngularDimData* d = GetAngularDimData();
  if (!d) return;
  d->m_dStartAngle = Direction(d->m_ptLine1Start, d->m_ptLine1End);
  d->m_dEndAngle = Direction(d->m_ptLine2Start, d->m_ptLine2End);
  NormalizeAngleToRange(d->m_dEndAngle, d->m_dStartAngle, d->m_dStartAngle + kTwoPi);
  d->m_dSweep = d->m_dEndAngle - d->m_dStartAngle;
  FreeGeometry();
  // These getters work from the stored angles, so they may be asked only after the angles above
  // are set.
  const CPoint2D F = GetAngularDimFirstPoint(), S = GetAngularDimSecondPoint();
  const CPoint2D A = GetAngularDimArcStart(), B = GetAngularDimArcEnd();
  // An extension of practically no length is left out, and the path then begins with the arc
  // itself.
  if (DimPointDistance(A, F) > 1e-7) {
    AddPointPt(F);
    AddPointPt(A);
  }
  AddArc(d->m_ptCenter.x, d->m_ptCenter.y, d->m_dRadius, d->m_dStartAngle, d->m_dSweep, false);
  if (DimPointDistance(B, S) > 1e-7) AddPointPt(S);
  RegenerateAngularDim();
}

// Everything kept per line changes places with it, including the reserved words in the pairs 0/1
// and 2/3. The flag is toggled, not set, so a second swap restores the record.
void CCadEntity::SwapAngularDimLines() {
  CAngularDimData* d = GetAngularDimData();
  if (!d) return;
  std::swap(d->m_ptLine1Start, d->m_ptLine2Start);
  std::swap(d->m_ptLine1End, d->m_ptLine2End);
  std::swap(d->m_nReserved[0], d->m_nReserved[1]);
  std::swap(d->m_nReserved[2], d->m_nReserved[3]);
  std::swap(d->m_bLine1Reversed, d->m_bLine2Reversed);
  d->m_bLinesSwapped ^= 1;
}

void CCadEntity::ReverseAngularDimLine(int line) {
  CAngularDimData* d = GetAngularDimData();
  if (!d) return;
  if (line == 1) {
    std::swap(d->m_ptLine1Start, d->m_ptLine1End);
    d->m_bLine1Reversed ^= 1;
  } else if (line == 2) {
    std::swap(d->m_ptLine2Start, d->m_ptLine2End);
    d->m_bLine2Reversed ^= 1;
  }
}

// ---- Getters

CPoint2D CCadEntity::GetAngularDimCenter() const {
  const CAngularDimData* d = GetAngularDimData();
  return d ? d->m_ptCenter : CPoint2D();
}

CPoint2D CCadEntity::GetAngularDimArcStart() const {
  const CAngularDimData* d = GetAngularDimData();
  return d ? OnCircle(d->m_ptCenter, d->m_dRadius, d->m_dStartAngle) : CPoint2D();
}

CPoint2D CCadEntity::GetAngularDimArcEnd() const {
  const CAngularDimData* d = GetAngularDimData();
  return d ? OnCircle(d->m_ptCenter, d->m_dRadius, d->m_dEndAngle) : CPoint2D();
}

// A point on the arc a third of the way along the sweep, not the label's position: angles 0 and pi
// / 2 give the point at pi / 6.
CPoint2D CCadEntity::GetAngularDimTextPoint() const {
  const CAngularDimData* d = GetAngularDimData();
  if (!d) return CPoint2D();
  return OnCircle(d->m_ptCenter, d->m_dRadius, d->m_dStartAngle + (d->m_dEndAngle - d->m_dStartAngle) / 3.0);
}

CPoint2D CCadEntity::GetAngularDimFirstPoint() const {
  const CAngularDimData* d = GetAngularDimData();
  if (!d) return CPoint2D();
  // Outside mode 2 the line's end is the defining point. In mode 2 it is the arc's own end where
  // that lies on the measured segment, so no extension is needed there, and otherwise the nearer
  // segment end.
  if (d->m_nLineMode != 2) return d->m_ptLine1End;
  return DefiningPoint(d->m_ptLine1Start, d->m_ptLine1End, GetAngularDimArcStart());
}

CPoint2D CCadEntity::GetAngularDimSecondPoint() const {
  const CAngularDimData* d = GetAngularDimData();
  if (!d) return CPoint2D();
  if (d->m_nLineMode != 2) return d->m_ptLine2End;
  return DefiningPoint(d->m_ptLine2Start, d->m_ptLine2End, GetAngularDimArcEnd());
}

// ---- Regeneration

void CCadEntity::RegenerateAngularDim() {
  // Works in a fixed order, each step using the one before: measure the label, decide what fits
  // inside, place and turn the label, break the arc around it, then join a detached label by a
  // leader. It needs the angles and radius to be current.
  CAngularDimData* d = GetAngularDimData();
  if (!d) return;
  CDimStyle& st = *d->m_pStyle;
  st.m_strTextBefore.clear();
  st.m_strTextAfter.clear();
  // BuildAngularDimShapes returns early while a text frame exists, so dropping it here is what
  // makes the shapes be built again.
  d->m_pTextFrame.reset();
  d->m_dSweep = d->m_dEndAngle - d->m_dStartAngle;
  d->m_dMeasurement = d->m_dSweep;
  double w[9], h[9];
  MeasureLabel(*d, d->m_dSweep, w, h);
  const double W = w[8], H = h[8];
  const double k = st.m_fOverallScale, A = st.m_fArrowSize * k, g = st.m_fTextGap * k;
  const CPoint2D C = d->m_ptCenter;
  const double r = d->m_dRadius;
  const bool aboveAligned = st.m_nTextAbove == 1 && st.m_nTextAlign == 1;
  // The label's diagonal is the room it needs along the arc at any angle: 3 by 4 needs 5. A label
  // above and aligned with the arc takes none.
  const double D = aboveAligned ? 0.0 : std::hypot(W, H);
  const double L = d->m_dSweep * r, mid = d->m_dStartAngle + d->m_dSweep / 2.0;
  const CPoint2D M = OnCircle(C, r, mid);
  // First choice of angle, needed before the fit and the lift below: along an extension line,
  // horizontal, or for a fixed position the tangent direction there.
  if (!d->m_bTextAngleFixed) {
    if (st.m_nTextHorzPos == 3)
      d->m_dTextAngle = d->m_dStartAngle;
    else if (st.m_nTextHorzPos == 4)
      d->m_dTextAngle = d->m_dEndAngle;
    else if (st.m_nTextAlign == 0)
      d->m_dTextAngle = 0.0;
    else if (d->m_bTextPosFixed)
      d->m_dTextAngle = Direction(C, d->m_ptText) + kPi / 2.0;
  }
  bool textOut = false, arrowsOut = false;
  DimFitOutside(D, 4.0 * A, L, st.m_nFitMode, d->m_bTextPosFixed != 0, &textOut, &arrowsOut);
  if (!d->m_bTextPosFixed) {
    if (!textOut) {
      // Radius for a label centred past the end of an extension line. With r 10, gap 1, extension
      // 2, scale 1 and width 6 it is 16.
      const double beyond = r + (st.m_fTextGap + st.m_fExtBeyondDimLine) * k + W / 2.0;
      switch (st.m_nTextHorzPos) {
        case 0:
        case 1:
        case 2:
          d->m_ptText = M;
          break;
        case 3:
          d->m_ptText = OnCircle(C, beyond, d->m_dStartAngle);
          break;
        case 4:
          d->m_ptText = OnCircle(C, beyond, d->m_dEndAngle);
          break;
        default:
          break;
      }
      if (st.m_nTextAbove != 0) {
        // Lifts the label by half its height at right angles to its text. The absolute value makes
        // the y shift upward whichever way the text is turned.
        const double a = d->m_dTextAngle + kPi / 2.0;
        d->m_ptText.x += std::cos(a) * H / 2.0;
        d->m_ptText.y += std::fabs(std::sin(a) * H / 2.0);
      }
    } else if (st.m_nOutsideTextPlacement == 1) {
      d->m_ptText = OnCircle(C, r + g + D / 2.0, mid);
    } else if (st.m_nOutsideTextPlacement == 0) {
      // Distance along the arc from its end to the label's centre, made an angle by dividing by r.
      // Gap 1, diagonal 6 and arrows of size 2 outside give 4 + 4 = 8, which is 0.5 radians at r
      // 16.
      double o = g + D / 2.0;
      if (arrowsOut && !st.m_bSuppressOutsideArrows) o += 2.0 * A;
      d->m_ptText = OnCircle(C, r, d->m_dEndAngle + (r > 1e-7 ? o / r : 0.0));
      if (!d->m_bTextAngleFixed) d->m_dTextAngle = 0.0;
    }
    // The label may have moved since the first choice, so an aligned text takes the tangent
    // direction at its final place.
    if (st.m_nTextAlign != 0 && !d->m_bTextAngleFixed)
      d->m_dTextAngle = Direction(C, d->m_ptText) + kPi / 2.0;
  }
  // Turns the text by half turns until it is not upside down: 3 pi / 4 becomes -pi / 4.
  NormalizeAngleToRange(d->m_dTextAngle, -kQuarterTurn, kQuarterTurn);
  CCadEntity box(-1);
  // The box is larger than the label by the text gap on each side, so the arc breaks off before it
  // reaches the text.
  BuildDimTextBox(d->m_ptText, g + W / 2.0, g + H / 2.0, d->m_dTextAngle, box);
  d->m_dGapStart = d->m_dGapEnd = 0.0;
  if (arrowsOut) {
    if (!st.m_bSuppressOutsideArrows && r > 0.0) {
      // With arrows outside, the gap angles lie beyond the arc's ends and mark how far the outer
      // pieces reach, two arrow lengths each: size 2 at r 8 gives 0.5 radians.
      const double q = 2.0 * A / r;
      d->m_dGapStart = d->m_dStartAngle - q;
      d->m_dGapEnd = d->m_dEndAngle + q;
    }
  } else {
    CCadEntity arc(-1);
    arc.AddArc(C.x, C.y, r, d->m_dStartAngle, d->m_dSweep, false);
    arc.m_nKind = KIND_ARC;
    CPointList crossings;
    IntersectEntities(arc, box, crossings);
    // Only a box that cuts the arc exactly twice breaks it. Otherwise both gaps stay 0, which the
    // drawing reads as an unbroken arc.
    if (crossings.GetSize() == 2) {
      double a = Direction(C, *crossings.GetAt(0)), b = Direction(C, *crossings.GetAt(1));
      // Both directions are counted from the arc's start, so that smaller and larger mean earlier
      // and later along it even across angle 0. From a start of 270 degrees, crossings at -10 and
      // 10 become 350 and 370.
      NormalizeAngleToRange(a, d->m_dStartAngle, d->m_dStartAngle + kTwoPi);
      NormalizeAngleToRange(b, d->m_dStartAngle, d->m_dStartAngle + kTwoPi);
      d->m_dGapStart = std::min(a, b);
      d->m_dGapEnd = std::max(a, b);
    }
  }
  if (aboveAligned) d->m_dGapStart = d->m_dGapEnd = 0.0;
  // A label off the arc is joined to it.
  d->m_ptLeaderStart = d->m_ptLeaderEnd = CPoint2D(0.0, 0.0);
  CCadEntity arc(-1);
  arc.SetArcFromAngles(C.x, C.y, r, d->m_dStartAngle, d->m_dSweep);
  arc.m_nKind = KIND_ARC;
  CPointList meets;
  IntersectEntities(arc, box, meets);
  // Having no crossing does not prove that the label is off the arc, since a short arc wholly
  // inside the box has none either; the hit test at the label's centre covers that case.
  if (meets.IsEmpty() && !arc.HitTest(d->m_ptText.x, d->m_ptText.y, g_dDrawingTolerance, 0)) {
    // With suppressed outside arrows there are no gaps, and the arc's own ends stand in.
    const bool gapEnds = arrowsOut && !st.m_bSuppressOutsideArrows;
    const CPoint2D Q1 = gapEnds ? OnCircle(C, r, d->m_dGapStart) : GetAngularDimArcStart();
    const CPoint2D Q2 = gapEnds ? OnCircle(C, r, d->m_dGapEnd) : GetAngularDimArcEnd();
    const CPoint2D T = d->m_ptText;
    // The leader leaves from the arc's middle when the label is closer to it than the first end
    // is, and otherwise from the end nearer the label.
    if (Distance(T, M) < Distance(Q1, M))
      d->m_ptLeaderStart = M;
    else
      d->m_ptLeaderStart = Distance(Q1, T) < Distance(Q2, T) ? Q1 : Q2;
    CCadEntity segment(-1);
    segment.SetLinePath(d->m_ptLeaderStart.x, d->m_ptLeaderStart.y, T.x, T.y);
    segment.m_nKind = KIND_LINE;
    CPointList edge;
    IntersectEntities(segment, box, edge);
    // The leader stops at the box edge. Without a crossing it gets zero length, and
    // BuildAngularDimShapes then draws none.
    d->m_ptLeaderEnd = edge.IsEmpty() ? d->m_ptLeaderStart : *edge.GetAt(0);
  }
}

// ---- Text box, shapes and drawing

GkEdge* CCadEntity::BuildAngularDimTextBox(const double* widths, const double* heights) const {
  const CAngularDimData* d = GetAngularDimData();
  if (!d) return nullptr;
  return BuildDimLabelFrame(*d->m_pStyle, d->m_strForcedText, d->m_dEndAngle - d->m_dStartAngle, d->m_ptText,
                            d->m_dTextAngle, widths, heights, false);
}

// Fills two lists, one for the dimension arc with its leader and one for the extension lines. An
// existing text frame means they are current, so a change to the record shows only after
// RegenerateAngularDim has dropped it.
bool CCadEntity::BuildAngularDimShapes(CRenderContext& ctx) {
  CAngularDimData* d = GetAngularDimData();
  if (!d) return false;
  if (d->m_pTextFrame) return true;
  const CDimStyle& st = *d->m_pStyle;
  if (!d->m_pDimShapes) d->m_pDimShapes = std::make_unique<CShapeRecordList>();
  if (!d->m_pExtShapes) d->m_pExtShapes = std::make_unique<CShapeRecordList>();
  d->m_dSweep = d->m_dEndAngle - d->m_dStartAngle;
  d->m_dMeasurement = d->m_dSweep;
  BuildDimLabel(*this, *d, d->m_dSweep, d->m_ptText, d->m_dTextAngle, false);
  const double k = st.m_fOverallScale;
  const CPoint2D C = d->m_ptCenter;
  const double r = d->m_dRadius, start = d->m_dStartAngle, end = d->m_dEndAngle, sweep = d->m_dSweep;
  int16_t colour = -1;
  const CLinetypeDef* lt = nullptr;
  GetDimLineColorAndLinetype(ctx, &colour, &lt);
  const double s = DimDashScale(*this, lt, ctx);
  CShapeRecordList& dims = *d->m_pDimShapes;
  dims.RemoveAll();
  // Equal gap angles stand for no break, so the arc is drawn in one piece.
  if (std::fabs(d->m_dGapStart - d->m_dGapEnd) < 1e-7) {
    dims.AddDashedArc(C.x, C.y, r, start, sweep, lt, s, colour);
  } else {
    const double x = st.m_fDimLineExtension, dd = r > 0.0 ? k * x / r : 0.0;
    double a = start, b = end;
    // Tick arrows let the piece overshoot its end, on the side away from the gap. With start 0,
    // gap start 0.7 and dd 0.1 it begins at -0.1; with the gap start before the start it begins at
    // +0.1.
    if (IsTickArrowStyle(st.m_nArrow1) && x > 0.0) a = d->m_dGapStart > start ? start - dd : start + dd;
    if (IsTickArrowStyle(st.m_nArrow2) && x > 0.0) b = d->m_dGapEnd <= end ? end + dd : end - dd;
    // Each piece runs from its arc end to its gap angle with a signed sweep: end 1.5 and gap end
    // 0.9 give -0.6. Nothing is drawn between the gap angles when the label breaks the arc.
    if (!st.m_bSuppressFirstHalf) dims.AddDashedArc(C.x, C.y, r, a, d->m_dGapStart - a, lt, s, colour);
    if (!st.m_bSuppressSecondHalf) dims.AddDashedArc(C.x, C.y, r, b, d->m_dGapEnd - b, lt, s, colour);
  }
  const CPoint2D P = d->m_ptLeaderStart, Q = d->m_ptLeaderEnd;
  if (DimPointDistance(P, Q) > 1e-7) {
    // A leader that also ends on the circle follows it instead of cutting across as a chord. It
    // takes the shorter way: from 0 to 3 pi / 2 becomes a sweep of -pi / 2.
    if (std::fabs(Distance(C, Q) - r) <= 1e-7) {
      const double from = Direction(C, P);
      double to = Direction(C, Q);
      NormalizeAngleToRange(to, from, from + kTwoPi);
      if (to - from > kPi) to -= kTwoPi;
      dims.AddDashedArc(C.x, C.y, r, from, to - from, lt, s, colour);
    } else {
      dims.AddDashedLine(P.x, P.y, Q.x, Q.y, lt, s, colour);
    }
  }
  int16_t extColour = -1;
  const CLinetypeDef *lt1 = nullptr, *lt2 = nullptr;
  GetExtLineColorAndLinetypes(ctx, &extColour, &lt1, &lt2);
  CShapeRecordList& exts = *d->m_pExtShapes;
  exts.RemoveAll();
  const double beyond = st.m_fExtBeyondDimLine * k;
  auto extension = [&](CPoint2D origin, double angle, CPoint2D arcEnd, const CLinetypeDef* linetype) {
    const double dist = Distance(C, origin);
    // The origin lies across the centre when the directions differ by an odd number of half turns.
    // Because the end angle may reach 3 pi while Direction stays within pi, a difference of 3 pi
    // has to be tested too.
    const bool opposite = std::fabs(std::fabs(Direction(C, origin) - angle) - kPi) < 1e-7 ||
                          std::fabs(std::fabs(Direction(C, origin) - angle) - 3.0 * kPi) < 1e-7;
    double outer = r, inner = dist;
    // The line passes the arc on the side away from its origin. With r 10 and 1 beyond, an origin
    // at distance 4 gives 11 and one at 15 gives 9.
    if (st.m_fExtBeyondDimLine > 0.0f) outer = r > dist || opposite ? r + beyond : r - beyond;
    if (st.m_bFixedExtLength == 1) {
      // A fixed length is measured from the arc back towards the origin, whose distance then no
      // longer matters: length 3 at r 10 starts at 7 or at 13.
      const double f = st.m_fFixedExtLength * k;
      inner = r > dist ? r - f : r + f;
    } else if (st.m_fExtLineOffset > 0.0f) {
      const double o = st.m_fExtLineOffset * k;
      inner = opposite ? o : dist + o;
    }
    // An origin that coincides with the arc's end needs no extension line, as in mode 2 when the
    // arc meets the measured segment itself.
    if (DimPointDistance(arcEnd, origin) <= 1e-7) return;
    const CPoint2D from = OnCircle(C, inner, angle), to = OnCircle(C, outer, angle);
    exts.AddDashedLine(from.x, from.y, to.x, to.y, linetype, s, extColour);
  };
  if (!st.m_bSuppressExtLine1) extension(GetAngularDimFirstPoint(), start, GetAngularDimArcStart(), lt1);
  if (!st.m_bSuppressExtLine2) extension(GetAngularDimSecondPoint(), end, GetAngularDimArcEnd(), lt2);
  return true;
}

// Builds the shapes first, which costs little when they are still current, and reports false when
// the entity is not an angular dimension.
bool CCadEntity::DrawAngularDim(CRenderContext& ctx) {
  CAngularDimData* d = GetAngularDimData();
  if (!d || !BuildAngularDimShapes(ctx)) return false;
  const CPoint2D points[3] = {d->m_ptCenter, GetAngularDimFirstPoint(), GetAngularDimSecondPoint()};
  const bool suppressed =
      d->m_pStyle->m_bSuppressOutsideArrows && std::fabs(d->m_dGapStart - d->m_dGapEnd) <= 1e-7;
  DrawDimensionSequence(*this, *d, ctx, points, 3, suppressed);
  return true;
}

// Points go through the step itself, the angles are turned by TurnArc, and the radius, being a
// length, takes only the step's length factor. The path is not rebuilt here.
void CAngularDimData::TransformPoints(const CPlaneStep& step) {
  std::fill(m_nReserved, m_nReserved + 4, 0u);
  for (CPoint2D* p : {&m_ptLine1Start, &m_ptLine1End, &m_ptLine2Start, &m_ptLine2End, &m_ptCenter, &m_ptText,
                      &m_ptLeaderStart, &m_ptLeaderEnd})
    step(p);
  TurnArc(step, &m_dStartAngle, &m_dEndAngle, &m_dTextAngle);
  m_dRadius *= step.LengthFactor();
  ScaleStyle(step);
}
