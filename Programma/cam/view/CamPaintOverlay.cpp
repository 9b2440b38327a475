// The CAM view's dynamic elements over the back buffer: object-snap, ORTHO, POLAR and RADIAL
// markers, the XOR cursor, the XOR guide lines, the temporary drawings and entities, the vertex
// squares and the floating labels; a fault in them ends the overlay only.
#include <QPainter>

#include "cad/view/PaintCache.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/MarkerDrawing.h"
#include "drawing/model/SnapPoint.h"
#include "platform/CLocale.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

// Steps of the overlay, recorded before each one runs.
enum EZone {
  // When a fault is thrown, the current value goes into the recovery label as ZonaCrash=%i, so a
  // step keeps its number even when steps are added or removed around it. The numbers 4, 10 to 13
  // and 16 name no step.
  ZONE_SAVE = 0,
  ZONE_OSNAP = 1,
  ZONE_MARKERS = 2,
  ZONE_CURSOR = 3,
  ZONE_CONTEXT = 5,
  ZONE_GUIDES = 6,
  ZONE_TEMP = 7,
  ZONE_TEMP_ENTITIES = 8,
  ZONE_GUIDE_GRAPHICS = 9,
  ZONE_DRAG = 14,
  ZONE_VERTEX = 15,
  ZONE_HIT_INDEX = 17,
  ZONE_SMART = 18,
  ZONE_END = 19,
  ZONE_LABELS = 20,
  ZONE_RESTORE = 21,
  ZONE_RELEASE = 22
};

// The temporary entities are fixed slots of the view, so an unused slot is recognised by a type of
// zero or less and passed over.
void DrawLive(CCadEntity& e, CRenderContext& ctx) {
  if (e.GetType() > 0 && !e.IsDeleted()) e.Draw(ctx);
}

}  // namespace

// The point is in world units and halfSize in pixels, so the square keeps its size on screen at
// any zoom.
void CViewCam::DrawSquareMarker(QPainter& dc, CPoint2D point, uint32_t colour, int halfSize) {
  viewpaint::FillSquareMarker(dc, m_Mapping.ToPixelX(point.x), m_Mapping.ToPixelY(point.y), halfSize, colour);
}

// Reads the snap list that SearchForOSnap filled; no search runs while painting.
void CViewCam::DrawOsnapMarkers(QPainter& dc) {
  CSnapPointList& list = m_pVisibleList->GetSnapList();
  const uint32_t colour = static_cast<uint32_t>(g_Options.m_crCadOSnaps);
  for (int i = 0; i < list.GetSize(); ++i)
    g_MarkerDrawing.DrawSnapMarker(dc, m_Mapping, *list.GetAt(i), g_Options.m_nAutosnapMarkerSizePixel,
                                   colour);
}

// The marker stands at m_ptCursor, while the cursor cross is drawn at m_ptMouse, so the two can
// lie apart.
void CViewCam::DrawOrthoMarker(QPainter& dc) {
  if (m_bOrthoSnapped)
    DrawNamedMarker(&dc, m_ptCursor, "ORTHO", g_Options.m_nSnapMarkerSizePixel, g_Options.m_crCadOrthoMarker);
}

void CViewCam::DrawPolarMarker(QPainter& dc) {
  if (m_bPolarMarker)
    DrawNamedMarker(&dc, m_ptCursor, "POLAR", g_Options.m_nSnapMarkerSizePixel, g_Options.m_crCadOrthoMarker);
}

void CViewCam::DrawRadialMarker(QPainter& dc) {
  if (m_bDistanceHit)
    DrawNamedMarker(&dc, m_ptCursor, "RADIAL", g_Options.m_nSnapMarkerSizePixel,
                    g_Options.m_crCadOrthoMarker);
}

// With a painter the marker goes there; with null it goes straight into m_imgWindow through a
// painter of its own. That painter is shifted back by the scroll position: with a scroll of (30,
// 10), a marker mapped to pixel (100, 50) lands on image pixel (70, 40).
void CViewCam::DrawNamedMarker(QPainter* dc, CPoint2D point, const std::string& name, int size,
                               uint32_t colour) {
  if (dc) {
    g_MarkerDrawing.DrawLayerAt(*dc, m_Mapping, point, name, size, colour);
    return;
  }
  // A QPainter cannot be opened on a null image, so before the window image exists the marker is
  // dropped.
  if (m_imgWindow.isNull()) return;
  QPainter own(&m_imgWindow);
  own.translate(-m_nScrollX, -m_nScrollY);
  g_MarkerDrawing.DrawLayerAt(own, m_Mapping, point, name, size, colour);
}

void CViewCam::DrawCursorMarks(QPainter& dc, int x, int y) {
  if (!g_bDrawCursor || m_bFastFrame || !m_bActive || m_nPaintCount < 2) return;
  const COptionsData& o = g_Options;
  int len = o.m_nCursorLinesLength;
  int half = m_bWantPoint ? o.m_nApertureSizePixel : o.m_nPickBoxSizePixel;
  // SearchForOSnap widens its aperture by the same factor under the same Ctrl and mask bit, so the
  // box shows the area really searched. An aperture of 10 pixels with a factor of 3 gives a half
  // size of 30. Change both places together.
  if (m_bWantPoint && m_Keys.ctrl && (m_Snaps.m_nObjectSnapType & 0x100)) {
    len *= o.m_nMagnifyFactor;
    half *= o.m_nMagnifyFactor;
  }
  dc.save();
  viewpaint::DrawCursorCross(dc, x, y, len, half, m_bWantPoint, CViewCad::ContrastColor(m_crBackground));
  dc.restore();
}

void CViewCam::DisegnaElementiDinamici(QPainter& dc) {
  m_nZonaCrash = ZONE_SAVE;
  // Declared outside the try so that the handler can still close a drawing pass left open by a
  // fault.
  CRenderContext ctx;
  bool saved = false;
  try {
    dc.save();
    saved = true;
    m_nZonaCrash = ZONE_OSNAP;
    if (m_Snaps.m_nObjectSnap && m_bWantPoint) DrawOsnapMarkers(dc);
    m_nZonaCrash = ZONE_MARKERS;
    DrawOrthoMarker(dc);
    DrawPolarMarker(dc);
    DrawRadialMarker(dc);
    m_nZonaCrash = ZONE_CURSOR;
    DrawCursorMarks(dc, m_Mapping.ToPixelX(m_ptMouse.x), m_Mapping.ToPixelY(m_ptMouse.y));

    m_nZonaCrash = ZONE_CONTEXT;
    CDocCamData* data = GetDocData();
    CRBKCurves* drawing = GetDrawing();
    ctx.m_pDC = &dc;
    ctx.m_pMapping = &m_Mapping;
    ctx.m_pVisibleExtents = m_ScreenContext.m_pVisibleExtents;
    ctx.m_nForcedLinetype = 0xFFFD;
    ctx.m_crBackground = m_crBackground;
    ctx.m_bDrawPrintSheet = m_bShowPrintArea || m_bShowTiling;
    ctx.m_bDrawSheetContents = m_bShowTiling;
    // The tables need both the document and its drawing. The pass is opened either way, and must
    // be closed once, by the EndDraw below or by the handler.
    if (data && drawing)
      ctx.SetDrawingTables(*drawing, &data->m_Symbols, &data->m_Colors, &data->m_Lineweights);
    ctx.BeginDraw();

    m_nZonaCrash = ZONE_GUIDES;
    // The guide lines are drawn in XOR, and the mode must go back to SourceOver before the next
    // step or the temporary drawings would be XORed too. A fault between the two calls is covered
    // by the restore in the handler.
    if ((m_bWantPoint || m_nCommand == CMD_DRAG_SELECTION) && m_Snaps.m_nSmartPolarSnap) {
      dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      for (int i = 0; i < m_GuideLines.GetSize(); ++i) DrawLive(m_GuideLines.GetAt(i)->entity, ctx);
      dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // While the command is suspended its temporary drawings 2 and 3, entities 1 and 2 and the aid
    // drawing are hidden; the slots drawn after this block still show.
    if (!m_bSuspended) {
      m_nZonaCrash = ZONE_TEMP;
      {
        // The paste drawing brings its own linetypes and hatch styles.
        CRenderTablesScope tables(ctx);
        // The paste drawing's tables replace the document's, except the layer table, which is put
        // back. The scope closes before m_TempDrawing[3] is drawn, so that drawing is painted with
        // the document's tables again.
        if (m_nCommand == CMD_PASTE && data) {
          CNameTable* layers = ctx.m_pLayers;
          ctx.SetDrawingTables(m_TempDrawing[2], &data->m_Symbols, &data->m_Colors, &data->m_Lineweights);
          ctx.m_pLayers = layers;
        }
        m_TempDrawing[2].DrawAll(ctx);
      }
      m_TempDrawing[3].DrawAll(ctx);
      m_nZonaCrash = ZONE_TEMP_ENTITIES;
      DrawLive(m_TempEntity[1], ctx);
      DrawLive(m_TempEntity[2], ctx);
      m_nZonaCrash = ZONE_GUIDE_GRAPHICS;
      m_AidDrawing.DrawAll(ctx);
    }
    m_nZonaCrash = ZONE_DRAG;
    DrawLive(m_TempEntity[3], ctx);
    DrawLive(m_TempEntity[4], ctx);
    DrawLive(m_TempEntity[0], ctx);
    m_TempDrawing[4].DrawAll(ctx);

    const COptionsData& o = g_Options;
    m_nZonaCrash = ZONE_VERTEX;
    // A grabbed vertex wins over a hovered one, so at most one of the two squares is drawn at
    // m_ptSnapped.
    if (m_bVertexGrabbed)
      DrawSquareMarker(dc, m_ptSnapped, static_cast<uint32_t>(o.m_crCadVertSnapped), o.m_nGripSizePixel);
    else if (m_bSnapped)
      DrawSquareMarker(dc, m_ptSnapped, static_cast<uint32_t>(o.m_crCadVertHover), o.m_nGripSizePixel);
    m_nZonaCrash = ZONE_HIT_INDEX;
    if (m_bHitIndexA || m_bGripSelect)
      for (int i = 0; i < m_HitIndex.GetSize(); ++i)
        DrawSquareMarker(dc, m_HitIndex.GetAt(i)->pt, static_cast<uint32_t>(o.m_crCadVertT4),
                         o.m_nGripSizePixelT4);
    m_nZonaCrash = ZONE_SMART;
    // Guide lines are all drawn above, but just the active ones get a square on their first point.
    if (m_bWantPoint && m_Snaps.m_nSmartPolarSnap)
      for (int i = 0; i < m_GuideLines.GetSize(); ++i)
        if (const CGuideLine* g = m_GuideLines.GetAt(i); g->active)
          DrawSquareMarker(dc, g->first, static_cast<uint32_t>(o.m_crCadSmartMarker),
                           o.m_nSmartSnapMarkerSizePixel);

    m_nZonaCrash = ZONE_END;
    ctx.EndDraw();
    m_nZonaCrash = ZONE_LABELS;
    if (g_bDrawCursor && m_fnDrawOwnedLabels) m_fnDrawOwnedLabels(dc);
    m_nZonaCrash = ZONE_RESTORE;
    // Cleared before the restore, so a fault inside restore does not make the handler restore a
    // second time and unbalance the painter's stack.
    saved = false;
    dc.restore();
    m_nZonaCrash = ZONE_RELEASE;
  } catch (const CSeException& e) {
    // A fault can come before BeginDraw or after EndDraw, when there is no pass to close, hence
    // the test.
    if (ctx.m_bInPass) ctx.EndDraw();
    if (saved) dc.restore();
    // The recovery also discards the pending undo step and ends the running command, so a fault in
    // the overlay is felt beyond this paint.
    RecoverFromException(platform::FormatC("CViewCam::DisegnaElementiDinamici - ZonaCrash=%i", m_nZonaCrash),
                         e);
  }
}
