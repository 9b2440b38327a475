// The category dialog.
#include "cad/dialogs/CategoryDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cad/dialogs/LayersDlg.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/tables/RecordTable.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "ui/ContextHelp.h"
#include "ui/LayerListCtrl.h"
#include "ui/UiText.h"
#include "ui/XrefListCtrl.h"

namespace {

constexpr unsigned kIdsFiltered = 63864;

using ui::Text;

}  // namespace

// An id below 1 means no limit and becomes 0 in the row; RecordToFilter turns it back into -1.
// First id 5 and last id -1 thus give 5 and 0, and return as 5 and -1. The remaining fields are
// copied unchanged, some under another name. A field added to one function must be added to the
// other, or an edit loses it.
CCategoryRecord FilterToRecord(const CLayerFilter& f) {
  CCategoryRecord r;
  r.m_nInitialId = f.m_nFirstId >= 1 ? f.m_nFirstId : 0;
  r.m_nFinalId = f.m_nLastId >= 1 ? f.m_nLastId : 0;
  r.m_strLayerName = f.m_strName;
  r.m_nOn = f.m_nOn;
  r.m_nAdd = f.m_nAdd;
  r.m_nLock = f.m_nLock;
  r.m_nSelect = f.m_nSelect;
  r.m_nSnap = f.m_nSnap;
  r.m_nPrint = f.m_nPrint;
  r.m_nColor = f.m_nColor;
  r.m_strLinetype = f.m_strLinetype;
  r.m_nLineweight = f.m_nLineweight;
  r.m_strFileName = f.m_strFile;
  r.m_nFileType = f.m_nSource;
  return r;
}

// Writes only the fields listed here, so anything else the filter holds survives an edit.
void RecordToFilter(const CCategoryRecord& r, CLayerFilter& f) {
  f.m_nFirstId = r.m_nInitialId >= 1 ? r.m_nInitialId : -1;
  f.m_nLastId = r.m_nFinalId >= 1 ? r.m_nFinalId : -1;
  f.m_strName = r.m_strLayerName;
  f.m_nOn = r.m_nOn;
  f.m_nAdd = r.m_nAdd;
  f.m_nLock = r.m_nLock;
  f.m_nSelect = r.m_nSelect;
  f.m_nSnap = r.m_nSnap;
  f.m_nPrint = r.m_nPrint;
  f.m_nColor = r.m_nColor;
  f.m_strLinetype = r.m_strLinetype;
  f.m_nLineweight = r.m_nLineweight;
  f.m_strFile = r.m_strFileName;
  f.m_nSource = r.m_nFileType;
}

CCategoryDlg::CCategoryDlg(QWidget* parent)
    : CContextDialog(IDD, parent),
      m_pName(new QLineEdit(this)),
      m_pAutoSelect(new QCheckBox(Text("IDS_CATEGORY_AUTO_SELECT"), this)),
      m_pAdd(new QPushButton(Text("IDS_CATEGORY_ADD_FILTER"), this)),
      m_pRemove(new QPushButton(Text("IDS_CATEGORY_REMOVE_FILTER"), this)),
      m_pFilters(new CXrefListCtrl(this)),
      m_pPreview(new CLayerListCtrl(this)),
      m_pStatus(new QLabel(this)) {
  setWindowTitle(Text("IDD_CATEGORY"));
  SetControlId(m_pName, IDC_NAME);
  SetControlId(m_pAutoSelect, IDC_AUTO_SELECT);
  SetControlId(m_pAdd, IDC_ADD_FILTER);
  SetControlId(m_pRemove, IDC_REMOVE_FILTER);
  SetControlId(m_pFilters, IDC_FILTERS);
  SetControlId(m_pPreview, IDC_PREVIEW);
  SetControlId(m_pStatus, IDC_STATUS);
  m_pFilters->setMinimumSize(760, 140);
  m_pPreview->setMinimumSize(760, 200);
  // The preview is for looking only; its rows cannot be selected.
  m_pPreview->setSelectionMode(QAbstractItemView::NoSelection);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(Text("IDS_CATEGORY_NAME"), this));
  nameRow->addWidget(m_pName, 1);
  nameRow->addWidget(m_pAutoSelect);
  auto* filterButtons = new QHBoxLayout;
  filterButtons->addWidget(m_pAdd);
  filterButtons->addWidget(m_pRemove);
  filterButtons->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pStatus, 1);
  bottom->addWidget(CreateButtonBox(false));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addLayout(filterButtons);
  layout->addWidget(m_pFilters, 1);
  layout->addWidget(m_pPreview, 2);
  layout->addLayout(bottom);

  connect(m_pAdd, &QPushButton::clicked, this, &CCategoryDlg::OnAddFilter);
  connect(m_pRemove, &QPushButton::clicked, this, &CCategoryDlg::OnRemoveFilter);
  connect(m_pFilters, &QTreeWidget::itemSelectionChanged, this, &CCategoryDlg::UpdateRemoveButton);
  connect(m_pFilters, &CEditListCtrl::itemEdited, this, &CCategoryDlg::OnFilterEdited);
}

CCategoryDlg::~CCategoryDlg() = default;

// The opener must set m_pManager and m_pCategory, and the manager needs a drawing. Without them
// this returns false with m_bReady still false, which keeps Preview and OnFilterEdited idle.
bool CCategoryDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (!m_pManager || !m_pCategory || !m_pManager->m_pDrawing) return false;
  m_pName->setText(QString::fromStdString(m_pCategory->m_strName));
  m_pAutoSelect->setChecked(m_pCategory->m_bAutoSelect != 0);
  // Added before LoadRecords so that the new filter gets a row. Filter changes go straight into
  // the category, while the name and the automatic selection wait for accept.
  if (m_bAddInitialFilter) m_pCategory->m_filters.AddNew();
  m_pFilters->m_pOwner = m_pManager;
  m_pFilters->m_FileNames.assign(m_pManager->GetSourceNames().begin(), m_pManager->GetSourceNames().end());
  m_pFilters->m_LinetypeNames.assign(m_pManager->GetLinetypeNames().begin(),
                                     m_pManager->GetLinetypeNames().end());
  // The list works on m_records itself, not on the filters; OnFilterEdited carries the edits over.
  m_pFilters->m_pCategories = &m_records;
  m_pPreview->m_pOwner = m_pManager;
  // The preview borrows the manager's and the drawing's tables, so they must outlive its use here.
  m_pPreview->m_pLayers = &m_pManager->GetWorkingTable();
  m_pPreview->m_pLayers2 = m_pManager->m_pDrawing->GetLayerTable();
  m_pPreview->m_pGroups1 = &m_pManager->GetReferenceGroups();
  m_pPreview->m_pGroups2 = &m_pManager->GetDrawingGroups();
  m_pFilters->SetupColumns();
  m_pPreview->SetupColumns();
  LoadRecords();
  // Set only after the lists are filled, so signals raised during filling cause no preview. It has
  // to come before the next two calls, which would otherwise leave the button disabled and the
  // preview empty.
  m_bReady = true;
  UpdateRemoveButton();
  Preview();
  return true;
}

// Rebuilds the records so that record i mirrors filter i, the pairing OnFilterEdited relies on.
// Clearing the vector keeps the object itself in place, so the list's pointer to it stays valid.
void CCategoryDlg::LoadRecords() {
  m_records.clear();
  for (const auto& filter : m_pCategory->m_filters) m_records.push_back(FilterToRecord(*filter));
  m_pFilters->FillItems();
}

// Remove needs exactly one selected row: with none or several the button is disabled, as it is
// before the dialog is ready.
void CCategoryDlg::UpdateRemoveButton() {
  int selected = 0;
  for (int row = 0; row < m_pFilters->CountItems(); ++row)
    selected += (m_pFilters->GetRowState(row) & CEditListCtrl::kRowSelected) != 0;
  m_pRemove->setEnabled(m_bReady && selected == 1);
}

void CCategoryDlg::Preview() {
  if (!m_bReady) return;
  // The manager's edited category is swapped for this one just while RefreshList runs, then put
  // back. Leaving between the two assignments would keep the manager pointing at this dialog's
  // category.
  CRecordTableSet* previous = m_pManager->m_pEditedCategory;
  m_pManager->m_pEditedCategory = m_pCategory;
  m_pManager->RefreshList();
  m_pManager->m_pEditedCategory = previous;
  // Filled after the refresh, since the list reads the manager's working table.
  m_pPreview->FillItems(false);
  // The loaded string is a format that takes two counts, the layers shown and then all layers; a
  // translation must keep both in that order.
  m_pStatus->setText(QString::fromStdString(platform::FormatC(
      platform::LoadString(kIdsFiltered).c_str(), m_pPreview->CountItems(), m_pManager->CountAllLayers())));
}

void CCategoryDlg::OnAddFilter() {
  m_pCategory->m_filters.AddNew();
  LoadRecords();
  UpdateRemoveButton();
  Preview();
}

// Checks the selection itself, because it can be called without the button; anything but one
// selected row changes nothing.
void CCategoryDlg::OnRemoveFilter() {
  int row = -1, selected = 0;
  for (int r = 0; r < m_pFilters->CountItems(); ++r)
    if (m_pFilters->GetRowState(r) & CEditListCtrl::kRowSelected) {
      row = r;
      ++selected;
    }
  if (selected != 1) return;
  // The filter index comes from the row's value, not from its position in the list.
  m_pCategory->m_filters.RemoveAt(static_cast<int>(m_pFilters->GetRowValue(row)));
  // Removing a filter shifts the later ones: of filters 0 to 2, dropping 1 makes the old 2 the new
  // 1, so records and rows are built anew.
  LoadRecords();
  UpdateRemoveButton();
  Preview();
}

// Writes every record back, not just the edited one; the double bound stops at the shorter of the
// two lists. The rows are not refilled, as they already show the edit.
void CCategoryDlg::OnFilterEdited() {
  if (!m_bReady) return;
  for (size_t i = 0; i < m_records.size() && i < m_pCategory->m_filters.size(); ++i)
    RecordToFilter(m_records[i], *m_pCategory->m_filters[i]);
  Preview();
}

// The name is stored as typed, even when empty. The null check covers a dialog accepted without a
// category.
void CCategoryDlg::accept() {
  if (m_pCategory) {
    m_pCategory->m_strName = m_pName->text().toStdString();
    m_pCategory->m_bAutoSelect = m_pAutoSelect->isChecked() ? 1 : 0;
  }
  CContextDialog::accept();
}
