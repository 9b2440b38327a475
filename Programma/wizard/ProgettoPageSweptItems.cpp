// Wizard pages 7 to 10: the fairings and slots lists, their dialogs and previews.
#include "wizard/ProgettoPageSweptItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "project/WingSlot.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ItemPreview.h"
#include "wizard/ProgettoPageItems.h"
#include "wizard/ProgettoSheet.h"
#include "wizard/WingFairingDlg.h"
#include "wizard/WingSlotDlg.h"

namespace {

// Manages one kind of swept item, wing or rudder fairings or slots, chosen once in the
// constructor; m_kind then selects the texts, columns, dialog, project list and model stage. Data
// flows from the project's list into the rows through FillList and into the 2D views through
// BuildPreviews, and comes back from a dialog through RunItemDialog. A change of the current row
// rebuilds the previews, and several methods count on that signal. After an edit the stages from
// the page's own on are invalidated before rows and previews are refreshed.
constexpr int kFadeStart = 128;

using ui::Text;

// The page texts of one kind: caption, list caption, the three list buttons.
struct SPageTexts {
  // The fields hold string table ids, not the texts themselves; Text or LoadString turns them into
  // what is shown.
  const char* caption;
  const char* list;
  const char* add;
  const char* modify;
  const char* remove;
};

SPageTexts TextsOf(ESweptItemKind kind) {
  switch (kind) {
    case ESweptItemKind::wingFairing:
      return {"PAGE_ITEMS_WING_FAIRINGS", "PAGE_ITEMS_WING_FAIRINGS_LIST", "PAGE_ITEMS_WING_FAIRING_ADD",
              "PAGE_ITEMS_WING_FAIRING_MODIFY", "PAGE_ITEMS_WING_FAIRING_DELETE"};
    case ESweptItemKind::rudderFairing:
      return {"PAGE_ITEMS_RUDDER_FAIRINGS", "PAGE_ITEMS_RUDDER_FAIRINGS_LIST",
              "PAGE_ITEMS_RUDDER_FAIRING_ADD", "PAGE_ITEMS_RUDDER_FAIRING_MODIFY",
              "PAGE_ITEMS_RUDDER_FAIRING_DELETE"};
    case ESweptItemKind::wingSlot:
      return {"PAGE_ITEMS_WING_SLOTS", "PAGE_ITEMS_WING_SLOTS_LIST", "PAGE_ITEMS_WING_SLOT_ADD",
              "PAGE_ITEMS_WING_SLOT_MODIFY", "PAGE_ITEMS_WING_SLOT_DELETE"};
    case ESweptItemKind::rudderSlot:
      return {"PAGE_ITEMS_RUDDER_SLOTS", "PAGE_ITEMS_RUDDER_SLOTS_LIST", "PAGE_ITEMS_RUDDER_SLOT_ADD",
              "PAGE_ITEMS_RUDDER_SLOT_MODIFY", "PAGE_ITEMS_RUDDER_SLOT_DELETE"};
  }
  // A kind outside the cases gives null in all fields.
  return {};
}

// Switches the viewer's focus grabbing off for its lifetime.
class CNoFocusGrab {
 public:
  explicit CNoFocusGrab(CChildCadViewer& viewer) : m_viewer(viewer) { m_viewer.m_bGrabFocus = 0; }
  // Sets 1 instead of a remembered value, so two guards on the same viewer must not be nested: the
  // inner one would switch grabbing on again too early.
  ~CNoFocusGrab() { m_viewer.m_bGrabFocus = 1; }
  // A copy's destructor would switch the grabbing on while the original is still in force.
  CNoFocusGrab(const CNoFocusGrab&) = delete;
  CNoFocusGrab& operator=(const CNoFocusGrab&) = delete;

 private:
  CChildCadViewer& m_viewer;
};

}  // namespace

CProgettoPageSweptItems::CProgettoPageSweptItems(ESweptItemKind kind, unsigned templateId,
                                                 const char* className)
    : CProgettoPageBase(templateId, className), m_kind(kind) {
  SetTitle(platform::LoadString(TextsOf(kind).caption));
}

CProgettoPageSweptItems::~CProgettoPageSweptItems() {
  // The viewer is a child widget and is deleted by the base class part, after m_views and its
  // documents are gone. Clearing the pointer keeps it from referring to a freed document.
  if (m_pViewer) m_pViewer->m_pDocument = nullptr;
}

void CProgettoPageSweptItems::BuildControls() {
  QWidget* c = GetContent();
  const SPageTexts texts = TextsOf(m_kind);
  m_pList = new QTreeWidget(c);
  SetControlId(m_pList, IDC_LIST);
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setAllColumnsShowFocus(true);
  m_pAdd = new QPushButton(Text(texts.add), c);
  m_pModify = new QPushButton(Text(texts.modify), c);
  m_pDelete = new QPushButton(Text(texts.remove), c);
  m_pPreview3D = new QPushButton(Text("PAGE_ITEMS_PREVIEW_3D"), c);
  m_pSaveStl = new QPushButton(Text("PAGE_LAST_SAVE_STL"), c);
  const std::pair<QPushButton*, int> ids[] = {{m_pAdd, IDC_ADD},
                                              {m_pModify, IDC_MODIFY},
                                              {m_pDelete, IDC_DELETE},
                                              {m_pPreview3D, IDC_PREVIEW_3D},
                                              {m_pSaveStl, IDC_SAVE_STL}};
  for (const auto& [button, id] : ids) {
    SetControlId(button, id);
    // Inside a dialog Qt makes push buttons auto-default, so that Enter could press one of them;
    // this turns it off.
    button->setAutoDefault(false);
  }
  m_pShowImages = new QCheckBox(Text("PAGE_LAST_SHOW_IMAGES"), c);

  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(new QLabel(Text(texts.list), c));
  listColumn->addWidget(m_pList, 1);
  // Two buttons a row, so that the page fits a 1024 pixel wide screen with the longer Italian texts.
  auto* buttons = new QGridLayout;
  QPushButton* const rows[] = {m_pAdd,       m_pModify,  m_pDelete,
                               m_pPreview3D, m_pSaveStl, AddStlSettingsButton(c)};
  // Row i / 2, column i % 2: button 3, the 3D preview, lands in row 1, column 1, and button 5, the
  // STL settings, in row 2, column 1.
  for (int i = 0; i < 6; ++i) buttons->addWidget(rows[i], i / 2, i % 2);
  // The empty third column takes the spare width, so the buttons are not stretched.
  buttons->setColumnStretch(2, 1);
  listColumn->addLayout(buttons);
  listColumn->addWidget(m_pShowImages);

  auto* previewColumn = new QVBoxLayout;
  // Fairing pages offer a side and a top view. Slot pages have a single view and no combo, so
  // m_pPreviewCombo stays null there and is tested wherever it is used.
  if (HasTwoViews()) {
    m_pPreviewCombo = new QComboBox(c);
    // Filled before the signal is connected: the first entry changes the current index, and
    // OnPreviewChoice would then dereference m_pViewer, which is created only further down.
    m_pPreviewCombo->addItems({Text("ITEMDLG_SIDE_VIEW"), Text("ITEMDLG_TOP_VIEW")});
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(Text("ITEMDLG_PREVIEW"), c));
    choice->addWidget(m_pPreviewCombo);
    choice->addStretch(1);
    previewColumn->addLayout(choice);
    connect(m_pPreviewCombo, &QComboBox::currentIndexChanged, this,
            &CProgettoPageSweptItems::OnPreviewChoice);
  } else {
    previewColumn->addWidget(
        new QLabel(Text(m_kind == ESweptItemKind::wingSlot ? "PAGE_ITEMS_WING_SLOTS_PREVIEW"
                                                           : "PAGE_ITEMS_RUDDER_SLOTS_PREVIEW"),
                   c));
  }
  // Only reserves the room for the preview. The viewer itself is in no layout; FitViewer lays it
  // over this widget, found by its control id.
  m_pPlaceholder = new QWidget(c);
  m_pPlaceholder->setMinimumSize(320, 240);
  m_pPlaceholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  SetControlId(m_pPlaceholder, IDC_PLACEHOLDER);
  previewColumn->addWidget(m_pPlaceholder, 1);
  AddTransparencyRow(c, *previewColumn, m_pSliderLabel, m_pSlider);

  auto* layout = new QHBoxLayout(c);
  // Stretch 1 to 2: the preview column gets twice the share of the list column when the page
  // grows.
  layout->addLayout(listColumn, 1);
  layout->addLayout(previewColumn, 2);

  // The window's creation: the preview control as a visible child of the content.
  m_pViewer = new CChildCadViewer(c);
  SetControlId(m_pViewer, CChildCadViewer::kControlId);
  m_pViewer->m_bShowHelpLine = 0;
  m_pViewer->m_bShowCoordinates = 1;

  connect(m_pAdd, &QPushButton::clicked, this, &CProgettoPageSweptItems::OnAdd);
  connect(m_pModify, &QPushButton::clicked, this, &CProgettoPageSweptItems::OnModify);
  connect(m_pDelete, &QPushButton::clicked, this, &CProgettoPageSweptItems::OnDelete);
  connect(m_pPreview3D, &QPushButton::clicked, this, &CProgettoPageSweptItems::OnPreview3D);
  connect(m_pSaveStl, &QPushButton::clicked, this, [this] { OnSaveStl(); });
  // The current row is null when the list is emptied; then only the buttons are updated. Making a
  // row current in this single-selection list also selects it, so FillList sets off BuildPreviews
  // through this handler.
  connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    UpdateButtons();
    if (current && current->isSelected()) BuildPreviews();
  });
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CProgettoPageSweptItems::OnModify);
}

bool CProgettoPageSweptItems::OnInitDialog() {
  Trace("OnInitDialog");
  CProgettoPageBase::OnInitDialog();
  platform::WaitCursor wait;
  // Until this pointer is set resizeEvent leaves the viewer alone, so earlier size changes do
  // nothing to it.
  m_pViewer->m_pDocument = m_views[0].m_pDocument.get();
  SetupTransparencySlider(*m_pSlider, *m_pViewer);
  m_pViewer->SetRasterFade(kFadeStart);
  const bool wide = m_kind == ESweptItemKind::rudderFairing;
  QStringList headers = {Text("PAGE_ITEMS_COL_NAME"), Text("PAGE_ITEMS_COL_AIRFOIL"),
                         Text("PAGE_ITEMS_COL_SIZE")};
  // The fourth column exists for the wing kinds only. FillList adds its text under the same test,
  // and the two have to stay in step.
  if (IsWingKind(m_kind)) headers << Text("PAGE_ITEMS_COL_INCIDENCE");
  m_pList->setHeaderLabels(headers);
  // The labels come first because they create the sections; a section that does not exist cannot
  // be resized. Rudder fairings get a wider name column, 200 instead of 150.
  m_pList->header()->resizeSection(0, wide ? 200 : 150);
  m_pList->header()->resizeSection(1, 150);
  m_pList->header()->resizeSection(2, 150);
  if (IsWingKind(m_kind)) m_pList->header()->resizeSection(3, 100);
  return true;
}

bool CProgettoPageSweptItems::IsTopView(int index) const {
  // With two views index 0 is the side view and index 1 the top view. With one view the kind
  // decides: wing slots are seen from the side, rudder slots from above.
  return HasTwoViews() ? index == 1 : m_kind == ESweptItemKind::rudderSlot;
}

QPushButton* CProgettoPageSweptItems::GetButton(int id) const {
  switch (id) {
    case IDC_ADD:
      return m_pAdd;
    case IDC_MODIFY:
      return m_pModify;
    case IDC_DELETE:
      return m_pDelete;
    case IDC_PREVIEW_3D:
      return m_pPreview3D;
    case IDC_SAVE_STL:
      return m_pSaveStl;
    default:
      return nullptr;
  }
}

void CProgettoPageSweptItems::DoDataExchange(bool save) {
  CProgettoPageBase::DoDataExchange(save);
  // Without the controls there is nothing to exchange, and the members keep their values.
  if (!m_pShowImages) return;
  if (save) {
    m_bShowImages = m_pShowImages->isChecked() ? 1 : 0;
    // On the slot pages, which have no combo, m_nPreviewChoice keeps its value.
    if (m_pPreviewCombo) m_nPreviewChoice = m_pPreviewCombo->currentIndex();
  } else {
    m_pShowImages->setChecked(m_bShowImages != 0);
    if (m_pPreviewCombo) m_pPreviewCombo->setCurrentIndex(m_nPreviewChoice);
  }
}

void CProgettoPageSweptItems::FitViewer() {
  // Brings the layout up to date first, so that the viewer is fitted to the placeholder's current
  // place and size and not to an outdated one.
  if (GetContent()->layout()) GetContent()->layout()->activate();
  m_pViewer->FitToControl(IDC_PLACEHOLDER);
}

void CProgettoPageSweptItems::resizeEvent(QResizeEvent* event) {
  CProgettoPageBase::resizeEvent(event);
  // Resize events can come before the controls are built or before OnInitDialog has set a
  // document.
  if (!m_pViewer || !m_pViewer->m_pDocument) return;
  // The control gets its new size first, then the drawing is fitted to it.
  FitViewer();
  m_pViewer->FitToWindow();
}

void CProgettoPageSweptItems::wheelEvent(QWheelEvent* event) {
  // Passes on wheel events that reach the page itself, so the preview reacts also when the pointer
  // is beside it; the base class gets the event as well.
  if (m_pViewer)
    m_pViewer->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  CProgettoPageBase::wheelEvent(event);
}

void CProgettoPageSweptItems::OnSetActive() {
  Trace("OnSetActive");
  if (m_pProgetto) {
    // The transparency slider acts on the plan image, so it is hidden together with its label when
    // the project has none.
    const bool raster = ProjectHasRaster(*m_pProgetto);
    m_pSliderLabel->setVisible(raster);
    m_pSlider->setVisible(raster);
  }
  // Marks the views as not built on each activation, since the project can have changed while
  // another page was up.
  for (CItemPreviewView& view : m_views) view.m_state.built = 0;
  // Has to precede FillList, which already shows a preview in the viewer by selecting a row.
  FitViewer();
  FillList();
  // With rows present, the selection made in FillList has built the previews already. An empty
  // list selects nothing, so they are built here.
  if (m_pList->topLevelItemCount() == 0) BuildPreviews();
  if (m_pSheet) m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  CProgettoPageBase::OnSetActive();
}

bool CProgettoPageSweptItems::OnKillActive() {
  m_pViewer->ReleaseCache();
  return CProgettoPageBase::OnKillActive();
}

int CProgettoPageSweptItems::OnWizardBack() {
  Trace("OnWizardBack");
  if (m_pProgetto) m_pProgetto->PrevPage();
  return 1;
}

int CProgettoPageSweptItems::OnWizardNext() {
  Trace("OnWizardNext");
  if (m_pProgetto) m_pProgetto->NextPage();
  return 1;
}

void CProgettoPageSweptItems::FillList() {
  if (!m_pProgetto) return;
  // Taken before clear(), which deletes the rows. A row that is current but not selected counts as
  // none and gives -1.
  const int remembered = m_pList->currentItem() && m_pList->currentItem()->isSelected()
                             ? m_pList->indexOfTopLevelItem(m_pList->currentItem())
                             : -1;
  m_pList->clear();
  const std::unique_ptr<ISweptItemList> list = GetItemList(*m_pProgetto, m_kind);
  const bool incidence = IsWingKind(m_kind);
  for (int i = 0; i < list->GetSize(); ++i) {
    const SItemRowTexts texts = GetItemRowTexts(*list->GetAt(i));
    QStringList columns = {QString::fromStdString(texts.name), QString::fromStdString(texts.airfoil),
                           QString::fromStdString(texts.size)};
    if (incidence) columns << QString::fromStdString(texts.incidence);
    auto* row = new QTreeWidgetItem(columns);
    // Keeps the item's index in the project's list; GetSelectedItem reads it back.
    row->setData(0, Qt::UserRole, i);
    m_pList->addTopLevelItem(row);
  }
  const int count = m_pList->topLevelItemCount();
  if (count > 0) {
    // Limits the remembered row to the rows there are: after deleting row 4 of 5, count is 4 and
    // min(4, 3) selects row 3; with -1 the first row is taken.
    QTreeWidgetItem* row = m_pList->topLevelItem(std::min(std::max(remembered, 0), count - 1));
    m_pList->setCurrentItem(row);
    row->setSelected(true);
    m_pList->scrollToItem(row);
  }
  // Needed for an empty list, where no row is selected and Modify and Delete have to be disabled.
  UpdateButtons();
}

void CProgettoPageSweptItems::UpdateButtons() {
  const bool selected = GetSelectedItem() >= 0;
  m_pModify->setEnabled(selected);
  m_pDelete->setEnabled(selected);
}

int CProgettoPageSweptItems::GetSelectedItem() const {
  const QTreeWidgetItem* row = m_pList ? m_pList->currentItem() : nullptr;
  return row && row->isSelected() ? row->data(0, Qt::UserRole).toInt() : -1;
}

void CProgettoPageSweptItems::BuildPreviews() {
  if (!m_pProgetto) return;
  // Slot pages use m_views[0] only. On fairing pages both views are built, so the combo merely
  // switches between them.
  const int count = HasTwoViews() ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    SItemPreviewHost host;
    host.kind = m_kind;
    host.topView = IsTopView(i);
    host.selected = GetSelectedItem();
    BuildItemPreview(*m_pProgetto, m_views[i], host);
  }
  OnPreviewChoice();
}

void CProgettoPageSweptItems::OnPreviewChoice() {
  // Index 1 needs a combo standing on its second entry, so the slot pages stay with view 0.
  const int index = m_pPreviewCombo && m_pPreviewCombo->currentIndex() == 1 ? 1 : 0;
  ShowItemPreview(*m_pViewer, m_views[index]);
}

std::unique_ptr<CSweptItemDlg> CProgettoPageSweptItems::MakeDialog() const {
  switch (m_kind) {
    case ESweptItemKind::wingFairing:
      return std::make_unique<CWingFairingDlg>();
    case ESweptItemKind::rudderFairing:
      return std::make_unique<CRudderFairingDlg>();
    case ESweptItemKind::wingSlot:
      return std::make_unique<CWingSlotDlg>();
    case ESweptItemKind::rudderSlot:
      return std::make_unique<CRudderSlotDlg>();
  }
  return nullptr;
}

bool CProgettoPageSweptItems::RunItemDialog(int index) {
  const std::unique_ptr<CSweptItemDlg> dialog = MakeDialog();
  // A negative index stands for a new item, both for the dialog and for the choice between adding
  // and overwriting below.
  dialog->m_bNewItem = index < 0 ? 1 : 0;
  dialog->m_nItemIndex = index;
  dialog->m_pProgetto = m_pProgetto;
  // Sets the page's stage result aside while the dialog runs. Cancel puts it back; after OK it is
  // not restored, as the changed list makes it out of date and the stages are invalidated.
  m_pProgetto->StageMeshSwap(GetStage(), 0);
  if (dialog->exec() != QDialog::Accepted) {
    m_pProgetto->StageMeshSwap(GetStage(), 1);
    return false;
  }
  const std::unique_ptr<ISweptItemList> list = GetItemList(*m_pProgetto, m_kind);
  if (index < 0) {
    // The item belongs to the dialog, which is destroyed on return, so the project's list takes a
    // copy.
    list->AddCopy(dialog->GetItem());
  } else {
    list->CopyAt(index, dialog->GetItem());
  }
  m_pProgetto->InvalidateStagesFrom(GetStage());
  return true;
}

void CProgettoPageSweptItems::OnAdd() {
  if (!m_pProgetto) return;
  // Covers the dialog and also the refresh after it, up to the end of the method.
  CNoFocusGrab noGrab(*m_pViewer);
  if (!RunItemDialog(-1)) return;
  FillList();
  // FillList keeps the row that was selected before, so the last row, taken as the new item's, is
  // selected here.
  QTreeWidgetItem* last = m_pList->topLevelItem(m_pList->topLevelItemCount() - 1);
  if (last) {
    m_pList->setCurrentItem(last);
    last->setSelected(true);
    m_pList->scrollToItem(last);
  }
  BuildPreviews();
  SetChanged(1);
}

void CProgettoPageSweptItems::OnModify() {
  if (!m_pProgetto) return;
  CNoFocusGrab noGrab(*m_pViewer);
  const int index = GetSelectedItem();
  // Covers both no selection (-1) and a row index the project's list no longer has.
  if (index < 0 || index >= GetItemList(*m_pProgetto, m_kind)->GetSize()) return;
  if (!RunItemDialog(index)) return;
  FillList();
  BuildPreviews();
  SetChanged(1);
}

void CProgettoPageSweptItems::OnDelete() {
  if (!m_pProgetto) return;
  const int index = GetSelectedItem();
  const std::unique_ptr<ISweptItemList> list = GetItemList(*m_pProgetto, m_kind);
  if (index < 0 || index >= list->GetSize()) return;
  // Asked only once the index is known to be valid.
  if (!ConfirmItemRemove()) return;
  platform::WaitCursor wait;
  list->RemoveAt(index);
  m_pProgetto->InvalidateStagesFrom(GetStage());
  // Selects the row that has moved into the deleted one's place, or the new last row.
  FillList();
  BuildPreviews();
  SetChanged(1);
}

void CProgettoPageSweptItems::OnPreview3D() {
  if (!m_pProgetto) return;
  // Reads the show-images box into m_bShowImages before it is passed on.
  DoDataExchange(true);
  m_pProgetto->ShowPreview3D(GetStage(), 0, m_bShowImages);
}

int CProgettoPageSweptItems::OnSaveStl() { return m_pProgetto ? SaveStageStl(*m_pProgetto, GetStage()) : 0; }
