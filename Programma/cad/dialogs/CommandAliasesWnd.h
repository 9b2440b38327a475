// The window of the alias manager (dialog 349): the catalogue's commands and the user commands
// with their aliases, filtered by group, the alias cell edited in place.
#pragma once

#include "ui/ContextDialog.h"

class CCommandAliasesDlg;
class CCommandCatalog;
class CTextListCtrl;
class CUserCommandMenu;
class QComboBox;
class QPushButton;

class CCommandAliasesWnd : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 349;
  static constexpr int IDC_FILTER = 1769;
  static constexpr int IDC_LIST = 1000;
  static constexpr int IDC_REMOVE_ALL = 1770;

  // Edits the maps of aliases; the catalogue, the maps and the user commands default to the
  // process-wide ones, which the command line reads.
  explicit CCommandAliasesWnd(QWidget* parent = nullptr, const CCommandCatalog* catalog = nullptr,
                              CCommandAliasesDlg* aliases = nullptr,
                              const CUserCommandMenu* userCommands = nullptr);

  // The selected group's item data: -1 "All", 0 to 14 a group; -1 when nothing is selected.
  int GetFilter() const;
  QComboBox* GetFilterCombo() const { return m_pFilter; }
  CTextListCtrl* GetList() const { return m_pList; }

  // Empties both alias maps and refills the list with the current filter.
  void OnRemoveAll();
  // Commits an in-place edit still open, then closes.
  void accept() override;

 protected:
  bool OnInitDialog() override;

 private:
  void FillFilter();

  const CCommandCatalog& m_catalog;
  CCommandAliasesDlg& m_aliases;
  QComboBox* m_pFilter = nullptr;
  CTextListCtrl* m_pList = nullptr;
  QPushButton* m_pRemoveAll = nullptr;
};
