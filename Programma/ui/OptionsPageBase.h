// What the pages of the CAD and CAM options sheets share: colour swatches, integer fields shown
// doubled and stored halved with a lower limit, check boxes bound to options, and the store of
// every field when the page is left or applied.
#pragma once

#include <QLabel>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "ui/ContextPropertyPage.h"

class QCheckBox;
class QFormLayout;
class CNumEdit;

// A notifying static painted in an option's colour; a click asks for a new colour.
class CColorSwatch : public QLabel {
  Q_OBJECT

 public:
  // option is the colour (0x00BBGGRR) the swatch shows and edits.
  CColorSwatch(int* option, QWidget* parent);
  // Asks the user for a colour (the platform's colour dialog by default); true on OK.
  std::function<bool(int& color)> m_chooseColor;
  // A click: on OK the option takes the colour and the swatch repaints at once.
  void OnClicked();
  // The colour shown, for swatches that show something other than a plain option.
  std::function<int()> m_shownColor;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int* m_pOption;
};

// The chooser every swatch of the options sheets uses; tests replace it.
using ColorChooser = std::function<bool(int& color)>;

class COptionsPageBase : public CContextPropertyPage {
  Q_OBJECT

 public:
  // apply pushes the options into the open documents (the sheet's ApplyToDocuments).
  COptionsPageBase(unsigned templateId, std::function<void()> apply);

  // Fields from the options; runs once before the first show and again after a reset.
  bool OnInitDialog() override;
  // Leaving the page: its fields into the options (only once the page has been shown).
  void OnKillActive();
  // Apply: the fields, then the push into the documents.
  bool OnApply() override;
  bool WasShown() const { return m_bShown; }

  // The control with this id (edits, swatches, checks...), or null.
  QWidget* GetControl(int id) const;
  CNumEdit* GetIntEdit(int id) const;
  CColorSwatch* GetSwatch(int id) const;
  QCheckBox* GetCheck(int id) const;
  // Sets the chooser of every plain colour swatch on the page.
  void SetColorChooser(const ColorChooser& chooser);

 protected:
  void showEvent(QShowEvent* event) override;
  // Loads and stores of the page's own extra fields.
  virtual void LoadExtra() {}
  virtual void StoreExtra() {}

  CColorSwatch* AddSwatch(QFormLayout* form, int id, const char* labelKey, int* option);
  // Shows option x 2; stores max(minHalf, value / 2).
  CNumEdit* AddHalfSizeEdit(QFormLayout* form, int id, const char* labelKey, int* option, int minHalf);
  // Shows the option; stores max(minimum, value).
  CNumEdit* AddIntEdit(QFormLayout* form, int id, const char* labelKey, int* option, int minimum = INT_MIN);
  QCheckBox* AddCheck(QFormLayout* form, int id, const char* labelKey, int* option);
  void Bind(std::function<void()> load, std::function<void()> store);

 private:
  std::function<void()> m_apply;
  std::vector<std::function<void()>> m_loads;
  std::vector<std::function<void()>> m_stores;
  bool m_bShown = false;
};

// The snaps page, shared by the CAD sheet (dialog 538) and the CAM sheet (dialog 510).
class COpzioniPage3 : public COptionsPageBase {
  Q_OBJECT

 public:
  COpzioniPage3(unsigned templateId, std::function<void()> apply);
};
