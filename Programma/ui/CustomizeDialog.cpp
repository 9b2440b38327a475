// The toolbar customise dialog.
#include "ui/CustomizeDialog.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ToolBarEx.h"
#include "ui/UiText.h"

namespace {
using ui::Text;

QListWidgetItem* MakeItem(const CToolBarEx& bar, int id) {
  QString label;
  for (const CToolBarExItem& item : bar.GetButtonList())
    if (item.idCommand == id) label = item.label;
  if (id == 0)
    label = Text("CUSTOMIZE_SEPARATOR");
  else if (label.isEmpty())
    label = QString::number(id);
  auto* row = new QListWidgetItem(id ? DrawCommandIcon(id) : QIcon(), label);
  row->setData(Qt::UserRole, id);
  return row;
}
}  // namespace

CCustomizeDialog::CCustomizeDialog(CToolBarEx& bar, QWidget* parent)
    : QDialog(parent), m_bar(bar), m_nTextOption(bar.GetTextOption()), m_nIconOption(bar.GetIconOption()) {
  setObjectName(QStringLiteral("CustomizeToolbar"));
  QString title = Text("CUSTOMIZE_TITLE");
  if (!bar.windowTitle().isEmpty()) title += QStringLiteral(" - ") + bar.windowTitle();
  setWindowTitle(title);

  m_pAvailable = new QListWidget;
  m_pCurrent = new QListWidget;
  auto* add = new QPushButton(Text("CUSTOMIZE_ADD"));
  auto* remove = new QPushButton(Text("CUSTOMIZE_REMOVE"));
  auto* reset = new QPushButton(Text("CUSTOMIZE_RESET"));
  auto* close = new QPushButton(Text("CUSTOMIZE_CLOSE"));
  auto* up = new QPushButton(Text("CUSTOMIZE_MOVE_UP"));
  auto* down = new QPushButton(Text("CUSTOMIZE_MOVE_DOWN"));

  auto* grid = new QGridLayout;
  auto* availableLabel = new QLabel(Text("CUSTOMIZE_AVAILABLE"));
  availableLabel->setBuddy(m_pAvailable);
  auto* currentLabel = new QLabel(Text("CUSTOMIZE_CURRENT"));
  currentLabel->setBuddy(m_pCurrent);
  grid->addWidget(availableLabel, 0, 0);
  grid->addWidget(currentLabel, 0, 2);
  grid->addWidget(m_pAvailable, 1, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(add);
  middle->addWidget(remove);
  middle->addStretch();
  grid->addLayout(middle, 1, 1);
  grid->addWidget(m_pCurrent, 1, 2);
  auto* right = new QVBoxLayout;
  right->addWidget(close);
  right->addWidget(reset);
  right->addStretch();
  right->addWidget(up);
  right->addWidget(down);
  right->addStretch();
  grid->addLayout(right, 1, 3);

  // The text options below the dialog's own controls.
  auto* textRow = new QHBoxLayout;
  auto* textLabel = new QLabel(Text("CUSTOMIZE_TEXT_OPTIONS"));
  m_pTextOptions = new QComboBox;
  m_pTextOptions->setObjectName(QStringLiteral("TextOptions%1").arg(IDC_TEXT_OPTIONS));
  m_pTextOptions->addItems(
      {Text("CUSTOMIZE_SHOW_TEXT"), Text("CUSTOMIZE_TEXT_ON_RIGHT"), Text("CUSTOMIZE_NO_TEXT")});
  m_pTextOptions->setCurrentIndex(std::clamp(m_nTextOption, 0, 2));
  textLabel->setBuddy(m_pTextOptions);
  textRow->addWidget(textLabel);
  textRow->addWidget(m_pTextOptions);
  textRow->addStretch();

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(textRow);

  connect(add, &QPushButton::clicked, this,
          [this] { AddButton(m_pAvailable->currentRow(), m_pCurrent->currentRow()); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveButton(m_pCurrent->currentRow()); });
  connect(up, &QPushButton::clicked, this, [this] { MoveButton(m_pCurrent->currentRow(), -1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveButton(m_pCurrent->currentRow(), 1); });
  connect(reset, &QPushButton::clicked, this, &CCustomizeDialog::Reset);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pTextOptions, &QComboBox::activated, this, &CCustomizeDialog::SetTextOption);
  Refill();
}

void CCustomizeDialog::Refill() {
  const std::vector<int> current = m_bar.GetButtonIds();
  m_pAvailable->clear();
  m_pCurrent->clear();
  m_pAvailable->addItem(MakeItem(m_bar, 0));
  for (const CToolBarExItem& item : m_bar.GetButtonList())
    if (item.idCommand != 0 && std::find(current.begin(), current.end(), item.idCommand) == current.end())
      m_pAvailable->addItem(MakeItem(m_bar, item.idCommand));
  for (int id : current) m_pCurrent->addItem(MakeItem(m_bar, id));
}

void CCustomizeDialog::Apply(std::vector<int> ids) {
  m_bar.SetButtonIds(ids);
  Refill();
}

void CCustomizeDialog::AddButton(int availableRow, int currentRow) {
  QListWidgetItem* item = m_pAvailable->item(availableRow);
  if (!item) return;
  std::vector<int> ids = m_bar.GetButtonIds();
  const int at =
      currentRow < 0 || currentRow > static_cast<int>(ids.size()) ? static_cast<int>(ids.size()) : currentRow;
  ids.insert(ids.begin() + at, item->data(Qt::UserRole).toInt());
  Apply(ids);
  m_pCurrent->setCurrentRow(at);
}

void CCustomizeDialog::RemoveButton(int currentRow) {
  std::vector<int> ids = m_bar.GetButtonIds();
  if (currentRow < 0 || currentRow >= static_cast<int>(ids.size())) return;
  // A control hidden on a vertical bar cannot be taken off it.
  if (m_bar.IsVertical() && m_bar.HasControl(ids[currentRow])) return;
  ids.erase(ids.begin() + currentRow);
  Apply(ids);
}

void CCustomizeDialog::MoveButton(int currentRow, int delta) {
  std::vector<int> ids = m_bar.GetButtonIds();
  const int to = currentRow + delta;
  if (currentRow < 0 || currentRow >= static_cast<int>(ids.size()) || to < 0 ||
      to >= static_cast<int>(ids.size()))
    return;
  std::swap(ids[currentRow], ids[to]);
  Apply(ids);
  m_pCurrent->setCurrentRow(to);
}

void CCustomizeDialog::Reset() {
  m_bar.ResetButtons();
  m_nTextOption = CToolBarEx::NO_TEXT_LABELS;
  m_nIconOption = 0;
  m_pTextOptions->setCurrentIndex(m_nTextOption);
  Refill();
}

void CCustomizeDialog::SetTextOption(int option) {
  if (option < 0 || option > 2) return;
  m_nTextOption = option;
  m_pTextOptions->setCurrentIndex(option);
  m_bar.SetTextOptions(option);
}

void CCustomizeDialog::Finish() {
  if (m_nIconOption != m_bar.GetIconOption()) m_bar.SetIconOptions(m_nIconOption);
  m_bar.SaveState();
}
