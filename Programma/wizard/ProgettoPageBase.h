// CProgettoPageBase: the common base of the project wizard's twelve pages: the page's place in the
// wizard, its changed and rebuild-pending flags, the thirteen page buttons and the "Expert mode"
// box that shows them, the calls made when the page is entered and left, and the shared
// "STL generation settings..." handler.
#pragma once

#include <array>
#include <string>

#include "project/WizardPages.h"
#include "ui/ContextPropertyPage.h"

class CProgetto;
class CProgettoSheet;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The wizard buttons a page posts to the sheet.
enum : int { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4 };

class CProgettoPageBase : public CContextPropertyPage, public IProgettoPage {
  Q_OBJECT

 public:
  static constexpr int kPageButtons = 13;
  // Control ids of the page buttons ("&1".."&13") and of the shared controls.
  static constexpr int IDC_PAGE_BUTTON_1 = 1101;
  static constexpr int IDC_EXPERT_MODE = 1120;
  static constexpr int IDC_STL_SETTINGS = 1121;

  // templateId keys the page's help; className names the page in the diagnostic trace.
  CProgettoPageBase(unsigned templateId, const char* className);

  // Stores the project and the sheet, builds the page's own controls (BuildControls), runs the
  // first data exchange, gives the page buttons their tooltips and shows or hides them.
  virtual bool SetProgetto(CProgetto* project, CProgettoSheet* sheet);
  // Every page button shown while the project's ExpertMode is nonzero; the page's own number
  // disabled and lit.
  void ShowPageButtons();
  void SetPageIndex(int index) { m_nPageIndex = index; }

  // ---- IProgettoPage ----
  int GetPageIndex() const override { return m_nPageIndex; }
  int IsStale() const override { return m_nStale; }
  void SetStale(int stale) override { m_nStale = stale; }
  int IsChanged() const override { return m_nChanged; }
  int IsImagesChanged() const override { return 0; }
  void SetImagesChanged(int) override {}
  int ApplyToProject() override { return 1; }
  void FocusNameField() override {}

  // A nonzero flag also sets the project's modified flag.
  void SetChanged(int changed);

  // Entering and leaving, called by the sheet. OnKillActive false keeps the page.
  virtual void OnSetActive();
  virtual bool OnKillActive();
  // 0 lets the sheet move to the adjacent page itself; 1: the page has moved through the project.
  virtual int OnWizardBack();
  virtual int OnWizardNext();
  // True when the wizard may end with Finish.
  virtual bool OnWizardFinish() { return true; }
  // The controls' values into the project (save) or back (!save): the "Expert mode" box.
  virtual void DoDataExchange(bool save);

  // The "STL generation settings..." handler of the pages that carry the button.
  void OnStlSettings();

  QPushButton* GetPageButton(int number) const;
  QCheckBox* GetExpertModeBox() const { return m_pExpertMode; }
  QWidget* GetContent() const { return m_pContent; }
  CProgetto* GetProgetto() const { return m_pProgetto; }

 protected:
  // The page's own controls, into GetContent().
  virtual void BuildControls() {}
  // Records "<class>::<method>()" in the diagnostic trace.
  void Trace(const char* method) const;
  // A "STL generation settings..." button wired to OnStlSettings.
  QPushButton* AddStlSettingsButton(QWidget* parent);
  void SetTitle(const std::string& title);

  CProgetto* m_pProgetto = nullptr;
  CProgettoSheet* m_pSheet = nullptr;

 private:
  void OnPageButton(int number);
  void OnExpertMode();

  const char* m_szClassName;
  int m_nStale = 1;
  int m_nPageIndex = -1;
  int m_nChanged = 0;
  std::array<QPushButton*, kPageButtons> m_buttons{};
  QCheckBox* m_pExpertMode = nullptr;
  QLabel* m_pTitle = nullptr;
  QWidget* m_pContent = nullptr;
};

// Builds the model up to the stage and writes the stage's mesh through the project's STL export.
// Nothing is written when the build failed or was stopped. 1 when written.
int SaveStageStl(CProgetto& project, int stage);
