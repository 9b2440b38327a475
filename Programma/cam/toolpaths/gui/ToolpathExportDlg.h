// CToolpathExportDlg: the base of the three toolpath export dialogs: which toolpaths (radio
// buttons 2221 to 2223) and which part of each (list 2227), restored from and stored in a section
// of the application settings file, and for the file exports the output file check of OK.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "cam/document/ToolpathExportChoice.h"
#include "ui/ContextDialog.h"

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QLineEdit;

class CToolpathExportDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr int IDC_ALL = 2221;
  static constexpr int IDC_ENABLED = 2222;
  static constexpr int IDC_SELECTED = 2223;
  static constexpr int IDC_OUTPUT = 2224;
  static constexpr int IDC_PART = 2227;
  static constexpr int IDC_BROWSE_OUTPUT = 1936;

  // 0 all, 1 only enabled, 2 only the selected toolpath ("Quali").
  int m_nWhich = 1;
  // 0 both parts, 1 only the main part, 2 only pre-drilling ("Cosa").
  int m_nPart = 0;
  // Set on OK from m_nPart.
  int m_bPreDrilling = 0;
  int m_bMain = 0;

  const std::string& GetSection() const { return m_strSection; }
  // The choice of the accepted dialog, with the id of the toolpath selected in the tree.
  CToolpathExportChoice GetChoice(int32_t selectedId) const;
  QComboBox* GetPartCombo() const { return m_pPart; }

 protected:
  // Reads "Quali" and "Cosa" of the section.
  CToolpathExportDlg(unsigned templateId, const char* section, QWidget* parent);

  // The radio buttons and the part list, added to the layout.
  void AddChoiceControls(QBoxLayout* layout);
  // The output file row: the label text's key, edit 2224 and its browse button 1936, which runs
  // OnBrowseOutput.
  QLineEdit* AddOutputControls(QBoxLayout* layout, const char* labelKey);
  // The controls' values into m_nWhich and m_nPart, and the two part switches from them.
  void ReadChoiceControls();
  // "Quali", "Cosa" and the further keys written to the section at once.
  void WriteKeys(std::initializer_list<std::pair<const char*, std::string>> keys) const;
  // OK's check of the output file: a path typed over an existing file that the save dialog did
  // not confirm is asked before it is replaced; then the file must be creatable (tried through a
  // temporary file beside it, so an existing file keeps its contents). False, with message 63908
  // and the path, when it cannot be created.
  bool CheckOutputFile(const std::string& path);
  // The save dialog (asking before it replaces a file) on the output edit's path; a chosen path
  // is shown in the edit.
  void BrowseOutputFile(const std::string& extension, const std::string& filter);
  std::string GetOutputText() const;
  virtual void OnBrowseOutput() {}

 private:
  std::string m_strSection;
  std::string m_strConfirmedPath;
  QLineEdit* m_pOutputEdit = nullptr;
  QButtonGroup* m_pWhich = nullptr;
  QComboBox* m_pPart = nullptr;
};
