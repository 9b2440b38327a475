// The CAD view: construction, first update, destruction, timers, keys, characters and the wheel.
#include "cad/view/ViewCad.h"

#include <chrono>

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/MenuCommandRow.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

constexpr double kInitialAspect = 1.3550135501355014;
constexpr int kVisibleListSize = 20000;
// The only scroll view starts this much lower than the others.
constexpr int kOnlyViewShrink = 47;
constexpr uint32_t kPreviewDelayMs = 501;
constexpr uint32_t kScrollRedrawMs = 1000;
constexpr std::time_t kHistorySeconds = 2;
// The hover copy's two colours (Windows colour values) and its lineweight.
constexpr uint32_t kBlinkRed = 0x0000FF;
constexpr uint32_t kBlinkGreen = 0x00FF00;
constexpr int16_t kBlinkLineweight = 2;

}  // namespace

CViewClock CViewClock::System() {
  CViewClock clock;
  clock.tickMs = [] {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  clock.now = [] { return std::time(nullptr); };
  return clock;
}

CViewCad::CViewCad(CDocCad* document, const SViewEnvironment& environment, CViewClock clock)
    : CMyScrollView(environment),
      m_Parser(std::make_unique<CVCalcParser>()),
      m_Clock(std::move(clock)),
      m_pDocument(document) {
  m_tLastHistory = m_Clock.now();
  m_pVisibleList = std::make_unique<CRBKCurves>(CRBKCurves::RefList{kVisibleListSize});
  m_ScreenContext.m_pSnapCandidates = m_pVisibleList.get();
  m_nMaxScrollSize = 200000000;
  const SViewEnvironment& e = m_Environment;
  const bool only = g_nScrollViews == 1;
  int totalHeight = e.nMdiClientHeight - (2 * e.nSizingBorder + 10) - e.nCaptionHeight;
  if (only) totalHeight -= kOnlyViewShrink;
  const int totalWidth = static_cast<int>(totalHeight * kInitialAspect);
  m_nFrameHeight = e.nMdiClientHeight - (only ? kOnlyViewShrink : 0);
  m_nFrameWidth = totalWidth + 2 * e.nSizingBorder + 5;
  UpdateScrollSizes(MM_TEXT, totalWidth, totalHeight);
}

CViewCad::~CViewCad() {
  m_ZoomHistory.RemoveAll();
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CDocCadData* CViewCad::GetDocData() const { return m_pDocument ? m_pDocument->GetData() : nullptr; }

CDocCadDataArray* CViewCad::GetDataArray() const {
  return m_pDocument ? m_pDocument->GetDataArray() : nullptr;
}

void CViewCad::UpdateViewSize() {
  m_dViewWidth = m_rcView.Width();
  m_dViewHeight = m_rcView.Height();
}

void CViewCad::FitViewToAspect(int totalWidth, int totalHeight) {
  if (totalHeight <= 0 || m_rcView.Height() <= 0.0) return;
  const double r = double(totalWidth) / totalHeight;
  const double w = m_rcView.Width(), h = m_rcView.Height();
  if (w / h < r) {
    const double grow = (r * h - w) / 2;
    m_rcView.left -= grow;
    m_rcView.right += grow;
  } else {
    const double grow = (w / r - h) / 2;
    m_rcView.bottom -= grow;
    m_rcView.top += grow;
  }
  UpdateViewSize();
}

void CViewCad::OnInitialUpdate() {
  if (m_pDocument) {
    ++m_pDocument->m_nViewCount;
    m_pDocument->AddView(this);
  }
  if (CDocCadData* data = GetDocData()) m_rcView = data->m_rcExtents;
  UpdateViewSize();
  const SViewEnvironment& e = m_Environment;
  const int totalWidth = e.nMdiClientWidth - 2 * e.nSizingBorder - 5;
  const int totalHeight = e.nMdiClientHeight - (2 * e.nSizingBorder + 60) - e.nCaptionHeight;
  FitViewToAspect(totalWidth, totalHeight);
  UpdateScrollSizes(MM_TEXT, totalWidth, totalHeight);
  if (m_rcCache.right == m_rcCache.left || m_rcCache.bottom == m_rcCache.top)
    m_rcCache = m_rcCacheNormal = m_rcCacheRaster = CPixelRect{0, 0, e.nScreenWidth, e.nScreenHeight};
  if (CDocCadData* data = GetDocData()) m_bShowRaster = !data->m_Raster.m_strRasterFile.empty();
  m_nTimer1 = kTimer1;
  m_nTimer2 = kTimer2;
  m_nCommand = m_nInputState = 0;
}

void CViewCad::OnDestroy() {
  m_nTimer1 = m_nTimer2 = 0;
  if (m_pDocument) {
    --m_pDocument->m_nViewCount;
    m_pDocument->RemoveView(this);
  }
}

void CViewCad::SetClientSize(int width, int height) {
  CMyScrollView::SetClientSize(width, height);
  m_bAtExtents = 0;
}

void CViewCad::SetViewCursor(int cursorId) {
  if (m_nClassCursor != cursorId) m_nClassCursor = cursorId;
}

int CViewCad::OnSetCursor(bool clientArea) {
  SetViewCursor(!m_bBusy && clientArea ? kCursorDot : kCursorArrow);
  return 1;
}

// ---- Timers

void CViewCad::OnTimer(int timerId) {
  SearchForOSnap();
  const std::time_t now = m_Clock.now();
  CDocCadData* data = GetDocData();
  if (data && data->m_Raster.m_pBitmap && now - m_tLastDraw > m_nFreeRasterSeconds) {
    data->m_Raster.m_pBitmap.reset();
    data->m_Raster.m_bBitmapReady = false;
  }
  if (m_bFrameMoved) {
    Redraw(false);
    m_bFrameMoved = 0;
  }
  if (now - m_tLastHistory > kHistorySeconds || m_ZoomHistory.IsEmpty()) {
    m_ZoomHistory.Push(GetVisibleWorldRect());
    m_tLastHistory = now;
  }
  const uint32_t tick = m_Clock.tickMs();
  if (m_bZoomPreview) {
    if (!m_Keys.shift && m_bPreviewShown) {
      Redraw(false);
    } else if (m_Keys.shift && tick - m_nPreviewTick >= kPreviewDelayMs && m_bPreviewShown) {
      m_bPreviewPending = 1;
      Redraw(false);
    }
  }
  if (m_bFastScroll && m_bScrolling && tick - m_nScrollTick > kScrollRedrawMs) {
    m_bScrolling = 0;
    Redraw(false);
  }
  if (m_pDocument) {
    m_pDocument->PollBackup();
    // The options loader turns "CAD_BACKUP" off; only a later change of the option enables backups.
    if (data && g_Options.m_nCadBackup &&
        now - data->m_tLastBackup.load() > g_Options.m_nSecondsBetweenBackupsCad)
      m_pDocument->StartBackup();
  }
  if (m_bRefreshCursor) {
    if (m_fnRefreshCursor) m_fnRefreshCursor();
    m_bRefreshCursor = 0;
  }
  if (!m_bActive) SetViewCursor(kCursorArrow);
  // The hover copy blinks red and green, drawn straight onto the window.
  if (timerId == kTimer2 && m_BlinkEntity.GetPath(0)) {
    DrawEntityNow(m_BlinkEntity, m_nBlinkCount % 2 == 0 ? kBlinkRed : kBlinkGreen, nullptr, kBlinkLineweight);
    ++m_nBlinkCount;
  }
}

// ---- Keys

void CViewCad::OnKeyDown(int key) {
  int bar = SB_VERT, code = -1;
  switch (key) {
    case VK_PRIOR:
      code = SB_PAGEUP;
      break;
    case VK_NEXT:
      code = SB_PAGEDOWN;
      break;
    case VK_END:
      code = SB_BOTTOM;
      break;
    case VK_HOME:
      code = SB_TOP;
      break;
    case VK_UP:
      code = SB_LINEUP;
      break;
    case VK_DOWN:
      code = SB_LINEDOWN;
      break;
    case VK_LEFT:
      bar = SB_HORZ;
      code = SB_LINEUP;
      break;
    case VK_RIGHT:
      bar = SB_HORZ;
      code = SB_LINEDOWN;
      break;
    default:
      return;
  }
  OnScroll(bar, code, 0);
  m_bScrolling = 0;
}

bool CViewCad::OnCommand(unsigned id) {
  switch (id) {
    case ID_BACKSPACE:
      if (m_pEditPanel) m_pEditPanel->OnBackspace();
      return true;
    case ID_ENTER:
      // No Enter while a button drags.
      if (!m_Keys.lbutton && !m_Keys.mbutton) EseguiRigaComando();
      return true;
    case ID_ESCAPE:
      OnEscapeKey(true);
      return true;
    default:
      return RunNavigationCommand(
          id, m_Keys.shift, m_Keys.ctrl, [this](double factor) { ZoomBy(factor, true); },
          [this](int bar, int code) {
            OnScroll(bar, code, 0);
            m_bScrolling = 0;
          });
  }
}

void CViewCad::OnChar(unsigned ch) {
  // A Backspace typed in the view takes the panel's own Backspace, with its prompt protection.
  if (m_pEditPanel) m_pEditPanel->TypeFromView(ch, m_bEchoKeys != 0, m_Keys.lbutton || m_Keys.mbutton);
}

void CViewCad::OnMouseWheel(int delta, int x, int y) {
  m_ptLastMouse[0] = x;
  m_ptLastMouse[1] = y;
  if (m_Keys.shift) {
    OnScroll(SB_VERT, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  } else if (m_Keys.ctrl) {
    OnScroll(SB_HORZ, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  } else {
    ZoomBy(delta > 0 ? 1.5 : 0.7, true);
  }
}
