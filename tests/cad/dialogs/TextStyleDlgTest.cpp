// The text style dialog: stored values, the name rules of OK, the font list and the preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <numbers>

#include "cad/dialogs/TextStyleDlg.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"
#include "platform/MessageRecorder.h"
#include "support/GoldenImage.h"
#include "ui/ComboBoxSuper.h"
#include "ui/NumEdit.h"

namespace {

// Each test builds a CTextStyle, hands its address to a CTextStyleDlg, shows the dialog and
// compares the style or the controls with expected values. Values reach the style again through
// ApplyControls, or through accept, which also checks the name and can refuse. The style is
// declared before the dialog that points at it, so it outlives the dialog. Refusals are read from
// a ScopedMessageRecorder that must exist before accept is called.
constexpr double kDeg = std::numbers::pi / 180.0;

CTextStyle Style(const std::string& name) {
  CTextStyle style;
  style.m_strName = name;
  style.m_strFontName = "DejaVu Sans";
  return style;
}

}  // namespace

// The sign of height and width is dropped and the oblique angle keeps its sign. Width is then held
// to 0.1 to 20 and the angle to 60 degrees either way: "-3" gives a width of 3, "25" gives 20, and
// "-90" gives -60 degrees. The last two rows sit on or just inside the limits and must come back
// unchanged.
TEST(TextStyleDlg, FieldsAreStoredWithinTheirLimits) {
  struct Case {
    const char* height;
    const char* width;
    const char* oblique;
    float storedHeight;
    float storedWidth;
    double storedObliqueDeg;
  };
  for (const Case& c :
       {Case{"-5", "0.05", "75", 5.0f, 0.1f, 60.0}, Case{"2.5", "25", "-90", 2.5f, 20.0f, -60.0},
        Case{"1", "-3", "12.5", 1.0f, 3.0f, 12.5}, Case{"0", "0.1", "60", 0.0f, 0.1f, 60.0},
        Case{"3", "20", "-59.9", 3.0f, 20.0f, -59.9}}) {
    CTextStyle style = Style("Titles");
    CTextStyleDlg dlg(&style, 0, nullptr);
    dlg.setVisible(true);
    dlg.GetHeightEdit()->setText(c.height);
    dlg.GetWidthEdit()->setText(c.width);
    dlg.GetObliqueEdit()->setText(c.oblique);
    dlg.GetBackwardsCheck()->setChecked(true);
    dlg.GetFontStyleCombo()->setCurrentIndex(3);
    // Called directly instead of through accept, so the rows test the storing alone, without the
    // name rules.
    dlg.ApplyControls();
    EXPECT_FLOAT_EQ(style.m_fHeight, c.storedHeight) << c.height;
    EXPECT_FLOAT_EQ(style.m_fWidthFactor, c.storedWidth) << c.width;
    // The style holds radians while the table holds degrees. The field is set from a float
    // elsewhere in these tests, so the comparison needs a tolerance: 12.5 degrees is about
    // 0.218166 radians.
    EXPECT_NEAR(style.m_fObliqueAngle, c.storedObliqueDeg * kDeg, 1e-6) << c.oblique;
    EXPECT_EQ(style.m_bBackwards, 1);
    // Only the backwards box was ticked, so a 0 here shows that the two boxes are not mixed up.
    EXPECT_EQ(style.m_bUpsideDown, 0);
    EXPECT_EQ(style.m_nFontStyle, 3);
    dlg.setVisible(false);
  }
}

// The opposite direction of the storing test: height and width appear with two decimals, the angle
// in degrees with one, and font style 2 is the index of "Italic" in the list.
TEST(TextStyleDlg, OpeningShowsTheStyle) {
  CTextStyle style = Style("Titles");
  style.m_strFontName = "No Such Font Family";
  style.m_fHeight = 3.5f;
  style.m_fWidthFactor = 0.8f;
  style.m_fObliqueAngle = static_cast<float>(15 * kDeg);
  style.m_nFontStyle = 2;
  style.m_bUpsideDown = 1;
  CTextStyleDlg dlg(&style, 0, nullptr);
  dlg.setVisible(true);
  EXPECT_EQ(dlg.GetHeightEdit()->text().toStdString(), "3.50");
  EXPECT_EQ(dlg.GetWidthEdit()->text().toStdString(), "0.80");
  EXPECT_EQ(dlg.GetObliqueEdit()->text().toStdString(), "15.0");
  EXPECT_EQ(dlg.GetFontStyleCombo()->count(), 4);
  EXPECT_EQ(dlg.GetFontStyleCombo()->currentText().toStdString(), "Italic");
  EXPECT_TRUE(dlg.GetUpsideDownCheck()->isChecked());
  EXPECT_FALSE(dlg.GetBackwardsCheck()->isChecked());
  EXPECT_EQ(dlg.GetSampleEdit()->text().toStdString(), "Aa%%uBcCc%%uDdEeFf 012");
  // A font that is not installed stays in the list, selected, without an image.
  CComboBoxSuper* fonts = dlg.GetFontCombo();
  EXPECT_EQ(fonts->currentText().toStdString(), "No Such Font Family");
  EXPECT_EQ(fonts->GetItemRecord(fonts->currentIndex())->image, -1);
  // Applying untouched controls must not replace the missing font by an installed one.
  dlg.ApplyControls();
  EXPECT_EQ(style.m_strFontName, "No Such Font Family");
  EXPECT_EQ(style.m_nFontStyle, 2);
  dlg.setVisible(false);
}

// A height its float cannot hold (past 3.4e38, or 40 digits) is refused on OK with a message naming the
// field, which shows the style's height again; the style keeps it.
TEST(TextStyleDlg, HeightPastTheFloatIsRefused) {
  platform::ScopedMessageRecorder recorder;
  // Both texts mean 10 to the power 39, once through an exponent and once through 40 digits, so
  // both ways of typing are covered.
  for (const std::string typed : {std::string("1e39"), "1" + std::string(39, '0')}) {
    recorder.messages.clear();
    CTextStyle style = Style("Titles");
    style.m_fHeight = 3.5f;
    CTextStyleDlg dlg(&style, 0, nullptr);
    dlg.setVisible(true);
    dlg.GetHeightEdit()->setText(QString::fromStdString(typed));
    dlg.accept();
    EXPECT_NE(dlg.result(), int(QDialog::Accepted)) << typed;
    EXPECT_FLOAT_EQ(style.m_fHeight, 3.5f) << typed;
    EXPECT_EQ(dlg.GetHeightEdit()->text().toStdString(), "3.50");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "\"Font height :\": the value is too large or is not a number; the previous value is kept.");
    // The refusal leaves the dialog usable: the same object accepts the corrected height, and -7
    // is stored as 7.
    dlg.GetHeightEdit()->setText("-7");
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_FLOAT_EQ(style.m_fHeight, 7.0f);
    dlg.setVisible(false);
  }
}

TEST(TextStyleDlg, NameRulesOfOk) {
  CTextStyleTable library;
  // "Titles" is the only name taken, so "Notes" is free, and "Labels" is being edited without
  // being in the table.
  library.Add(Style("Titles"));
  platform::ScopedMessageRecorder recorder;

  // "Standard" cannot be renamed; another case of it can.
  for (const char* name : {"Standard", "standard"}) {
    CTextStyle style = Style(name);
    CTextStyleDlg dlg(&style, 0, nullptr, &library);
    dlg.setVisible(true);
    EXPECT_EQ(dlg.GetNameEdit()->isEnabled(), std::string(name) != "Standard") << name;
    dlg.setVisible(false);
  }

  struct Case {
    const char* original;
    const char* typed;
    const char* message;  // null: accepted
  };
  // Names are compared without regard to case, so "TITLES" clashes while "Labels" is edited. The
  // same text is accepted while "Titles" is edited, since the only match is the style's own entry.
  for (const Case& c : {Case{"Labels", "TITLES", "A Text Style with this name already exists."},
                        Case{"Titles", "TITLES", nullptr}, Case{"Labels", "Notes", nullptr},
                        Case{"Labels", "", "Text Style name required"}}) {
    recorder.messages.clear();
    CTextStyle style = Style(c.original);
    CTextStyleDlg dlg(&style, 0, nullptr, &library);
    dlg.setVisible(true);
    dlg.GetNameEdit()->setText(c.typed);
    // A height that changes on storing shows whether the controls were applied even when the name
    // is then refused.
    dlg.GetHeightEdit()->setText("-7");
    dlg.accept();
    EXPECT_EQ(dlg.result(), c.message ? 0 : int(QDialog::Accepted)) << c.typed;
    EXPECT_FLOAT_EQ(style.m_fHeight, 7.0f) << "the style holds the applied values either way";
    if (c.message) {
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(recorder.messages[0].text, c.message);
      EXPECT_TRUE(dlg.isVisible());
    } else {
      // The streamed text is evaluated only when the check fails, so messages[0] is not touched
      // while the list is empty.
      EXPECT_TRUE(recorder.messages.empty()) << recorder.messages[0].text;
      EXPECT_EQ(style.m_strName, c.typed);
    }
    dlg.setVisible(false);
  }
}

TEST(TextStyleDlg, PreviewDrawsTheSampleFitted) {
  CTextStyle style = Style("Titles");
  CTextStyleDlg dlg(&style, 0, nullptr);
  dlg.setVisible(true);
  const QImage preview = dlg.RenderPreview(200, 60);
  // The start values lie outside the picture: with no dark pixel, left stays 200 and right -1, and
  // both span checks below fail too.
  int dark = 0, left = 200, right = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (qGray(preview.pixel(x, y)) < 128) {
        ++dark;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(dark, 100);
  // The text spans most of the width: its extents plus 5 units fill the picture.
  EXPECT_LT(left, 40);
  EXPECT_GT(right, 160);
  dlg.GetSampleEdit()->clear();
  // With the sample cleared the centre must be white, so nothing of the earlier text remains.
  const QImage empty = dlg.RenderPreview(200, 60);
  EXPECT_EQ(empty.pixel(100, 30), qRgb(255, 255, 255));
  dlg.setVisible(false);
}

TEST(TextStyleDlg, Screenshot) {
  CTextStyle style = Style("Titles");
  CTextStyleDlg dlg(&style, 0, nullptr);
  dlg.setVisible(true);
  // The picture is only saved for viewing; apart from its width nothing in it is compared.
  const QImage shot = dlg.grab().toImage();
  EXPECT_GT(shot.width(), 200);
  ASSERT_TRUE(shot.save(QString::fromStdString(testing::TempDir() + "dialog_364.png")));
  dlg.setVisible(false);
}

// A refused text names its field: every numeric field has a name.
TEST(TextStyleDlg, EveryNumericFieldHasANameForItsMessages) {
  CTextStyle style = Style("Titles");
  CTextStyleDlg dlg(&style, 0, nullptr);
  dlg.setVisible(true);
  // The search covers nested children too, so a numeric field added later is checked without a
  // change here.
  for (CFilterEdit* field : dlg.findChildren<CFilterEdit*>())
    if (field->IsNumeric())
      EXPECT_FALSE(field->GetFieldName().isEmpty()) << field->objectName().toStdString();
}
