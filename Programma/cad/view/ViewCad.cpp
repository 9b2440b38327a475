// The CAD view: construction, first update, destruction, timers, keys, characters and the wheel.
#include "cad/view/ViewCad.h"

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/MenuCommandRow.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

// The hover copy's two colours (Windows colour values) and its lineweight.
constexpr uint32_t kBlinkRed = 0x0000FF;
constexpr uint32_t kBlinkGreen = 0x00FF00;
constexpr int16_t kBlinkLineweight = 2;

}  // namespace

// Sizes the first frame from the height down: borders, a margin and the caption come off the MDI
// client height, and the width follows from the rest through the aspect ratio. With a client
// height of 800, a border of 4 and a caption of 20, totalHeight is 800 - 18 - 20 = 762, or 715
// when this is the only scroll view.
CViewCad::CViewCad(CDocCad* document, const SViewEnvironment& environment, CViewClock clock)
    : CEditView(environment, std::move(clock)), TViewLinks(document) {
  m_Viewport.m_tLastHistory = m_Clock.now();
  const SViewEnvironment& e = m_Environment;
  const bool only = g_nScrollViews == 1;
  int totalHeight = e.nMdiClientHeight - (2 * e.nSizingBorder + 10) - e.nCaptionHeight;
  if (only) totalHeight -= CViewport::kOnlyViewShrink;
  const int totalWidth = static_cast<int>(totalHeight * CViewport::kInitialAspect);
  m_nFrameHeight = e.nMdiClientHeight - (only ? CViewport::kOnlyViewShrink : 0);
  m_nFrameWidth = totalWidth + 2 * e.nSizingBorder + 5;
  UpdateScrollSizes(MM_TEXT, totalWidth, totalHeight);
}

CViewCad::~CViewCad() {
  m_Viewport.m_ZoomHistory.RemoveAll();
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CDocCadData* CViewCad::GetDocData() const { return m_pDocument ? m_pDocument->GetData() : nullptr; }

CDocCadDataArray* CViewCad::GetDataArray() const {
  return m_pDocument ? m_pDocument->GetDataArray() : nullptr;
}

// The view rectangle is loaded from the document's extents before the sizing calls; without
// document data it keeps its present value. The timers start only once the view and the cache
// frames are set, so no tick meets a half-prepared view.
void CViewCad::OnInitialUpdate() {
  AttachToDocument(this);
  if (CDocCadData* data = GetDocData()) m_Viewport.m_rcView = data->m_rcExtents;
  UpdateViewSize();
  const SViewEnvironment& e = m_Environment;
  const int totalWidth = e.nMdiClientWidth - 2 * e.nSizingBorder - 5;
  const int totalHeight = e.nMdiClientHeight - (2 * e.nSizingBorder + 60) - e.nCaptionHeight;
  FitViewToAspect(totalWidth, totalHeight);
  UpdateScrollSizes(MM_TEXT, totalWidth, totalHeight);
  // Only an empty cache rectangle is replaced. The normal and raster frames get the same
  // rectangle, so the width comparison in OnPaint finds no difference whichever frame it chooses.
  if (m_Viewport.m_rcCache.right == m_Viewport.m_rcCache.left ||
      m_Viewport.m_rcCache.bottom == m_Viewport.m_rcCache.top)
    m_Viewport.m_rcCache = m_CacheFrames.normal = m_CacheFrames.raster =
        CPixelRect{0, 0, e.nScreenWidth, e.nScreenHeight};
  if (CDocCadData* data = GetDocData()) m_bShowRaster = !data->m_Raster.m_strRasterFile.empty();
  m_Viewport.StartTimers();
  m_nCommand = m_nInputState = 0;
}

// The timers stop before the view leaves the document, so ticks do not go on for a detached view.
void CViewCad::OnDestroy() {
  m_Viewport.StopTimers();
  DetachFromDocument(this);
}

// ---- Timers

void CViewCad::OnTimer(int timerId) {
  SearchForOSnap();
  CDocCadData* data = GetDocData();
  const std::time_t now = TimerHousekeeping(data ? &data->m_Raster : nullptr, [this] { Redraw(); });
  RedrawAfterShortcutFrames([this] { Redraw(); });
  if (m_pDocument) {
    // Polled on each tick, even with timed backups off. With a limit of 600 seconds, a new backup
    // starts at 601 seconds since the last one, not at 600.
    m_pDocument->PollBackup();
    // The options loader turns "CAD_BACKUP" off; only a later change of the option enables backups.
    if (data && g_Options.m_nCadBackup &&
        now - data->m_tLastBackup.load() > g_Options.m_nSecondsBetweenBackupsCad)
      m_pDocument->StartBackup();
  }
  // A one-shot request: the flag is cleared even when no hook is set.
  if (m_bRefreshCursor) {
    if (m_fnRefreshCursor) m_fnRefreshCursor();
    m_bRefreshCursor = 0;
  }
  if (!m_bActive) SetViewCursor(kCursorArrow);
  // The hover copy blinks red and green, drawn straight onto the window.
  if (timerId == CViewport::kTimer2 && m_BlinkEntity.GetPath(0)) {
    // The parity of the count picks the colour: 0 is red, 1 green, 2 red again.
    DrawEntityNow(m_BlinkEntity, m_nBlinkCount % 2 == 0 ? kBlinkRed : kBlinkGreen, nullptr, kBlinkLineweight);
    ++m_nBlinkCount;
  }
}

// ---- Keys

bool CViewCad::OnCommand(unsigned id) {
  // Navigation gets the command only when the command-line accelerators did not take it.
  return RunCommandLineAccelerator(*this, id, [this] { OnEscapeKey(true); }) || RunNavigation(id);
}

void CViewCad::OnChar(unsigned ch) {
  // A Backspace typed in the view takes the panel's own Backspace, with its prompt protection.
  if (m_pEditPanel) m_pEditPanel->TypeFromView(ch, m_bEchoKeys != 0, m_Keys.lbutton || m_Keys.mbutton);
}
