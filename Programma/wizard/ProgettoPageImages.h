// CProgettoPageImages: page 2 of the project wizard, "Background Images setting": the side and the
// top plan pictures set through the plan image dialog, shown in their frames and deleted.
#pragma once

#include <QImage>
#include <string>

#include "wizard/ProgettoPageBase.h"

class QFrame;
class QGroupBox;
class QPushButton;

class CProgettoPageImages : public CProgettoPageBase {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 0x6C;
  static constexpr int IDC_SIDE_SET = 1001;
  static constexpr int IDC_SIDE_DELETE = 1002;
  static constexpr int IDC_SIDE_FRAME = 1003;
  static constexpr int IDC_TOP_SET = 1004;
  static constexpr int IDC_TOP_DELETE = 1005;
  static constexpr int IDC_TOP_FRAME = 1006;

  CProgettoPageImages();

  bool SetProgetto(CProgetto* project, CProgettoSheet* sheet) override;
  void OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardBack() override;
  int OnWizardNext() override;

  // The composite-stale flag: the project composes "FullView.gif" again when it is set.
  int IsImagesChanged() const override { return m_nImagesChanged; }
  void SetImagesChanged(int changed) override { m_nImagesChanged = changed; }

  // "Set image" of the side view (side) or the top view: the file chosen, the plan image dialog, the
  // points stored and the preview made.
  void OnSetImage(bool side);
  // "Delete image": the view's file deleted, its preview dropped.
  void OnDeleteImage(bool side);
  // Makes both previews for their frames and loads both pictures of the temporary project folder;
  // a frame that changes size does the same for its own view.
  void ReloadPreviews();
  void ReloadPreview(bool side);

  // Loads a picture into a preview of the preview's size: white, the picture stretched into its
  // top-left corner at the largest scale that keeps its proportions. False (preview unchanged) when
  // the file is missing or unreadable.
  static bool LoadPreview(const std::string& path, QImage& preview);

  bool HasSideImage() const { return m_bSideImage; }
  bool HasTopImage() const { return m_bTopImage; }
  const QImage& GetPreview(bool side) const { return side ? m_sidePreview : m_topPreview; }
  QPushButton* GetSetButton(bool side) const { return side ? m_pSideSet : m_pTopSet; }
  QPushButton* GetDeleteButton(bool side) const { return side ? m_pSideDelete : m_pTopDelete; }
  QFrame* GetFrame(bool side) const { return side ? m_pSideFrame : m_pTopFrame; }

 protected:
  void BuildControls() override;

 private:
  void UpdateDeleteButtons();
  std::string ViewPath(bool side) const;

  QImage m_sidePreview, m_topPreview;
  bool m_bSideImage = false, m_bTopImage = false;
  int m_nImagesChanged = 0;
  QPushButton* m_pSideSet = nullptr;
  QPushButton* m_pSideDelete = nullptr;
  QPushButton* m_pTopSet = nullptr;
  QPushButton* m_pTopDelete = nullptr;
  QFrame* m_pSideFrame = nullptr;
  QFrame* m_pTopFrame = nullptr;
};
