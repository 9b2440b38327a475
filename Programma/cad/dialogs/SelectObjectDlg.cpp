// The single-object chooser.
#include "cad/dialogs/SelectObjectDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "drawing/geometry/PointConstruct.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

// Lists candidate entities by kind and id and makes the selected one blink until the dialog
// closes. The caller sets the id and kind lists and the view pointers first; OnInitDialog then
// fills the rows, selects the first and starts the timer. A selection change copies the entity
// into m_Highlight, the ticks draw from that copy, and m_nChosen gives the caller an index into
// its own lists.
constexpr unsigned kIdsElementType = 63213;
constexpr unsigned kIdsElementId = 63214;

using ui::Text;

}  // namespace

CSelectObjectDlg::CSelectObjectDlg(QWidget* parent)
    : CContextDialog(IDD, parent), m_pList(new QTreeWidget(this)) {
  setWindowTitle(QString::fromStdString(platform::LoadString("DLG319_CAPTION")));
  SetControlId(m_pList, IDC_LIST);
  m_pList->setRootIsDecorated(false);
  m_pList->setMinimumSize(240, 160);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pList);
  layout->addWidget(CreateButtonBox(true));
  m_Timer.setInterval(kBlinkMs);
  connect(&m_Timer, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
}

bool CSelectObjectDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  move(0, 0);
  m_pList->setColumnCount(2);
  m_pList->setHeaderLabels({Text(kIdsElementType), Text(kIdsElementId)});
  m_pList->setColumnWidth(0, 120);
  m_pList->setColumnWidth(1, 100);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  if (m_pIds && m_pKinds) {
    const size_t count = std::min(m_pIds->size(), m_pKinds->size());
    for (size_t i = 0; i < count; ++i) {
      std::string kind;
      GetEntityKindName(kind, (*m_pKinds)[i]);
      auto* item = new QTreeWidgetItem(m_pList);
      item->setText(0, QString::fromStdString(kind));
      item->setText(1, QString::fromStdString(platform::FormatC("%li", static_cast<long>((*m_pIds)[i]))));
      // The row carries its index in the caller's lists, not the entity id; SelectedValue reads it
      // back from here.
      item->setData(0, Qt::UserRole, static_cast<int>(i));
    }
  }
  // Selecting the first row runs OnSelectionChanged through the signal, so there is an entity to
  // blink before the timer starts. With no rows m_nChosen is left alone.
  if (QTreeWidgetItem* first = m_pList->topLevelItem(0)) {
    m_pList->setCurrentItem(first);
    first->setSelected(true);
  }
  m_Timer.start();
  return true;
}

int CSelectObjectDlg::SelectedValue() const {
  const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
  return selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
}

void CSelectObjectDlg::OnSelectionChanged() {
  const int row = SelectedValue();
  if (row < 0) return;
  m_nChosen = row;
  // The repaint below wipes the blinking images, so their records go first: an exclusive-or of a
  // stale record would draw the old entity again instead of erasing it.
  for (CCadEntity& previous : m_Previous) previous.Reset(false, false);
  for (ISelectObjectView* view : Views()) {
    if (!view) continue;
    view->RepaintNow();
    if (m_pIds && static_cast<size_t>(row) < m_pIds->size())
      view->CopyEntity((*m_pIds)[static_cast<size_t>(row)], m_Highlight);
  }
  m_nBlinkCount = 0;
}

void CSelectObjectDlg::OnTimer(int timerId) {
  if (timerId != kTimerId || m_Highlight.GetType() <= 0) return;
  const std::array<ISelectObjectView*, 2> views = Views();
  for (size_t i = 0; i < views.size(); ++i) {
    if (!views[i]) continue;
    // Erasing needs the colour the image was drawn in, so the counter moves on between the two
    // calls. With one view, count 1 erases the green image, then count 2 draws a red one.
    views[i]->DrawXorEntity(m_Previous[i], m_Highlight, true, kParityColors[m_nBlinkCount % 2]);
    ++m_nBlinkCount;
    views[i]->DrawXorEntity(m_Previous[i], m_Highlight, false, kParityColors[m_nBlinkCount % 2]);
  }
  m_Highlight.SetSelected(!m_Highlight.IsSelected(), 0);
}

void CSelectObjectDlg::moveEvent(QMoveEvent* event) {
  CContextDialog::moveEvent(event);
  for (ISelectObjectView* view : Views())
    if (view) view->RepaintNow();
}

void CSelectObjectDlg::accept() {
  const int row = SelectedValue();
  if (row >= 0) m_nChosen = row;
  CContextDialog::accept();
}

void CSelectObjectDlg::done(int result) {
  m_Timer.stop();
  CContextDialog::done(result);
}
