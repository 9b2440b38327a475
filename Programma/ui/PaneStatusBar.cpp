// The status bar with panes and controls.
#include "ui/PaneStatusBar.h"

#include <QLabel>
#include <QLayout>
#include <QStyle>

#include "platform/StringTable.h"

// Shows a row of panes in which entry i of m_panes is drawn by entry i of m_labels, and lays extra
// controls over panes. Adding or removing a pane edits a copy of the pane list; Rebuild then
// recreates the labels through SetIndicators, restores the saved settings and repositions the
// controls. Controls are tied to a pane id rather than an index, so they follow their pane when
// others shift. They are placed by hand, so each resize computes their rectangles again.
CPaneStatusBar::CPaneStatusBar(QWidget* parent) : QStatusBar(parent) {}

CPaneStatusBar::~CPaneStatusBar() {
  for (const auto& c : m_controls) {
    // The guarded pointer is null once the control has been deleted elsewhere, which prevents a
    // second delete.
    if (!c->hWnd) continue;
    c->hWnd->hide();
    if (c->bAutoDestroy) delete c->hWnd.data();
  }
}

void CPaneStatusBar::SetIndicators(const std::vector<unsigned>& ids) {
  for (QLabel* label : m_labels) {
    removeWidget(label);
    delete label;
  }
  m_labels.clear();
  m_panes.clear();
  for (unsigned id : ids) {
    CStatusPaneInfo pane;
    pane.nID = id;
    // Id 0 becomes a borderless stretching pane. An id without an English string keeps the default
    // width and an empty text.
    if (id == 0) {
      pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
    } else if (platform::HasString(id, platform::Language::English)) {
      pane.strText = QString::fromStdString(platform::LoadString(id));
      pane.cxWidth = fontMetrics().horizontalAdvance(pane.strText);
    }
    m_panes.push_back(pane);
    auto* label = new QLabel(this);
    m_labels.push_back(label);
    addWidget(label);
    ApplyPane(static_cast<int>(m_panes.size()) - 1);
  }
}

// Takes the label out and inserts it again, because the stretch factor can only be given on
// insertion. A pane of width 40 gets a label of 40 + 3 * 2 = 46 pixels.
void CPaneStatusBar::ApplyPane(int index) {
  const CStatusPaneInfo& pane = m_panes[index];
  QLabel* label = m_labels[index];
  const bool stretch = (pane.nStyle & SBPS_STRETCH) != 0;
  removeWidget(label);
  if (stretch) {
    // Undoes an earlier setFixedWidth, which would otherwise stop the label from stretching.
    label->setMinimumWidth(0);
    label->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    label->setFixedWidth(pane.cxWidth + 3 * kEdge);
  }
  insertWidget(index, label, stretch ? 1 : 0);
  // removeWidget hides the label, so it has to be shown again.
  label->show();
  label->setFrameShape((pane.nStyle & SBPS_NOBORDERS) ? QFrame::NoFrame : QFrame::Panel);
  label->setFrameShadow((pane.nStyle & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken);
  label->setEnabled(!(pane.nStyle & SBPS_DISABLED));
  label->setText(pane.strText);
}

int CPaneStatusBar::CommandToIndex(unsigned id) const {
  // Returns the first match; with several separators, id 0 finds the leftmost.
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].nID == id) return static_cast<int>(i);
  return -1;
}

// The list passed in must not be m_panes itself, since SetIndicators clears that.
void CPaneStatusBar::Rebuild(const std::vector<CStatusPaneInfo>& panes, int newIndex) {
  std::vector<unsigned> ids;
  for (const CStatusPaneInfo& p : panes) ids.push_back(p.nID);
  SetIndicators(ids);
  for (size_t i = 0; i < panes.size(); ++i) {
    // The new pane keeps the defaults SetIndicators gave it. RemovePane passes -1, so every
    // remaining pane is restored.
    if (static_cast<int>(i) == newIndex) continue;
    SetPaneInfoEx(static_cast<int>(i), panes[i]);
    // SetPaneInfoEx does not copy nExtra.
    m_panes[i].nExtra = panes[i].nExtra;
  }
  PositionControls();
}

bool CPaneStatusBar::AddPane(unsigned id, int index) {
  std::vector<CStatusPaneInfo> panes = m_panes;
  if (!InsertPaneInfo(panes, id, index)) return false;
  Rebuild(panes, index);
  return true;
}

bool CPaneStatusBar::RemovePane(unsigned id) {
  std::vector<CStatusPaneInfo> panes = m_panes;
  if (!RemovePaneInfo(panes, id)) return false;
  for (auto it = m_controls.begin(); it != m_controls.end();) {
    if ((*it)->nPaneID != id) {
      ++it;
      continue;
    }
    if ((*it)->hWnd) {
      (*it)->hWnd->hide();
      if ((*it)->bAutoDestroy) delete (*it)->hWnd.data();
    }
    it = m_controls.erase(it);
  }
  Rebuild(panes, -1);
  return true;
}

bool CPaneStatusBar::AddPaneControl(QWidget* control, unsigned paneId, bool autoDestroy) {
  if (!control || CommandToIndex(paneId) < 0) return false;
  control->setParent(this);
  auto record = std::make_unique<CStatusPaneControl>();
  record->hWnd = control;
  record->nPaneID = paneId;
  record->bAutoDestroy = autoDestroy;
  m_controls.push_back(std::move(record));
  PositionControls();
  return true;
}

bool CPaneStatusBar::GetPaneInfoEx(int index, CStatusPaneInfo* info) const {
  if (index < 0 || index >= GetCount()) return false;
  *info = m_panes[index];
  return true;
}

bool CPaneStatusBar::SetPaneInfoEx(int index, const CStatusPaneInfo& info) {
  if (index < 0 || index >= GetCount()) return false;
  CStatusPaneInfo& pane = m_panes[index];
  pane.nID = info.nID;
  pane.nStyle = info.nStyle;
  pane.cxWidth = info.cxWidth;
  pane.strText = info.strText;
  const bool enable = !(info.nStyle & SBPS_DISABLED);
  // Controls inside the pane are enabled and disabled together with it.
  for (const auto& c : m_controls)
    if (c->nPaneID == info.nID && c->hWnd) c->hWnd->setEnabled(enable);
  ApplyPane(index);
  return true;
}

QRect CPaneStatusBar::GetItemRect(int index) const {
  if (index < 0 || index >= GetCount()) return QRect();
  return m_labels[index]->geometry();
}

void CPaneStatusBar::PositionControls() {
  // Brings pending layout changes into effect first, otherwise the labels would still report their
  // old rectangles.
  if (layout()) layout()->activate();
  const int grip = style()->pixelMetric(QStyle::PM_SmallIconSize);
  for (const auto& c : m_controls) {
    const int index = CommandToIndex(c->nPaneID);
    if (index < 0 || !c->hWnd) continue;
    const QRect r = PaneControlRect(GetItemRect(index), m_panes[index], index == GetCount() - 1, width(),
                                    isSizeGripEnabled(), grip, kEdge);
    c->hWnd->setGeometry(r);
    // Labels recreated by Rebuild are newer siblings and would cover the control.
    c->hWnd->raise();
    c->hWnd->show();
    c->hWnd->update();
  }
}

void CPaneStatusBar::resizeEvent(QResizeEvent* event) {
  // The base class goes first so that the panes are laid out before the controls follow them.
  QStatusBar::resizeEvent(event);
  PositionControls();
}
