// CStlSettingsDlg: " STL generation settings : ", the project's mesh accuracy settings: steps
// along and around the fuselage, the approximations and their tolerances, the tolerance of the
// other parts and the two 3D preview options.
#pragma once

#include <string>

#include "ui/ContextDialog.h"

class CNumEdit2;
class CNumEdit6;
class CProgetto;
class QCheckBox;
class QPushButton;

class CStlSettingsDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0xA6;
  static constexpr int IDC_STEPS_ALONG = 1001;
  static constexpr int IDC_STEPS_AROUND = 1002;
  static constexpr int IDC_APPROX_AROUND = 1003;
  static constexpr int IDC_TOL_AROUND = 1004;
  static constexpr int IDC_APPROX_ALONG = 1005;
  static constexpr int IDC_TOL_ALONG = 1006;
  static constexpr int IDC_TOL_OTHER = 1007;
  static constexpr int IDC_SHARP_EDGES = 1008;
  static constexpr int IDC_SMOOTHING = 1009;
  static constexpr int IDC_RESET = 1010;

  // The project is not owned; the dialog is run modally.
  CStlSettingsDlg(CProgetto* project, QWidget* parent);

  // OK: the check boxes into the project, then the counts and tolerances clamped into it.
  void accept() override;
  // "Reset to default": the defaults shown, then OK.
  void OnReset();

  CNumEdit2* GetStepsAlong() const { return m_pStepsAlong; }
  CNumEdit2* GetStepsAround() const { return m_pStepsAround; }
  CNumEdit6* GetTolAround() const { return m_pTolAround; }
  CNumEdit6* GetTolAlong() const { return m_pTolAlong; }
  CNumEdit6* GetTolOther() const { return m_pTolOther; }
  QCheckBox* GetApproxAround() const { return m_pApproxAround; }
  QCheckBox* GetApproxAlong() const { return m_pApproxAlong; }
  QCheckBox* GetSharpEdges() const { return m_pSharpEdges; }
  QCheckBox* GetSmoothing() const { return m_pSmoothing; }

 protected:
  bool OnInitDialog() override;

 private:
  void ShowValues();
  // The four check boxes into the project; each tolerance field enabled with its box.
  void TakeBoxes();

  CProgetto* m_pProgetto;
  std::string m_strUnitSuffix;
  CNumEdit2* m_pStepsAlong = nullptr;
  CNumEdit2* m_pStepsAround = nullptr;
  QCheckBox* m_pApproxAround = nullptr;
  CNumEdit6* m_pTolAround = nullptr;
  QCheckBox* m_pApproxAlong = nullptr;
  CNumEdit6* m_pTolAlong = nullptr;
  CNumEdit6* m_pTolOther = nullptr;
  QCheckBox* m_pSharpEdges = nullptr;
  QCheckBox* m_pSmoothing = nullptr;
  QPushButton* m_pReset = nullptr;
};
