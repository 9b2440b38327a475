// The common part of the item list pages of the project wizard.
#include "wizard/ProgettoPageItems.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstring>

#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ItemPreview.h"
#include "wizard/ProgettoSheet.h"

using ui::Text;

// Builds and drives the wizard pages that show a list of project items beside a CAD preview.
// Derived pages supply the columns, item count, row texts, extra buttons and preview contents; the
// code here calls them at the right moments. Entering the page resets the previews and refills the
// list, and the selection signal of the chosen row then rebuilds the preview. Each row carries its
// item's index as user data, from which GetSelectedIndex and the selection-dependent buttons work.
// The stage given here is the one used for the 3D preview and the STL export.
CProgettoPageItems::CProgettoPageItems(unsigned templateId, const char* className, int stage)
    : CProgettoPageBase(templateId, className), m_nStage(stage) {}

void CProgettoPageItems::BuildControls() {
  QWidget* c = GetContent();
  auto* layout = new QHBoxLayout(c);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 0);
  m_pList = CreateReportList(c, GetColumns());
  SetControlId(m_pList, IDC_LIST);
  left->addWidget(m_pList, 1);
  auto* buttons = new QVBoxLayout;
  left->addLayout(buttons);

  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  auto* header = new QHBoxLayout;
  header->addWidget(new QLabel(Text(GetPreviewLabelId()), c));
  right->addLayout(header);
  // The frame only reserves room in the layout; the viewer, which is not in the layout, is kept
  // over it.
  auto* frame = new QFrame(c);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  frame->setMinimumSize(320, 200);
  right->addWidget(frame, 1);
  AddTransparencyRow(c, *right, m_pTransparencyLabel, m_pSlider);
  m_pShowImages = new QCheckBox(Text("PAGE_LAST_SHOW_IMAGES"), c);
  SetControlId(m_pShowImages, IDC_SHOW_IMAGES);
  right->addWidget(m_pShowImages);

  // The derived page adds its controls before the STL settings button and the stretches, so they
  // follow the list and the preview label directly.
  AddPageControls(*buttons, *header);
  buttons->addWidget(AddStlSettingsButton(c));
  buttons->addStretch(1);
  header->addStretch(1);

  // The window's creation: the preview as child 1000, its help line off and its read-out on.
  m_pViewer = new CChildCadViewer(c);
  SetControlId(m_pViewer, CChildCadViewer::kControlId);
  m_pViewer->m_bShowHelpLine = 0;
  m_pViewer->m_bShowCoordinates = 1;
  KeepViewerOverPlaceholder(*m_pViewer, *frame, IDC_PLACEHOLDER);

  // Connected last, because the handler may rebuild the previews and they need the viewer.
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CProgettoPageItems::OnSelectionChanged);
}

bool CProgettoPageItems::OnInitDialog() {
  Trace("OnInitDialog");
  CProgettoPageBase::OnInitDialog();
  platform::WaitCursor wait;
  SetupTransparencySlider(*m_pSlider, *m_pViewer);
  return true;
}

QPushButton* CProgettoPageItems::AddButton(QVBoxLayout& layout, const char* textId, bool needsSelection) {
  auto* button = new QPushButton(Text(textId), GetContent());
  // Keeps Enter from pressing the button when the page sits in a dialog.
  button->setAutoDefault(false);
  layout.addWidget(button);
  // Only the pointer to the id is stored, so textId must stay valid as long as the page; string
  // literals do.
  m_buttons.emplace_back(textId, button);
  if (needsSelection) m_selectionButtons.push_back(button);
  return button;
}

// Compares the characters and not the pointers, so an equal id from another source file is found
// too. Null when no button has the id.
QPushButton* CProgettoPageItems::Button(const char* textId) const {
  for (const auto& [id, button] : m_buttons)
    if (std::strcmp(id, textId) == 0) return button;
  return nullptr;
}

int CProgettoPageItems::GetSelectedIndex() const {
  if (!m_pList) return -1;
  const QList<QTreeWidgetItem*> rows = m_pList->selectedItems();
  if (rows.isEmpty()) return -1;
  const int index = rows.front()->data(0, Qt::UserRole).toInt();
  // A row can outlast its item between a removal and the next FillList. With 3 items and the last
  // one removed, row index 2 is no longer below the count of 2 and gives -1.
  return index >= 0 && index < GetItemCount() ? index : -1;
}

void CProgettoPageItems::UpdateSelectionButtons() {
  const bool selected = GetSelectedIndex() >= 0;
  for (QPushButton* b : m_selectionButtons) b->setEnabled(selected);
}

void CProgettoPageItems::FillList(int select) {
  // -2 means keep the current selection, which must be read before the list is cleared. Any other
  // negative value, or no selection to keep, leads to row 0.
  const int remembered = select == -2 ? GetSelectedIndex() : select;
  // Clearing the list can fire the selection signal; the flag keeps that from rebuilding the
  // previews for a half-filled list.
  m_bFilling = true;
  m_pList->clear();
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) {
    auto* row = new QTreeWidgetItem(m_pList, GetRowTexts(i));
    row->setData(0, Qt::UserRole, i);
  }
  m_bFilling = false;
  if (count > 0) {
    // An index past the end falls back to the last row: 5 with 3 items selects row 2.
    const int row = std::clamp(remembered < 0 ? 0 : remembered, 0, count - 1);
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    // The selection's notification rebuilds the previews.
    m_pList->setCurrentItem(item);
    item->setSelected(true);
    m_pList->scrollToItem(item);
  }
  // Also covers the empty list, where no row is selected and the buttons must be disabled.
  UpdateSelectionButtons();
}

void CProgettoPageItems::OnSelectionChanged() {
  UpdateSelectionButtons();
  // Losing the selection updates the buttons but leaves the last preview standing.
  if (m_bFilling || GetSelectedIndex() < 0) return;
  RebuildPreviews();
}

void CProgettoPageItems::OnSetActive() {
  Trace("OnSetActive");
  // The transparency slider is shown only when the project has a plan background.
  const bool raster = m_pProgetto && HasPlanBackground(*m_pProgetto);
  m_pTransparencyLabel->setVisible(raster);
  m_pSlider->setVisible(raster);
  // Must come before FillList, whose selection signal already rebuilds the previews.
  ResetPreviews();
  FillList();
  // With no rows no selection signal arrives, so the preview is built here.
  if (GetItemCount() == 0) RebuildPreviews();
  if (m_pSheet) m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  CProgettoPageBase::OnSetActive();
}

bool CProgettoPageItems::OnKillActive() {
  // The cache is released before the base class decides whether the page may be left.
  m_pViewer->ReleaseCache();
  return CProgettoPageBase::OnKillActive();
}

int CProgettoPageItems::OnWizardBack() {
  Trace("OnWizardBack");
  if (m_pProgetto) m_pProgetto->PrevPage();
  return 1;
}

int CProgettoPageItems::OnWizardNext() {
  Trace("OnWizardNext");
  if (m_pProgetto) m_pProgetto->NextPage();
  return 1;
}

void CProgettoPageItems::DoDataExchange(bool save) {
  CProgettoPageBase::DoDataExchange(save);
  // The box is null until BuildControls has run.
  if (!m_pShowImages) return;
  if (save)
    m_bShowImages = m_pShowImages->isChecked() ? 1 : 0;
  else
    m_pShowImages->setChecked(m_bShowImages != 0);
}

bool ConfirmItemRemove() {
  return platform::MessageBox(platform::LoadString("ItemRemoveAsk"), platform::MsgIcon::Question,
                              platform::MsgButtons::YesNo) == platform::IDYES;
}

// 0 without a project, the same as when nothing was written.
int CProgettoPageItems::OnSaveStl() { return m_pProgetto ? SaveStageStl(*m_pProgetto, m_nStage) : 0; }

void CProgettoPageItems::On3DPreviewReal() {
  if (!m_pProgetto) return;
  // Brings the "show images" box into m_bShowImages, which is passed on below.
  DoDataExchange(true);
  PrepareRealPreview();
  m_pProgetto->ShowPreview3D(m_nStage, 0, m_bShowImages);
}

int CProgettoPageItems::RunDialog(QDialog& dialog) { return dialog.exec(); }

bool CProgettoPageItems::ConfirmRemove() const { return ConfirmItemRemove(); }

void CProgettoPageItems::wheelEvent(QWheelEvent* event) {
  // Wheel events that reach the page turn into viewer input wherever the pointer is; accepting
  // them keeps them from going on to the parent widget.
  m_pViewer->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  event->accept();
}
