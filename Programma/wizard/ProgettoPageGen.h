// CProgettoPageGen: page 1 of the project wizard, "General settings:": the project's name and
// description and, for a new project, the fuselage's length and approximate height and width.
#pragma once

#include <string>

#include "wizard/ProgettoPageBase.h"

class CNumEdit6;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CProgettoPageGen : public CProgettoPageBase {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0x6B;
  static constexpr int IDC_NAME = 1001;
  static constexpr int IDC_DESCRIPTION = 1002;
  static constexpr int IDC_LENGTH = 1003;
  static constexpr int IDC_HEIGHT = 1004;
  static constexpr int IDC_WIDTH = 1005;

  CProgettoPageGen();

  // Only while the controls exist: the data exchange from the controls, then the three numbers
  // in millimetres as the project's length, approximate height and approximate width, each
  // within the sizes a project holds; 0 when one was refused (its field shows the project's value).
  int ApplyToProject() override;
  void FocusNameField() override;

  void OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  void DoDataExchange(bool save) override;

  QLineEdit* GetNameEdit() const { return m_pName; }
  QPlainTextEdit* GetDescriptionEdit() const { return m_pDescription; }
  CNumEdit6* GetLengthEdit() const { return m_pLength; }
  CNumEdit6* GetHeightEdit() const { return m_pHeight; }
  CNumEdit6* GetWidthEdit() const { return m_pWidth; }
  QLabel* GetApproximateLabel(int which) const { return which == 0 ? m_pApproxHeight : m_pApproxWidth; }

 protected:
  void BuildControls() override;

 private:
  void OnTextChanged();

  QLineEdit* m_pName = nullptr;
  QPlainTextEdit* m_pDescription = nullptr;
  CNumEdit6* m_pLength = nullptr;
  CNumEdit6* m_pHeight = nullptr;
  CNumEdit6* m_pWidth = nullptr;
  QLabel* m_pApproxHeight = nullptr;
  QLabel* m_pApproxWidth = nullptr;
  std::string m_strUnitSuffix;
  int m_bActive = 0;
  // Set while the controls are being filled from the project.
  bool m_bFilling = false;
};
