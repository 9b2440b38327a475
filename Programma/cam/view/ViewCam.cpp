// The CAM view: construction, first update, destruction, the timers, characters, keys, the wheel,
// the mapping and the zooms it needs.
#include "cam/view/ViewCam.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/MenuCommandRow.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "platform/CLocale.h"
#include "shell/Globals.h"
#include "ui/TextLabel.h"

namespace {

constexpr std::time_t kTipSeconds = 1;
// Hover tip placement: pixels from the cursor and the width of a character.
constexpr int kTipOffset = 10;
constexpr int kTipCharWidth = 7;

}  // namespace

// The hooks bound here capture this or receive the view, so they are valid only while the view
// lives at the same address. They are plain members, and a binding can replace them later.
CViewCam::CViewCam(CDocCam* document, const SViewEnvironment& environment, CViewClock clock)
    : CEditView(environment, std::move(clock)), TViewLinks(document) {
  m_fnCommandTable = cam_command::RunTable;
  m_fnAnswerState = cam_command::AnswerState;
  // A point handed over through this hook counts as a plain click: no key flags and no drag.
  m_fnPointEntered = [](CViewCam& view, CPoint2D point, int x, int y) {
    view.OnPointEntered(point.x, point.y, x, y, 0, false);
  };
  m_fnContextMenu = [this](int x, int y) { ShowContextMenu(x, y); };
  m_fnMenuCommand = [this](unsigned id) { OnMenuCommand(id); };
  // 0 sorts inner first and 1 for rapid moves; every other value sorts by id.
  m_fnSortItems = [this](int ordering) {
    if (ordering == 0)
      OnSortInnerFirst();
    else if (ordering == 1)
      OnSortForRapidMoves();
    else
      OnSortById();
  };
  m_fnExport3dDxf = [this] { ExportToolpathTo3dDXF(); };
  m_fnExportGCode = [this] { ExportToolpathToGCode(); };
  m_fnSimulate = [this] { SimulateToolpaths(); };
  m_fnFilePrint = [this] { OnFilePrint(); };
  m_fnFilePrintPreview = [this] { OnFilePrintPreview(); };
  m_fnUpdateDrawAidsBar = [this] { UpdateDrawAidsBar(); };
  m_fnUpdatePropertyCombos = [this] { UpdatePropertyCombos(false); };
  m_fnUpdateEditingAids = [this] { UpdateEditingAids(); };
  m_fnAddGripGuides = [this](bool clear) { AddGuidesFromGrips(clear); };
  m_fnGripHits = [this] { return &m_GripIds; };
  m_fnSelezionaEx = [this](CPoint2D point, bool toggle, int mode, int32_t* id) {
    return SelezionaEx(point, toggle, mode, id);
  };
  m_fnPendingZoom = [this] { return &m_dPreviewScale; };
  m_fnZoomRepaint = [this] {
    // Outside a zoom preview nothing is repainted. Within one, the animating flag is up only
    // around this repaint, so later paints are not taken for zoom steps.
    if (!m_bZoomPreview) return;
    m_bZoomAnimating = 1;
    RepaintNow();
    m_bZoomAnimating = 0;
  };
  m_fnDrawOwnedLabels = [this](QPainter& dc) {
    for (const std::unique_ptr<CTextLabel>& label : m_TipLabels) ui::DrawTipLabel(dc, *label);
  };
  m_fnSelectPolygon = [this](const CPointList& polygon, bool window) {
    // A caller may pass m_PolyPoints itself. Without this test RemoveAll would empty the source
    // before it is copied.
    if (&polygon != &m_PolyPoints) {
      m_PolyPoints.RemoveAll();
      for (int i = 0; i < polygon.GetSize(); ++i) m_PolyPoints.Add(*polygon.GetAt(i));
    }
    m_bPolygonWindow = window;
    SelezionaPoligonale();
  };
  m_Snaps.m_nObjectSnapType &= kOsnapKinds;
  // Saved after the masking, so the saved copy holds no snap kind outside kOsnapKinds either.
  m_nOsnapMaskSaved = m_Snaps.m_nObjectSnapType;
  // Both times start at the present. Left at 0, the hover test would see a very long rest on its
  // first tick.
  m_Viewport.m_tLastHistory = m_HoverTip.stillSince = m_Clock.now();
  const SViewEnvironment& e = m_Environment;
  int height = e.nMainClientHeight - 2 * e.nSizingBorder - e.nCaptionHeight;
  if (g_nScrollViews == 1) height -= CViewport::kOnlyViewShrink;
  const int width = e.nMainClientWidth - 2 * e.nSizingBorder - 5;
  m_nFitWidth = static_cast<int>(height * CViewport::kInitialAspect);
  m_nFitHeight = width + 2 * e.nSizingBorder + 5;
  UpdateScrollSizes(MM_TEXT, width, height);
}

CViewCam::~CViewCam() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CDocCamData* CViewCam::GetDocData() const { return m_pDocument ? m_pDocument->GetData() : nullptr; }

// Null without a document, without its data or without a drawing, so callers have to test the
// result.
CRBKCurves* CViewCam::GetDrawing() const {
  CDocCamData* data = GetDocData();
  return data && data->m_pDrawing ? data->m_pDrawing.get() : nullptr;
}

// ---- Life

void CViewCam::OnInitialUpdate() {
  CDocCamData* data = GetDocData();
  AttachToDocument(this);
  // The stored rectangle must be in place before FitViewToAspect adjusts it; the mapping comes
  // last because it reads both that rectangle and the total sizes.
  if (data) m_Viewport.m_rcView = data->m_rcStored;
  const SViewEnvironment& e = m_Environment;
  const int cx = e.nMainClientWidth - 2 * e.nSizingBorder - 5;
  const int cy = e.nMainClientHeight - (2 * e.nSizingBorder + 60) - e.nCaptionHeight;
  FitViewToAspect(cx, cy);
  UpdateScrollSizes(MM_TEXT, cx, cy);
  UpdateMapping();
  const bool inch = data && data->IsInch();
  m_bShowRaster = data && !data->m_Raster.m_strRasterFile.empty();
  m_nDecimals = inch ? 3 : 1;
  // The inch values are round figures of their own, not exact conversions: 0.2 inch is 5.08 mm
  // against 5.0, and 0.1 inch is 2.54 mm against 2.0.
  m_BridgeSize.length = inch ? 0.2 : 5.0;
  m_BridgeSize.height = inch ? 0.1 : 2.0;
  m_BridgeSize.minLength = inch ? 0.02 : 0.5;
  m_BridgeSize.minHeight = inch ? 0.004 : 0.1;
  m_crBackground = static_cast<uint32_t>(g_Options.m_crCamBGColor);
  if (m_Viewport.m_rcCache.right == m_Viewport.m_rcCache.left ||
      m_Viewport.m_rcCache.bottom == m_Viewport.m_rcCache.top)
    m_Viewport.m_rcCache = CPixelRect{0, 0, e.nScreenWidth, e.nScreenHeight};
  m_Viewport.StartTimers();
  EndCommand(false, false, false, false);
  // The zoom is left to the first OnTimer call, which reads the client size of that moment.
  m_bZoomExtentsPending = 1;
}

void CViewCam::OnDestroy() {
  // The timers stop before the view leaves the document, so no further tick is requested for a
  // detached view.
  m_Viewport.StopTimers();
  DetachFromDocument(this);
  m_bDragging = 0;
}

// ---- Timers

void CViewCam::OnTimer(int timerId) {
  if (m_bZoomExtentsPending) {
    m_bZoomExtentsPending = 0;
    // OnZoomExtents returns at once while this flag is set, so it is cleared to force the first
    // fit.
    m_Viewport.m_bAtExtents = 0;
    OnZoomExtents();
  }
  SearchForOSnap();
  CDocCamData* data = GetDocData();
  // The returned time also serves the backup test below, which needs strictly more than the
  // interval: with 300 seconds set, 300 elapsed still waits and 301 starts one.
  const std::time_t now = TimerHousekeeping(data ? &data->m_Raster : nullptr, [this] { RepaintNow(); });
  UpdateHoverTip();
  OnPaintTimer();
  // The model refuses a second backup while one runs.
  if (m_pDocument && data && g_Options.m_nCamBackup &&
      now - data->m_timeLastBackup.load() > g_Options.m_nSecondsBetweenBackupsCam)
    m_pDocument->StartBackup();
  if (!m_bActive) m_nViewCursor = kCursorArrow;
  (void)timerId;
}

void CViewCam::UpdateHoverTip() {
  const std::time_t now = m_Clock.now();
  const int px = m_Viewport.m_ptLastMouse[0], py = m_Viewport.m_ptLastMouse[1];
  // A tick that finds the pointer moved only restarts the wait. The tip's text and shown flag keep
  // their values until a tick finds it at rest.
  if (px != m_HoverTip.stillAt[0] || py != m_HoverTip.stillAt[1]) {
    m_HoverTip.stillAt[0] = px;
    m_HoverTip.stillAt[1] = py;
    m_HoverTip.stillSince = now;
    return;
  }
  m_HoverTip.shown = 0;
  if (now - m_HoverTip.stillSince < kTipSeconds || m_nCommand != 0) return;
  m_HoverTip.shown = 1;
  std::string tip;
  if (CRBKCurves* drawing = GetDrawing()) {
    // The pick tolerance is a pixel count turned into world length: a box size of 5 searches with
    // the length of 6 pixels. The absolute value keeps it positive whatever the sign of the
    // mapping.
    const double box = std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
    if (const CCadEntity* e = drawing->FindOnlyEntityAt(m_ptMouse.x, m_ptMouse.y, box))
      tip = platform::FormatC("%s: Id=%li", e->GetCamKindText().c_str(), static_cast<long>(e->GetId()));
  }
  // An unchanged text ends here, which avoids a repaint on every tick. An empty text after a
  // filled one goes on, so that the old tip is hidden.
  if (tip == m_HoverTip.text) return;
  m_HoverTip.text = tip;
  if (m_fnShowTip) {
    const int width = kTipCharWidth * static_cast<int>(tip.size());
    // The width is an estimate from the character count. In a client 800 wide, 20 characters take
    // 140 pixels: at x 700 the sum 850 is too wide and the tip starts at 560; at x 650 the sum is
    // exactly 800 and it starts at 660.
    const bool left = px + width + kTipOffset > GetClientWidth();
    m_fnShowTip(tip, left ? px - width : px + kTipOffset, py + kTipOffset);
  }
  RepaintNow();
}

// ---- Characters, keys and the wheel

void CViewCam::OnChar(unsigned ch) {
  // Backspace removes one character, as the panel's own Backspace does, never the prompt.
  if (m_pEditPanel) m_pEditPanel->TypeFromView(ch, true, m_Keys.lbutton || m_Keys.mbutton);
}

bool CViewCam::OnCommand(unsigned id) {
  return RunCommandLineAccelerator(*this, id, [this] { CancelCommand(true); });
}

void CViewCam::OnScroll(int bar, int code, int trackPos) {
  m_Viewport.BeginScroll(m_Clock.tickMs());
  // Only line steps can extend the view; page and thumb requests go straight to ScrollBy.
  if (code == SB_LINEUP || code == SB_LINEDOWN) {
    CDocCamData* data = GetDocData();
    // A fixed working area stops the growth at its edge.
    auto blocked = [&](ESide side) {
      if (!data || !data->m_bFixedWorkArea) return false;
      const CExtents2D& area = data->m_rcWorkArea;
      switch (side) {
        case SIDE_LEFT:
          return m_Viewport.m_rcView.left <= area.left;
        case SIDE_RIGHT:
          return m_Viewport.m_rcView.right >= area.right;
        // World Y grows upwards, so the top edge is reached from below and the bottom edge from
        // above.
        case SIDE_TOP:
          return m_Viewport.m_rcView.top >= area.top;
        case SIDE_BOTTOM:
          return m_Viewport.m_rcView.bottom <= area.bottom;
      }
      return false;
    };
    if (ExtendAtScrollEnd(m_Viewport.m_rcView, bar, code, blocked)) {
      // The world rectangle has changed, so the sizes are renewed first and the mapping, which
      // uses them, second.
      UpdateViewSize();
      UpdateMapping();
      // The view no longer shows just the extents; clearing the flag lets the next Zoom Extents
      // work again.
      m_Viewport.m_bAtExtents = 0;
      Redraw();
    }
  }
  ScrollBy(bar, code, trackPos);
}

// ---- Mapping and zoom

void CViewCam::UpdateMapping() {
  // The mapping covers the whole scroll area, not the client window, so its pixels do not include
  // the scroll position. The lower bound of 1 keeps an empty area from giving a zero size.
  m_Mapping.SetMapping(0, 0, std::max(1, m_nTotalWidth), std::max(1, m_nTotalHeight), m_Viewport.m_rcView, 1,
                       0);
}

void CViewCam::WorldToClient(CPoint2D point, int& x, int& y) const {
  // A far point's pixel stays well inside the int range, so that the offsets and distances
  // taken from it (drag tests, labels) cannot overflow.
  static constexpr int64_t kLimit = int64_t{1} << 24;
  const auto client = [](int pixel, int scroll) {
    // The subtraction is done in 64 bits before the clamp: pixel -2147483648 less a scroll of 100
    // would overflow an int, but here becomes -16777216.
    return static_cast<int>(std::clamp<int64_t>(int64_t{pixel} - scroll, -kLimit, kLimit));
  };
  x = client(m_Mapping.ToPixelX(point.x), m_nScrollX);
  y = client(m_Mapping.ToPixelY(point.y), m_nScrollY);
}

void CViewCam::OnZoomExtents() {
  // A repeated request does nothing, so code that changes the view rectangle must clear this flag.
  if (m_Viewport.m_bAtExtents) return;
  CDocCamData* data = GetDocData();
  if (!data) return;
  CExtents2D zoom = m_Viewport.m_rcView;
  data->GetZoomExtents(zoom);
  m_Viewport.m_rcView = zoom;
  m_Viewport.m_bWorldZoom = 0;
  m_Viewport.m_dWorldZoomFactor = 1.0;
  // Five pixels are left free in each direction, and a window not yet sized still counts as 1 by
  // 1.
  const int cx = std::max(1, m_nClientWidth - 5), cy = std::max(1, m_nClientHeight - 5);
  FitViewToAspect(cx, cy);
  UpdateScrollSizes(MM_TEXT, cx, cy);
  SetScrollPosition(0, 0, false);
  UpdateMapping();
  m_Viewport.m_bAtExtents = 1;
  RedrawThisView();
}

void CViewCam::Redraw() {
  CDocCamData* data = GetDocData();
  if (data && data->m_bRedrawAllViews && m_pDocument && m_pDocument->GetViews().size() > 1) {
    m_pDocument->RedrawAllViews();
    return;
  }
  RedrawThisView();
}

// Clearing the cache flag makes the next paint rebuild the background; use this when the drawing
// or the view rectangle has changed.
void CViewCam::RedrawThisView() {
  m_bCacheValid = 0;
  ++m_nRebuilds;
  if (m_fnRepaint) m_fnRepaint(false);
}

// The cache flag is left alone, so this suits changes to what lies over the background, such as
// the hover tip.
void CViewCam::RepaintNow() {
  ++m_nRepaints;
  if (m_fnRepaint) m_fnRepaint(true);
}
