// CSaveToolpathsDlg: dialog 535, the machining-code export: the output file, the post-processor
// description file (loaded into the caller's post processor), which toolpaths and which parts;
// section "CamExportGCode" of the application settings file.
#pragma once

#include <string>

#include "cam/toolpaths/gui/ToolpathExportDlg.h"

class CCamPostProcessor;
class QPushButton;

class CSaveToolpathsDlg : public CToolpathExportDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 535;
  static constexpr int IDC_POST_FILE = 2225;
  static constexpr int IDC_BROWSE_POST = 1937;
  static constexpr const char* kSection = "CamExportGCode";
  static constexpr const char* kDefaultPostFile = "gcode_arc_mm.con";

  // Reads the section: "NomeFile" (empty), "NomeFileCon" (the post-processor folder's
  // "gcode_arc_mm.con"), "Quali", "Cosa". The post processor is not owned; null leaves the
  // description file alone.
  CSaveToolpathsDlg(CCamPostProcessor* post, QWidget* parent);

  std::string m_strOutputPath;
  std::string m_strPostFile;

  // OK enabled when both paths are given (the controls' values taken first).
  void UpdateOkButton();
  // Button 1937: the open dialog of description files, then the (chosen or unchanged) file
  // loaded: on failure the path is cleared, on success the output takes its extension.
  void OnBrowsePostFile();
  // Button 1936: the save dialog of the description's file type.
  void OnBrowseOutputFile();
  // The output path with its extension replaced by the description's FILE_EXTENSION.
  void ApplyExtension();
  // OK: the output file checked (the dialog stays open when it cannot be made), the keys
  // written, the part switches set.
  void accept() override;

  QPushButton* GetOkButton() const { return m_pOk; }

 protected:
  void OnBrowseOutput() override;
  // Loads the stored description file (a failure clears the path), then the OK state.
  bool OnInitDialog() override;

 private:
  // Loads m_strPostFile into the post processor; false (the path cleared and shown) on failure.
  bool LoadPostFile();
  void ShowPaths();

  CCamPostProcessor* m_pPost;
  QLineEdit* m_pOutput = nullptr;
  QLineEdit* m_pPostFile = nullptr;
  QPushButton* m_pOk = nullptr;
};
