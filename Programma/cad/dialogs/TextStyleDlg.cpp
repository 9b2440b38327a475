// The text style dialog.
#include "cad/dialogs/TextStyleDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"
#include "drawing/model/WorldToPixel.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/ComboBoxSuper.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

// Edits one text style through a set of fields and shows a sample text drawn in it. The
// constructor builds the controls, OnInitDialog fills them from the style, and from then on data
// flows back through ApplyControls. UpdatePreview calls RenderPreview, which applies the fields
// before it draws, so the style handed in changes while the dialog is still open and not just on
// OK. The last checks, on height and name, sit in accept, which leaves the dialog open when one
// fails. With a null style there is nothing to load, store or draw.
constexpr unsigned kIdsNormal = 63422;
constexpr unsigned kIdsNameRequired = 63426;
constexpr unsigned kIdsNameExists = 63427;
constexpr double kDegToRad = 0.017453292519943295;
constexpr const char* kIdsValueRefused = "IDS_PROPERTY_VALUE_REFUSED";
constexpr const char* kIdsHeightLabel = "IDS_OPT_FONT_HEIGHT";

using ui::Text;

// The icons of scalable (0) and bitmap (1) font families: a "T" outline on white.
std::vector<QPixmap> FontIcons() {
  // The position in the vector is the image number that FillFontCombo gives to SetItemImage, so
  // the order of the two colours matters.
  std::vector<QPixmap> icons;
  for (const QColor colour : {QColor(0, 0, 160), QColor(160, 0, 0)}) {
    QPixmap icon(16, 16);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.fillRect(3, 2, 10, 2, colour);
    painter.fillRect(7, 2, 2, 12, colour);
    icons.push_back(icon);
  }
  return icons;
}

}  // namespace

void StoreTextStyleValues(CTextStyle& style, double height, double widthFactor, double obliqueDegrees) {
  // A height its float cannot hold keeps the last one.
  if (std::isfinite(height) && IsFloatValueStorable(height))
    style.m_fHeight = static_cast<float>(std::fabs(height));
  // The sign is dropped before the limits apply: -2 is stored as 2, 0 as 0.1 and 50 as 20.
  double width = std::fabs(widthFactor);
  if (width <= 0.1) width = 0.1;
  if (width >= 20.0) width = 20.0;
  style.m_fWidthFactor = static_cast<float>(width);
  // The field holds degrees and the style radians, so 15 goes in as about 0.262.
  style.m_fObliqueAngle = CTextStyle::HeldObliqueAngle(obliqueDegrees * kDegToRad);
}

// The style's name is copied here because ApplyControls overwrites it with the field's text;
// accept needs the earlier name to tell a rename from a name that was kept.
CTextStyleDlg::CTextStyleDlg(CTextStyle* style, int /*unused*/, QWidget* parent,
                             const CTextStyleTable* library)
    : CContextDialog(IDD, parent),
      m_pPreview(new QLabel(this)),
      m_pFontStyle(new QComboBox(this)),
      m_pSample(new QLineEdit(this)),
      m_pFont(new CComboBoxSuper(this)),
      m_pName(new QLineEdit(this)),
      m_pHeight(new CNumEdit4(this)),
      m_pWidth(new CNumEdit4(this)),
      m_pOblique(new CNumEdit3(this)),
      m_pBackwards(new QCheckBox(Text("IDS_TEXT_STYLE_BACKWARDS"), this)),
      m_pUpsideDown(new QCheckBox(Text("IDS_TEXT_STYLE_UPSIDE_DOWN"), this)),
      m_pStyle(style),
      m_strOriginalName(style ? style->m_strName : std::string()),
      m_pLibrary(library ? library : &g_TextStyleLibrary) {
  setWindowTitle(Text("IDD_TEXT_STYLE"));
  SetControlId(m_pPreview, 1010);
  SetControlId(m_pFontStyle, 1896);
  SetControlId(m_pSample, 1900);
  SetControlId(m_pFont, 1895);
  SetControlId(m_pName, 1002);
  SetControlId(m_pHeight, 1897);
  SetControlId(m_pWidth, 1898);
  SetControlId(m_pOblique, 1899);
  SetControlId(m_pBackwards, 1142);
  SetControlId(m_pUpsideDown, 1141);
  m_pPreview->setMinimumSize(260, 90);
  m_pPreview->setFrameShape(QFrame::Box);
  auto* update = new QPushButton(Text("IDS_TEXT_STYLE_UPDATE_PREVIEW"), this);
  SetControlId(update, 1003);

  auto* grid = new QGridLayout(this);
  const std::pair<const char*, QWidget*> rows[] = {
      {"IDS_TEXT_STYLE_NAME", m_pName},          {"IDS_OPT_FONT_NAME", m_pFont},
      {"IDS_OPT_FONT_STYLE", m_pFontStyle},      {"IDS_OPT_FONT_HEIGHT", m_pHeight},
      {"IDS_TEXT_STYLE_WIDTH_FACTOR", m_pWidth}, {"IDS_TEXT_STYLE_OBLIQUE", m_pOblique}};
  int row = 0;
  for (const auto& [label, field] : rows) {
    grid->addWidget(new QLabel(Text(label), this), row, 0);
    grid->addWidget(field, row++, 1);
  }
  grid->addWidget(m_pUpsideDown, row, 0);
  grid->addWidget(m_pBackwards, row++, 1);
  grid->addWidget(m_pSample, row, 0);
  grid->addWidget(update, row++, 1);
  grid->addWidget(m_pPreview, row++, 0, 1, 2);
  grid->addWidget(CreateButtonBox(false), row, 0, 1, 2);

  // The boxes are set before the signals are connected. A toggled signal at this point would run
  // UpdatePreview and store the still empty fields into the style.
  if (style) {
    m_pBackwards->setChecked(style->m_bBackwards != 0);
    m_pUpsideDown->setChecked(style->m_bUpsideDown != 0);
    m_pSample->setText(kSample);
  }
  // The combo boxes use activated and the edits textEdited, which Qt emits for user input but not
  // for changes made in code, so OnInitDialog can fill the fields without storing a half-filled
  // dialog. Name, height and sample text have no connection of their own; they show at the next
  // preview, for instance by the update button.
  connect(update, &QPushButton::clicked, this, [this] { UpdatePreview(); });
  connect(m_pFont, qOverload<int>(&QComboBox::activated), this, [this] { UpdatePreview(); });
  connect(m_pFontStyle, qOverload<int>(&QComboBox::activated), this, [this] { UpdatePreview(); });
  connect(m_pWidth, &QLineEdit::textEdited, this, [this] { UpdatePreview(); });
  connect(m_pOblique, &QLineEdit::textEdited, this, [this] { UpdatePreview(); });
  connect(m_pBackwards, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
  connect(m_pUpsideDown, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
}

bool CTextStyleDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (!m_pStyle) return true;
  m_pName->setText(QString::fromStdString(m_pStyle->m_strName));
  if (m_pStyle->m_strName == "Standard") m_pName->setEnabled(false);
  FillFontCombo();
  // The four font style names have consecutive string ids, and an entry's position in the list is
  // the value kept in m_nFontStyle.
  for (unsigned id = kIdsNormal; id < kIdsNormal + 4; ++id)
    m_pFontStyle->addItem(QString::fromStdString(platform::LoadString(id)));
  // A stored value of 4 or more selects nothing, and ApplyControls then leaves it as it is.
  m_pFontStyle->setCurrentIndex(m_pStyle->m_nFontStyle < 4 ? m_pStyle->m_nFontStyle : -1);
  m_pHeight->SetDouble(m_pStyle->m_fHeight, 2);
  m_pWidth->SetDouble(m_pStyle->m_fWidthFactor, 2);
  m_pOblique->SetDouble(m_pStyle->m_fObliqueAngle * 180.0 / std::numbers::pi, 1);
  // This has to come last: the preview first reads the fields back into the style, so each of them
  // must already hold its value.
  UpdatePreview();
  return true;
}

void CTextStyleDlg::FillFontCombo() {
  m_pFont->setMinimumHeight(16);
  m_pFont->SetColumnCount(1);
  m_pFont->SetColumnWidth(0, 100);
  m_pFont->GetImageList() = FontIcons();
  for (const QString& family : QFontDatabase::families()) {
    m_pFont->addItem(family);
    // Scalable families show the outline icon; bitmap ones none.
    m_pFont->SetItemImage(m_pFont->count() - 1, QFontDatabase::isScalable(family) ? 0 : -1);
  }
  // The search ignores case. A font that is not installed here is added to the list under its
  // stored name, so that opening the dialog does not replace it. An empty name selects nothing,
  // which makes ApplyControls keep it.
  const QString name = QString::fromStdString(m_pStyle->m_strFontName);
  int index = m_pFont->findText(name, Qt::MatchFixedString);
  if (index < 0 && !name.isEmpty()) {
    m_pFont->addItem(name);
    index = m_pFont->count() - 1;
    m_pFont->SetItemImage(index, -1);
  }
  m_pFont->setCurrentIndex(index);
}

// Stores the fields without judging the name; an empty or duplicate one gets into the style too
// and is caught only in accept. A list with no selection leaves its value in the style alone.
void CTextStyleDlg::ApplyControls() {
  if (!m_pStyle) return;
  m_pStyle->m_strName = m_pName->text().toStdString();
  m_pStyle->m_bBackwards = m_pBackwards->isChecked() ? 1 : 0;
  m_pStyle->m_bUpsideDown = m_pUpsideDown->isChecked() ? 1 : 0;
  if (m_pFontStyle->currentIndex() >= 0)
    m_pStyle->m_nFontStyle = static_cast<uint8_t>(m_pFontStyle->currentIndex());
  if (m_pFont->currentIndex() >= 0) m_pStyle->m_strFontName = m_pFont->currentText().toStdString();
  StoreTextStyleValues(*m_pStyle, m_pHeight->GetDouble(), m_pWidth->GetDouble(), m_pOblique->GetDouble());
}

QImage CTextStyleDlg::RenderPreview(int width, int height) {
  // A size of at least one pixel each way keeps the image valid when the label has no area yet.
  QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  picture.fill(Qt::white);
  if (!m_pStyle) return picture;
  // Must run before the text is built, because both the height and the style passed to SetText
  // come from the style, not from the fields.
  ApplyControls();
  CRBKCurves drawing;
  CCadEntity* text = drawing.AddNew(nullptr);
  text->SetText(m_pSample->text().toStdString(), CPoint2D(10.0, 10.0), 0.0, 0.0, m_pStyle->m_fHeight, 2,
                *m_pStyle);
  CExtents2D extents = text->GetExtents();
  // A blank sample or one without finite bounds has nothing to fit, so the white picture is
  // returned before the mapping is set.
  if (!extents.IsFinite() || extents.IsEmpty()) return picture;
  // Leaves a margin of 5 drawing units around the text, measured before scaling, so it looks
  // narrower beside a tall text than beside a small one.
  extents.Inflate(5.0, 5.0);
  CWorldToPixel map;
  map.SetMapping(0, 0, width - 1, height - 1, extents, 1, 0);
  QPainter painter(&picture);
  DrawTextSample(painter, map, drawing, *text);
  return picture;
}

void CTextStyleDlg::UpdatePreview() {
  const QSize size = m_pPreview->contentsRect().size();
  m_pPreview->setPixmap(QPixmap::fromImage(RenderPreview(size.width(), size.height())));
}

void CTextStyleDlg::accept() {
  // The height is tested before ApplyControls because StoreTextStyleValues would silently keep the
  // old height and the dialog would close as if the entry had been taken. On refusal the field
  // goes back to the stored height.
  if (const double height = m_pHeight->GetDouble(); !std::isfinite(height) || !IsFloatValueStorable(height)) {
    platform::MessageBox(platform::FormatWithTexts(kIdsValueRefused, {platform::LoadString(kIdsHeightLabel)}),
                         platform::MsgIcon::Exclamation);
    if (m_pStyle) m_pHeight->SetDouble(m_pStyle->m_fHeight, 2);
    m_pHeight->setFocus();
    return;
  }
  ApplyControls();
  if (m_pStyle) {
    const std::string name = m_pStyle->m_strName;
    if (name.empty()) {
      platform::MessageBox(kIdsNameRequired);
      m_pName->setFocus();
      return;
    }
    bool found = false;
    if (m_pLibrary) m_pLibrary->IndexOfName(name, &found);
    // Only a real rename can collide. The comparison ignores case, so "Notes" changed to "NOTES"
    // passes although the library may list it, while "Notes" changed to the name of another listed
    // style is refused.
    const bool renamed = UpperNoCase(name) != UpperNoCase(m_strOriginalName);
    if (renamed && found) {
      platform::MessageBox(kIdsNameExists);
      m_pName->setFocus();
      return;
    }
  }
  CContextDialog::accept();
}
