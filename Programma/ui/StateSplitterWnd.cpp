/*
 * Keeps a two-pane splitter's sizes and hidden pane across runs as one line of four numbers in the
 * profile. Create and CreateNested fill the pane slots, LoadState parses the stored line and
 * applies it, and SaveState, also run by the destructor, writes it back. m_paneSize is the shared
 * record: it is refreshed from the live layout only once the splitter has been shown and while no
 * pane is hidden, so a hidden pane keeps its earlier size. Loading, saving and size taking pass
 * down to nested splitters, which store their state under their own ids.
 */
#include "ui/StateSplitterWnd.h"

#include <QApplication>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/RegistryStore.h"
#include "ui/ContextHelp.h"

namespace ui {

// The field order must match FormatSplitterState. The text "1 200" sets hiddenCol to 1 and size0
// to 200; hiddenRow stays -1 and size1 stays as given.
SSplitterState ParseSplitterState(const std::string& text, int size0, int size1) {
  SSplitterState state;
  state.size0 = size0;
  state.size1 = size1;
  int* fields[] = {&state.hiddenCol, &state.size0, &state.hiddenRow, &state.size1};
  const char* p = text.c_str();
  for (int* field : fields) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would stop the
    // reading.
    errno = 0;
    const long value = std::strtol(p, &end, 10);
    // A field that is no number, or no int, ends the reading as scanf's "%d" would.
    if (end == p || errno == ERANGE || value < INT_MIN || value > INT_MAX) break;
    *field = static_cast<int>(value);
    p = end;
  }
  return state;
}

std::string FormatSplitterState(const SSplitterState& state) {
  const auto stored = [](int size) { return size == -1 ? 100 : size; };
  // Enough for four 11-character ints, three spaces and the terminator, 48 in all.
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d", state.hiddenCol, stored(state.size0), state.hiddenRow,
                stored(state.size1));
  return text;
}

}  // namespace ui

CStateSplitterWnd::CStateSplitterWnd(int splitterId, platform::RegistryStore* profile)
    : m_nSplitterId(splitterId), m_pProfile(profile) {
  // Dragging cannot shrink a pane to nothing, so hiding goes through TogglePane, which records it.
  setChildrenCollapsible(false);
}

// The child widgets are still alive here, since Qt deletes them in the base class destructor, so
// their sizes can still be read.
CStateSplitterWnd::~CStateSplitterWnd() { SaveState(); }

bool CStateSplitterWnd::Create(QWidget* parent, QWidget* pane0, QWidget* pane1, bool sideBySide,
                               int controlId) {
  m_bSideBySide = sideBySide;
  setOrientation(sideBySide ? Qt::Horizontal : Qt::Vertical);
  if (parent) setParent(parent);
  SetControlId(this, controlId);
  if (pane0) {
    insertWidget(0, pane0);
    m_panes[0] = pane0;
  }
  if (pane1) {
    addWidget(pane1);
    m_panes[1] = pane1;
  }
  for (QWidget* pane : {pane0, pane1})
    if (pane) pane->resize(100, 100);
  ApplySizes();
  // Qt does not show a child added to an already visible parent by itself.
  if (parent && parent->isVisible()) show();
  return true;
}

CStateSplitterWnd* CStateSplitterWnd::CreateNested(int index, int splitterId, QWidget* pane0, QWidget* pane1,
                                                   bool sideBySide, int controlId) {
  if (index != 0 && index != 1) return nullptr;
  auto* nested = new CStateSplitterWnd(splitterId, m_pProfile);
  nested->Create(nullptr, pane0, pane1, sideBySide, controlId);
  if (QWidget* old = m_panes[index]) {
    // replaceWidget keeps the position but leaves the old pane without a parent, so it must be
    // deleted here. Callers must not use that pane afterwards.
    replaceWidget(indexOf(old), nested);
    delete old;
  } else {
    // The front or the end is right even when the other pane is the only one present.
    insertWidget(index == 0 ? 0 : count(), nested);
  }
  m_nested[index] = nested;
  m_panes[index] = nested;
  ApplySizes();
  return nested;
}

CStateSplitterWnd* CStateSplitterWnd::GetNested(int index) const {
  return index == 0 || index == 1 ? m_nested[index].data() : nullptr;
}

std::string CStateSplitterWnd::GetProfileKey() const { return "Panes_" + std::to_string(m_nSplitterId); }

bool CStateSplitterWnd::HasSavedState() const {
  return m_pProfile && !m_pProfile->GetProfileString(m_strSection, GetProfileKey(), "").empty();
}

void CStateSplitterWnd::LoadState() {
  const std::string text =
      m_pProfile ? m_pProfile->GetProfileString(m_strSection, GetProfileKey(), kDefaultState) : kDefaultState;
  const ui::SSplitterState state = ui::ParseSplitterState(text, m_paneSize[0], m_paneSize[1]);
  m_paneSize = {state.size0, state.size1};
  // The sizes just read are the current ones: hiding a pane below keeps them.
  const bool laidOut = m_bLaidOut;
  // With the flag off, TakeCurrentSizes skips this splitter when HidePane calls it.
  m_bLaidOut = false;
  if (m_nHiddenCol == -1 && m_nHiddenRow == -1) ApplySizes();
  // Only the index that fits the orientation counts; the other is ignored.
  const int hidden = m_bSideBySide ? state.hiddenCol : state.hiddenRow;
  if (hidden > -1) TogglePane(hidden);
  m_bLaidOut = laidOut;
  for (const auto& nested : m_nested)
    if (nested) nested->LoadState();
}

void CStateSplitterWnd::SaveState() {
  TakeCurrentSizes();
  if (m_pProfile)
    m_pProfile->WriteProfileString(
        m_strSection, GetProfileKey(),
        ui::FormatSplitterState({m_nHiddenCol, m_paneSize[0], m_nHiddenRow, m_paneSize[1]}));
  for (const auto& nested : m_nested)
    if (nested) nested->SaveState();
}

void CStateSplitterWnd::TogglePane(int index) {
  // Only the two panes there are; an index read from a damaged profile value hides nothing.
  if ((index != 0 && index != 1) || !Pane(index)) return;
  // While one pane is hidden, a request for the other does nothing, so both are never hidden
  // through here.
  const int hidden = m_bSideBySide ? m_nHiddenCol : m_nHiddenRow;
  if (hidden == -1)
    HidePane(index);
  else if (hidden == index)
    ShowHiddenPane();
}

QWidget* CStateSplitterWnd::Pane(int index) const { return m_panes[index].data(); }

void CStateSplitterWnd::TakeCurrentSizes() {
  for (const auto& nested : m_nested)
    if (nested) nested->TakeCurrentSizes();
  // The nested splitters come first because this return must not skip them. A hidden pane would
  // read as size 0 and overwrite its kept size.
  if (m_nHiddenCol != -1 || m_nHiddenRow != -1 || !m_bLaidOut) return;
  const QList<int> current = sizes();
  for (int i = 0; i < 2; ++i) {
    QWidget* pane = Pane(i);
    // The position can differ from the slot: a lone pane 1 sits at position 0.
    const int at = pane ? indexOf(pane) : -1;
    if (at < 0 || at >= current.size()) continue;
    m_paneSize[i] = current[at];
    m_paneMinSize[i] = m_bSideBySide ? pane->minimumWidth() : pane->minimumHeight();
  }
}

void CStateSplitterWnd::HidePane(int index) {
  // Must come before the index is set, since TakeCurrentSizes does nothing once a pane counts as
  // hidden.
  TakeCurrentSizes();
  HiddenIndex() = index;
  QWidget* pane = Pane(index);
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == pane || pane->isAncestorOf(focus)))
    if (QWidget* other = Pane(1 - index)) other->setFocus();
  pane->hide();
}

void CStateSplitterWnd::ShowHiddenPane() {
  const int index = HiddenIndex();
  HiddenIndex() = -1;
  int available = 0;
  // Summed before the pane is shown, when the visible pane has all the room. With 600 available
  // and a kept size of 150, the panes get 150 and 450.
  for (int size : sizes()) available += size;
  Pane(index)->show();
  // The first pane gets back its kept size, the last one takes what remains.
  if (m_bLaidOut && available > 0)
    setSizes({std::max(0, m_paneSize[0]), std::max(0, available - std::max(0, m_paneSize[0]))});
  else
    ApplySizes();
}

void CStateSplitterWnd::ApplySizes() {
  for (int i = 0; i < 2; ++i)
    if (QWidget* pane = Pane(i)) {
      if (m_bSideBySide)
        pane->setMinimumWidth(m_paneMinSize[i]);
      else
        pane->setMinimumHeight(m_paneMinSize[i]);
    }
  // QSplitter scales the two values to the room it has, so their ratio matters more than their
  // sum.
  if (count() == 2) setSizes({std::max(0, m_paneSize[0]), std::max(0, m_paneSize[1])});
}

void CStateSplitterWnd::showEvent(QShowEvent* event) {
  QSplitter::showEvent(event);
  // Stays set from the first show on, apart from the moment LoadState turns it off.
  m_bLaidOut = true;
}
