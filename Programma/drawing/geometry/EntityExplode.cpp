// Exploding entities into polylines in place, into pieces appended to a target, and into lines.
#include "drawing/geometry/EntityExplode.h"

#include <cmath>
#include <string>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityUndo.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "kernel/GkEdge.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace {

constexpr const char* kIdsHatchTooLarge = "IDS_EXPLODE_HATCH_TOO_LARGE";
// Lines and dashes (as estimated over the region's diagonal) an explode makes of one hatch at most:
// each becomes an entity of the drawing.
constexpr double kMaxExplodeHatchPieces = 1 << 20;

// The entity becomes a polyline with the path (taken over), keeping its id and style.
void BecomePolyline(CCadEntity& e, GkEdge* path) {
  e.Reset(false, false);
  SetPolylinePath(e, path, true);
}

int ExplodePolylineSegments(CCadEntity& e, CRBKCurves& target) {
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, e.GetPath(1))) return 1;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    if (s->GetLength() < 1e-7) continue;
    CCadEntity* piece = target.AddNew(nullptr);
    const int32_t id = piece->GetId();
    piece->CopyFrom(e);
    piece->SetId(id);
    piece->Reset(false, false);
    if (s->IsArc()) {
      MakeArcDirected(*piece, CPoint2D(s->startX, s->startY), CPoint2D(s->centerX, s->centerY),
                      CPoint2D(s->endX, s->endY), s->aux);
    } else {
      MakeLine(*piece, CPoint2D(s->startX, s->startY), CPoint2D(s->endX, s->endY), KIND_LINE);
    }
  }
  return 1;
}

void AppendBoundary(CCadEntity& region, GkEdge* path, CRBKCurves& target) {
  if (!path) return;
  CCadEntity* piece = target.AddNew(nullptr);
  const int32_t id = piece->GetId();
  piece->CopyFrom(region);
  piece->SetId(id);
  piece->Reset(false, false);
  SetPolylinePath(*piece, path, false);
}

// The dash pieces of the entity's dash cache, when it has one, into the target.
bool AppendDashPieces(const CCadEntity& e, CRBKCurves& target) {
  const CShapeRecordList* dashes = e.GetDashCache();
  if (!dashes || dashes->IsEmpty()) return false;
  dashes->ExplodeToDrawing(target, e.GetColor(), e.GetLayer(), e.m_nLineweight);
  return true;
}

// The region's hatch laid whole through the target's hatch styles and scales (never the cache a
// view laid); false, after a message, when it is past what an explode lays.
bool LayRegionHatch(CCadEntity& region, const CRBKCurves& target, CShapeRecordList& hatch) {
  CRenderContext ctx;
  ctx.m_pHatchStyles = target.GetHatchStyleTable();
  ctx.m_dDrawingFactor = target.m_dDrawingFactor;
  ctx.m_dMmPerUnit = target.m_dMmPerUnit;
  ctx.m_dScale = target.m_dScale;
  if (region.LayWholeHatch(ctx, hatch, kMaxExplodeHatchPieces) != CCadEntity::EHatchLay::tooLarge)
    return true;
  platform::MessageBox(platform::FormatWithTexts(
                           kIdsHatchTooLarge, {std::to_string(region.GetId()),
                                               std::to_string(static_cast<int64_t>(kMaxExplodeHatchPieces))}),
                       platform::MsgIcon::Stop);
  return false;
}

}  // namespace

bool CanExplode(const CCadEntity& e) {
  const int kind = e.GetType();
  if (kind == KIND_BLOCK_INSERT) {
    const CBlockDef* def = e.GetBlockInsertDef();
    return def && def->m_bFlag1 != 0;
  }
  return IsCurveKind(kind) || kind == KIND_REGION || kind == KIND_TEXT || kind == KIND_PATH_TEXT ||
         kind == KIND_XREF;
}

int Explode(CCadEntity& e, CRBKCurves* target, CEntityUndo* undo, int undoFlag) {
  switch (e.GetType()) {
    case KIND_LINE:
      return target && AppendDashPieces(e, *target) ? 1 : 0;
    case KIND_ARC:
    case KIND_CIRCLE: {
      GkEdge* flat = CurveToPolyline(e.GetPath(1), g_dDrawingTolerance);
      if (!flat) return 0;
      if (undo) undo->SaveEntityBefore(e, undoFlag);
      BecomePolyline(e, flat);
      return 0;
    }
    case KIND_SPLINE:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
    case KIND_SMART_SHAPE: {
      GkEdge* display = e.GetPath(0);
      if (!display) return 0;
      GkEdge* copy = GkEdgeCopy(display);
      if (undo) undo->SaveEntityBefore(e, undoFlag);
      BecomePolyline(e, copy);
      return 0;
    }
    case KIND_POLYLINE:
      if (!target) return 0;
      return AppendDashPieces(e, *target) ? 1 : ExplodePolylineSegments(e, *target);
    case KIND_REGION: {
      if (!target) return 0;
      CShapeRecordList hatch;
      if (!LayRegionHatch(e, *target, hatch)) return 0;
      if (!AppendDashPieces(e, *target)) {
        AppendBoundary(e, e.GetPath(1), *target);
        for (int i = 0; i < GetIslandCount(e); ++i) AppendBoundary(e, GetIsland(e, i)->GetPath(0), *target);
      }
      hatch.ExplodeToDrawing(*target, e.GetColor(), e.GetLayer(), e.m_nLineweight);
      return 1;
    }
    case KIND_TEXT:
      return target ? ExplodeTextToRegions(e, *target) : 0;
    case KIND_PATH_TEXT:
      return target ? ExplodePathTextToRegions(e, *target) : 0;
    case KIND_BLOCK_INSERT:
      // The body rebuilt into the target as independent entities, by-block values resolved.
      if (!target || !CanExplode(e)) return 0;
      e.RegenerateBlockInsert(target, -1, -1, -1, -1, nullptr);
      return 1;
    case KIND_XREF: {
      if (!target) return 0;
      CRBKCurves* drawing = e.GetXRefDrawing();
      if (drawing && drawing->IsEmpty()) e.LoadXRef(std::string());
      drawing = e.GetXRefDrawing();
      if (drawing) target->Append(*drawing, false, nullptr, false);
      return 1;
    }
    default:
      return 0;
  }
}

bool ExplodeToLines(const CCadEntity& e, CRBKCurves& target, bool keepStyle) {
  if (!CanExplode(e)) return false;
  CCadEntity copy(-1);
  copy.CopyFrom(e);
  if (!keepStyle) {
    copy.m_nLinetype = -3;
    copy.m_nLineweight = -1;
    copy.InvalidateCaches();
  }
  if (copy.GetType() == KIND_LINE) {
    target.AddCopy(copy, nullptr, CRBKCurves::kKeepLayer);
    return true;
  }
  CRBKCurves work(CRBKCurves::SharingTables{target});
  work.AddCopy(copy, nullptr, CRBKCurves::kKeepLayer);
  // Everything before i is a line already. The steps are bounded as one expansion is.
  int i = 0;
  for (int steps = 0; steps < CCadEntity::kMaxExpandedItems; ++steps) {
    while (i < work.GetSize() && work.GetAt(i)->GetType() == KIND_LINE) ++i;
    if (i == work.GetSize()) break;
    CCadEntity* piece = work.GetAt(i);
    if (CanExplode(*piece)) {
      CRBKCurves pieces(CRBKCurves::SharingTables{target});
      // An in-place explode answers 0 and leaves a polyline, which the next explode breaks into
      // pieces; a piece that still gives nothing after that is dropped instead of retried forever.
      if (piece->GetType() == KIND_BLOCK_INSERT) {
        // The whole body at once, nested inserts expanded within the nesting and size bounds.
        piece->RegenerateBlockInsert(&pieces, 0, -1, -1, -1, nullptr);
      } else {
        for (int attempt = 0; attempt < 3 && !Explode(*piece, &pieces); ++attempt) {
        }
      }
      for (int k = 0; k < pieces.GetSize(); ++k) work.InsertCopyAt(i + 1 + k, *pieces.GetAt(k));
    }
    work.RemoveAt(i);
  }
  // What the bound left unexploded is no line.
  while (i < work.GetSize()) work.RemoveLast();
  if (work.IsEmpty()) return false;
  for (int k = 0; k < work.GetSize(); ++k) target.AddCopy(*work.GetAt(k), nullptr, CRBKCurves::kKeepLayer);
  return true;
}
