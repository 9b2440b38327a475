// CCalculatorDlg: the CAD module's calculator, evaluating typed expressions with its own parser
// (variables and answers live as long as the dialog) and inserting function names by buttons.
#pragma once

#include <string>

#include "cad/dialogs/VCalcParser.h"
#include "ui/ContextDialog.h"

class QLineEdit;
class QPushButton;

class CCalculatorDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 320;
  static constexpr int IDC_COMMAND = 1765;
  static constexpr int IDC_RESULT = 1766;
  static constexpr int IDC_EXECUTE = 1767;
  static constexpr int IDC_COPY_RESULT = 1817;
  static constexpr int IDC_HELP_PAGE = 1818;
  // The function buttons 1797 to 1814.
  static constexpr int IDC_FIRST_FUNCTION = 1797;
  static constexpr int kFunctionCount = 18;
  // The calculator's page of the HTML help folder.
  static constexpr const char* kHelpPage = "COMPUTE.HTM";

  explicit CCalculatorDlg(QWidget* parent);

  // The texts of the command and result boxes.
  std::string m_strCommand;
  std::string m_strResult;

  // "<- Execute": evaluates the command; on success the result shows the value with twelve decimals,
  // on failure the parser has shown its error box and the result keeps its text.
  void OnExecute();
  // "Copy result to calculator command line....".
  void OnCopyResult();
  // A function button (1797..1814): its name and "(" replace the command box's selection.
  void OnFunction(int id);
  // "Help": the calculator's help page in the HTML dialog, modally.
  void OnHelpPage();
  // OK takes the boxes' texts into the members.
  void accept() override;

  QLineEdit* GetCommandEdit() const { return m_pCommand; }
  QLineEdit* GetResultEdit() const { return m_pResult; }
  QPushButton* GetButton(int id) const;
  CVCalcParser& GetParser() { return m_Parser; }

 private:
  // true: the boxes' texts into the members; false: the members into the boxes.
  void UpdateData(bool save);

  QLineEdit* m_pCommand = nullptr;
  QLineEdit* m_pResult = nullptr;
  CVCalcParser m_Parser;
};
