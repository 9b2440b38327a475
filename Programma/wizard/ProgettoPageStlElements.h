// CProgettoPageStlElements: pages 6 and 11 of the project wizard, the STL elements of list "A"
// (stage 2, "Stl elements setting (A):") or list "B" (stage 7, "(B):"): the list, the element
// dialog for adding and modifying, deleting, a side or top preview of the fuselage with the
// elements' outlines, and the model or one element in 3D and as STL.
#pragma once

#include <array>
#include <memory>

#include "wizard/ItemPreview.h"
#include "wizard/ProgettoPageItems.h"

class CDocCadData;
class CStlElementArray;
class CStlElementDlg;
class QComboBox;

class CProgettoPageStlElements : public CProgettoPageItems {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0;

  CProgettoPageStlElements();
  ~CProgettoPageStlElements() override;

  // The page's stage: 2 for list "A", 7 for list "B" (any other value works on list "A").
  void SetMode(int stage);
  int GetMode() const { return GetStage(); }
  CStlElementArray& GetElements() const;

  void OnAdd();
  void OnModify();
  void OnDelete();
  // The stage before the page's with every element of the list placed, in scene 0.
  void OnPreviewElements();
  // The selected element alone in a scene of its own; nothing when it cannot be loaded.
  void OnPreviewSelected();
  // The selected element's placed solid written as STL; nothing without a solid.
  int OnSaveSelected();
  // "Preview:": 0 side view, 1 top view.
  void OnPreviewView();

  QComboBox* GetViewCombo() const { return m_pView; }
  CDocCadData& GetDocument(int top) const { return *m_pDocuments[top ? 1 : 0]; }
  const CPreviewViewState& GetPreviewState(int top) const { return m_states[top ? 1 : 0]; }

 protected:
  std::vector<std::pair<const char*, int>> GetColumns() const override;
  int GetItemCount() const override;
  QStringList GetRowTexts(int index) const override;
  void AddPageControls(QVBoxLayout& buttons, QHBoxLayout& previewHeader) override;
  const char* GetPreviewLabelId() const override { return "ITEMDLG_PREVIEW"; }
  void ResetPreviews() override;
  void RebuildPreviews() override;
  void PrepareRealPreview() override;

 private:
  // The model of the stage before in scene 0 and the list's elements loaded, then the dialog run
  // with the page's stage result set aside; Cancel puts it back. True after OK.
  bool RunElementDialog(CStlElementDlg& dialog);

  std::array<std::unique_ptr<CDocCadData>, 2> m_pDocuments;
  std::array<CPreviewViewState, 2> m_states;
  QComboBox* m_pView = nullptr;
};
