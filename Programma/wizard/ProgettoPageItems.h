// CProgettoPageItems: the common part of the wizard pages that list a project's items of one
// pipeline stage and edit them in an item dialog: the list with its kept selection, the buttons
// that need a selected row, the drawing preview with its transparency slider, the plan-images box
// of the 3D previews, the stage's 3D preview and STL export, and the page's navigation.
#pragma once

#include <QStringList>
#include <vector>

#include "wizard/ProgettoPageBase.h"

class CChildCadViewer;
class CProgetto;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QTreeWidget;
class QVBoxLayout;

class CProgettoPageItems : public CProgettoPageBase {
  Q_OBJECT

 public:
  static constexpr int IDC_LIST = 1002;
  static constexpr int IDC_PLACEHOLDER = 1003;
  static constexpr int IDC_SHOW_IMAGES = 1004;

  // className names the page in the diagnostic trace; stage is the page's pipeline stage.
  CProgettoPageItems(unsigned templateId, const char* className, int stage);

  int GetStage() const { return m_nStage; }
  void SetStage(int stage) { m_nStage = stage; }
  // The selected row's item index, -1 without a selected row inside the list.
  int GetSelectedIndex() const;
  QTreeWidget* GetList() const { return m_pList; }
  CChildCadViewer* GetViewer() const { return m_pViewer; }
  QSlider* GetSlider() const { return m_pSlider; }
  QCheckBox* GetShowImagesBox() const { return m_pShowImages; }
  // A button of the page by its text id; null for another id.
  QPushButton* Button(const char* textId) const;

  void OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardBack() override;
  int OnWizardNext() override;
  void DoDataExchange(bool save) override;

  // Empties and refills the list, then selects the row: the one selected before for -2 (the
  // first when none was), else the given one; clamped to the last row. The selection buttons
  // follow.
  void FillList(int select = -2);
  // Builds the model up to the page's stage and writes the stage's mesh through the project's
  // STL export. Nothing is written when the build failed or was stopped. 1 when written.
  int OnSaveStl();
  // The model up to the page's stage in scene 0, plan images as the box says.
  void On3DPreviewReal();

  // "Show also the backround Images in Stl preview".
  int m_bShowImages = 0;

 protected:
  void BuildControls() override;
  bool OnInitDialog() override;
  void wheelEvent(QWheelEvent* event) override;

  // The list's columns as text ids with their widths in pixels.
  virtual std::vector<std::pair<const char*, int>> GetColumns() const = 0;
  virtual int GetItemCount() const = 0;
  virtual QStringList GetRowTexts(int index) const = 0;
  // The page's own buttons and controls; the preview header row takes controls beside the label.
  virtual void AddPageControls(QVBoxLayout& buttons, QHBoxLayout& previewHeader) = 0;
  virtual const char* GetPreviewLabelId() const = 0;
  // Clears the previews' first-build flags, and rebuilds them.
  virtual void ResetPreviews() = 0;
  virtual void RebuildPreviews() = 0;
  // Before the stage's 3D preview.
  virtual void PrepareRealPreview() {}
  // Runs an item dialog modally; tests answer without the modal loop.
  virtual int RunDialog(QDialog& dialog);

  // A button with its text id, kept for Button(); needsSelection: enabled only with a selected row.
  QPushButton* AddButton(QVBoxLayout& layout, const char* textId, bool needsSelection);
  // Yes to "Are you sure you want remove this item?".
  bool ConfirmRemove() const;
  void UpdateSelectionButtons();

 private:
  void OnSelectionChanged();

  int m_nStage;
  QTreeWidget* m_pList = nullptr;
  CChildCadViewer* m_pViewer = nullptr;
  QLabel* m_pTransparencyLabel = nullptr;
  QSlider* m_pSlider = nullptr;
  QCheckBox* m_pShowImages = nullptr;
  std::vector<std::pair<const char*, QPushButton*>> m_buttons;
  std::vector<QPushButton*> m_selectionButtons;
  bool m_bFilling = false;
};

// Yes to "Are you sure you want remove this item?".
bool ConfirmItemRemove();
