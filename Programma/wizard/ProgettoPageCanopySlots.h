// CProgettoPageCanopySlots: page 5 of the project wizard, "Canopy slots setting:": the project's
// canopy slots listed, added, modified and deleted through the canopy slot dialog, a side-view
// preview of the fuselage with the slots, and the model or one slot's canopy in 3D and as STL.
#pragma once

#include <memory>

#include "wizard/ItemPreview.h"
#include "wizard/ProgettoPageItems.h"

class CCanopySlotDlg;
class CDocCadData;

class CProgettoPageCanopySlots : public CProgettoPageItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;

  CProgettoPageCanopySlots();
  ~CProgettoPageCanopySlots() override;

  void OnAdd();
  void OnModify();
  void OnDelete();
  // The selected slot's canopy alone in a scene of its own.
  void OnPreviewSelected();
  // The model up to the canopy stage, then the selected slot's canopy written as STL.
  int OnSaveSelected();

  CDocCadData& GetDocument() const { return *m_pDocument; }
  const CPreviewViewState& GetPreviewState() const { return m_state; }

 protected:
  std::vector<std::pair<const char*, int>> GetColumns() const override;
  int GetItemCount() const override;
  QStringList GetRowTexts(int index) const override;
  void AddPageControls(QVBoxLayout& buttons, QHBoxLayout& previewHeader) override;
  const char* GetPreviewLabelId() const override { return "PAGE_CANOPY_PREVIEW_LABEL"; }
  void ResetPreviews() override { m_state.built = 0; }
  void RebuildPreviews() override;
  // Runs the dialog with the stage's result set aside; Cancel puts it back. True after OK.
  bool RunSlotDialog(CCanopySlotDlg& dialog);

 private:
  std::unique_ptr<CDocCadData> m_pDocument;
  CPreviewViewState m_state;
};
