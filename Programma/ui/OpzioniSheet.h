// The CAD options sheet "Options": four pages that edit the process-wide options while the
// program runs, a backup taken on opening that Cancel puts back, and Apply that pushes the
// options into the open documents.
#pragma once

#include <functional>
#include <initializer_list>

#include "shell/OptionsData.h"
#include "ui/ContextPropertySheet.h"
#include "ui/OptionsPageBase.h"
#include "ui/OptionsSheetView.h"

class QButtonGroup;
class QComboBox;
class CComboBoxSuper;
class CNumEdit;
class CNumEdit4;
class QTabWidget;
class CColorTable;

// The shared run of both options sheets: backup, restore on cancel, apply, and the pages'
// kill-activation when the user changes tab.
class COptionsSheetBase : public CContextPropertySheet {
  Q_OBJECT

 public:
  COptionsSheetBase(IOptionsSheetView* view, QWidget* parent);

  // Backup, run, then restore (not OK) or push (OK). Returns the dialog result.
  int DoModal();
  // The halves of DoModal around the modal loop.
  void BeginModal();
  int EndModal(int result);
  // Notes a change of "MaxNumUndo", refreshes the backup, pushes into the documents.
  void ApplyToDocuments();
  const COptionsData& GetBackup() const { return m_backup; }
  IOptionsSheetView* GetView() const { return m_pView; }
  // Sets the colour chooser of every page's swatches.
  void SetColorChooser(const ColorChooser& chooser);
  COptionsPageBase* GetOptionsPage(int index) const;

 protected:
  // Adds the pages in tab order, then finishes the sheet.
  void AddPages(std::initializer_list<CContextPropertyPage*> pages);
  std::function<void()> ApplyHook() {
    return [this] { ApplyToDocuments(); };
  }

 private:
  IOptionsSheetView* m_pView;
  COptionsData m_backup;
  int m_nActive = 0;
};

class COpzioniPage1 : public COptionsPageBase {
  Q_OBJECT
 public:
  COpzioniPage1(unsigned templateId, std::function<void()> apply, bool cam = false);
  CComboBoxSuper* GetFontNameCombo() const { return m_pFontName; }
  QComboBox* GetFontStyleCombo() const { return m_pFontStyle; }

 protected:
  void LoadExtra() override;
  void StoreExtra() override;
  // The form the CAM page adds its rows to.
  QFormLayout* m_pForm = nullptr;

 private:
  CComboBoxSuper* m_pFontName = nullptr;
  QComboBox* m_pFontStyle = nullptr;
  CNumEdit4* m_pFontHeight = nullptr;
};

class COpzioniPage2 : public COptionsPageBase {
  Q_OBJECT
 public:
  COpzioniPage2(unsigned templateId, std::function<void()> apply);

 protected:
  // The cursor rows both sheets start with: crosshair, pick box, aperture and the grip size.
  COpzioniPage2(unsigned templateId, std::function<void()> apply, int* gripSize);
  QFormLayout* m_pForm = nullptr;
};

// The right-click choice and its delay, shared by the CAD and CAM "More....." pages.
class COpzioniPage4Base : public COptionsPageBase {
  Q_OBJECT
 public:
  COpzioniPage4Base(unsigned templateId, std::function<void()> apply);
  QButtonGroup* GetRightClickGroup() const { return m_pGroup; }

 protected:
  void AddRightClickRows(QFormLayout* form);
  void LoadExtra() override;
  void StoreExtra() override;

 private:
  void UpdateDelayField();
  QButtonGroup* m_pGroup = nullptr;
  CNumEdit* m_pDelay = nullptr;
  int m_nRightClick = 0;
};

class COpzioniPage4_LE : public COpzioniPage4Base {
  Q_OBJECT
 public:
  COpzioniPage4_LE(unsigned templateId, std::function<void()> apply, IOptionsSheetView* view);

 protected:
  void LoadExtra() override;
  void StoreExtra() override;

 private:
  IOptionsSheetView* m_pView;
  CNumEdit4* m_pPatternLength = nullptr;
};

class COpzioniSheet : public COptionsSheetBase {
  Q_OBJECT

 public:
  COpzioniSheet(IOptionsSheetView* view, QWidget* parent = nullptr);

  COpzioniPage1 m_page1;
  COpzioniPage2 m_page2;
  COpzioniPage3 m_page3;
  COpzioniPage4_LE m_page4;
};
