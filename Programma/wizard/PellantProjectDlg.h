// CPellantProjectDlg: dialog 169 "Select a pellant project:": the wing-design projects of the three
// program editions listed and previewed; OK reads the chosen one into the results the fairing and
// slot dialogs take.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "project/PellantProject.h"
#include "ui/ContextDialog.h"

class CChildCadViewer;
class CDocCadData;
class CScene3D;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CPellantProjectDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 169;
  static constexpr int IDC_PREVIEW = 1001;
  static constexpr int IDC_PLACEHOLDER = 1010;
  static constexpr int kEditionCount = 3;
  static constexpr std::array<const char*, kEditionCount> kEditionNames = {"PellantLE", "Pellant",
                                                                           "PellantCam"};
  static constexpr const char* kSettingsSection = "SettingArchivioPellant";
  static constexpr const char* kRibsGroup = "Ribs with building tabs";

  explicit CPellantProjectDlg(QWidget* parent = nullptr);
  ~CPellantProjectDlg() override;

  // The documents folder (made when missing) + edition + "/Projects/" when that folder exists,
  // else empty.
  static std::string FindEditionFolder(const std::string& edition);
  // Loads a "3D.k3v" file with the group of the ribs with building tabs hidden and the bounds
  // recomputed; false when it does not load.
  static bool LoadScene(const std::string& path, CScene3D& scene);

  // The chosen edition's folder of the project (name trimmed and made safe by the project folder
  // rule), ending in '/'; empty without an edition folder.
  std::string GetProjectFolder(const std::string& name) const;
  // The selected row's project name, empty without a selection.
  std::string GetSelectedName() const;

  void SetEdition(int edition);
  void OnBrowse(int edition);
  void OnView3D();
  // Fills the list from the chosen edition's folder and selects the named row (ignoring case;
  // row 0 when none matches).
  void FillList(const std::string& nameToSelect);
  void UpdatePreview();

  int GetEdition() const { return m_nEdition; }
  const std::string& GetEditionFolder(int edition) const { return m_folders[static_cast<size_t>(edition)]; }
  QTreeWidget* GetList() const { return m_pList; }
  QPushButton* GetOkButton() const { return m_pOk; }
  QPushButton* GetView3DButton() const { return m_pView3D; }
  QCheckBox* GetShowPreview() const { return m_pShowPreview; }
  CDocCadData* GetDocument() const { return m_pDocument.get(); }

  // What OK read; null before a successful OK.
  const SPellantProject* GetResult() const { return m_pResult.get(); }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool OnInitDialog() override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateButtons();
  void WriteSettings(bool withEdition) const;
  std::string ProjectFile(const char* name) const;

  std::unique_ptr<SPellantProject> m_pResult;
  std::array<std::string, kEditionCount> m_folders;
  int m_nEdition = 0;
  std::unique_ptr<CDocCadData> m_pDocument;
  CChildCadViewer* m_pViewer = nullptr;
  std::array<QRadioButton*, kEditionCount> m_pRadios{};
  std::array<QLineEdit*, kEditionCount> m_pFolderFields{};
  QTreeWidget* m_pList = nullptr;
  QCheckBox* m_pShowPreview = nullptr;
  QPushButton* m_pView3D = nullptr;
  QPushButton* m_pOk = nullptr;
};
