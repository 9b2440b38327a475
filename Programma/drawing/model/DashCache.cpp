// CShapeRecordList: adding and drawing the records, and the dash walk along lines and arcs.
#include <QPainter>
#include <cmath>
#include <numbers>

#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/EntityDraw.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/TextEncoding.h"
#include "shell/Globals.h"

namespace {

// Keeps a shape as a flat list of small records (lines, arcs, fills, pens, characters) and plays
// it back to the screen, into drawing entities or to a DXF writer. Record order matters there,
// because continuations, pens and fills depend on what came before. Dashed paths are cut up when
// they are added: PrepareDashes scales the pattern, DashTest decides between dashed and solid,
// BeginDashWalk resets the walk state, and Walk splits each segment into pieces stored as plain
// records. The walk state survives between segments, so a pattern runs on round corners.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

// Only the first point after RemoveAll sets the origin; its flag then blocks later ones. This must
// run before RelX and RelY, or the record would be stored against the wrong origin.
void CShapeRecordList::SetOriginFrom(double x, double y) {
  if (!m_origin.flag) m_origin = CPoint2D(x, y, 1);
}

// A float holds about seven digits: 1234567.89 would be rounded to 1234567.875, while relative to
// an origin of 1234500 it becomes 67.89 and keeps its decimals.
float CShapeRecordList::RelX(double x) { return static_cast<float>(x - m_origin.x); }
float CShapeRecordList::RelY(double y) { return static_cast<float>(y - m_origin.y); }

void CShapeRecordList::AddLine(double x1, double y1, double x2, double y2, int16_t colour, bool boundary) {
  SetOriginFrom(x1, y1);
  CShapeRecord r;
  r.m_nKind = boundary ? SHAPE_BOUNDARY_LINE : SHAPE_LINE;
  r.m_nColor = colour;
  r.m_x1 = RelX(x1);
  r.m_y1 = RelY(y1);
  r.m_x2 = RelX(x2);
  r.m_y2 = RelY(y2);
  m_records.push_back(r);
}

// Stores an end point only. The start is wherever the piece before it ended, and the pen in use
// gives the colour.
void CShapeRecordList::AddLineTo(double x, double y) {
  SetOriginFrom(x, y);
  CShapeRecord r;
  r.m_nKind = SHAPE_CONTINUATION;
  r.m_x2 = RelX(x);
  r.m_y2 = RelY(y);
  m_records.push_back(r);
}

void CShapeRecordList::AddArc(double cx, double cy, double radius, double start, double sweep, int16_t colour,
                              bool boundary) {
  SetOriginFrom(cx, cy);
  CShapeRecord r;
  r.m_nKind = boundary ? SHAPE_BOUNDARY_ARC : SHAPE_ARC;
  r.m_nColor = colour;
  r.m_x1 = RelX(cx);
  r.m_y1 = RelY(cy);
  // An arc uses the second point's fields for its start angle and signed sweep in radians; like
  // the radius, they are not relative to the origin.
  r.m_x2 = static_cast<float>(start);
  r.m_y2 = static_cast<float>(sweep);
  r.m_value = static_cast<float>(radius);
  m_records.push_back(r);
}

void CShapeRecordList::AddCircle(double cx, double cy, double radius, int16_t colour) {
  SetOriginFrom(cx, cy);
  CShapeRecord r;
  r.m_nKind = SHAPE_CIRCLE;
  r.m_nColor = colour;
  r.m_x1 = RelX(cx);
  r.m_y1 = RelY(cy);
  r.m_x2 = 0.0f;
  r.m_y2 = static_cast<float>(kTwoPi);
  r.m_value = static_cast<float>(radius);
  m_records.push_back(r);
}

void CShapeRecordList::AddFill(double x, double y, int16_t colour, double width, double height) {
  SetOriginFrom(x, y);
  CShapeRecord r;
  r.m_nKind = SHAPE_FILL;
  r.m_nColor = colour;
  r.m_x1 = RelX(x);
  r.m_y1 = RelY(y);
  // The extent only lets Draw skip a fill that is too small on screen; the flood itself needs just
  // the point.
  r.m_x2 = static_cast<float>(width);
  r.m_y2 = static_cast<float>(height);
  m_records.push_back(r);
}

// A pen has no position and so sets no origin. A negative colour or weight is resolved in
// playback: Draw takes the entity's own, ExplodeToDrawing the caller's arguments.
void CShapeRecordList::AddPen(int16_t colour, int16_t lineweight) {
  CShapeRecord r;
  r.m_nKind = SHAPE_PEN;
  r.m_nColor = colour;
  r.m_value = lineweight;
  m_records.push_back(r);
}

// The character code itself serves as the record kind, so codes below SHAPE_FIRST_CHAR, which
// would be taken for other kinds, are dropped.
void CShapeRecordList::AddChar(int character, double x, double y, double angle) {
  if (character < SHAPE_FIRST_CHAR || character > 255) return;
  SetOriginFrom(x, y);
  CShapeRecord r;
  r.m_nKind = static_cast<uint8_t>(character);
  r.m_x1 = RelX(x);
  r.m_y1 = RelY(y);
  r.m_value = static_cast<float>(angle);
  m_records.push_back(r);
}

void CShapeRecordList::RemoveAll() {
  m_records.clear();
  m_nDashSteps = 0;
  m_bRanShort = false;
  // The cleared flag lets the next point added become the origin.
  m_origin = CPoint2D(0.0, 0.0, 0);
}

// Records and origin must be copied together, as the coordinates are relative to it. The position
// of a dash walk is not copied, so the copy has to begin a new one.
void CShapeRecordList::CopyFrom(const CShapeRecordList& other) {
  m_records = other.m_records;
  m_origin = other.m_origin;
  m_bRanShort = other.m_bRanShort;
}

const CShapeRecord* CShapeRecordList::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return &m_records[static_cast<size_t>(index)];
}

void CShapeRecordList::Draw(CRenderContext& ctx, const CCadEntity* entity) {
  if (!ctx.m_pMapping || !ctx.m_pDC) return;
  const CWorldToPixel& map = *ctx.m_pMapping;
  // Kept because a boundary may select a solid pen, while later lines must go back to the style
  // set on entry.
  m_nSavedPenStyle = ctx.m_nPenStyle;
  if (!ctx.m_pPalette) ctx.m_pPalette = g_pColorTable;
  auto paletteColor = [&](int index) { return ctx.m_pPalette ? ctx.m_pPalette->GetColor(index) : 0u; };
  const double ox = m_origin.x, oy = m_origin.y;
  // Colour of the last boundary drawn; a fill floods up to it. Lines record it too, so a fill
  // that follows its own outline stops there.
  uint32_t border = ctx.m_crPen;
  // Cleared once a boundary has shrunk to a single pixel: such an outline may no longer enclose
  // its area, and a flood could spill over the drawing. It stays cleared for the rest of the list.
  bool fillAllowed = true;
  for (const CShapeRecord& r : m_records) {
    const int kind = r.m_nKind;
    const bool boundary = kind == SHAPE_BOUNDARY_LINE || kind == SHAPE_BOUNDARY_ARC;
    if (kind != SHAPE_CONTINUATION && kind != SHAPE_FILL && kind != SHAPE_PEN) {
      bool select = true;
      uint32_t c = 0;
      // A forced colour wins over everything. kShapeKeepPen is itself negative, so it has to be
      // tested before the general case in which a negative index means the entity's colour.
      if (ctx.m_crForced != kNoColor)
        c = ctx.m_crForced;
      else if (r.m_nColor == kShapeKeepPen)
        select = false;
      else if (r.m_nColor >= 0)
        c = paletteColor(r.m_nColor);
      else
        c = ctx.m_crEntity;
      if (select) {
        int style = m_nSavedPenStyle;
        if (boundary) {
          // Boundaries differ from the fill colour by one step of red so that a flood stops at them.
          const uint32_t red = c & 0xFF;
          // Pure red 0x0000FF becomes 0x0000FE; black becomes 0x000001, as it has no red to take
          // away.
          c = (c & 0xFFFF00) | (red > 0 ? red - 1 : 1);
          // Gaps in a dashed boundary would let the flood leak out.
          if (m_nSavedPenStyle != 0) style = PS_SOLID;
        }
        ctx.SelectPen(style, ctx.m_nPenWidth, c);
      }
    }
    if (kind == SHAPE_FILL && !fillAllowed) continue;
    int result = 1;
    switch (kind) {
      case SHAPE_LINE:
      case SHAPE_BOUNDARY_LINE: {
        border = ctx.m_crPen;
        const double x1 = ox + r.m_x1, y1 = oy + r.m_y1, x2 = ox + r.m_x2, y2 = oy + r.m_y2;
        const int sx = map.ToPixelX(x1), sy = map.ToPixelY(y1);
        // A thin line with |dx| + |dy| under two pixels becomes one pixel. The position is still
        // moved there, since a continuation may follow.
        if (ctx.m_nPenWidth < 2 &&
            std::abs(map.LengthToPixelsX(std::fabs(x2 - x1) + std::fabs(y2 - y1))) < 2) {
          ctx.SetPixel(sx, sy, ctx.m_crPen);
          ctx.MoveTo(sx, sy);
          result = kind == SHAPE_LINE ? 1 : 0;
        } else {
          ctx.MoveTo(sx, sy);
          ctx.LineTo(map.ToPixelX(x2), map.ToPixelY(y2));
        }
        break;
      }
      case SHAPE_CONTINUATION:
        ctx.LineTo(map.ToPixelX(ox + r.m_x2), map.ToPixelY(oy + r.m_y2));
        break;
      case SHAPE_ARC:
      case SHAPE_CIRCLE:
      case SHAPE_BOUNDARY_ARC: {
        if (kind == SHAPE_BOUNDARY_ARC) border = ctx.m_crPen;
        const double cx = ox + r.m_x1, cy = oy + r.m_y1, radius = r.m_value;
        const double start = kind == SHAPE_CIRCLE ? 0.0 : r.m_x2;
        const double sweep = kind == SHAPE_CIRCLE ? kTwoPi : r.m_y2;
        // A thin arc without sweep, or an arc with a radius under two pixels, is reduced to the
        // pixel at its start angle.
        if ((ctx.m_nPenWidth <= 1 && std::fabs(sweep) < 1e-7) || std::abs(map.LengthToPixelsX(radius)) < 2) {
          ctx.SetPixel(map.ToPixelX(cx + radius * std::cos(start)),
                       map.ToPixelY(cy + radius * std::sin(start)), ctx.m_crPen);
          result = kind == SHAPE_BOUNDARY_ARC ? 0 : 1;
        } else {
          DrawArcChords(ctx, map, cx, cy, radius, start, sweep, sweep > 0.0 ? 1 : -1, true, 0.785);
        }
        break;
      }
      case SHAPE_FILL: {
        if (!ctx.m_bRenderHatches || ctx.m_pDC->compositionMode() != QPainter::CompositionMode_SourceOver)
          break;
        // At three pixels or fewer either way, the start point could fall on the outline or beyond
        // it.
        if (std::abs(map.LengthToPixelsX(r.m_x2)) <= 3 || std::abs(map.LengthToPixelsY(r.m_y2)) <= 3) break;
        const int px = map.ToPixelX(ox + r.m_x1), py = map.ToPixelY(oy + r.m_y1);
        // A start point that already shows the border colour leaves nothing to flood.
        if (ctx.GetPixel(px, py) == border) break;
        ctx.FloodFill(px, py, border, r.m_nColor >= 0 ? paletteColor(r.m_nColor) : border);
        break;
      }
      case SHAPE_PEN: {
        const uint32_t c = r.m_nColor >= 0 ? paletteColor(r.m_nColor) : ctx.m_crEntity;
        // The weight counts hundredths of a drawing unit: 25 gives 0.25 units, then converted to
        // pixels. A negative weight takes the entity's lineweight, or 0 when there is no entity.
        const int width = r.m_value >= 0.0f ? map.LengthToPixelsX(r.m_value * 0.01)
                                            : (entity ? ctx.GetEntityLineweightPixels(*entity) : 0);
        ctx.SelectPen(ctx.m_nPenStyle, width, c);
        break;
      }
      default:
        if (kind >= SHAPE_FIRST_CHAR && kind < 255) {
          // Position and angle go into the transform, hence the output at (0, 0). The view
          // rotation is applied again afterwards for the records that follow.
          ctx.ApplyTextTransform(ox + r.m_x1, oy + r.m_y1, r.m_value);
          ctx.TextOut(0, 0, std::string(1, static_cast<char>(kind)));
          ctx.ApplyViewRotation();
        }
        break;
    }
    if (result == 0) fillAllowed = false;
  }
}

// ---- Dash walk ----

void CShapeRecordList::PrepareDashes(const CLinetypeDef& lt, double length, double k) {
  const double s = k * lt.m_dScale;
  const double pattern = lt.m_dPatternLength;
  m_dashes.RemoveAll();
  double f = s;
  // A fitted linetype is stretched or squeezed so that a whole number of patterns, at least one,
  // covers the path. With length 10, s = 1 and pattern 3, n is floor(3.83) = 3, the pattern
  // becomes 3.33 long and f is 1.11. The tests also keep the divisions away from zero.
  if (lt.m_bFit && length > 1e-7 && s * pattern > 1e-12) {
    // Held far below the int range: a count this large draws as a solid line anyway.
    const double n = std::max(1.0, std::min(std::floor(length / (s * pattern) + 0.5), 1e9));
    m_dPatternLength = length / n;
    f = m_dPatternLength / pattern;
  } else {
    m_dPatternLength = s * pattern;
  }
  for (int i = 0; i < lt.m_Dashes.GetSize(); ++i) {
    const CPoint2D* d = lt.m_Dashes.GetAt(i);
    m_dashes.AddXY(d->x * f, d->y * f, d->flag);
  }
}

// Reads the dashes and pattern length that PrepareDashes stored, so that must have run first. With
// a drawing tolerance of 0.01, a pattern shorter than 0.1 is drawn solid.
bool CShapeRecordList::DashTest(const CLinetypeDef& lt) const {
  // The prepared length is tested (not the table's), so that a tiny scale cannot make a walk of
  // millions of dashes.
  return !lt.m_bSolid && lt.m_Dashes.GetSize() >= 2 && m_dashes.GetSize() >= 2 && m_dPatternLength > 1e-7 &&
         m_dPatternLength >= 10.0 * g_dDrawingTolerance;
}

// Starts a walk at the beginning of the pattern. m_nDashIndex is the last finished dash, here
// none, and m_dDashDone the length already used of the dash after it; Walk carries both across
// segments. The pending point is where the next offset piece starts.
void CShapeRecordList::BeginDashWalk(double x, double y, int16_t colour) {
  m_curX = m_pendX = x;
  m_curY = m_pendY = y;
  m_bPending = true;
  m_bPrevDown = false;
  m_nDashIndex = -1;
  m_dDashDone = 0.0;
  m_bFirst = true;
  m_nWalkColor = colour;
  m_nWalkSteps = 0;
}

// Lays dashes along a segment of length total, carrying on where the last segment stopped. span
// receives the stretches, pen up or down, as distances from the segment's start; boundary receives
// the distances at which dashes end. With dashes 3 and 2 and a segment of 4, the first spans 0 to
// 3 and the second 3 to 4; m_dDashDone is left at 1, so the next segment starts with the remaining
// 1.
template <class Span, class Boundary>
void CShapeRecordList::Walk(double total, Span span, Boundary boundary) {
  double pos = 0.0;
  // Finishes the dash cut by the last corner. If it outlasts this segment too, only its used
  // length grows and no boundary is reported.
  if (!DashesSpent() && m_dDashDone > 1e-7) {
    const int idx = NextDash();
    const double rest = DashLength(idx) - m_dDashDone;
    if (rest > total) {
      span(0.0, total, idx, true);
      m_dDashDone += total;
      return;
    }
    span(0.0, rest, idx, true);
    boundary(rest, idx);
    pos = rest;
    m_dDashDone = 0.0;
    m_nDashIndex = idx;
  }
  // Strictly less: a dash ending exactly at the segment's end is left to the tail below, and its
  // boundary comes at the start of the next segment.
  while (!DashesSpent() && DashLength(NextDash()) < total - pos) {
    const int idx = NextDash();
    const double len = DashLength(idx);
    span(pos, pos + len, idx, false);
    boundary(pos + len, idx);
    pos += len;
    m_dDashDone = 0.0;
    m_nDashIndex = idx;
    ++m_nWalkSteps;
  }
  const int idx = NextDash();
  if (DashesSpent()) {
    m_bRanShort = true;
    // The rest of the path solid: DashDown holds the pen down and DashOffset gives 0 from here.
    boundary(pos, idx);
    if (total - pos > 0.0) span(pos, total, idx, false);
    m_dDashDone = 0.0;
    return;
  }
  // A zero-length dash gets its span even when the segment is used up, so a dot at the very end is
  // drawn.
  if (total - pos > 0.0 || DashLength(idx) <= 0.0) span(pos, total, idx, false);
  m_dDashDone = total - pos;
}

// Draws one piece of a linetype with offsets, joining the shifted dash ends instead of following
// the path. A pen-up dash only moves the pending point. A pen-down dash draws from it, as a
// continuation if the dash before was down too; the first piece is a full line because it has to
// bring start point and colour.
void CShapeRecordList::EmitOffsetPiece(double x, double y, bool down) {
  if (down) {
    if (!m_bFirst && m_bPrevDown) {
      AddLineTo(x, y);
    } else {
      AddLine(m_pendX, m_pendY, x, y, m_nWalkColor);
      m_bFirst = false;
    }
  }
  m_pendX = x;
  m_pendY = y;
  m_bPrevDown = down;
}

void CShapeRecordList::ContinueDashWalk(double x, double y, bool offsets, bool last) {
  const double wx = m_curX, wy = m_curY;
  const double dx = x - wx, dy = y - wy;
  // A segment this short has no usable direction; it is skipped and the current point stays where
  // it was.
  if (std::fabs(dx) + std::fabs(dy) < 1e-7 || m_dashes.IsEmpty()) return;
  const double len = std::hypot(dx, dy);
  const double ux = dx / len, uy = dy / len;
  if (!offsets) {
    Walk(
        len,
        [&](double from, double to, int idx, bool continues) {
          if (!DashDown(idx)) return;
          // The rest of a dash begun on the previous segment joins its last record, so the dash
          // bends round the corner in one stroke.
          if (continues) {
            AddLineTo(wx + to * ux, wy + to * uy);
          } else {
            AddLine(wx + from * ux, wy + from * uy, wx + to * ux, wy + to * uy, m_nWalkColor);
            m_bFirst = false;
          }
        },
        [](double, int) {});
  } else {
    Walk(
        len,
        [&](double, double to, int idx, bool) {
          // A dash cut off by the end of the whole path gets no boundary, so its piece to the end
          // point is drawn here. On inner segments it waits for the next one.
          if (last && to >= len && DashDown(idx)) EmitOffsetPiece(x, y, true);
        },
        [&](double at, int idx) {
          const double off = DashOffset(idx);
          // (-uy, ux) points to the left of the travel direction: going along +x with offset 2,
          // the point lands at 2 above the path in y.
          EmitOffsetPiece(wx + at * ux - off * uy, wy + at * uy + off * ux, DashDown(idx));
        });
  }
  m_curX = x;
  m_curY = y;
}

// The same walk with arc length as the distance; dividing by r turns it back into an angle and sgn
// gives the direction. With r = 10 and a negative sweep, 5 along the arc lies at start - 0.5.
void CShapeRecordList::WalkArc(double cx, double cy, double r, double start, double sweep, bool offsets,
                               bool last) {
  const double total = std::fabs(sweep) * r;
  if (total < 1e-7 || m_dashes.IsEmpty()) return;
  const double sgn = sweep >= 0.0 ? 1.0 : -1.0;
  const double endAngle = start + sweep;
  if (!offsets) {
    Walk(
        total,
        [&](double from, double to, int idx, bool) {
          if (!DashDown(idx)) return;
          // Each piece carries its own centre and angles, so a dash resumed from the previous
          // segment needs no continuation.
          AddArc(cx, cy, r, start + sgn * from / r, sgn * (to - from) / r, m_nWalkColor);
          m_bFirst = false;
        },
        [](double, int) {});
  } else {
    Walk(
        total,
        [&](double, double to, int idx, bool) {
          if (last && to >= total && DashDown(idx))
            EmitOffsetPiece(cx + r * std::cos(endAngle), cy + r * std::sin(endAngle), true);
        },
        [&](double at, int idx) {
          // The left side of the direction of travel: inside for counter-clockwise arcs.
          const double a = start + sgn * at / r, rr = r - sgn * DashOffset(idx);
          // Offset pieces are straight lines between the shifted points, on arcs as well.
          EmitOffsetPiece(cx + rr * std::cos(a), cy + rr * std::sin(a), DashDown(idx));
        });
  }
  m_curX = cx + r * std::cos(endAngle);
  m_curY = cy + r * std::sin(endAngle);
}

void CShapeRecordList::CloseToPoint(double x, double y) {
  // An empty list has no start for a closing line and stays empty.
  if (!m_records.empty()) AddLineTo(x, y);
}

void CShapeRecordList::AddDashedLine(double x1, double y1, double x2, double y2, const CLinetypeDef* lt,
                                     double k, int16_t colour) {
  // Has to come before DashTest, which judges the scaled pattern.
  if (lt) PrepareDashes(*lt, std::hypot(x2 - x1, y2 - y1), k);
  // A dashed linetype with a single step is drawn solid: the entity must not vanish.
  if (!lt || !DashTest(*lt)) {
    AddLine(x1, y1, x2, y2, colour);
    return;
  }
  BeginDashWalk(x1, y1, colour);
  ContinueDashWalk(x2, y2, lt->m_bHasOffsets != 0, true);
}

// Adds a further segment to the walk begun by an earlier call. The dashes are not prepared again,
// so a pattern fitted to that path keeps its scale here.
void CShapeRecordList::AddDashedLineTo(double x, double y, const CLinetypeDef* lt) {
  if (!lt || !DashTest(*lt)) {
    AddLineTo(x, y);
    return;
  }
  ContinueDashWalk(x, y, lt->m_bHasOffsets != 0, false);
}

void CShapeRecordList::AddDashedCircle(double cx, double cy, double r, const CLinetypeDef* lt, double k,
                                       int16_t colour) {
  // Passing the whole circumference lets a fitted pattern close where the circle meets its start.
  if (lt) PrepareDashes(*lt, kTwoPi * r, k);
  if (!lt || !DashTest(*lt) || r < 1e-7) {
    AddCircle(cx, cy, r, colour);
    return;
  }
  BeginDashWalk(cx + r, cy, colour);
  WalkArc(cx, cy, r, 0.0, kTwoPi, lt->m_bHasOffsets != 0, true);
}

void CShapeRecordList::AddDashedArc(double cx, double cy, double r, double start, double sweep,
                                    const CLinetypeDef* lt, double k, int16_t colour) {
  if (lt) PrepareDashes(*lt, std::fabs(sweep) * r, k);
  if (!lt || !DashTest(*lt) || r < 1e-7) {
    AddArc(cx, cy, r, start, sweep, colour);
    return;
  }
  // The walk must begin at the arc's start point, because the first offset piece is drawn from
  // there.
  BeginDashWalk(cx + r * std::cos(start), cy + r * std::sin(start), colour);
  WalkArc(cx, cy, r, start, sweep, lt->m_bHasOffsets != 0, true);
}

void CShapeRecordList::AddDashedLineWithPhase(double x1, double y1, double x2, double y2,
                                              const CLinetypeDef* lt, double k, int16_t colour,
                                              double phase) {
  if (lt) PrepareDashes(*lt, std::hypot(x2 - x1, y2 - y1), k);
  if (!lt || !DashTest(*lt)) {
    AddLine(x1, y1, x2, y2, colour);
    return;
  }
  const double pl = m_dPatternLength;
  // Both ends move out by exactly one pattern, so the phase at the line's original start is
  // unchanged.
  if (lt->m_bHasOffsets) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len > 1e-7) {
      const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
      x1 -= pl * ux;
      y1 -= pl * uy;
      x2 += pl * ux;
      y2 += pl * uy;
    }
  }
  // Turns phase, the distance from the line's start to the start of a pattern, into p, the
  // position inside the pattern at the line's start. With pl = 5 and phase 12, rest is 2 and p is
  // 3; with phase -2, rest becomes 3 and p is 2.
  const double m = std::trunc(phase / pl);
  double rest = phase - m * pl;
  if (rest < 0.0) rest += pl;
  double p = pl - std::fabs(rest);
  if (p >= pl) p = 0.0;
  BeginDashWalk(x1, y1, colour);
  double sum = 0.0;
  for (int i = 0; i < m_dashes.GetSize(); ++i) {
    // Finds the dash covering p and sets the walk as if already inside it. With dashes 3 and 2 and
    // p = 4, dash 0 counts as finished and 1 of the next is used.
    if (sum + DashLength(i) > p) {
      m_nDashIndex = i - 1;
      m_dDashDone = p - sum;
      break;
    }
    sum += DashLength(i);
  }
  // The walk may open in the middle of a dash, which is stored as a continuation; this zero-length
  // line gives it a start and a colour.
  AddLine(x1, y1, x1, y1, colour);
  m_bFirst = false;
  ContinueDashWalk(x2, y2, lt->m_bHasOffsets != 0, true);
}

// Turns the records into separate entities on one layer. Colour and weight are the arguments until
// a pen record changes them; fills and characters add nothing.
void CShapeRecordList::ExplodeToDrawing(CRBKCurves& drawing, int16_t colour, int16_t layer,
                                        int16_t lineweight) const {
  const double ox = m_origin.x, oy = m_origin.y, tol = g_dDrawingTolerance;
  int16_t curColour = colour, curWeight = lineweight;
  double endX = ox, endY = oy;
  auto place = [&](CCadEntity* e, int16_t kind) {
    e->m_nKind = kind;
    e->SetLayer(layer);
    e->SetColor(curColour);
    e->m_nLineweight = curWeight;
  };
  auto addLine = [&](double x1, double y1, double x2, double y2) {
    // The end moves on even when the line is dropped as too short, or the next continuation would
    // start in the wrong place.
    endX = x2;
    endY = y2;
    if (std::fabs(x2 - x1) <= tol && std::fabs(y2 - y1) <= tol) return;
    CCadEntity* e = drawing.AddNew(nullptr);
    e->SetLinePath(x1, y1, x2, y2);
    place(e, KIND_LINE);
  };
  for (const CShapeRecord& r : m_records) {
    switch (r.m_nKind) {
      case SHAPE_LINE:
      case SHAPE_BOUNDARY_LINE:
        addLine(ox + r.m_x1, oy + r.m_y1, ox + r.m_x2, oy + r.m_y2);
        break;
      case SHAPE_CONTINUATION:
        addLine(endX, endY, ox + r.m_x2, oy + r.m_y2);
        break;
      case SHAPE_ARC:
      case SHAPE_BOUNDARY_ARC: {
        const double cx = ox + r.m_x1, cy = oy + r.m_y1;
        CCadEntity* e = drawing.AddNew(nullptr);
        e->SetArcFromAngles(cx, cy, r.m_value, r.m_x2, r.m_y2);
        place(e, KIND_ARC);
        endX = cx + r.m_value * std::cos(r.m_x2 + r.m_y2);
        endY = cy + r.m_value * std::sin(r.m_x2 + r.m_y2);
        break;
      }
      case SHAPE_CIRCLE: {
        CCadEntity* e = drawing.AddNew(nullptr);
        // The entity is added before its geometry is checked, so a refused circle has to be taken
        // out again at once.
        if (!e->SetCircle(ox + r.m_x1, oy + r.m_y1, r.m_value)) {
          drawing.RemoveLast();
          break;
        }
        place(e, KIND_CIRCLE);
        // A continuation after a circle starts at angle 0, where the circle closes.
        endX = ox + r.m_x1 + r.m_value;
        endY = oy + r.m_y1;
        break;
      }
      case SHAPE_PEN:
        curColour = r.m_nColor >= 0 ? r.m_nColor : colour;
        curWeight = r.m_value >= 0.0f ? static_cast<int16_t>(r.m_value) : lineweight;
        break;
      default:
        break;
    }
  }
}

// Tracks the end point as ExplodeToDrawing does, but passes on each shape's own colour as well.
// Without a text style the characters are left out.
void CShapeRecordList::ExportToDxf(IShapeDxfWriter& writer, uint16_t defaultColour,
                                   const CTextStyle* style) const {
  constexpr double kDeg = 180.0 / std::numbers::pi;
  const double ox = m_origin.x, oy = m_origin.y, tol = g_dDrawingTolerance;
  double endX = ox, endY = oy;
  const auto colourOf = [&](int16_t c) { return c >= 0 ? static_cast<uint16_t>(c) : defaultColour; };
  const auto line = [&](double x1, double y1, double x2, double y2) {
    endX = x2;
    endY = y2;
    if (std::fabs(x2 - x1) <= tol && std::fabs(y2 - y1) <= tol) return;
    writer.AddLine(x1, y1, x2, y2);
  };
  for (const CShapeRecord& r : m_records) {
    // Records of the current pen (-99) keep the colour set before them.
    if (r.m_nKind != SHAPE_CONTINUATION && r.m_nKind != SHAPE_FILL && r.m_nKind != SHAPE_PEN &&
        r.m_nColor != kShapeKeepPen)
      writer.SetColor(colourOf(r.m_nColor));
    switch (r.m_nKind) {
      case SHAPE_LINE:
      case SHAPE_BOUNDARY_LINE:
        line(ox + r.m_x1, oy + r.m_y1, ox + r.m_x2, oy + r.m_y2);
        break;
      case SHAPE_CONTINUATION:
        line(endX, endY, ox + r.m_x2, oy + r.m_y2);
        break;
      case SHAPE_ARC:
      case SHAPE_BOUNDARY_ARC: {
        const double cx = ox + r.m_x1, cy = oy + r.m_y1, a = r.m_x2, sweep = r.m_y2;
        // DXF arcs run counter-clockwise, in degrees, so a clockwise arc has its ends swapped:
        // start 90 with sweep -90 is written as 0 to 90. The end point kept for continuations
        // still follows the real direction.
        if (sweep > 0)
          writer.AddArc(cx, cy, r.m_value, a * kDeg, (a + sweep) * kDeg);
        else
          writer.AddArc(cx, cy, r.m_value, (a + sweep) * kDeg, a * kDeg);
        endX = cx + r.m_value * std::cos(a + sweep);
        endY = cy + r.m_value * std::sin(a + sweep);
        break;
      }
      case SHAPE_CIRCLE:
        writer.AddCircle(ox + r.m_x1, oy + r.m_y1, r.m_value);
        endX = ox + r.m_x1 + r.m_value;
        endY = oy + r.m_y1;
        break;
      case SHAPE_PEN:
        writer.SetColor(colourOf(r.m_nColor));
        // Cut to a whole number: a weight of 27 gives 5.4 and is written as 5.
        writer.SetWidth(std::trunc(r.m_value * 0.2));
        break;
      case SHAPE_FILL:
        break;
      default:
        if (r.m_nKind >= SHAPE_FIRST_CHAR && style) {
          const double x = ox + r.m_x1, y = oy + r.m_y1;
          writer.AddText(platform::Cp1252ToUtf8(std::string(1, static_cast<char>(r.m_nKind))), x, y,
                         style->m_fHeight * 2.0 / 3.0, 1, r.m_value * kDeg, style->m_fWidthFactor);
        }
        break;
    }
  }
}
