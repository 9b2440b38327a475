// CProjectsDlg: "Projects management", the modal dialog through which the user reaches every
// fuselage project: the list of projects with their descriptions, new, modify, delete, clone,
// export and import, the drawing preview, the final STL, and the STL tools program.
#pragma once

#include <memory>
#include <string>

#include "wizard/ResizableDialog.h"

class CChildCadViewer;
class CDocCadData;
class CProgetto;
class CScene3D;
class QCheckBox;
class QFrame;
class QPushButton;
class QTreeWidget;

// The STL tools program started from the program's own folder.
inline constexpr const char* kStlToolsProgram = "VelquinTools.exe";

class CProjectsDlg : public CResizableDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 130;
  enum : int {
    IDC_LIST = 1001,
    IDC_NEW,
    IDC_MODIFY,
    IDC_DELETE,
    IDC_CLONE,
    IDC_EXPORT,
    IDC_IMPORT,
    IDC_VIEW_STL,
    IDC_REMEMBER_STL,
    IDC_CREATE_MOLDS,
    IDC_OTHER_TOOLS,
    IDC_SHOW_PREVIEW,
    IDC_PREVIEW_FRAME,
  };

  explicit CProjectsDlg(QWidget* parent = nullptr);
  ~CProjectsDlg() override;

  // Rebuilds the list, selects the named row (case ignored) when present, updates the buttons and
  // the preview.
  void FillProjectList(const std::string& nameToSelect);
  // The "Name" of the selected row; empty without a selection.
  std::string GetSelectedProjectName() const;
  // Loads the selected project's drawing into the preview, or empties it when the preview is off.
  void UpdatePreview();
  // Starts "VelquinTools.exe" of the program's folder with "<mode><m|i>" and waits for it.
  void RunStlTools(int mode);

  void OnNewProject();
  void OnModifyProject();
  void OnDeleteProject();
  void OnCloneProject();
  void OnExportProject();
  void OnImportProject();
  void OnViewFinalStl();
  void OnRememberFinalStl();

  QTreeWidget* GetList() const { return m_pList; }
  QPushButton* Button(int id) const;
  QCheckBox* GetShowPreviewBox() const { return m_pShowPreview; }
  CChildCadViewer* GetPreview() const { return m_pPreview; }
  CDocCadData* GetPreviewDocument() const { return m_pDocument.get(); }

 protected:
  bool OnInitDialog() override;
  void done(int result) override;
  void wheelEvent(QWheelEvent* event) override;
  // Runs the wizard on the project: the sheet's modal result.
  virtual int RunWizard(CProgetto& project);
  // Shows a scene in the STL preview dialog.
  virtual void RunStlPreview(CScene3D& scene);

 private:
  void UpdateButtons();
  void RunProject(const std::string& name);
  void SelectRow(int row);

  QTreeWidget* m_pList = nullptr;
  QFrame* m_pPreviewFrame = nullptr;
  CChildCadViewer* m_pPreview = nullptr;
  QCheckBox* m_pShowPreview = nullptr;
  std::unique_ptr<CDocCadData> m_pDocument;
  int m_bShowPreview = 0;
  double m_dSavedTolerance = 0.0;
  bool m_bClosed = false;
};
