// Drawing-wide operations of the drawing container: drawing every entity (plain, rotated, fitted,
// toolpath curves, print sheet), snap markers from the marker drawing, transform-all and the CAM
// loops under a progress display.
#include <QColor>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <mutex>
#include <numbers>

#include "drawing/model/NameCompare.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/SnapPoint.h"
#include "drawing/model/Transform2D.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

// Applies one action across the entity list: drawing, geometric transforms, or CAM steps under a
// progress display that can be stopped. Plain and rotated drawing share a helper that points the
// context at this drawing's layer table during the walk and leaves the print sheet for last.
// Transforms go through two walkers that hold the drawing's guard exclusively and invalidate the
// extents, whereas the CAM loop takes no guard itself. Snap markers come from a drawing whose
// layers are named after the numbers of the snap kinds.
constexpr unsigned kIdsPathCreation = 64362;
constexpr unsigned kIdsMaterialBlockMolding = 64363;
constexpr double kMmToInch = 0.03937007874015748;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPi = std::numbers::pi;
// Step of the guide arcs, radians.
constexpr double kArcStep = 0.01;
// The dotted pen of the snap guides: style 2, width 0, colour 0x7FBFFF.
constexpr uint32_t kGuideColour = 0x7FBFFF;

}  // namespace

// ---- Drawing ----

void CRBKCurves::DrawEntitiesAgainstLayers(CRenderContext& ctx,
                                           const std::function<void(CCadEntity&)>& draw) {
  // Entities store layer indexes, so the context must look them up in this drawing's table, not in
  // that of a caller which may be drawing another one. The sheet flag is off during the walk, so
  // that the sheet is drawn once, after the entities.
  CNameTable* const callerLayers = ctx.m_pLayers;
  const bool drawSheet = ctx.m_bDrawPrintSheet;
  ctx.m_pLayers = m_pLayers;
  ctx.m_bDrawPrintSheet = false;
  for (const EntityPtr& e : m_entities)
    if (e->m_nDeleted < 1) draw(*e);
  // A context without a table of its own keeps this drawing's.
  if (callerLayers) ctx.m_pLayers = callerLayers;
  if (drawSheet) DrawCurrentPrintSheet(ctx);
}

void CRBKCurves::DrawAll(CRenderContext& ctx) {
  DrawEntitiesAgainstLayers(ctx, [&ctx](CCadEntity& e) { e.Draw(ctx); });
}

// The sine and cosine are worked out once and handed to each entity.
void CRBKCurves::DrawAllRotated(CRenderContext& ctx, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  DrawEntitiesAgainstLayers(ctx, [&ctx, c, s](CCadEntity& e) { e.DrawRotated(ctx, c, s); });
}

// Uses the context's layer table as the caller set it, unlike DrawAll. An entity whose transform
// answers false is not drawn.
void CRBKCurves::DrawAllFitted(CRenderContext& ctx, const CTransform2D& fit) {
  for (const EntityPtr& e : m_entities) {
    if (e->m_nDeleted >= 1) continue;
    // A working copy takes the fitting so the entity itself stays as it is.
    CCadEntity fitted(e->GetId());
    fitted.CopyFrom(*e);
    if (fitted.ApplyTransform(fit, nullptr)) fitted.Draw(ctx);
  }
}

// Curves of a toolpath are recognised by a negative layer index: those of toolpath 7 lie on layer
// -7. The print sheet flag is left off afterwards, and the toolpath flag is cleared for the next
// use of the context.
void CRBKCurves::DrawToolpathCurves(CRenderContext& ctx, int toolpathId) {
  CNameTable* const callerLayers = ctx.m_pLayers;
  ctx.m_pLayers = m_pLayers;
  ctx.m_bDrawPrintSheet = false;
  ctx.m_bDrawingToolpath = true;
  for (const EntityPtr& e : m_entities)
    if (e->m_nDeleted < 1 && e->m_nLayer == -toolpathId) e->Draw(ctx);
  if (callerLayers) ctx.m_pLayers = callerLayers;
  ctx.m_bDrawingToolpath = false;
}

void CRBKCurves::DrawCurrentPrintSheet(CRenderContext& ctx) {
  if (ctx.m_nPrintSheetId == 0) return;
  CCadEntity* sheet = FindById(ctx.m_nPrintSheetId);
  // A deleted sheet, or an id that names another kind of entity, is no current print sheet.
  if (!sheet || sheet->IsDeleted() || sheet->GetType() != KIND_PRINT_AREA) return;
  // The sheet is refreshed against this drawing before it is drawn. The flag set next stays on in
  // the context after the call.
  sheet->RefreshPrintSheet(this, &ctx);
  ctx.m_bDrawPrintSheet = true;
  sheet->Draw(ctx);
}

// Draws one layer of this drawing as a symbol centred on a point, at a size in pixels that does
// not depend on the zoom. Layer names are compared without regard to case.
void CRBKCurves::DrawLayerWith(QPainter& dc, const CWorldToPixel& mapping, CPoint2D point,
                               const std::string& layer, int radius, uint32_t colour, int forcedWidth) {
  // Pixels beyond any painted image: a marker this far away is not drawn (its square's corners would
  // leave the int range where the mapping clamps a far point).
  constexpr int kFarPixel = 1 << 24;
  const int px = mapping.ToPixelX(point.x), py = mapping.ToPixelY(point.y);
  if (px < -kFarPixel || px > kFarPixel || py < -kFarPixel || py > kFarPixel) return;
  CExtents2D square;
  // Symbols are designed in a square from -5 to 5, which is mapped onto 2 * radius pixels: with a
  // radius of 10, one unit covers 2 pixels.
  square.Set(-5.0, -5.0, 5.0, 5.0);
  CWorldToPixel local;
  local.SetMapping(px - radius, py - radius, px + radius, py + radius, square, 1, 0);
  CRenderContext ctx;
  ctx.m_pDC = &dc;
  ctx.m_pMapping = &local;
  ctx.m_bDrawInfinite = true;
  ctx.m_crForced = colour;
  ctx.m_nForcedWidth = forcedWidth;
  if (!ctx.BeginDraw()) return;
  for (const EntityPtr& e : m_entities)
    if (EqualNoCase(GetLayerName(e->m_nLayer), layer)) e->Draw(ctx);
  ctx.EndDraw();
}

void CRBKCurves::DrawLayerAt(QPainter& dc, const CWorldToPixel& mapping, CPoint2D point,
                             const std::string& layer, int radius, uint32_t colour) {
  DrawLayerWith(dc, mapping, point, layer, radius, colour, 0);
}

void CRBKCurves::DrawSnapMarker(QPainter& dc, const CWorldToPixel& mapping, const CSnapPoint& snap,
                                int radius, uint32_t colour) {
  // The snap kind written as a number is the name of the layer that holds its symbol, so kind 3
  // draws layer "3". The marker drawing must name its layers accordingly.
  DrawLayerWith(dc, mapping, CPoint2D(snap.x, snap.y), std::to_string(snap.kind), radius, colour, 2);
  if (snap.kind != SNAP_EXTENDED_INTERSECTION && snap.kind != SNAP_EXTENDED_SELF_INTERSECTION &&
      snap.kind != SNAP_EXTENSION)
    return;
  const QPen previous = dc.pen();
  // The low byte is red and the high byte blue, so 0x7FBFFF gives red 255, green 191 and blue 127.
  dc.setPen(QPen(QColor(kGuideColour & 0xFF, (kGuideColour >> 8) & 0xFF, (kGuideColour >> 16) & 0xFF), 0,
                 Qt::DotLine));
  // A guide runs from its own start to the snap point, either straight or as an arc around its
  // centre.
  auto guide = [&](int isArc, double sx, double sy, double cx, double cy) {
    if (isArc)
      DrawArcOnDC(dc, mapping, sx, sy, snap.x, snap.y, cx, cy);
    else
      dc.drawLine(mapping.ToPixelX(sx), mapping.ToPixelY(sy), mapping.ToPixelX(snap.x),
                  mapping.ToPixelY(snap.y));
  };
  guide(snap.firstGuideIsArc, snap.guide1X, snap.guide1Y, snap.centre1X, snap.centre1Y);
  guide(snap.secondGuideIsArc, snap.guide2X, snap.guide2Y, snap.centre2X, snap.centre2Y);
  dc.setPen(previous);
}

// Draws the shorter arc between the directions of two points around a centre, as short chords. The
// radius comes from the first point alone; the second only sets the angle. Returns the number of
// lines drawn, or 0 when an angle is not a number.
int DrawArcOnDC(QPainter& dc, const CWorldToPixel& mapping, double x1, double y1, double x2, double y2,
                double cx, double cy) {
  double a1 = std::atan2(y1 - cy, x1 - cx), a2 = std::atan2(y2 - cy, x2 - cx);
  // NaN fails both comparisons.
  if (!(a1 >= -100.0 && a1 <= 100.0) || !(a2 >= -100.0 && a2 <= 100.0)) return 0;
  if (a1 < 0.0) a1 += kTwoPi;
  if (a2 < 0.0) a2 += kTwoPi;
  if (a1 > a2) std::swap(a1, a2);
  double from = a1, to = a2;
  // A gap above half a turn means the short way passes through angle 0. With angles 0.2 and 6.0
  // the gap is 5.8, so the arc runs from 6.0 to about 6.483, a sweep of about 0.483.
  if (a2 - a1 > kPi) {
    from = a2;
    to = a1 + kTwoPi;
  }
  const double r = std::hypot(x1 - cx, y1 - cy);
  auto at = [&](double a) {
    return QPoint(mapping.ToPixelX(cx + r * std::cos(a)), mapping.ToPixelY(cy + r * std::sin(a)));
  };
  QPoint last = at(from);
  int segments = 0;
  for (double a = from + kArcStep; a < to; a += kArcStep, ++segments) {
    const QPoint p = at(a);
    dc.drawLine(last, p);
    last = p;
  }
  // The closing chord ends exactly at the final angle, whatever the step left over: a sweep of
  // 0.025 takes two full steps and this one, and returns 3. Coinciding angles give a single line
  // of no length.
  dc.drawLine(last, at(to));
  return segments + 1;
}

// ---- Transform-all ----

void CRBKCurves::TransformEach(bool withDeleted, const std::function<void(CCadEntity&)>& step) {
  std::unique_lock lock(m_guard);
  for (const EntityPtr& e : m_entities)
    if (withDeleted || e->m_nDeleted < 1) step(*e);
  InvalidateExtents();
}

// Adding pieces straight to the entity list would upset the loop that is walking it. The temporary
// list shares this drawing's tables, so layer indexes remain valid when the pieces are copied over
// with their layer kept.
void CRBKCurves::TransformEachSplitting(const std::function<void(CCadEntity&, CRBKCurves&)>& step) {
  // Pieces of split entities wait in a list of their own while the walk holds the guard, then
  // join this drawing with ids of its own.
  CRBKCurves pieces(SharingTables{*this});
  {
    std::unique_lock lock(m_guard);
    for (const EntityPtr& e : m_entities)
      if (e->m_nDeleted < 1) step(*e, pieces);
    InvalidateExtents();
  }
  // Runs after the block above has released the guard.
  for (int i = 0; i < pieces.GetSize(); ++i) AddCopy(*pieces.GetAt(i), nullptr, kKeepLayer);
}

void CRBKCurves::MoveAll(double dx, double dy) {
  TransformEach(true, [dx, dy](CCadEntity& e) { e.Move(dx, dy); });
}

void CRBKCurves::RotateAll(CPoint2D centre, double angle) {
  TransformEach(true, [centre, angle](CCadEntity& e) { e.Rotate(centre, angle); });
}

void CRBKCurves::ScaleAll(CPoint2D base, double factor) {
  TransformEach(true, [base, factor](CCadEntity& e) { e.Scale(base, factor); });
}

void CRBKCurves::ScaleXYAll(CPoint2D base, double fx, double fy) {
  TransformEachSplitting(
      [base, fx, fy](CCadEntity& e, CRBKCurves& pieces) { e.ScaleXY(base, fx, fy, &pieces); });
}

void CRBKCurves::MirrorAll(CPoint2D p1, CPoint2D p2) {
  TransformEach(false, [p1, p2](CCadEntity& e) { e.Mirror(p1, p2); });
}

void CRBKCurves::TransformAll(const CTransform2D& t) {
  // An identity returns before the guard is taken or the extents are invalidated.
  if (t.IsIdentity()) return;
  // A pure shift takes the simpler route through MoveAll, which splits nothing.
  if (t.IsTranslationOnly()) {
    MoveAll(t.c, t.f);
    return;
  }
  TransformEachSplitting([&t](CCadEntity& e, CRBKCurves& pieces) { e.ApplyTransform(t, &pieces); });
}

// ---- CAM loops ----

int CRBKCurves::RunCamSteps(platform::IProgress& progress, const EntityCamStep& step) {
  if (!step) return 0;
  // The count is fixed at the start, so entities a step appends are not visited. Steps and pumped
  // messages must not shrink the list, since the index would then run past its end.
  const int count = GetSize();
  bool ok = true;
  for (int i = 0; i < count && ok && !progress.IsStopRequested(); ++i) {
    CCadEntity* entity = m_entities[static_cast<size_t>(i)].get();
    // A deleted entity gets no toolpath and no share of the material block.
    if (entity->m_nDeleted < 1) ok = step(*entity, &progress) != 0;
    progress.SetPosition(i, count);
    platform::GetUserInterface().PumpMessages();
  }
  return ok && !progress.IsStopRequested() ? 1 : 0;
}

int CRBKCurves::GeneratePathsAll(const EntityCamStep& generatePath, const std::string& text) {
  std::unique_ptr<platform::IProgress> progress =
      platform::GetUserInterface().CreateProgress(text, platform::ProgressKind::Stoppable);
  progress->SetText(platform::LoadString(kIdsPathCreation));
  return RunCamSteps(*progress, generatePath);
}

int CRBKCurves::MoldMaterialBlockAll(const CMaterialBlockJob& job, const std::string& text) {
  std::unique_ptr<platform::IProgress> progress =
      platform::GetUserInterface().CreateProgress(text, platform::ProgressKind::Stoppable);
  progress->SetText(platform::LoadString(kIdsMaterialBlockMolding));
  // The tool shape lives in a temporary drawing of which only the first entity is used. It lasts
  // until this method returns, so the callbacks may refer to it during the run but must not keep
  // it.
  CRBKCurves shape;
  if (job.buildToolShape) job.buildToolShape(shape);
  // No shape means there is nothing to mold, which counts as success.
  if (shape.IsEmpty()) return 1;
  CCadEntity& tool = *shape.GetAt(0);
  double size = job.toolSize;
  // Tool shape and size are in millimetres and are both converted for an inch drawing: a size of
  // 12.7 becomes 0.5. The job itself is not changed.
  if (IsInch()) {
    tool.Scale(CPoint2D(0.0, 0.0), kMmToInch);
    size *= kMmToInch;
  }
  // The block is prepared once, with the converted tool, before the first entity is molded.
  if (job.prepareMaterialBlock) job.prepareMaterialBlock(tool, size, job.toolIsKind1);
  return RunCamSteps(*progress, job.moldEntity);
}
