// CToolDatabaseDlg: the tool database window (513): the tree of groups and tools of the database
// file in use, their details and profile, editing, import and saving; in selection mode it
// chooses a tool for a toolpath.
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cam/toolpaths/CamTool.h"
#include "cam/toolpaths/gui/EditToolDlg.h"
#include "ui/ContextDialog.h"

class CFontLabel;
class CRBKCurves;
class CToolProfileFrame;
class CTreeCtrlEx;
class QLabel;
class QPushButton;
class QTreeWidgetItem;

// Runs the database window in selection mode; on IDOK the tool becomes a copy of the chosen one.
bool SelectToolFromDatabase(QWidget* parent, const DialogRunner& run, CCamTool& tool);

class CToolDatabaseDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 513;
  static constexpr int IDC_TREE = 2160;
  static constexpr int IDC_ADD_GROUP = 2161;
  static constexpr int IDC_ADD_TOOL = 2162;
  static constexpr int IDC_DELETE = 1106;
  static constexpr int IDC_EDIT = 1021;
  static constexpr int IDC_COPY = 2165;
  static constexpr int IDC_IMPORT = 2175;
  static constexpr int IDC_SAVE_AS = 2182;
  static constexpr int IDC_BROWSE = 1936;
  static constexpr int IDC_FILE = 2183;
  static constexpr int IDC_NAME = 1002;
  static constexpr int IDC_NOTES = 2166;
  static constexpr int IDC_TYPE = 2167;
  static constexpr int IDC_PROFILE = 1010;
  // The seven "Machining Defaults" captions and their value labels, in the same order.
  static constexpr std::array<int, 7> kDefaultCaptionIds = {2174, 2176, 2177, 2178, 2179, 2180, 2181};
  static constexpr std::array<int, 7> kDefaultValueIds = {1011, 1052, 1053, 1012, 1015, 1016, 1059};
  // Item data of the root, a group and a tool.
  static constexpr int kRootData = 999;
  static constexpr int kGroupData = 0;
  static constexpr int kToolData = 1;
  // The settings key naming the database file in use.
  static constexpr const char* kSection = "Cam";
  static constexpr const char* kKey = "ActualFileNameToolsDB";

  // Reads the database file's name from the settings (default "Default.too" in the tool database
  // folder) and loads it when it can be read.
  explicit CToolDatabaseDlg(QWidget* parent);
  ~CToolDatabaseDlg() override;

  // OK: the selected record alone keeps the selected flag, the database is saved to its file; in
  // selection mode the chosen tool becomes a copy of the selected record.
  void accept() override;

  void OnAddGroup();
  void OnAddTool();
  void OnDelete();
  void OnEdit();
  void OnCopy();
  void OnBrowse();
  void OnImport();
  void OnSaveAs();
  void OnDoubleClick();

  // The record of an item (null for the root and no item) and the list that holds it.
  CCamTool* GetRecord(const QTreeWidgetItem* item) const;
  CCamToolArray* GetParentList(const QTreeWidgetItem* item);
  CCamTool* GetSelectedRecord() const;
  CTreeCtrlEx* GetTree() const { return m_pTree; }
  QTreeWidgetItem* GetRootItem() const;
  QPushButton* GetButton(int id) const;
  QLabel* GetLabel(int id) const;
  const CRBKCurves* GetPreview() const { return m_pPreview.get(); }
  bool IsModified() const { return m_bModified; }

  CCamToolArray m_Database;
  int m_bSelectionMode = 0;
  CCamTool m_ChosenTool;
  std::string m_strFileName;
  // Runs the group and edit-tool dialogs; unset: their own modal loop.
  DialogRunner m_runDialog;

 protected:
  bool OnInitDialog() override;

 private:
  void BuildTree();
  QTreeWidgetItem* InsertItems(QTreeWidgetItem* parent, const CCamTool& record);
  void UpdateButtons();
  void ShowDetails();
  void DropPreview();
  // The children list of the selected record, the root list for the root; null without selection.
  CCamToolArray* GetSelectedChildren();
  void SetItemLook(QTreeWidgetItem* item, const CCamTool& record);

  CTreeCtrlEx* m_pTree = nullptr;
  CFontLabel* m_pName = nullptr;
  CFontLabel* m_pNotes = nullptr;
  CFontLabel* m_pType = nullptr;
  QLabel* m_pFile = nullptr;
  CToolProfileFrame* m_pProfile = nullptr;
  std::array<QLabel*, 7> m_pCaptions{};
  std::array<QLabel*, 7> m_pValues{};
  QPushButton* m_pOk = nullptr;
  std::unique_ptr<CRBKCurves> m_pPreview;
  bool m_bModified = false;
  bool m_bInitialized = false;
  bool m_bBuilding = false;
};
