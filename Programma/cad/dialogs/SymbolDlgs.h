// The two dialogs over the symbol library's icon list: CSelectSymbolDlg picks a symbol by name,
// CNewSymbolDlg asks the name a new symbol is stored under.
#pragma once

#include <string>

#include "ui/ContextDialog.h"

class CNumEdit7;
class CSymbolArray;
class QListWidget;
class QPushButton;

class CSelectSymbolDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 317;
  static constexpr int IDC_LIST = 1000;

  // Lists the symbols of library (the program's symbol library when null).
  explicit CSelectSymbolDlg(QWidget* parent, CSymbolArray* library = nullptr);

  // The first selected row's name becomes the chosen name; closes whether or not one is selected.
  void accept() override;
  QListWidget* GetList() const { return m_pList; }

  std::string m_strSymbolName;

 private:
  QListWidget* m_pList;
};

class CNewSymbolDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 312;
  static constexpr int IDC_LIST = 1000;
  static constexpr int IDC_NAME = 1774;
  static constexpr int kMaxNameLength = 64;

  explicit CNewSymbolDlg(QWidget* parent, CSymbolArray* library = nullptr);

  // Trims the name; an empty one is refused (63160), one equal to a listed symbol apart from case
  // closes only when the user agrees to overwrite it (63161).
  void accept() override;

  QListWidget* GetList() const { return m_pList; }
  CNumEdit7* GetNameEdit() const { return m_pName; }
  QPushButton* GetOkButton() const { return m_pOk; }

  std::string m_strSymbolName;

 private:
  QPushButton* m_pOk = nullptr;
  QListWidget* m_pList;
  CNumEdit7* m_pName;
};
