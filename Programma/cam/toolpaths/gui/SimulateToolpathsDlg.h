// CSimulateToolpathsDlg: dialog 536, the simulation: which toolpaths and parts, the resolution of
// the molded block and whether only the stock part shown in the view is simulated; section
// "SimulateToolpath" of the application settings file.
#pragma once

#include <string>

#include "cam/toolpaths/gui/ToolpathExportDlg.h"

class QCheckBox;
class QLabel;

class CSimulateToolpathsDlg : public CToolpathExportDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 536;
  static constexpr int IDC_RESOLUTION = 2228;
  static constexpr int IDC_ONLY_VISIBLE = 1141;
  static constexpr int IDC_PRECISION = 1044;
  static constexpr const char* kSection = "SimulateToolpath";

  // Reads "Quali", "Cosa", "Resolution" (1) and "ShowOnlyViewed" (0).
  explicit CSimulateToolpathsDlg(QWidget* parent);

  // Set by the caller before the dialog runs.
  double m_dDocumentArea = 0.0;
  double m_dVisibleArea = 0.0;
  int m_bCanShowOnlyVisible = 1;
  int m_bInches = 0;
  // 0 "Low", 1 "Middle", 2 "High", 3 "Very High".
  int m_nResolution = 1;
  int m_bShowOnlyVisible = 0;

  // Cells per drawing unit: the square root of the list's cell count over the area (the visible
  // one when only that is shown). 0 for an area that is not positive.
  double GetResolution() const;
  // Static 1044: "Molded Block precision = " and half a cell, cut after the first significant
  // digit's next character, in "mm" or "inches" (the controls' values taken first).
  void UpdatePrecision();
  // OK: the controls' values, the keys written, the part switches set.
  void accept() override;

  QString GetPrecisionText() const;
  QCheckBox* GetOnlyVisibleCheck() const { return m_pOnlyVisible; }
  QComboBox* GetResolutionCombo() const { return m_pResolution; }

 protected:
  // Without a visible part that differs from the whole, check box 1141 cleared and disabled.
  bool OnInitDialog() override;

 private:
  void ReadControls();

  QComboBox* m_pResolution = nullptr;
  QCheckBox* m_pOnlyVisible = nullptr;
  QLabel* m_pPrecision = nullptr;
};

// Half a cell written "%.8lf" and cut one character after its first digit from 1 to 9.
std::string FormatBlockPrecision(double halfCell);
