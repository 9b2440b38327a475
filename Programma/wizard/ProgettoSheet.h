// CProgettoSheet: the wizard sheet that shows a CProgetto: its twelve pages one at a time, the
// Back, Next, Finish, Cancel and Help buttons, and leaving through CProgetto::QueryExit.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "project/Progetto.h"

class CProgettoPageBase;
class QPushButton;
class QStackedWidget;

// The STL preview dialog run on a project scene.
class CStlPreviewRunner : public IStlPreview {
 public:
  void RunModal(CScene3D& scene) override;
};

class CProgettoSheet : public QDialog, public IProgettoSheet {
  Q_OBJECT

 public:
  // The modal run's result after Finish (the Finish button's command id); QDialog::Rejected else.
  static constexpr int ID_WIZFINISH = 0x3025;

  // Builds the twelve pages for the project and binds the project to this sheet and to the STL
  // preview dialog while the sheet lives.
  explicit CProgettoSheet(CProgetto& project, QWidget* parent = nullptr);
  ~CProgettoSheet() override;

  // Runs the wizard modally from page 0 (Start, then the modal loop): ID_WIZFINISH or
  // QDialog::Rejected.
  int DoModal();
  // Places the sheet (the screen less 10 pixels each side) and activates page 0.
  void Start();

  // ---- IProgettoSheet ----
  int GetActiveIndex() const override;
  void RunActivePageWizardNext() override;
  int GetPageCount() const override;
  IProgettoPage* GetPage(int position) override;
  void SetActivePage(int index) override;
  int RunStlSettingsDialog() override;

  CProgettoPageBase* GetPageAt(int index) const;
  CProgettoPageBase* GetActivePage() const { return GetPageAt(GetActiveIndex()); }
  // PSWIZB_BACK, PSWIZB_NEXT and PSWIZB_FINISH as the active page posts them.
  void SetWizardButtons(int flags);
  QPushButton* GetBackButton() const { return m_pBack; }
  QPushButton* GetNextButton() const { return m_pNext; }
  QPushButton* GetFinishButton() const { return m_pFinish; }
  QPushButton* GetCancelButton() const { return m_pCancel; }
  CProgetto& GetProgetto() const { return m_project; }

  // Cancel, Escape and the close box ask CProgetto::QueryExit first.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnBack();
  void OnNext();
  void OnFinish();
  void AddWizardPage(CProgettoPageBase* page);

  CProgetto& m_project;
  CStlPreviewRunner m_preview;
  std::vector<CProgettoPageBase*> m_pages;
  QStackedWidget* m_pStack = nullptr;
  QPushButton* m_pBack = nullptr;
  QPushButton* m_pNext = nullptr;
  QPushButton* m_pFinish = nullptr;
  QPushButton* m_pCancel = nullptr;
  QPushButton* m_pHelp = nullptr;
};
