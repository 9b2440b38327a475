// CExportToolpaths3DDxfDlg: dialog 533, the 3D DXF export: the DXF file, which toolpaths and which
// parts; section "CamExportDXF" of the application settings file.
#pragma once

#include <string>

#include "cam/toolpaths/gui/ToolpathExportDlg.h"

class QPushButton;

class CExportToolpaths3DDxfDlg : public CToolpathExportDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 533;
  static constexpr const char* kSection = "CamExportDXF";

  // Reads "NomeFileDXF" (empty), "Quali" and "Cosa".
  explicit CExportToolpaths3DDxfDlg(QWidget* parent);

  std::string m_strOutputPath;

  // OK enabled when the path is given.
  void UpdateOkButton();
  // Button 1936: the save dialog of DXF files.
  void OnBrowseFile();
  // OK: the output file checked (the dialog stays open when it cannot be made), the keys
  // written, the part switches set.
  void accept() override;

  QPushButton* GetOkButton() const { return m_pOk; }

 protected:
  bool OnInitDialog() override;
  void OnBrowseOutput() override { OnBrowseFile(); }

 private:
  QLineEdit* m_pOutput = nullptr;
  QPushButton* m_pOk = nullptr;
};
