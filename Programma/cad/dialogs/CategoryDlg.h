// CCategoryDlg: edits one layer category of the layers manager (name, automatic selection,
// filters) and previews the layers it accepts.
#pragma once

#include <vector>

#include "drawing/tables/CategoryRecord.h"
#include "ui/ContextDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct CLayerFilter;
class CLayerListCtrl;
class CLayersDlg;
class CRecordTableSet;
class CXrefListCtrl;

// The filter as a row of the filter list, and back; "any" values map onto empty cells.
CCategoryRecord FilterToRecord(const CLayerFilter& filter);
void RecordToFilter(const CCategoryRecord& record, CLayerFilter& filter);

class CCategoryDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 475;
  enum ControlId : int {
    IDC_NAME = 1002,
    IDC_AUTO_SELECT = 1141,
    IDC_ADD_FILTER = 2081,
    IDC_REMOVE_FILTER = 2082,
    IDC_FILTERS = 1849,
    IDC_PREVIEW = 1848,
    IDC_STATUS = 1021,
  };

  explicit CCategoryDlg(QWidget* parent = nullptr);
  ~CCategoryDlg() override;

  CLayersDlg* m_pManager = nullptr;
  CRecordTableSet* m_pCategory = nullptr;
  bool m_bAddInitialFilter = true;

  void OnAddFilter();
  void OnRemoveFilter();
  // Takes the edited rows into the category's filters and refreshes the preview.
  void OnFilterEdited();
  void UpdateRemoveButton();
  void Preview();

  CXrefListCtrl* GetFilterList() const { return m_pFilters; }
  CLayerListCtrl* GetPreviewList() const { return m_pPreview; }
  QLabel* GetStatus() const { return m_pStatus; }
  QPushButton* GetRemoveButton() const { return m_pRemove; }
  QLineEdit* GetNameEdit() const { return m_pName; }
  QCheckBox* GetAutoSelectCheck() const { return m_pAutoSelect; }

  void accept() override;
  bool OnInitDialog() override;

 private:
  void LoadRecords();

  QLineEdit* m_pName;
  QCheckBox* m_pAutoSelect;
  QPushButton* m_pAdd;
  QPushButton* m_pRemove;
  CXrefListCtrl* m_pFilters;
  CLayerListCtrl* m_pPreview;
  QLabel* m_pStatus;
  std::vector<CCategoryRecord> m_records;
  bool m_bReady = false;
};
