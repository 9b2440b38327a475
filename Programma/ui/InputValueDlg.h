// The value prompts: CInputValueDlg asks for a decimal, CInputValueExDlg for an integer.
#pragma once

#include <string>

#include "ui/ContextDialog.h"

class QLabel;
class QPushButton;
class CNumEdit;
class CNumEdit3;

// The shared layout: the question, the unit text and the remark around one edit field.
class CInputValueBase : public CContextDialog {
  Q_OBJECT

 public:
  // Texts of statics 1446, 1445 and 1443 (question, unit, remark), set before the dialog runs.
  std::string m_strLabel1446;
  std::string m_strLabel1445;
  std::string m_strLabel1443;
  // False: Cancel is hidden and Escape does nothing, so only OK leaves.
  bool m_bCancelAllowed = true;

  QPushButton* GetCancelButton() const { return m_pCancel; }
  void reject() override;

 protected:
  // Takes the edit field (control 1444) as a child.
  CInputValueBase(unsigned templateId, QWidget* parent, QWidget* edit);
  bool OnInitDialog() override;
  QWidget* EditWidget() const { return m_pEditWidget; }

 private:
  QWidget* m_pEditWidget = nullptr;
  QPushButton* m_pCancel = nullptr;
  QLabel* m_pLabels[3] = {};
};

class CInputValueDlg : public CInputValueBase {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 219;
  explicit CInputValueDlg(QWidget* parent = nullptr);
  int m_nDecimals = 2;
  double m_dValue = 0.0;
  CNumEdit3* GetEdit() const { return m_pEdit; }
  // OK: the value read back from the field.
  void accept() override;

 protected:
  bool OnInitDialog() override;

 private:
  CNumEdit3* m_pEdit;
};

class CInputValueExDlg : public CInputValueBase {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 549;
  explicit CInputValueExDlg(QWidget* parent = nullptr);
  int m_nValue = 0;
  CNumEdit* GetEdit() const { return m_pEdit; }
  void accept() override;

 protected:
  bool OnInitDialog() override;

 private:
  CNumEdit* m_pEdit;
};
