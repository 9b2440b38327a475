// CCadEntity::Draw and the plain drawing of paths: the pass's tests, pen choice, per-kind
// geometry, infinite lines, arcs as pixel chords and drawing turned about the origin.
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityDraw.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkEdgeEval.h"

// Gives segment i of a path in one form for lines, polylines and arcs. A path that is a single arc
// is answered here and has only segment 0, so index 1 returns false and ends a caller's loop;
// other paths go to GetSegment. False also means that the arc gave no data.
bool GetPathSegment(CCadEntity& entity, GkEdge* path, int i, CSegment2D& s) {
  if (path && path->kind == GK_EDGE_ARC) {
    if (i != 0) return false;
    GkPoint c;
    double r = 0.0, a0 = 0.0, sweep = 0.0;
    int32_t sense = 1;
    if (!GkArcGetData(path, &c, &r, &a0, &sweep, &sense)) return false;
    s = CSegment2D();
    s.kind = 1;
    s.centerX = c.x;
    s.centerY = c.y;
    s.radius = r;
    s.startAngle = a0;
    // The direction is folded into the sign of the sweep: a magnitude of 1.5 with sense -1 becomes
    // -1.5. The end point below and the arc direction in DrawPathDirect both rely on this sign.
    s.sweep = std::fabs(sweep) * (sense < 0 ? -1.0 : 1.0);
    s.aux = sense < 0 ? -1 : 1;
    s.startX = c.x + r * std::cos(a0);
    s.startY = c.y + r * std::sin(a0);
    s.endX = c.x + r * std::cos(a0 + s.sweep);
    s.endY = c.y + r * std::sin(a0 + s.sweep);
    return true;
  }
  return entity.GetSegment(s, i, false, path);
}

// Draws an arc as chords and returns the number of LineTo calls made, counting the joining line
// when moveFirst is false. The sign of sweep must agree with sense: if they disagree, the loop
// ends at once and a single chord runs from start to end.
int DrawArcChords(CRenderContext& dc, const CWorldToPixel& map, double cx, double cy, double r, double a0,
                  double sweep, int sense, bool moveFirst, double maxStep) {
  // The radius in pixels. Anything below 2 counts as 1, which also keeps a zero radius out of the
  // division below.
  double n = std::abs(map.LengthToPixelsX(r));
  if (n < 2) n = 1;
  // A chord over this angle strays half a pixel from the arc, since r * (1 - cos(step / 2)) = 0.5.
  // For a radius of 100 pixels that is 2 * acos(0.995), about 0.2 radians, so a full circle takes
  // 32 chords. Small radii would give coarse steps, which maxStep limits.
  double step = std::min(2.0 * std::acos(1.0 - 0.5 / n), maxStep);
  // The step is at least a thousandth of the sweep, which holds even a huge arc to about a
  // thousand chords; for a full circle this takes over at a radius of roughly 100,000 pixels. The
  // negated test also catches a step that is not a number.
  if (!(step > std::fabs(sweep) * 0.001)) step = std::fabs(sweep) * 0.001;
  // A zero sweep would never leave the loop below; it draws the start point only.
  if (!(step > 0.0)) step = maxStep;
  const double signedStep = sense > 0 ? step : -step;
  auto to = [&](double a) {
    return std::make_pair(map.ToPixelX(cx + r * std::cos(a)), map.ToPixelY(cy + r * std::sin(a)));
  };
  const auto p0 = to(a0);
  // Without moveFirst the arc continues from the current pen position, so consecutive path
  // segments stay joined.
  if (moveFirst)
    dc.MoveTo(p0.first, p0.second);
  else
    dc.LineTo(p0.first, p0.second);
  int chords = moveFirst ? 0 : 1;
  const double a1 = a0 + sweep;
  double a = a0 + signedStep;
  if (sense > 0) {
    for (; a < a1; a += signedStep, ++chords) dc.LineTo(to(a).first, to(a).second);
  } else {
    for (; a > a1; a += signedStep, ++chords) dc.LineTo(to(a).first, to(a).second);
  }
  // The last point comes from a1 itself, not from the summed steps, so the arc ends exactly at its
  // end angle even when the sweep is no multiple of the step.
  dc.LineTo(to(a1).first, to(a1).second);
  return chords + 1;
}

// The chords with the step limited to 0.3925 radians. The limit applies below a radius of about 26
// pixels, where a full circle is then drawn with 17 chords.
int DrawArcPolyline(CRenderContext& dc, const CWorldToPixel& map, double cx, double cy, double r, double a0,
                    double sweep, int sense, bool moveFirst) {
  return DrawArcChords(dc, map, cx, cy, r, a0, sweep, sense, moveFirst, 0.3925);
}

// Draws a path with the pen already selected; null stands for the entity's own path 0. Only
// polyline, line and arc paths are drawn, others are passed over without a sign to the caller.
void CCadEntity::DrawPathDirect(CRenderContext& dc, const CWorldToPixel& map, GkEdge* path) {
  if (!path) path = GetPath(0);
  if (!path || (path->kind != GK_EDGE_POLY && path->kind != GK_EDGE_LINE && path->kind != GK_EDGE_ARC))
    return;
  CSegment2D s;
  // Segment 0 is read once for the starting position and again by the loop. Each later segment is
  // drawn from where the one before ended, so only its end or its arc is needed.
  if (!GetPathSegment(*this, path, 0, s)) return;
  dc.MoveTo(map.ToPixelX(s.startX), map.ToPixelY(s.startY));
  for (int i = 0; GetPathSegment(*this, path, i, s); ++i) {
    if (s.IsArc())
      DrawArcPolyline(dc, map, s.centerX, s.centerY, s.radius, s.startAngle, s.sweep, s.sweep >= 0.0 ? 1 : -1,
                      false);
    else
      dc.LineTo(map.ToPixelX(s.endX), map.ToPixelY(s.endY));
  }
}

// An entity without a found layer is not hidden, nor is one drawn inside a block, with layer
// states ignored, or a print area. Printing and preview look only at the layer's print switch and
// the screen only at its on switch, so a layer that is off can still print.
bool CCadEntity::IsHiddenByLayer(const CRenderContext& ctx) const {
  const CLayer* layer = ctx.m_pLayers ? ctx.m_pLayers->Find(m_nLayer) : nullptr;
  if (!layer || ctx.m_bInBlock || ctx.m_bIgnoreLayerState || m_nKind == KIND_PRINT_AREA) return false;
  return (ctx.m_bPrinting || ctx.m_bPrintPreview) ? !layer->m_bPrint : !layer->m_bOn;
}

void CCadEntity::Draw(CRenderContext& ctx) {
  MakePendingPoint();
  if (m_nKind == KIND_PRINT_AREA) {
    DrawPrintSheetFrame(ctx);
    return;
  }
  // Cleared before the tests, so an entity that is hidden, culled or reduced to a single pixel
  // leaves the pass without the flag.
  m_wFlags &= ~ENTITY_DRAWN;
  if (!ctx.m_pMapping || !ctx.m_pDC) return;
  const CWorldToPixel& map = *ctx.m_pMapping;
  const bool printing = ctx.m_bPrinting || ctx.m_bPrintPreview;
  CLayer* layer = ctx.m_pLayers ? ctx.m_pLayers->Find(m_nLayer) : nullptr;
  if (IsHiddenByLayer(ctx)) return;
  // A dimension's parts (and its text frame, part of its extents) are built before it is culled.
  if (IsDimension() && !BuildDimensionParts(ctx)) return;
  const CExtents2D ext = GetExtents();
  // Infinite lines skip this test; DrawInfiniteLine cuts them to the window itself.
  if (ctx.m_pVisibleExtents && !IsInfiniteLine() && !ext.Intersects(*ctx.m_pVisibleExtents)) return;
  if (!m_pPath) return;
  if (!ctx.m_bDrawInfinite && IsInfiniteLine()) return;
  const CPixelRect pr = map.WorldToPixelRect(ext);
  // Pixel corners of a far entity are clamped to the int range: their difference needs 64 bits.
  const int64_t w = int64_t{pr.right} - pr.left, h = int64_t{pr.bottom} - pr.top;
  const bool selected = IsSelected();
  // An entity under 2 pixels both ways becomes one pixel and leaves here, without pen, snap
  // candidate or marks. Selected entities go on so that their selection still shows; points and
  // infinite lines go on because their extents do not tell their drawn size.
  if (w < 2 && h < 2 && !IsInfiniteLine() && m_nKind != KIND_POINT && !selected) {
    ctx.SetPixel(pr.left, pr.top, ctx.GetEntityColor(*this));
    return;
  }
  m_wFlags |= ENTITY_DRAWN;
  const CLinetypeDef* lt = ctx.GetEntityLinetype(*this);
  // Selection is dotted on screen only. In print the entity falls through to its own pen style or
  // width if it has one, otherwise to the context's entity pen.
  if (selected && !printing) {
    ctx.SelectPen(PS_DOT, 0, ctx.GetEntityColor(*this));
  } else if (m_nPenStyle || m_nPenWidth) {
    const uint32_t colour = ctx.GetEntityColor(*this);
    ctx.SelectPen(m_nPenStyle, m_nPenWidth, colour);
  } else {
    ctx.SelectEntityPen(*this);
  }
  if (ctx.m_nReselectMode && selected && m_nKind != KIND_TEXT) SetSelected(true, 0);

  CPointList camStarts;
  if (IsInfiniteLine()) {
    DrawInfiniteLine(ctx);
  } else if (((w < 1 && h >= 1) || (w >= 1 && h < 1)) && !lt && m_nKind < KIND_REGION &&
             !ctx.m_bShowCamDirections) {
    // An entity less than a pixel across one way is drawn as one line along its pixel box: with w
    // = 0 and h = 40, a vertical line at pr.left. This bypasses DrawKind, hence the conditions: no
    // linetype to dash, a kind below regions and no CAM directions to collect.
    if (w < 1) {
      ctx.MoveTo(pr.left, pr.bottom);
      ctx.LineTo(pr.left, pr.top);
    } else {
      ctx.MoveTo(pr.right, pr.top);
      ctx.LineTo(pr.left, pr.top);
    }
  } else {
    bool done = false;
    // A region dashes its outline after its fill, in its own step.
    if (lt && m_nKind != KIND_REGION && CanDash() && (!lt->m_bSolid || !lt->m_Symbols.empty())) {
      ctx.m_crEntity = ctx.m_crPen;
      // When DrawDashed returns false, the entity is still drawn, by DrawKind.
      done = DrawDashed(ctx, *lt);
    }
    if (!done) DrawKind(ctx, camStarts);
  }
  if (ctx.m_pSnapCandidates && layer && layer->IsSnappable())
    ctx.m_pSnapCandidates->AddRef(this, ctx.m_bSnapCandidateCopies);
  DrawMarks(ctx, camStarts);
}

// The start point goes into the caller's list, which lives for one Draw, while the direction marks
// go into a list kept by the entity and made at first need.
void CCadEntity::CollectCamMarks(CRenderContext& ctx, GkEdge* path, CPointList& camStarts) {
  if (!ctx.m_bShowCamDirections || !path) return;
  CPoint2D start;
  if (GetPathStartPoint(path, &start)) camStarts.Add(start);
  if (!m_pCamMarks) m_pCamMarks = std::make_unique<CPointList>();
  CollectDirectionMarks(ctx, path, *m_pCamMarks, true);
}

// Draws the geometry of the entity's kind. Draw must have checked the mapping, device and path and
// selected the pen first; camStarts is filled here for DrawMarks.
void CCadEntity::DrawKind(CRenderContext& ctx, CPointList& camStarts) {
  const CWorldToPixel& map = *ctx.m_pMapping;
  auto collectCam = [&](GkEdge* path) { CollectCamMarks(ctx, path, camStarts); };
  switch (m_nKind) {
    case KIND_LINE: {
      CPoint2D a, b;
      if (!GetPathStartPoint(m_pPath.get(), &a) || !GetPathEndPoint(m_pPath.get(), &b)) return;
      collectCam(m_pPath.get());
      ctx.MoveTo(map.ToPixelX(a.x), map.ToPixelY(a.y));
      ctx.LineTo(map.ToPixelX(b.x), map.ToPixelY(b.y));
      break;
    }
    case KIND_ARC:
    case KIND_POLYLINE:
      collectCam(m_pPath.get());
      DrawPathDirect(ctx, map, m_pPath.get());
      break;
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0, a0 = 0.0, sweep = 0.0;
      int32_t sense = 1;
      if (!GkArcGetData(m_pPath.get(), &c, &r, &a0, &sweep, &sense)) return;
      const double signedSweep = std::fabs(sweep) * (sense < 0 ? -1.0 : 1.0);
      DrawArcPolyline(ctx, map, c.x, c.y, r, a0, signedSweep, sense < 0 ? -1 : 1, true);
      if (ctx.m_bShowCamDirections) camStarts.AddXY(c.x + r, c.y, 1);
      break;
    }
    case KIND_SPLINE:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      if (m_nKind == KIND_ELLIPSE && m_bEllipseFrame) {
        GkPoint c;
        double a = 0.0, b = 0.0, rot = 0.0;
        if (!GkNurbsGetControlPoint(m_pPath.get(), &c, &a, &b, &rot)) return;
        // The frame's corners around the centre, the first repeated to close it. With a = 2, b = 1
        // and a quarter turn, the corner (-2, -1) moves to (1, -2).
        const double xs[5] = {-a, a, a, -a, -a}, ys[5] = {-b, -b, b, b, -b};
        const bool turn = std::fabs(rot) > 1e-7;
        const double cr = std::cos(rot), sr = std::sin(rot);
        for (int i = 0; i < 5; ++i) {
          const double x = turn ? xs[i] * cr - ys[i] * sr : xs[i], y = turn ? xs[i] * sr + ys[i] * cr : ys[i];
          const int px = map.ToPixelX(c.x + x), py = map.ToPixelY(c.y + y);
          if (i == 0)
            ctx.MoveTo(px, py);
          else
            ctx.LineTo(px, py);
        }
        break;
      }
      DrawPathDirect(ctx, map, GetPath(0));
      // A highlighted spline with end tangents shows them as lines from its ends to its handles.
      const CSplineData* spline = (m_wFlags & ENTITY_HIGHLIGHT) ? GetSplineData() : nullptr;
      if (spline && spline->m_bTangents && !spline->points.IsEmpty()) {
        BuildSecondaryGrips(&ctx);
        // Grip 0 belongs to the start and grip 1 to the end, so the lines are drawn only when
        // exactly two were built.
        if (m_Grips.GetSize() == 2) {
          const CPoint2D* ends[2] = {spline->points.GetAt(0), spline->points.GetLast()};
          for (int k = 0; k < 2; ++k) {
            ctx.MoveTo(map.ToPixelX(ends[k]->x), map.ToPixelY(ends[k]->y));
            ctx.LineTo(map.ToPixelX(m_Grips.GetAt(k)->x), map.ToPixelY(m_Grips.GetAt(k)->y));
          }
        }
      }
      break;
    }
    case KIND_POINT: {
      const CPointData* data = GetPointData();
      if (!data || !ctx.m_bDrawPoints) return;
      if (data->m_nSubKind == 0) {
        // The marker takes the pen colour (dotted when selected) for its parts.
        CRenderSwitchesScope keep(ctx);
        ctx.m_bUseEntityColor = true;
        ctx.m_crEntity = ctx.m_crPen;
        if (IsSelected() && !ctx.m_bPrinting && !ctx.m_bPrintPreview) ctx.m_bDotted = true;
        DrawPointMarker(ctx);
      } else {
        ctx.m_crEntity = ctx.GetEntityColor(*this);
        DrawPointCached(ctx);
      }
      break;
    }
    case KIND_SMART_SHAPE:
      DrawPathDirect(ctx, map, GetPath(0));
      break;
    case KIND_REGION:
      DrawRegion(ctx, &camStarts);
      break;
    case KIND_XREF:
      DrawXRef(ctx);
      break;
    case KIND_TEXT:
    case KIND_ATTRIBUTE:
      DrawText(ctx);
      break;
    case KIND_RASTER_IMAGE:
      DrawRasterImage(ctx);
      break;
    case KIND_BLOCK_INSERT:
      DrawBlockInsert(ctx);
      break;
    case KIND_PATH_TEXT:
      DrawPathText(&ctx);
      break;
    case KIND_DIM_LINEAR:
      DrawLinearDim(ctx);
      break;
    case KIND_RTF_TEXT:
      DrawRtfText(ctx);
      break;
    case KIND_DIM_ARC:
      DrawArcDim(ctx);
      break;
    case KIND_DIM_ORDINATE:
      DrawOrdinateDim(ctx);
      break;
    case KIND_DIM_ANGULAR:
      DrawAngularDim(ctx);
      break;
    case KIND_DIM_RADIAL:
      DrawRadialDim(ctx);
      break;
    case KIND_DIM_TOLERANCE:
      DrawTolerance(ctx);
      break;
    case KIND_DIM_LEADER:
      DrawLeader(ctx);
      break;
    default:
      // Texts, dimensions, images, inserts, references and print sheets draw through
      // their own kinds' drawing.
      break;
  }
}

// Cuts the line to the visible window by crossing it with two opposite window edges; without a
// window nothing is drawn.
void CCadEntity::DrawInfiniteLine(CRenderContext& ctx) {
  if (!ctx.m_pVisibleExtents) return;
  const CWorldToPixel& map = *ctx.m_pMapping;
  const CExtents2D& win = *ctx.m_pVisibleExtents;
  CPoint2D p0, p1;
  if (!GetEndPointPt(0, &p0) || !GetEndPointPt(1, &p1)) return;
  // A steep line is crossed with the top and bottom edges, a flatter one with the left and right,
  // so the edges are never nearly parallel to it. Through (0, 0) and (1, 4), the edges y = 10 and
  // y = -10 give x = 2.5 and -2.5.
  const bool steep = std::fabs(p1.x - p0.x) < std::fabs(p1.y - p0.y);
  double i1[2], i2[2];
  bool ok1, ok2;
  if (steep) {
    ok1 = IntersectLines(p0.x, p0.y, p1.x, p1.y, win.left, win.top, win.right, win.top, i1, false, false);
    ok2 =
        IntersectLines(p0.x, p0.y, p1.x, p1.y, win.left, win.bottom, win.right, win.bottom, i2, false, false);
  } else {
    ok1 = IntersectLines(p0.x, p0.y, p1.x, p1.y, win.left, win.bottom, win.left, win.top, i1, false, false);
    ok2 = IntersectLines(p0.x, p0.y, p1.x, p1.y, win.right, win.bottom, win.right, win.top, i2, false, false);
  }
  if (!ok1 || !ok2) return;
  double from[2] = {i1[0], i1[1]}, to[2] = {i2[0], i2[1]};
  if (m_nKind == KIND_RAY) {
    // For a ray starting inside the window, one crossing lies ahead. Equal signs of d, the ray's
    // direction along its main axis, and e, the way to the first crossing, mean it is that one.
    // From (0, 0) through (1, 4) with top at 10, d = 4 and e = 10 choose i1; through (-1, -4), d =
    // -4 chooses i2.
    const double d = steep ? p1.y - p0.y : p1.x - p0.x;
    const double e = steep ? i1[1] - p0.y : i1[0] - p0.x;
    const bool first = (d > 0 && e > 0) || (d < 0 && e < 0);
    from[0] = p0.x;
    from[1] = p0.y;
    to[0] = first ? i1[0] : i2[0];
    to[1] = first ? i1[1] : i2[1];
  }
  ctx.MoveTo(map.ToPixelX(from[0]), map.ToPixelY(from[1]));
  ctx.LineTo(map.ToPixelX(to[0]), map.ToPixelY(to[1]));
}

// Draws the entity turned about the origin by the angle with cosine c and sine s. The turn is made
// on copies, as GkEdgeRotateCS changes the path it is given. Layer state and the visible window
// are not tested here.
void CCadEntity::DrawRotated(CRenderContext& ctx, double c, double s) {
  MakePendingPoint();
  if (!ctx.m_pMapping || !ctx.m_pDC || !m_pPath) return;
  const CWorldToPixel& map = *ctx.m_pMapping;
  const CPixelRect pr = map.WorldToPixelRect(GetExtents());
  if (pr.right - pr.left < 2 && pr.bottom - pr.top < 2) {
    ctx.SetPixel(pr.left, pr.top, ctx.GetEntityColor(*this));
    return;
  }
  if (IsSelected())
    ctx.SelectPen(PS_DOT, 0, ctx.GetEntityColor(*this));
  else
    ctx.SelectEntityPen(*this);
  // Only the plain path kinds and regions are drawn turned; of the others, at most the single
  // pixel above appears.
  if (IsInfiniteLine() || m_nKind > KIND_REGION || m_nKind == KIND_POINT) return;
  const GkPoint origin = {0.0, 0.0};
  if (m_nKind == KIND_REGION) {
    // A working copy takes the turn, so the region itself stays as it is.
    CCadEntity turned(m_nId);
    turned.CopyFrom(*this);
    GkEdgeRotateCS(turned.m_pPath.get(), &origin, c, s);
    for (int i = 0; i < turned.GetIslandCount(); ++i)
      if (GkEdge* island = turned.GetIsland(i)->GetPath(1)) GkEdgeRotateCS(island, &origin, c, s);
    turned.DrawRegion(ctx);
    return;
  }
  // These kinds are drawn from GetPath(0), as in DrawKind, because DrawPathDirect takes only
  // polyline, line and arc paths.
  GkEdge* source = (m_nKind == KIND_SPLINE || m_nKind == KIND_ELLIPSE || m_nKind == KIND_ELLIPTICAL_ARC ||
                    m_nKind == KIND_SMART_SHAPE)
                       ? GetPath(0)
                       : m_pPath.get();
  if (!source) return;
  GkEdgePtr turned(GkEdgeCopy(source));
  if (!turned) return;
  GkEdgeRotateCS(turned.get(), &origin, c, s);
  if (m_nKind == KIND_CIRCLE) {
    GkPoint centre;
    double r = 0.0, a0 = 0.0, sweep = 0.0;
    int32_t sense = 1;
    if (GkArcGetData(turned.get(), &centre, &r, &a0, &sweep, &sense))
      DrawArcPolyline(ctx, map, centre.x, centre.y, r, a0, std::fabs(sweep) * (sense < 0 ? -1 : 1),
                      sense < 0 ? -1 : 1, true);
    return;
  }
  DrawPathDirect(ctx, map, turned.get());
}
