// Moving between the pages of the project wizard: forward moves commit every page on the way
// (each page's stale work, then the checks that guard the later pages); backward moves commit
// nothing.
#include <string>

#include "drawing/geometry/EntityIntersect.h"
#include "drawing/model/PointList.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "project/WizardPages.h"

namespace {

constexpr unsigned kMsgNoName = 64073;
constexpr unsigned kMsgFullImageFailed = 64097;
constexpr unsigned kMsgTooFewFormers = 64112;
constexpr unsigned kMsgFormersErrors = 64435;
constexpr unsigned kMsgSideOutlinesCross = 64436;
// The outlines meet at the nose (x = 0) and at the tail; only crossings past this count.
constexpr double kNoseClearance = 1e-7;

}  // namespace

// Matches a page by its own GetPageIndex, not by its position in the sheet, and gives null when
// there is no sheet or no such page. GoToPage and CommitPages rely on that null to recognise an
// index with nowhere to go.
IProgettoPage* CProgetto::FindPage(int index) const {
  if (!m_pSheet) return nullptr;
  for (int i = 0; i < m_pSheet->GetPageCount(); ++i) {
    IProgettoPage* page = m_pSheet->GetPage(i);
    if (page && page->GetPageIndex() == index) return page;
  }
  return nullptr;
}

// On the last page (11) the target is 12: CommitPages still commits page 11, then fails on the
// missing page 12, and activate ignores that index. The wizard stays where it is.
void CProgetto::NextPage() {
  if (m_pSheet) GoToPage(m_pSheet->GetActiveIndex() + 1);
}

void CProgetto::PrevPage() {
  if (m_pSheet) GoToPage(m_pSheet->GetActiveIndex() - 1);
}

// The result is 1 on every path, even when a check stopped the move, so it says nothing about
// whether the target was reached.
int CProgetto::GoToPage(int target) {
  if (!m_pSheet) return 1;
  const int active = m_pSheet->GetActiveIndex();
  if (target == active) return 1;
  platform::WaitCursor wait;
  // Activation only of a page the sheet has: the Next of the last page has nowhere to go.
  const auto activate = [this](int index) {
    if (FindPage(index)) m_pSheet->SetActivePage(index);
  };
  if (IProgettoPage* current = FindPage(active)) {
    // A change here invalidates the pages after this one, whichever way the user moves. After a
    // backward move the marks stay set until a forward move commits those pages.
    if (current->IsChanged()) {
      for (int i = 0; i < m_pSheet->GetPageCount(); ++i) {
        IProgettoPage* page = m_pSheet->GetPage(i);
        if (page && page->GetPageIndex() > active) page->SetStale(1);
      }
    }
    // Cleared before CommitPages runs, so the page being left goes through its checks but does not
    // repeat its stale work.
    current->SetStale(0);
  }
  if (target < active) {
    activate(target);
    return 1;
  }
  int last = active;
  // When a page refuses, the wizard opens that page so the user can correct it. Going from 1 to 5
  // with a single former commits pages 1 and 2, fails on 3 and opens 3. If the active page itself
  // refuses, nothing is activated.
  if (CommitPages(active, target, last))
    activate(target);
  else if (last != active)
    activate(last);
  return 1;
}

int CProgetto::CommitPages(int from, int to, int& last) {
  for (int p = from; p <= to; ++p) {
    // Set before the page is tried, so after a failure it names the page that refused. The target
    // is committed too, which brings its stale work up to date before it is shown.
    last = p;
    IProgettoPage* page = FindPage(p);
    if (!page || !CommitPage(*page, p, to)) return 0;
  }
  return 1;
}

int CProgetto::CommitPage(IProgettoPage& page, int p, int to) {
  const bool stale = page.IsStale() != 0;
  // False for the target page, so the general and formers pages can be opened while their data is
  // still incomplete; their checks apply when the move goes beyond them.
  const bool movingOn = p < to;
  switch (p) {
    case kPageGeneral:
      if (stale) page.SetStale(0);
      if (!movingOn) return 1;
      if (name.empty()) {
        platform::MessageBox(kMsgNoName, platform::MsgIcon::None, platform::MsgButtons::Ok);
        page.FocusNameField();
        return 0;
      }
      // A result of 1 means the user declined to overwrite, so the move stops at the name field.
      if (ConfirmOverwrite()) {
        page.FocusNameField();
        return 0;
      }
      return page.ApplyToProject() ? 1 : 0;
    case kPagePlanImages:
      if (stale) {
        ComputeFullImageMM();
        page.SetStale(0);
      }
      return 1;
    case kPageOutlines:
      // Called whether or not the move goes further. If the checks fail when this page is the
      // target, last equals the target and GoToPage opens it all the same.
      return CommitOutlinesPage(page);
    case kPageFormers: {
      if (stale) {
        RedrawFormers(1, -1);
        page.SetStale(0);
      }
      if (!movingOn) return 1;
      if (m_Ordinate.GetSize() < 2) {
        platform::MessageBox(kMsgTooFewFormers, platform::MsgIcon::Information);
        return 0;
      }
      const std::string list = m_Ordinate.GetErrorNumbers();
      if (list.empty()) return 1;
      platform::MessageBox(platform::FormatC(platform::LoadString(kMsgFormersErrors).c_str(), list.c_str()),
                           platform::MsgIcon::Information);
      return 0;
    }
    default:
      break;
  }
  // The remaining pages have no checks, just work to redo when stale. An index without a case
  // below merely loses its mark.
  if (!stale) return 1;
  switch (p) {
    case kPageCanopySlots:
      m_CanopySlots.ComputeAndDraw(*this, 0);
      break;
    case kPageWingFairings:
      m_WingFairings.RebuildAndDraw(*this, 0);
      break;
    case kPageRudderFairings:
      m_RudderFairings.RebuildAndDraw(*this, 0);
      break;
    case kPageWingSlots:
      m_WingSlots.RebuildAndDraw(*this, 0);
      break;
    case kPageRudderSlots:
      m_RudderSlots.RebuildAndDraw(*this, 0);
      break;
    default:
      break;
  }
  page.SetStale(0);
  return 1;
}

// The values CommitOutlinesPage compares exactly with those of the last fit. Anything else the fit
// comes to depend on must be added here, or a change to it would not trigger a new fit.
std::array<double, 7> CProgetto::OutlineFitInputs() const {
  return {LunghezzaMM,
          double(x1ImmagineFullPixel),
          double(x2ImmagineFullPixel),
          double(yImmagineFullSidePixel),
          double(yImmagineFullTopPixel),
          double(ImmagineFullSizePixel.cx),
          double(ImmagineFullSizePixel.cy)};
}

int CProgetto::CommitOutlinesPage(IProgettoPage& page) {
  if (page.IsStale()) {
    IProgettoPage* images = FindPage(kPagePlanImages);
    // Read into a local because the flag is cleared below, while the decision to refit still needs
    // it.
    const bool imagesChanged = images && images->IsImagesChanged();
    if (imagesChanged) {
      if (!ComposeFullImage(1)) platform::MessageBox(kMsgFullImageFailed, platform::MsgIcon::Stop);
      images->SetImagesChanged(0);
    }
    ComputeFullImageMM();
    SetFullViewBackground();
    // A change on an earlier page that moves nothing the fit depends on keeps the outlines as
    // the user left them.
    const std::array<double, 7> inputs = OutlineFitInputs();
    // New pictures can leave all seven numbers unchanged, so they force a refit on their own.
    if (imagesChanged || m_LastOutlineFit != inputs) {
      FitSideOutlinesToImages(0);
      FitTopOutlinesToImages(0);
      m_LastOutlineFit = inputs;
    }
    m_Ordinate.DrawFormerStations();
    page.SetStale(0);
  }
  // From here on the steps run on every commit, stale or not.
  UpdateApproxSizes();
  if (!CreaCurveRenderedOutlines(1)) return 0;
  const int crossings = CountSideOutlineCrossings();
  if (crossings > 0) {
    platform::MessageBox(platform::FormatC(platform::LoadString(kMsgSideOutlinesCross).c_str(), crossings),
                         platform::MsgIcon::Information);
    return 0;
  }
  return 1;
}

// Intersects each upper entity with each lower one and counts the points strictly inside the
// length. With LunghezzaMM 1000, points at x = 0, 400 and 1000 count as one crossing.
int CProgetto::CountSideOutlineCrossings() const {
  CPointList points;
  for (int i = 0; i < m_SideUpper.GetSize(); ++i)
    for (int j = 0; j < m_SideLower.GetSize(); ++j)
      IntersectWith(*m_SideUpper.GetAt(i), *m_SideLower.GetAt(j), points, 0);
  int count = 0;
  for (int k = 0; k < points.GetSize(); ++k) {
    const double x = points.GetAt(k)->x;
    if (x > kNoseClearance && x < LunghezzaMM) ++count;
  }
  return count;
}
