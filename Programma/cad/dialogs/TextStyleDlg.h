// CTextStyleDlg: the modal dialog that edits one text style in place (name, font, font style,
// height, width factor, oblique angle, mirror flags) with a preview of a sample text.
#pragma once

#include <QImage>
#include <string>

#include "ui/ContextDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;
class QPushButton;
class CComboBoxSuper;
class CNumEdit3;
class CNumEdit4;
class CTextStyle;
class CTextStyleTable;

// The values the dialog stores from its fields: heights and width factors are taken without
// sign, the width factor held to 0.1 .. 20, the oblique angle (degrees in, radians out) to
// plus or minus 60 degrees.
void StoreTextStyleValues(CTextStyle& style, double height, double widthFactor, double obliqueDegrees);

class CTextStyleDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 364;
  static constexpr const char* kSample = "Aa%%uBcCc%%uDdEeFf 012";

  // style is edited in place; the argument unused is kept for the callers, which pass 0. The
  // name check of OK looks in library (the program's text style library when null).
  CTextStyleDlg(CTextStyle* style, int unused, QWidget* parent, const CTextStyleTable* library = nullptr);

  // Takes the fields into the style.
  void ApplyControls();
  // The preview of the sample text in the style, fitted into a picture of the size.
  QImage RenderPreview(int width, int height);

  QLineEdit* GetNameEdit() const { return m_pName; }
  CComboBoxSuper* GetFontCombo() const { return m_pFont; }
  QComboBox* GetFontStyleCombo() const { return m_pFontStyle; }
  CNumEdit4* GetHeightEdit() const { return m_pHeight; }
  CNumEdit4* GetWidthEdit() const { return m_pWidth; }
  CNumEdit3* GetObliqueEdit() const { return m_pOblique; }
  QCheckBox* GetBackwardsCheck() const { return m_pBackwards; }
  QCheckBox* GetUpsideDownCheck() const { return m_pUpsideDown; }
  QLineEdit* GetSampleEdit() const { return m_pSample; }
  QLabel* GetPreview() const { return m_pPreview; }

  void accept() override;
  bool OnInitDialog() override;

 private:
  void FillFontCombo();
  void UpdatePreview();

  QLabel* m_pPreview;
  QComboBox* m_pFontStyle;
  QLineEdit* m_pSample;
  CComboBoxSuper* m_pFont;
  QLineEdit* m_pName;
  CNumEdit4* m_pHeight;
  CNumEdit4* m_pWidth;
  CNumEdit3* m_pOblique;
  QCheckBox* m_pBackwards;
  QCheckBox* m_pUpsideDown;
  CTextStyle* m_pStyle;
  std::string m_strOriginalName;
  const CTextStyleTable* m_pLibrary;
};
