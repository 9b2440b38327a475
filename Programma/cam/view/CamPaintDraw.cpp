// The CAM view's drawing pass: the print sheet looked up, the toolpaths computed lazily, then the
// screen draw (raster background, grid, origin, the drawing with its toolpaths and CAM marks, the
// empty-document tip) or the printer draw.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <algorithm>

#include "cad/view/PaintCache.h"
#include "cam/document/DocCamData.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

constexpr unsigned kIdsEmptyDocumentTip = 64236;
constexpr int kTipFontPixels = 12;
constexpr int kFewEntities = 3;

}  // namespace

void CViewCam::OnDraw(QPainter& painter, bool printer) {
  if (m_bInDraw) return;
  CDocCamData* data = GetDocData();
  if (data && data->m_Raster.HasImage() && !data->m_Raster.m_bBitmapReady)
    data->m_Raster.MakeRasterBitmap(true);
  m_Viewport.m_tLastDraw = m_Clock.now();
  m_bWindowDrawn = 0;
  m_pDrawDC = &painter;
  m_bPrinterDC = printer ? 1 : 0;
  if (printer) m_bInDraw = 1;
  DrawDocument();
  m_bInDraw = 0;
  m_pDrawDC = nullptr;
}

void CViewCam::DrawDocument() {
  CDocCamData* data = GetDocData();
  if (!data) return;
  if (CRBKCurves* drawing = GetDrawing()) {
    const CCadEntity* sheet = GetPrintArea(*drawing, m_ScreenContext);
    // Looked up only: a drawing pass neither adds a sheet nor changes which one is current.
    if (!sheet || sheet->IsDeleted() || sheet->GetType() != KIND_PRINT_AREA)
      m_ScreenContext.m_nPrintSheetId = viewpaint::FindCurrentPrintSheet(*drawing);
  }
  // Under the model's reader guard: a timed backup never writes half-made paths.
  data->ComputeToolpaths(false);
  // Printer pages are drawn by the printing's own page loop.
  if (!m_bPrinterDC && !m_bPrinting) DrawRBK_Video();
}

void CViewCam::DrawRBK_Video() {
  if (!m_pDrawDC) return;
  QPainter& dc = *m_pDrawDC;
  CRenderContext& ctx = m_ScreenContext;
  try {
    ctx.m_bPrinting = m_bPrinterDC;
    ctx.m_bPrintPreview = m_bPrinting;
    m_pVisibleList->RemoveAll();
    ComputeFitScale();
    UpdateMapping();
    CDocCamData* data = GetDocData();
    if (data && data->m_Raster.HasImage() && m_bShowRaster)
      viewpaint::DrawRasterBackground(dc, m_Mapping, data->m_Raster);
    DrawGrid(dc);
    if (m_bShowOrigin) DrawOrigin(dc);
    CRBKCurves* drawing = GetDrawing();
    if (drawing && m_bShowDrawing) {
      // Painted straight into the window (no cache yet), the client clips.
      m_rcDrawClip =
          m_bmpCache.isNull() ? GetVisibleWorldRect() : m_Mapping.PixelToWorldRect(m_Viewport.m_rcCache);
      ctx.m_pDC = &dc;
      ctx.m_pMapping = &m_Mapping;
      ctx.m_pVisibleExtents = &m_rcDrawClip;
      ctx.m_bDrawInfinite = m_bShowInfiniteLines;
      ctx.m_crForced = kNoColor;
      ctx.m_nForcedWidth = m_bShowLineweights ? -1 : 0;
      ctx.m_crBackground = m_crBackground;
      ctx.m_pSnapCandidates = m_pVisibleList.get();
      ctx.m_bDrawPrintSheet = m_bShowPrintArea || m_bShowTiling;
      ctx.m_bDrawSheetContents = m_bShowTiling;
      ctx.m_nCamViewValues[kCamViewCurrentToolpath] = GetSelectedToolpath(false);
      ctx.m_nCamViewValues[kCamViewOwnerToolpath] = GetSelectedToolpath(true);
      ctx.m_nCamViewValues[kCamViewSelectedItem] = GetSelectedItemId();
      CExtents2D shown;
      ctx.m_shownExtents = drawing->GetExtents(shown, false);
      data->Draw(ctx);
      ctx.m_pDC = nullptr;
      ctx.m_pVisibleExtents = nullptr;
    }
    if (!drawing || drawing->GetSize() < kFewEntities) DrawEmptyDocumentTip(dc);
  } catch (const CSeException& e) {
    ctx.m_pDC = nullptr;
    ctx.m_pVisibleExtents = nullptr;
    RecoverFromException("CViewCam::DrawRBK_Video", e);
  }
}

void CViewCam::DrawGrid(QPainter& dc) {
  if (m_bPrinting || m_bPrinterDC || !m_bShowGrid) return;
  COptionsData& o = g_Options;
  // The grid stays on the sheet.
  const QRect sheet(QPoint(SheetToPixelX(0.0) + 1, SheetToPixelY(0.0) + 1),
                    QPoint(SheetToPixelX(m_dViewWidth), SheetToPixelY(m_dViewHeight)));
  const viewpaint::SGridLattice lattice{o.m_dGridSizeX, o.m_dGridSizeY, o.m_dGridOffsetX, o.m_dGridOffsetY,
                                        &o.m_dGridAngle};
  viewpaint::DrawGridCrosses(dc, m_Mapping, GetVisibleWorldRect(), lattice,
                             std::max(o.m_dGridSizeX, o.m_dGridSizeY),
                             viewpaint::ForegroundOf(m_crBackground), &sheet);
}

void CViewCam::DrawOrigin(QPainter& dc) { viewpaint::DrawOriginMarker(dc, m_Mapping); }

void CViewCam::DrawEmptyDocumentTip(QPainter& dc) {
  CDocCamData* data = GetDocData();
  if (!data) return;
  CPoint2D centre(data->m_Size.m_dWidth / 2, data->m_Size.m_dHeight / 2);
  if (const CCadEntity* stock = GetDrawing() ? GetDrawing()->FindById(1) : nullptr) {
    const CExtents2D e = stock->GetExtents();
    centre.x += e.left;
    centre.y += e.bottom;
  }
  const QString text = QString::fromStdString(platform::LoadString(kIdsEmptyDocumentTip));
  QFont font("Arial");
  font.setPixelSize(kTipFontPixels);
  dc.save();
  dc.setFont(font);
  dc.setPen(viewpaint::ToQColor(viewpaint::ForegroundOf(m_crBackground)));
  const int x = m_Mapping.ToPixelX(centre.x), y = m_Mapping.ToPixelY(centre.y);
  // Centred on the point, standing on its baseline.
  dc.drawText(x - QFontMetrics(font).horizontalAdvance(text) / 2, y, text);
  dc.restore();
}
