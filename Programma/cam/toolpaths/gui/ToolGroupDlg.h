// CToolGroupDlg: the group properties dialog (514), a tool group's name and notes.
#pragma once

#include <string>

#include "ui/ContextDialog.h"

class QLineEdit;
class QPushButton;

class CToolGroupDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 514;
  static constexpr int IDC_NAME = 1002;
  static constexpr int IDC_NOTES = 1342;

  explicit CToolGroupDlg(QWidget* parent);

  // The texts back into the members.
  void accept() override;

  QLineEdit* GetNameEdit() const { return m_pName; }
  QLineEdit* GetNotesEdit() const { return m_pNotes; }
  QPushButton* GetOkButton() const { return m_pOk; }

  // Set by the caller (empty for a new group), read back after IDOK.
  std::string m_strName;
  std::string m_strNotes;

 protected:
  bool OnInitDialog() override;

 private:
  QLineEdit* m_pName = nullptr;
  QLineEdit* m_pNotes = nullptr;
  QPushButton* m_pOk = nullptr;
};
