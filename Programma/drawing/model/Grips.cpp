// Marks drawn over entities: grips with their numbers, point markers and the CAM vertex squares,
// start points and direction triangles; and the shapes they are made of.
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/EntityDraw.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkEdgeEval.h"
#include "platform/CLocale.h"
#include "shell/Globals.h"

namespace {

// Adding one half before the truncating cast rounds a non-negative coordinate to the nearest
// pixel, halves upward: 7.4 gives 7 and 7.5 gives 8.
int Whole(double v) { return static_cast<int>(v + 0.5); }

// Corners stay in floating point until this call, so each one is rounded once, after the rotation
// has been worked out.
void Triangle(CRenderContext& dc, double x1, double y1, double x2, double y2, double x3, double y3) {
  const int xy[6] = {Whole(x1), Whole(y1), Whole(x2), Whole(y2), Whole(x3), Whole(y3)};
  dc.Polygon(xy, 3);
}

// The direction of a path at a kernel position, in milliradians truncated toward zero.
bool DirectionMark(GkEdge* path, GkEdgeRef ref, CPointList& list) {
  // The angle travels in the point's integer tag, so DrawMarks multiplies it by 0.001 to get
  // radians back. A direction straight up is 1.5708 radians and is stored as 1570. When the kernel
  // cannot evaluate the position, the list stays as it was.
  GkPoint point, dir;
  if (!GkEdgeEvalDir(path, &ref, &point, &dir)) return false;
  list.AddXYTag(point.x, point.y, static_cast<int>(std::atan2(dir.y, dir.x) * 1000.0));
  return true;
}

}  // namespace

void DrawGripSquare(CRenderContext& dc, int x, int y) {
  // The option is half the side: a value of 4 gives a square running from x - 4 to x + 4.
  const int g = g_Options.m_nGripSizePixel;
  dc.Rectangle(x - g, y - g, x + g, y + g);
}

void DrawMarkRect(CRenderContext& dc, int x, int y, int hw, int hh) {
  dc.Rectangle(x - hw, y - hh, x + hw, y + hh);
}

// Two triangles point away from (x, y) along the angle a, with their bases 3 pixels either side of
// it. With g = 4 and a = 0 the tips lie at x - 11 and x + 11, and the bases at x - 3 and x + 3
// reach from y - 4 to y + 4. Pixel y grows downward while the angle is counterclockwise, hence the
// reversed sign of the sine terms in y.
void DrawTwinTriangles(CRenderContext& dc, int x, int y, double a) {
  const double g = g_Options.m_nGripSizePixel, d = 2 * g + 3, c = std::cos(a), s = std::sin(a);
  Triangle(dc, x - d * c, y + d * s, x + g * s - 3 * c, y + 3 * s + g * c, x - g * s - 3 * c,
           y + 3 * s - g * c);
  Triangle(dc, x + d * c, y - d * s, x + 3 * c + g * s, y - 3 * s + g * c, x + 3 * c - g * s,
           y - 3 * s - g * c);
}

// The tip lies 2k ahead of (x, y) and the base 2k behind it, k to either side. With k = 5 and a =
// 0 the corners are (x + 10, y), (x - 10, y + 5) and (x - 10, y - 5). As above, the sine is
// negated for pixel y.
void DrawDirectionTriangle(CRenderContext& dc, int x, int y, double a, int k) {
  const double c = std::cos(a), s = std::sin(a);
  Triangle(dc, x + 2 * k * c, y - 2 * k * s, x + k * s - 2 * k * c, y + k * c + 2 * k * s,
           x - k * s - 2 * k * c, y - k * c + 2 * k * s);
}

// Quarter grips are painted first, then the primary squares, then the secondary ones, so where
// grips overlap the later group covers the earlier.
void CCadEntity::DrawGrips(CRenderContext& ctx) {
  const CWorldToPixel& map = *ctx.m_pMapping;
  QPainter& painter = *ctx.m_pDC;
  const uint32_t ink = ctx.m_bDarkBackground ? 0xFFFFFF : 0;
  ctx.SelectPen(PS_SOLID, 0, ink);
  const bool numbers = g_Options.m_nShowVertexIndexes != 0;
  if (numbers) ctx.SetTextColor(ink);
  // Labels count from 1 and restart for the secondary grips, because both loops pass their own
  // index. Label 1 is moved 10 pixels to the left, which keeps it apart from the label of another
  // grip at the same place.
  auto number = [&](int i, int x, int y) {
    if (numbers) ctx.TextOut(i == 0 ? x - 10 : x, y + 10, platform::FormatC("%i", i + 1));
  };

  CPointList type3;
  GetArcQuarterGrips(type3, 1);
  if (!type3.IsEmpty()) {
    ctx.SelectBrush(static_cast<uint32_t>(g_Options.m_crCadVertT3));
    for (int i = 0; i < type3.GetSize(); ++i) {
      const CPoint2D* p = type3.GetAt(i);
      // The tag holds milliradians, so 1571 is passed on as 1.571.
      if (p->flag) DrawTwinTriangles(ctx, map.ToPixelX(p->x), map.ToPixelY(p->y), p->tag * 0.001);
    }
  }

  CPointList type1;
  GetGrips(type1, 1);
  ctx.SelectBrush(static_cast<uint32_t>(g_Options.m_crCadVertT1));
  // This must be a copy taken before setFont below: QPainter::font returns a reference to the
  // painter's current font, which would follow the change and leave nothing to restore.
  const QFont oldFont = painter.font();
  if (numbers) {
    if (ctx.m_pOldFont) painter.setFont(*ctx.m_pOldFont);
    ctx.SetTextColor(ctx.m_crPen);
  }
  for (int i = 0; i < type1.GetSize(); ++i) {
    const CPoint2D* p = type1.GetAt(i);
    // A skipped grip still uses up its index, so labels match list positions: flags 1, 0, 1 show
    // the numbers 1 and 3.
    if (!p->flag) continue;
    // The brush is chosen again for each spline grip because the first and last have their own
    // colour; the inner ones must switch back to the option's colour.
    if (m_nKind == KIND_SPLINE)
      ctx.SelectBrush((i == 0 || i == type1.GetSize() - 1) ? 0x0000FFu
                                                           : static_cast<uint32_t>(g_Options.m_crCadVertT1));
    else if (m_nKind == KIND_POINT)
      ctx.SelectBrush(m_crPointColor);
    else if (m_nKind == KIND_TEXT)
      ctx.SelectBrush(ctx.m_crTextGrip);
    const int x = map.ToPixelX(p->x), y = map.ToPixelY(p->y);
    DrawGripSquare(ctx, x, y);
    number(i, x, y);
  }
  // The loop below and the guide lines at the end read m_Grips, so this call has to come before
  // both.
  BuildSecondaryGrips(&ctx);
  ctx.SelectBrush2(static_cast<uint32_t>(g_Options.m_crCadVertT2));
  for (int i = 0; i < m_Grips.GetSize(); ++i) {
    const CPoint2D* p = m_Grips.GetAt(i);
    if (!p->flag) continue;
    const int x = map.ToPixelX(p->x), y = map.ToPixelY(p->y);
    DrawGripSquare(ctx, x, y);
    number(i, x, y);
  }
  painter.setFont(oldFont);
  auto line = [&](const CPoint2D* a, const CPoint2D* b) {
    if (!a || !b) return;
    ctx.MoveTo(map.ToPixelX(a->x), map.ToPixelY(a->y));
    ctx.LineTo(map.ToPixelX(b->x), map.ToPixelY(b->y));
  };
  // Exactly two secondary grips are needed here: the first is joined to the curve's first primary
  // grip, the second to its last. A point's guide line further down keeps the solid pen chosen at
  // the start.
  if (m_nKind == KIND_SPLINE && m_Grips.GetSize() == 2) {
    ctx.SelectPen(PS_DOT, 0, 0x00FF00);
    line(type1.GetAt(0), m_Grips.GetAt(0));
    line(type1.GetLast(), m_Grips.GetAt(1));
  } else if (m_nKind == KIND_POINT && GetPointData()) {
    line(type1.GetAt(0), m_Grips.GetAt(0));
  }
}

// Grips are left out on paper and in preview, but the CAM marks are drawn there too. On paper,
// half the size option is taken as millimetres and divided by the millimetres per unit: an option
// of 4 at 2 mm per unit gives a half-size of 1 unit, then converted to pixels.
void CCadEntity::DrawMarks(CRenderContext& ctx, const CPointList& camStarts) {
  const bool printing = ctx.m_bPrinting || ctx.m_bPrintPreview;
  if ((m_wFlags & ENTITY_GRIPS) && !printing) DrawGrips(ctx);
  // Id 1 is excluded here whatever the entity's kind, while materialBlock below also asks for a
  // region. A true value also guarantees that m_pCamData can be dereferenced in the bridge loop.
  const bool bridges = ctx.m_bShowBridges && m_nId != 1 && m_pCamData;
  if (!ctx.m_bShowCamVertices && !ctx.m_bShowCamDirections && !bridges) return;
  const CWorldToPixel& map = *ctx.m_pMapping;
  // On paper the marks keep a fixed size in millimetres.
  const int s = printing ? map.LengthToPixelsX((g_Options.m_nCamGripSizePixel / 2) / ctx.m_dMmPerUnit)
                         : g_Options.m_nCamGripSizePixel;
  CRenderSwitchesScope keep(ctx);
  // Grips were drawn above with the caller's forced width and dotted switch; the CAM marks need
  // plain solid outlines.
  ctx.m_nForcedWidth = -1;
  ctx.m_bDotted = false;
  ctx.SelectPen(PS_SOLID, 0, ctx.m_bDarkBackground ? 0xFFFFFF : 0);
  // The CAM material block shows no vertices, start points or directions.
  const bool materialBlock = m_nKind == KIND_REGION && m_nId == 1;
  if (ctx.m_bShowCamVertices && m_nKind != KIND_POINT && !materialBlock) {
    CPointList type1;
    GetEditPoints(type1);
    ctx.SelectBrush(static_cast<uint32_t>(g_Options.m_crCamVertex));
    for (int i = 0; i < type1.GetSize(); ++i) {
      const CPoint2D* p = type1.GetAt(i);
      if (p->flag) DrawMarkRect(ctx, map.ToPixelX(p->x), map.ToPixelY(p->y), s, s);
    }
  }
  if (ctx.m_bShowCamDirections && !materialBlock) {
    ctx.SelectBrush(static_cast<uint32_t>(g_Options.m_crCamDirTriangle));
    // The list pointer may be null, so the loop condition tests it; the start points below are
    // drawn either way.
    for (int i = 0; m_pCamMarks && i < m_pCamMarks->GetSize(); ++i) {
      const CPoint2D* p = m_pCamMarks->GetAt(i);
      DrawDirectionTriangle(ctx, map.ToPixelX(p->x), map.ToPixelY(p->y), p->tag * 0.001, s);
    }
    ctx.SelectBrush2(static_cast<uint32_t>(g_Options.m_crCamStartPoint));
    for (int i = 0; i < camStarts.GetSize(); ++i) {
      const CPoint2D* p = camStarts.GetAt(i);
      DrawMarkRect(ctx, map.ToPixelX(p->x), map.ToPixelY(p->y), s, s);
    }
  }
  if (bridges) {
    const CBridgeArray& list = m_pCamData->Bridges();
    ctx.SelectBrush(static_cast<uint32_t>(g_Options.m_crCamBridge));
    for (int i = 0; i < list.GetSize(); ++i) {
      const CBridge& bridge = *list.GetAt(i);
      if (bridge.m_bSelected) ctx.SelectBrush(static_cast<uint32_t>(g_Options.m_crCamSelBridge));
      DrawMarkRect(ctx, map.ToPixelX(bridge.m_ptPosition.x), map.ToPixelY(bridge.m_ptPosition.y), s, s);
      // The normal brush goes back at once, so a selected bridge does not colour the ones after
      // it.
      if (bridge.m_bSelected) ctx.SelectBrush(static_cast<uint32_t>(g_Options.m_crCamBridge));
    }
  }
}

// Chooses mark positions by edge kind: lines by length, short polylines one per segment, longer
// ones at eighths of their length. Other edge kinds get no marks. New marks are appended, unless
// onlyIfEmpty is set and the list already holds some.
void CCadEntity::CollectDirectionMarks(CRenderContext& ctx, GkEdge* path, CPointList& list,
                                       bool onlyIfEmpty) {
  if (!path || (onlyIfEmpty && !list.IsEmpty())) return;
  if (path->kind == GK_EDGE_LINE) {
    // One mark per full 40 mm, at least one, each in the middle of an equal share of the line. A
    // 100 mm line gives 2.5, floored to 2 marks, at 0.25 and 0.75.
    const double n = std::floor(std::max(1.0, GkEdgeLength(path) * ctx.m_dMmPerUnit * 0.025));
    for (int i = 0; i < static_cast<int>(n); ++i) DirectionMark(path, GkEdgeRef{(i + 0.5) / n, 0}, list);
    return;
  }
  if (path->kind != GK_EDGE_POLY) return;
  const int segments = GetPathSegmentCount(path);
  if (segments < 6) {
    // The half puts the mark midway through the parameter range of segment i.
    for (int i = 0; i < segments; ++i) DirectionMark(path, GkEdgeRef{i + 0.5, i}, list);
    return;
  }
  // Marks fall at one to seven eighths, leaving both ends free: a length of 80 gives marks at 10,
  // 20 and so on to 70.
  const double step = GkEdgeLength(path) * 0.125;
  // A zero length would pile all seven marks on one point; the negated test also turns away a NaN.
  if (!(step > 0.0)) return;
  double next = step, before = 0.0;
  int marks = 0;
  CSegment2D s;
  for (int i = 0; marks < 7 && GetPathSegment(*this, path, i, s); ++i) {
    const double len = s.GetLength();
    // One segment can take several marks, or none. With a step of 10 and segments 25 long, the
    // first takes the marks at 10 and 20, and the mark at 30 lies 5 into the second.
    while (marks < 7 && next <= before + len) {
      double x = s.endX, y = s.endY;
      s.PointAtDistance(next - before, &x, &y);
      const GkPoint q = {x, y};
      GkEdgeRef ref{0.0, 0};
      GkPoint foot;
      // DirectionMark wants a kernel position, so the point is projected back onto the path. If
      // that fails the mark is dropped, but the count and distance still advance, so the later
      // marks keep their places.
      if (GkEdgeParamOfPoint(path, &q, &ref, &foot)) DirectionMark(path, ref, list);
      ++marks;
      next += step;
    }
    before += len;
  }
}

// Tries the point's symbol first, then a filled dot when a forced width is in use, and last a
// plain cross. The position is the centre of the arc held in m_pPath; without it or the point data
// nothing is drawn.
void CCadEntity::DrawPointMarker(CRenderContext& ctx) {
  MakePendingPoint();
  CPointData* data = GetPointData();
  GkPoint c;
  if (!data || !GkArcGetCentre(m_pPath.get(), &c)) return;
  const CWorldToPixel& map = *ctx.m_pMapping;
  const int x = map.ToPixelX(c.x), y = map.ToPixelY(c.y);
  if (data->m_nKind != 0) {
    CSymbol* symbol = ctx.FindSymbol(data->m_strLabel);
    // A symbol met again inside its own body, or a chain of symbols too deep, shows the plain
    // marker: drawing it would never end. So does a symbol neither list holds, the point keeping
    // its kind and label.
    const bool nested =
        symbol && (symbol->IsBeingDrawn() || ctx.m_nSymbolDepth >= CRenderContext::kMaxSymbolDepth);
    if (symbol && !nested) {
      int p = 0;
      if (data->m_nSubKind != 0 || !ctx.m_pVisibleExtents) {
        p = map.LengthToPixelsX(data->m_dValue);
      } else {
        const QPaintDevice* device = ctx.m_pDC->device();
        const int sides = device ? device->width() + device->height() : 0;
        // The value is a percentage of the mean of the device's width and height: for 1000 by 600
        // pixels and a value of 5, 1600 * 5 * 0.005 gives 40 pixels.
        p = static_cast<int>(sides * data->m_dValue * 0.005 + 0.5);
      }
      const int32_t forced = ctx.m_nForcedWidth;
      ctx.m_nForcedWidth = ctx.m_nPenWidth;
      symbol->DrawCentredOnContext(ctx, x, y, p, data->m_dAngle);
      ctx.m_nForcedWidth = forced;
      // A percentage size is fixed in pixels, so its length in drawing units depends on the scale
      // and is worked out again at each draw.
      m_dPointCachedSize = data->m_nSubKind == 0 ? map.PixelsToLengthX(p) : data->m_dValue;
      return;
    }
  }
  if (ctx.m_bFatPoints && ctx.m_nForcedWidth > 0) {
    const int w = ctx.m_nForcedWidth, h = w / 2;
    // The forced width is lifted so that the pen chosen here outlines the dot, and put back
    // afterwards. A width of 9 gives a dot reaching 4 pixels each way.
    ctx.m_nForcedWidth = -1;
    ctx.SelectPen(PS_SOLID, 1, ctx.m_crForced);
    ctx.SelectBrush(ctx.m_crForced);
    ctx.Ellipse(x - h, y + h, x + h, y - h);
    ctx.m_nForcedWidth = w;
    return;
  }
  const int d = g_Options.m_nPointSize;
  ctx.MoveTo(x - d, y);
  ctx.LineTo(x + d + 1, y);
  ctx.MoveTo(x, y - d);
  ctx.LineTo(x, y + d + 1);
  m_dPointCachedSize = map.PixelsToLengthX(2);
}

// The shapes are built on the first draw, in drawing units, and reused until m_pDashCache is
// reset. Changes to the point's position, label, size or angle therefore show only after such a
// reset.
void CCadEntity::DrawPointCached(CRenderContext& ctx) {
  MakePendingPoint();
  CPointData* data = GetPointData();
  GkPoint c;
  if (!data || !GkArcGetCentre(m_pPath.get(), &c)) return;
  const CWorldToPixel& map = *ctx.m_pMapping;
  if (!m_pDashCache) {
    m_pDashCache = std::make_unique<CShapeRecordList>();
    CSymbol* symbol = data->m_nKind != 0 ? ctx.FindSymbol(data->m_strLabel) : nullptr;
    if (symbol) {
      symbol->AddFittedShapesRotated(*m_pDashCache, c.x, c.y, data->m_dValue, data->m_dAngle, 0.0, 0.0);
      m_dPointCachedSize = data->m_dValue;
    } else {
      // A symbol neither list holds shows the plain marker; the point keeps its kind and label.
      const double e3 = map.PixelsToLengthX(3), e4 = map.PixelsToLengthX(4);
      // The arms are 3 and 4 pixels long at the scale of the first draw; being stored as lengths,
      // they then zoom with the drawing.
      m_pDashCache->AddLine(c.x - e3, c.y, c.x + e4, c.y, m_nColor);
      m_pDashCache->AddLine(c.x, c.y - e3, c.x, c.y + e4, m_nColor);
      m_dPointCachedSize = map.PixelsToLengthX(2);
    }
  }
  m_pDashCache->Draw(ctx, this);
}
