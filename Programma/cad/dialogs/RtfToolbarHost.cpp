// The RTF editor's toolbar strip.
#include "cad/dialogs/RtfToolbarHost.h"

#include <QAbstractItemView>
#include <QComboBox>

#include "ui/ContextHelp.h"
#include "ui/ToolBarEx.h"

// Builds a toolbar and then swaps chosen buttons for real controls, so CreateToolBar has to
// succeed before AddComboBox or InsertControl can do anything. AddComboBox hands its new combo to
// InsertControl, which finds the place through the control's id. All three share m_pToolBar, whose
// null state means that no toolbar exists yet.
CRtfToolbarHost::CRtfToolbarHost(QWidget* parent) : QWidget(parent) { SetControlId(this, IDC_HOST); }

bool CRtfToolbarHost::CreateToolBar(int toolbarId, const std::vector<int>& buttons, int extraWidth) {
  if (m_pToolBar) return false;
  m_pToolBar = new CToolBarEx(toolbarId, QString(), this);
  m_pToolBar->setIconSize(QSize(16, 16));
  m_pToolBar->setMovable(false);
  for (const int id : buttons) m_pToolBar->AddButton(id);
  m_pToolBar->adjustSize();
  const QSize bar = m_pToolBar->sizeHint();
  resize(bar.width() + extraWidth, bar.height());
  m_pToolBar->setGeometry(0, 0, width(), bar.height());
  return true;
}

QComboBox* CRtfToolbarHost::AddComboBox(int id, const QRect& rect) {
  auto* combo = new QComboBox(this);
  combo->setEditable(false);
  combo->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  if (!InsertControl(combo, id, rect)) {
    // InsertControl fails without a toolbar or a matching button; the combo would otherwise stay
    // behind as a loose child of the strip.
    delete combo;
    return nullptr;
  }
  return combo;
}

bool CRtfToolbarHost::InsertControl(QWidget* control, int id, const QRect& rect) {
  if (!m_pToolBar) return false;
  control->setFixedWidth(rect.width());
  control->setMaximumHeight(m_pToolBar->iconSize().height() + 8);
  // The drop-down list's height.
  if (auto* combo = qobject_cast<QComboBox*>(control))
    combo->setMaxVisibleItems(std::max(1, rect.height() / combo->fontMetrics().height()));
  SetControlId(control, id);
  if (!m_pToolBar->ReplaceButton(id, control)) return false;
  m_pToolBar->adjustSize();
  return true;
}
