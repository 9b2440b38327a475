// CLayersDlg: the layers manager, editing a drawing's layer table in place through the layer
// list, with the layers of external references and further drawings, layer groups and
// categories; Cancel reads back the table's stream taken at opening.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/NameTable.h"
#include "drawing/tables/LayerManagerData.h"
#include "shell/SortedArrays.h"
#include "ui/ContextDialog.h"
#include "ui/LayerListOwner.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class CCategoryDlg;
class CHoverButton;
class CLayerListCtrl;
class CLineweightTable;
class CRBKCurves;
class CRecordTableList;
class CRecordTableSet;
class CRenderContext;

// A further drawing of the document: its file and its drawing model.
struct CLayersDlgDrawing {
  std::string m_strFileName;
  CRBKCurves* m_pDrawing = nullptr;
};

// The single-choice chooser placed over a cell: the items, the index of the current one (-1
// none) and the cell's screen rectangle; the chosen index, or -1 when nothing was chosen.
using ComboChooserHook =
    std::function<int(const std::vector<std::string>& items, int current, const QRect& cell)>;

class CLayersDlg : public CContextDialog, public ILayerListOwner {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 330;
  enum ControlId : int {
    IDC_NEW_LAYER = 1001,
    IDC_REMOVE = 1004,
    IDC_SORT_ID = 1488,
    IDC_SORT_NAME = 1487,
    IDC_GROUPS_LABEL = 1102,
    IDC_SEARCH_LABEL = 1245,
    IDC_CATEGORY_SAVE = 1869,
    IDC_CATEGORY_NEW = 1866,
    IDC_CATEGORY_EDIT = 1867,
    IDC_CATEGORY_LOAD = 1870,
    IDC_CATEGORY_DELETE = 1868,
    IDC_SEARCH = 2080,
    IDC_TREE = 2077,
    IDC_STATUS = 1865,
    IDC_CURRENT_NAME = 1864,
    IDC_MAKE_CURRENT = 1863,
    IDC_FIRST_FLAG = 1851,
    IDC_LIST = 1848,
    IDC_SAVE = 1208,
    IDC_LOAD = 1613,
    IDC_SELECT_ALL = 1611,
    IDC_UNSELECT_ALL = 1610,
  };
  // Item values of the tree.
  enum TreeValue : int {
    kTreeAll = 1,
    kTreeCurrent = 2,
    kTreeXRef = 3,
    kTreeMultiFile = 4,
    kTreeCategory = 100
  };
  static constexpr int kPollMs = 250;

  explicit CLayersDlg(QWidget* parent = nullptr);
  ~CLayersDlg() override;

  // ---- Set by the opener ----
  CRBKCurves* m_pDrawing = nullptr;
  std::vector<CLayersDlgDrawing>* m_pDrawings = nullptr;
  CRenderContext* m_pContext = nullptr;
  CRecordTableList* m_pCategories = nullptr;
  // The document's colour table and lineweight table shown by the list (optional).
  CSelectColorDlg* m_pColorDlg = nullptr;
  CLineweightTable* m_pLineweights = nullptr;
  // Milliseconds of a steady clock; the current-layer field is compared every kPollMs.
  std::function<int64_t()> m_clock;
  // Reloads the drawing's external references at OK (CRBKCurves::ReloadXRefs unless replaced).
  std::function<void(CRBKCurves&)> m_reloadXRefs;
  // Refreshes the saved copy of a further drawing's layer table at OK.
  std::function<void(CLayersDlgDrawing&)> m_saveDrawingLayers;
  // Runs the category dialog modally: true on OK. Unset: the dialog's own exec().
  std::function<bool(CCategoryDlg&)> m_runCategoryDlg;
  // The chooser of list cells; unset: nothing is chosen.
  ComboChooserHook m_chooseItem;
  // The linetypes manager in its choose mode; unset: the manager on the drawing.
  std::function<bool(int& index)> m_chooseLinetype;
  // The lineweight chooser; unset: the lineweight manager on m_pLineweights.
  std::function<bool(int16_t& code)> m_chooseLineweight;
  // The symbol chooser the linetype setting dialog runs; see CLinetypeDlg::m_chooseSymbol.
  std::function<bool(std::string& name)> m_chooseSymbol;

  // ---- Commands ----
  void OnNewLayer();
  void OnRemoveLayers();
  void OnSelectAll(bool select);
  // The flag of hover button IDC_FIRST_FLAG + button (0 to 11) on every selected row.
  void OnFlagButton(int button);
  void OnMakeCurrent();
  void OnSaveLayers();
  void OnLoadLayers();
  void OnNewCategory();
  void OnEditCategory();
  void OnDeleteCategory();
  void OnSaveCategories();
  void OnLoadCategories();
  // Compares the drawing's current layer with the one shown when kPollMs have passed.
  void OnTimerTick();

  // Refills the working table and the list; selectAll lets a category select every row.
  void RefreshList(bool selectAll = true);
  void UpdateStatus();
  // Rebuilds the tree; the item of category selectCategory (>= 0) is selected.
  void FillTree(int selectCategory = -1);
  int GetSortMode() const;
  // The stream of the drawing's layer table taken at opening.
  const std::vector<uint8_t>& GetSnapshot() const { return m_snapshot; }

  // ---- Layer-list owner ----
  CSelectColorDlg* GetColorDlg() override { return m_pColorDlg; }
  const CLinetypeTable* GetLinetypeTable() const override;
  int GetLineweightCount() const override;
  int16_t GetLineweightCode(int index) const override;
  std::string GetLineweightName(int index) const override;
  int FindLineweight(int16_t code) const override;
  QPixmap GetLineweightSwatch(int index) const override;
  bool ChooseLineweight(int16_t& code) override;
  bool ChooseLinetype(int& index) override;
  bool ChooseText(const std::vector<std::string>& choices, const std::string& current,
                  const QRect& screenRect, std::string& chosen) override;

  // ---- Read by the category dialog ----
  CNameTable& GetWorkingTable() { return m_working; }
  CLayerManagerData& GetReferenceGroups() { return m_references; }
  CLayerManagerData& GetDrawingGroups() { return m_drawingGroups; }
  const CSortedStringArray& GetSourceNames() const { return m_sourceNames; }
  const CSortedStringArray& GetLinetypeNames() const { return m_linetypeNames; }
  // Every layer of the drawing, the references and the further drawings.
  int CountAllLayers() const;
  CRecordTableSet* m_pEditedCategory = nullptr;

  CLayerListCtrl* GetList() const { return m_pList; }
  QTreeWidget* GetTree() const { return m_pTree; }
  QLineEdit* GetSearch() const { return m_pSearch; }
  QLabel* GetStatus() const { return m_pStatus; }
  QLabel* GetCurrentName() const { return m_pCurrentName; }
  QRadioButton* GetSortRadio(int mode) const { return mode == 0 ? m_pSortName : m_pSortId; }
  QPushButton* GetMakeCurrentButton() const { return m_pMakeCurrent; }
  CHoverButton* GetFlagButton(int button) const { return m_flagButtons[button]; }

  void accept() override;
  void reject() override;
  bool OnInitDialog() override;

 private:
  void BuildControls();
  void FillGroups();
  // Adds the layers of the drawing that pass the name test and the category to the working table.
  void AddDrawingLayers(const std::string& nameTest, const CRecordTableSet* category, int sortMode);
  void AddGroupLayers(const CLayerManagerData& groups, const std::string& prefix, const std::string& file,
                      const std::string& nameTest, const CRecordTableSet* category, int source, int sortMode);
  // The selected tree item's value (kTreeAll without one) and file (empty for a group item).
  int SelectedTreeValue(std::string* file) const;
  std::vector<int> SelectedRows() const;
  CRecordTableSet* SelectedCategory() const;
  std::string LayerFileFilter() const;
  void RunCategory(CRecordTableSet& category, bool added);

  CNameTable m_working;
  CLayerManagerData m_references;
  CLayerManagerData m_drawingGroups;
  CSortedStringArray m_sourceNames{true};
  CSortedStringArray m_linetypeNames{true};
  std::vector<uint8_t> m_snapshot;
  std::string m_strCategoryFile = "Categ.lca";
  int m_nLastCurrent = -1;
  int64_t m_nLastPoll = 0;

  QPushButton* m_pNewLayer;
  QRadioButton* m_pSortId;
  QRadioButton* m_pSortName;
  QLabel* m_pGroupsLabel;
  QLabel* m_pSearchLabel;
  std::vector<CHoverButton*> m_categoryButtons;
  QLineEdit* m_pSearch;
  QTreeWidget* m_pTree;
  QLabel* m_pStatus;
  QLabel* m_pCurrentName;
  QPushButton* m_pMakeCurrent;
  std::vector<CHoverButton*> m_flagButtons;
  CLayerListCtrl* m_pList;
  QTimer* m_pTimer;
};
