// The print settings sheet and its pages "General", "Printing area", "Printer and Paper format"
// and "Tiling".
#include "cad/print/gui/StampaSheet.h"
#include "cad/print/gui/StampaControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cad/print/PaperSizeList.h"
#include "cad/print/PrintSettings.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/PrintSheet.h"
#include "platform/CLocale.h"
#include "platform/PrinterService.h"
#include "platform/UserMessages.h"
#include "platform/gui/PrintSetupDlg.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

// The sheet and its pages edit the print sheet record of one entity in place. A page loads its
// fields in OnSetActive and stores them in OnKillActive, and OnTabChanged makes these calls in
// that order whenever the current tab changes, with m_pActive naming the page whose fields are
// live. The fit and raster flags on the first page decide which other pages exist, so changing
// either one stores the flags and rebuilds the pages. The page size shown comes from the printer
// service, which is therefore kept in step with the printer block in the record.
constexpr unsigned kIdsPrintDriverProblem = 63890;

using stampa::Control;
using ui::Text;

}  // namespace

// Without an entity there is no record. The sheet's constructor, OnInitDialog and RebuildPages
// test for that null before they use it.
CPrintSheetData* SStampaValues::Record() const { return entity ? entity->GetPrintSheet() : nullptr; }

// One function serves both directions: with save the box goes into the flag, otherwise the flag
// goes into the box. A partly checked box is stored as 1, and a nonzero byte such as 5 shows as
// checked and comes back as 1.
void DDX_CheckByte(bool save, QCheckBox* box, uint8_t& flag) {
  if (save)
    flag = box->checkState() != Qt::Unchecked ? 1 : 0;
  else
    box->setChecked(flag != 0);
}

// ---- Base

CStampaPageBase::CStampaPageBase(CStampaSheet& sheet, unsigned templateId, unsigned captionId)
    : CContextPropertyPage(templateId, captionId), m_Sheet(sheet), m_Values(sheet.Values()) {}

// Only the active page stores its fields here. The others stored theirs when they were left, and a
// page that was never activated holds fields not yet loaded, which would overwrite the record.
bool CStampaPageBase::OnApply() { return m_Sheet.IsActive(this) ? OnKillActive() : true; }

// Lets the entity take up the changed record. The entity must not be null.
void CStampaPageBase::RefreshEntity() {
  m_Values.entity->RefreshPrintSheet(m_Values.drawing, m_Values.context);
}

// ---- Page 1 "General"

CStampaPage1::CStampaPage1(CStampaSheet& sheet)
    : CStampaPageBase(sheet, 479, 479),
      m_pName(Control(new QLineEdit(this), 1002)),
      m_pDescription(Control(new QLineEdit(this), 1342)),
      m_pFit(Control(new QCheckBox(Text("IDS_PRINT_FULL_DRAWING"), this), 1141)),
      m_pRaster(Control(new QCheckBox(Text("IDS_PRINT_ON_RASTER"), this), 1143)),
      m_pCentred(Control(new QCheckBox(Text("IDS_PRINT_CENTERED"), this), 1142)),
      m_pForceBlack(Control(new QCheckBox(Text("IDS_PRINT_FORCE_BLACK"), this), 1144)),
      m_pScale(Control(new CNumEdit4(this), 1707)),
      m_pScaleToPage(Control(new QPushButton(Text("IDS_PRINT_SCALE_TO_PAGE"), this), 2230)) {
  auto* form = new QFormLayout(this);
  form->addRow(Text("IDS_PRINT_LAYOUT_NAME"), m_pName);
  form->addRow(Text("IDS_PRINT_LAYOUT_DESCRIPTION"), m_pDescription);
  auto* scale = new QHBoxLayout;
  scale->addWidget(new QLabel(QStringLiteral("1 : "), this));
  scale->addWidget(m_pScale);
  scale->addWidget(m_pScaleToPage);
  form->addRow(Text("IDS_PRINT_SCALE"), scale);
  for (QCheckBox* box : {m_pFit, m_pRaster, m_pCentred, m_pForceBlack}) form->addRow(box);
  // The clicked signal answers to the user alone. A toggled signal would also fire while
  // OnInitDialog loads the boxes one by one, and TakeControls would then store boxes not loaded
  // yet over the record's flags.
  connect(m_pFit, &QCheckBox::clicked, this, &CStampaPage1::OnFitToDrawing);
  connect(m_pRaster, &QCheckBox::clicked, this, &CStampaPage1::OnRaster);
  connect(m_pScaleToPage, &QPushButton::clicked, this, &CStampaPage1::OnScaleToFullPage);
}

bool CStampaPage1::OnInitDialog() {
  CContextPropertyPage::OnInitDialog();
  CPrintSheetData& r = Record();
  m_pName->setText(QString::fromStdString(r.m_strName));
  m_pDescription->setText(QString::fromStdString(r.m_strDescription));
  // The name and description are for display: they are disabled here, and neither TakeControls nor
  // OnKillActive writes them back.
  m_pName->setEnabled(false);
  m_pDescription->setEnabled(false);
  // The raster flag is shown and edited as it stands: clearing it here would turn every raster
  // layout back into a printer layout.
  DDX_CheckByte(false, m_pFit, r.m_bFitToDrawing);
  DDX_CheckByte(false, m_pRaster, r.m_bPrintToRaster);
  DDX_CheckByte(false, m_pCentred, r.m_bCentered);
  DDX_CheckByte(false, m_pForceBlack, r.m_bForceBlack);
  // Reads the raster flag from the record, so it gives the right state even before the scale is
  // loaded by OnSetActive.
  EnableRasterDependents();
  return true;
}

bool CStampaPage1::OnSetActive() {
  m_pScale->SetDouble(Record().m_dScale, 6);
  return true;
}

// Stores the four flags together. The scale is left out because OnKillActive checks it before
// accepting it.
void CStampaPage1::TakeControls() {
  CPrintSheetData& r = Record();
  DDX_CheckByte(true, m_pFit, r.m_bFitToDrawing);
  DDX_CheckByte(true, m_pRaster, r.m_bPrintToRaster);
  DDX_CheckByte(true, m_pCentred, r.m_bCentered);
  DDX_CheckByte(true, m_pForceBlack, r.m_bForceBlack);
}

bool CStampaPage1::OnKillActive() {
  TakeControls();
  const double scale = m_pScale->GetDouble();
  // A scale of zero or below is dropped and the record keeps its value. If the record holds 50 and
  // 0 is typed, it stays 50, and OnSetActive shows 50 again when the user returns.
  if (scale > 0.0) Record().m_dScale = scale;
  RefreshEntity();
  return true;
}

// Centring and scaling to the page apply to printer layouts only. The flag is read from the
// record, so a changed box has to be stored by TakeControls first.
void CStampaPage1::EnableRasterDependents() {
  const bool printer = !Record().m_bPrintToRaster;
  m_pCentred->setEnabled(printer);
  m_pScaleToPage->setEnabled(printer);
}

void CStampaPage1::OnFitToDrawing() {
  // The flags must be in the record before the rebuild, since RebuildPages decides by the record
  // and not by the boxes.
  TakeControls();
  m_Sheet.RebuildPages();
}

void CStampaPage1::OnRaster() {
  TakeControls();
  EnableRasterDependents();
  m_Sheet.RebuildPages();
}

void CStampaPage1::OnScaleToFullPage() {
  // Stores the typed scale and the flags first, so the calculation starts from what the user sees.
  OnKillActive();
  RefreshEntity();
  double width = 0.0, height = 0.0;
  // If the printer gives no page size, or no scale can be worked out below, the scale field keeps
  // its text.
  if (!platform::GetPrinterService().GetPageSizeMm(width, height)) return;
  if (!ScaleToFullPage(Record(), width, height)) return;
  // The field has to show the new scale, because OnKillActive will read it back and would
  // otherwise restore the old one.
  m_pScale->SetDouble(Record().m_dScale, 6);
}

// ---- Page 2 "Printing area"

CStampaPage2::CStampaPage2(CStampaSheet& sheet)
    : CStampaPageBase(sheet, 480, 480),
      m_pCommonOnly(Control(new QCheckBox(Text("IDS_PRINT_COMMON_ONLY"), this), 1141)),
      m_pStandard(Control(new QRadioButton(Text("IDS_PRINT_STANDARD_FORMAT"), this), 2096)),
      m_pCustom(Control(new QRadioButton(Text("IDS_PRINT_CUSTOM_FORMAT"), this), 2098)),
      m_pFormat(Control(new QComboBox(this), 2097)),
      m_pPick(Control(new QCheckBox(Text("IDS_PRINT_PICK_AREA"), this), 1142)),
      m_pClip(Control(new QCheckBox(Text("IDS_PRINT_CLIPPING"), this), 1143)),
      m_pWidth(Control(new CNumEdit4(this), 1753)),
      m_pHeight(Control(new CNumEdit4(this), 1754)),
      m_pCentreX(Control(new CNumEdit3(this), 1924)),
      m_pCentreY(Control(new CNumEdit3(this), 1925)),
      m_pRotation(Control(new CNumEdit3(this), 1755)) {
  auto* form = new QFormLayout(this);
  form->addRow(m_pStandard);
  form->addRow(m_pCommonOnly);
  form->addRow(m_pFormat);
  form->addRow(m_pCustom);
  form->addRow(Text("IDS_PRINT_AREA_WIDTH"), m_pWidth);
  form->addRow(Text("IDS_PRINT_AREA_HEIGHT"), m_pHeight);
  form->addRow(m_pPick);
  form->addRow(Text("IDS_PRINT_CENTRE_X"), m_pCentreX);
  form->addRow(Text("IDS_PRINT_CENTRE_Y"), m_pCentreY);
  form->addRow(Text("IDS_PRINT_ROTATION"), m_pRotation);
  form->addRow(m_pClip);
  // The activated signal does not fire for setCurrentIndex. Refilling the list therefore leaves
  // the area size alone, and OnStandard has to call OnFormatChanged itself.
  connect(m_pFormat, &QComboBox::activated, this, &CStampaPage2::OnFormatChanged);
  connect(m_pStandard, &QRadioButton::clicked, this, &CStampaPage2::OnStandard);
  connect(m_pCustom, &QRadioButton::clicked, this, &CStampaPage2::OnCustom);
  connect(m_pPick, &QCheckBox::clicked, this, &CStampaPage2::OnCustom);
  connect(m_pCommonOnly, &QCheckBox::clicked, this, &CStampaPage2::FillCombo);
}

// Defined here, where CPaperSizeList is a complete type, as deleting the paper list requires.
CStampaPage2::~CStampaPage2() = default;

bool CStampaPage2::OnInitDialog() {
  CContextPropertyPage::OnInitDialog();
  CPrintSheetData& r = Record();
  // The box starts ticked when the sheet was opened for a graphic pick. Otherwise it is clear and
  // disabled, so picking cannot be switched on from here.
  m_pPick->setChecked(m_Values.graphicPick);
  m_pPick->setEnabled(m_Values.graphicPick);
  m_pPapers = std::make_unique<CPaperSizeList>();
  double w = 0.0, h = 0.0;
  int common = 0;
  // The filter is set before FillCombo, so that the list can contain the record's format: one that
  // is not common clears the tick and brings up the full list. An unknown name leaves the tick as
  // it was.
  if (m_pPapers->FindByName(r.m_strPaperFormat, w, h, &common)) m_pCommonOnly->setChecked(common != 0);
  (r.m_strPaperFormat.empty() ? m_pCustom : m_pStandard)->setChecked(true);
  DDX_CheckByte(false, m_pClip, r.m_bClipToArea);
  FillCombo();
  return true;
}

void CStampaPage2::FillCombo() {
  const CPrintSheetData& r = Record();
  // Read before the list is cleared, because the item data is lost with the items.
  const int previous = m_pFormat->currentIndex() >= 0 ? m_pFormat->currentData().toInt() : 0;
  int selected = -1;
  const auto items = m_pPapers->FillCombo(m_pCommonOnly->isChecked(), r.m_strPaperFormat, r.m_dAreaWidth,
                                          r.m_dAreaHeight, previous, &selected);
  m_pFormat->clear();
  for (const SPaperComboItem& item : items) m_pFormat->addItem(QString::fromStdString(item.text), item.data);
  // If the paper list finds no match, selected is still -1 and the combo box shows no choice.
  // OnFormatChanged then does nothing, and OnStandard looks for a default.
  m_pFormat->setCurrentIndex(selected);
}

bool CStampaPage2::OnSetActive() {
  const CPrintSheetData& r = Record();
  m_pWidth->SetDouble(r.m_dAreaWidth, 2);
  m_pHeight->SetDouble(r.m_dAreaHeight, 2);
  m_pCentreX->SetDouble(r.m_ptCenter.x, 4);
  m_pCentreY->SetDouble(r.m_ptCenter.y, 4);
  // The record keeps the rotation in its own unit while the field shows degrees. OnKillActive
  // applies the opposite conversion, so the two must be changed together.
  m_pRotation->SetDouble(RotationToDegrees(r.m_dRotation), 4);
  EnableControls();
  return true;
}

bool CStampaPage2::OnKillActive() {
  CPrintSheetData& r = Record();
  // Disabled fields are stored too. They still hold what OnSetActive or OnFormatChanged put there,
  // so the size of a standard format is kept.
  r.m_dAreaWidth = m_pWidth->GetDouble();
  r.m_dAreaHeight = m_pHeight->GetDouble();
  r.m_ptCenter.x = m_pCentreX->GetDouble();
  r.m_ptCenter.y = m_pCentreY->GetDouble();
  r.m_dRotation = DegreesToRotation(m_pRotation->GetDouble());
  DDX_CheckByte(true, m_pClip, r.m_bClipToArea);
  // An empty format name is what marks a custom area, and OnInitDialog chooses the radio button by
  // it. For a standard format the name was already handed to the record by OnFormatChanged.
  if (m_pCustom->isChecked()) r.m_strPaperFormat.clear();
  return true;
}

void CStampaPage2::OnFormatChanged() {
  if (m_pFormat->currentIndex() < 0) return;
  std::string name;
  double width = 0.0, height = 0.0;
  bool rotated = false;
  if (!m_pPapers->GetSelected(m_pFormat->currentData().toInt(), name, width, height, rotated)) return;
  CPrintSheetData& r = Record();
  ApplyPaperFormat(r, name, width, height, rotated);
  // The size is now in the record, but OnKillActive reads it from the fields. Leaving the old
  // numbers there would undo the chosen format as soon as the page is left.
  m_pWidth->SetDouble(r.m_dAreaWidth, 2);
  m_pHeight->SetDouble(r.m_dAreaHeight, 2);
}

void CStampaPage2::OnStandard() {
  EnableControls();
  // An existing choice is kept, and an empty list offers nothing to choose.
  if (m_pFormat->currentIndex() >= 0 || m_pFormat->count() == 0) return;
  // The first "A4" item after the first, wrapping round.
  const int n = m_pFormat->count();
  // With four items, k runs from 1 to 4 and i takes 1, 2, 3 and 0, so the first item is tried
  // last. If no item matches, the list stays without a choice.
  for (int k = 1; k <= n; ++k) {
    const int i = k % n;
    if (m_pFormat->itemText(i).left(2).compare(QStringLiteral("A4"), Qt::CaseInsensitive) == 0) {
      m_pFormat->setCurrentIndex(i);
      OnFormatChanged();
      return;
    }
  }
}

void CStampaPage2::OnCustom() { EnableControls(); }

// The format list needs the standard button. Width and height can be edited only for a custom area
// that is not picked, while centre and rotation depend on the pick alone. A standard format
// without a pick thus locks the size but leaves its position and rotation open.
void CStampaPage2::EnableControls() {
  const bool standard = m_pStandard->isChecked();
  const bool pick = m_pPick->isChecked();
  m_pCommonOnly->setEnabled(standard);
  m_pFormat->setEnabled(standard);
  m_pWidth->setEnabled(!standard && !pick);
  m_pHeight->setEnabled(!standard && !pick);
  m_pCentreX->setEnabled(!pick);
  m_pCentreY->setEnabled(!pick);
  m_pRotation->setEnabled(!pick);
}

// ---- Page 3 "Printer and Paper format"

CStampaPage3::CStampaPage3(CStampaSheet& sheet)
    : CStampaPageBase(sheet, 481, 481),
      m_pPrinter(Control(new QLabel(this), 2086)),
      m_pQuality(Control(new QLabel(this), 2088)),
      m_pFormat(Control(new QLabel(this), 2087)),
      m_pPortrait(Control(new QLabel(Text("IDS_PRINT_PORTRAIT"), this), 2090)),
      m_pLandscape(Control(new QLabel(Text("IDS_PRINT_LANDSCAPE"), this), 2091)),
      m_pColour(Control(new QLabel(Text("IDS_PRINT_COLOUR"), this), 2092)),
      m_pMono(Control(new QLabel(Text("IDS_PRINT_MONO"), this), 2093)),
      m_pCentred(Control(new QCheckBox(Text("IDS_PRINT_CENTERED"), this), 1142)),
      m_pLeft(Control(new CNumEdit4(this), 2095)),
      m_pBottom(Control(new CNumEdit4(this), 2096)) {
  auto* form = new QFormLayout(this);
  form->addRow(Text("IDS_PRINT_PRINTER"), m_pPrinter);
  form->addRow(Text("IDS_PRINT_QUALITY"), m_pQuality);
  form->addRow(Text("IDS_PRINT_FORMAT"), m_pFormat);
  auto* pictures = new QHBoxLayout;
  for (QLabel* l : {m_pPortrait, m_pLandscape, m_pColour, m_pMono}) pictures->addWidget(l);
  form->addRow(pictures);
  auto* setting = Control(new QPushButton(Text("IDS_PRINT_PRINTER_SETTING"), this), 2089);
  form->addRow(setting);
  form->addRow(m_pCentred);
  form->addRow(Text("IDS_PRINT_LEFT_MARGIN"), m_pLeft);
  form->addRow(Text("IDS_PRINT_BOTTOM_MARGIN"), m_pBottom);
  connect(setting, &QPushButton::clicked, this, &CStampaPage3::OnPrinterSetting);
  connect(m_pCentred, &QCheckBox::clicked, this, [this] {
    // Stored on the click, since OnKillActive saves only the margins. The margins can be edited
    // only while the print is not centred.
    DDX_CheckByte(true, m_pCentred, Record().m_bCentered);
    m_pLeft->setEnabled(!Record().m_bCentered);
    m_pBottom->setEnabled(!Record().m_bCentered);
  });
}

bool CStampaPage3::OnSetActive() {
  const CPrintSheetData& r = Record();
  ShowPrinter();
  m_pLeft->SetDouble(r.m_dLeftMargin, 2);
  m_pBottom->SetDouble(r.m_dBottomMargin, 2);
  m_pCentred->setChecked(r.m_bCentered != 0);
  m_pLeft->setEnabled(!r.m_bCentered);
  m_pBottom->setEnabled(!r.m_bCentered);
  return true;
}

bool CStampaPage3::OnKillActive() {
  Record().m_dLeftMargin = m_pLeft->GetDouble();
  Record().m_dBottomMargin = m_pBottom->GetDouble();
  return true;
}

// Name, quality, orientation and colour come from the record's printer block, but the page size
// comes from the printer service. The service must therefore have the same printer selected, or
// the format line would mix two printers.
void CStampaPage3::ShowPrinter() {
  const platform::DevModeBlock& block = Record().m_DevMode;
  m_pPrinter->setText(QString::fromStdString(platform::GetDevModeName(block)));
  m_pQuality->setText(QString::fromStdString(
      FormatPrintQuality(platform::GetDevModeShort(block, platform::kDevModeQualityOffset))));
  double width = 0.0, height = 0.0;
  // Without a page size the user gets a message, and the format line and the picture labels keep
  // their previous state.
  if (!platform::GetPrinterService().GetPageSizeMm(width, height)) {
    platform::MessageBox(kIdsPrintDriverProblem, platform::MsgIcon::Stop);
    return;
  }
  // The casts cut off the fraction, so a page 209.9 mm wide is shown as 209.
  m_pFormat->setText(
      QString::fromStdString(platform::FormatC("%s - %i x %i mm", platform::GetDevModeFormName(block).c_str(),
                                               static_cast<int>(width), static_cast<int>(height))));
  // One label of each pair is visible. An orientation other than portrait shows as landscape, and
  // a colour value other than monochrome shows as colour.
  const bool portrait = platform::GetDevModeOrientation(block) == platform::kOrientationPortrait;
  m_pPortrait->setVisible(portrait);
  m_pLandscape->setVisible(!portrait);
  const bool mono =
      platform::GetDevModeShort(block, platform::kDevModeColorOffset) == platform::kColorMonochrome;
  m_pMono->setVisible(mono);
  m_pColour->setVisible(!mono);
}

void CStampaPage3::OnPrinterSetting() {
  CPrintSheetData& r = Record();
  // Kept so that the former printer can be restored if the service refuses the new one.
  const platform::DevModeBlock saved = r.m_DevMode;
  platform::IPrinterService& service = platform::GetPrinterService();
  service.SelectPrinter(r.m_DevMode, true);
  // The setup dialog works on a copy, so cancelling it leaves the record's block untouched.
  platform::DevModeBlock block = r.m_DevMode;
  if (platform::RunPrintSetupDialog(block, this)) r.m_DevMode = block;
  // The service has to follow the record, whether the dialog was accepted or not. On failure the
  // saved block goes back into the record and is selected again, so that the two do not drift
  // apart.
  if (!service.SelectPrinter(r.m_DevMode, true)) {
    r.m_DevMode = saved;
    service.SelectPrinter(r.m_DevMode, false);
  }
  ShowPrinter();
}

// ---- Page 4 "Tiling"

CStampaPage4::CStampaPage4(CStampaSheet& sheet)
    : CStampaPageBase(sheet, 482, 482),
      m_pOverlapX(Control(new CNumEdit4(this), 2094)),
      m_pOverlapY(Control(new CNumEdit4(this), 2095)),
      m_pFanfold(Control(new QCheckBox(Text("IDS_PRINT_FANFOLD"), this), 1141)),
      m_pMarkers(Control(new QCheckBox(Text("IDS_PRINT_MARKERS"), this), 1142)),
      m_pTopLeft(Control(new QCheckBox(Text("IDS_PRINT_FIRST_TOP_LEFT"), this), 1143)),
      m_pTopLeftPicture(Control(new QLabel(Text("IDS_PRINT_GRID_TOP_LEFT"), this), 2101)),
      m_pBottomLeftPicture(Control(new QLabel(Text("IDS_PRINT_GRID_BOTTOM_LEFT"), this), 2102)) {
  auto* form = new QFormLayout(this);
  auto* note = new QLabel(Text("IDS_PRINT_TILING_NOTE"), this);
  note->setWordWrap(true);
  form->addRow(note);
  form->addRow(Text("IDS_PRINT_OVERLAP_X"), m_pOverlapX);
  form->addRow(Text("IDS_PRINT_OVERLAP_Y"), m_pOverlapY);
  for (QCheckBox* box : {m_pFanfold, m_pMarkers, m_pTopLeft}) form->addRow(box);
  auto* pictures = new QHBoxLayout;
  pictures->addWidget(m_pTopLeftPicture);
  pictures->addWidget(m_pBottomLeftPicture);
  form->addRow(pictures);
  // The three boxes store their flag on the click, because OnKillActive saves only the overlaps.
  connect(m_pFanfold, &QCheckBox::clicked, this,
          [this] { DDX_CheckByte(true, m_pFanfold, Record().m_bFanfold); });
  connect(m_pMarkers, &QCheckBox::clicked, this,
          [this] { DDX_CheckByte(true, m_pMarkers, Record().m_bPatchworkMarkers); });
  connect(m_pTopLeft, &QCheckBox::clicked, this, [this] {
    // The flag is stored before the picture is chosen, as ShowFirstCellPicture reads the record
    // and not the box.
    DDX_CheckByte(true, m_pTopLeft, Record().m_bFirstTileTopLeft);
    ShowFirstCellPicture();
  });
}

bool CStampaPage4::OnInitDialog() {
  CContextPropertyPage::OnInitDialog();
  CPrintSheetData& r = Record();
  // Loading the boxes once is enough, as each click brings the record up to date. The overlaps are
  // reloaded at every activation instead.
  DDX_CheckByte(false, m_pFanfold, r.m_bFanfold);
  DDX_CheckByte(false, m_pMarkers, r.m_bPatchworkMarkers);
  DDX_CheckByte(false, m_pTopLeft, r.m_bFirstTileTopLeft);
  ShowFirstCellPicture();
  return true;
}

void CStampaPage4::ShowFirstCellPicture() {
  const bool topLeft = Record().m_bFirstTileTopLeft != 0;
  m_pTopLeftPicture->setVisible(topLeft);
  m_pBottomLeftPicture->setVisible(!topLeft);
}

bool CStampaPage4::OnSetActive() {
  m_pOverlapX->SetDouble(Record().m_dOverlapX, 2);
  m_pOverlapY->SetDouble(Record().m_dOverlapY, 2);
  return true;
}

bool CStampaPage4::OnKillActive() {
  Record().m_dOverlapX = m_pOverlapX->GetDouble();
  Record().m_dOverlapY = m_pOverlapY->GetDouble();
  return true;
}

// ---- The sheet

CStampaSheet::CStampaSheet(CCadEntity* entity, bool graphicPick, CRBKCurves* drawing, CRenderContext* context,
                           QWidget* parent)
    : CContextPropertySheet(kCaptionId, parent), m_Values{entity, graphicPick, drawing, context} {
  // The record's printer is selected only for a printer layout opened without a graphic pick. A
  // raster layout or a pick leaves the service's printer as it is.
  CPrintSheetData* record = m_Values.Record();
  if (record && !graphicPick && !record->m_bPrintToRaster)
    platform::GetPrinterService().SelectPrinter(record->m_DevMode, true);
  // Regenerated before the pages are built, so that they load the fitted values.
  if (record && record->m_bFitToDrawing) entity->RegeneratePrintSheet(drawing, nullptr);
  // The first page is added here and not in RebuildPages, which keeps it and replaces those after
  // it.
  AddPage(new CStampaPage1(*this));
  RebuildPages();
  // Connected after the first pages are in place, so adding them does not reach OnTabChanged.
  if (auto* tabs = findChild<QTabWidget*>())
    connect(tabs, &QTabWidget::currentChanged, this, &CStampaSheet::OnTabChanged);
}

void CStampaSheet::OnTabChanged(int index) {
  // Until OnInitDialog has run, the pages' controls may not be filled, so tab changes are ignored.
  if (!m_bStarted) return;
  auto* page = dynamic_cast<CStampaPageBase*>(GetPage(index));
  // Staying on the same page must not reload it, which would throw away what has been typed but
  // not stored.
  if (page == m_pActive) return;
  // The old page stores before the new one loads, so the new page sees the latest values in the
  // record.
  if (m_pActive) m_pActive->OnKillActive();
  m_pActive = page;
  if (page) page->OnSetActive();
}

CStampaSheet::~CStampaSheet() = default;

bool CStampaSheet::OnInitDialog() {
  CContextPropertySheet::OnInitDialog();
  m_bStarted = true;
  // No tab change announces the page shown first, so it is activated by hand. Without this its
  // OnSetActive would not run, and its fields would not be stored when it is left.
  OnTabChanged(GetActiveIndex());
  if (m_Values.Record()) {
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
      if (GetControlId(b) == ID_APPLY_NOW) b->hide();
  }
  return true;
}

void CStampaSheet::RebuildPages() {
  // Removes pages from the end and stops at the first one, whose check box handlers call this
  // method and are still running.
  while (GetPageCount() > 1) {
    // The pointer is cleared before the page goes, otherwise the next tab change would call
    // OnKillActive on a removed page. Its unsaved fields are not stored.
    if (GetPage(GetPageCount() - 1) == m_pActive) m_pActive = nullptr;
    RemovePage(GetPageCount() - 1);
  }
  const CPrintSheetData* record = m_Values.Record();
  if (!record) return;
  auto add = [this](CContextPropertyPage* page) {
    AddPage(page);
    // A page added to a sheet already shown initialises at once, from the record.
    if (isVisible()) page->OnInitDialog();
  };
  // With both flags off the sheet gets the area, printer and tiling pages. With both on it gets
  // only the raster page, since a fitted print has no area to set and a raster file uses no
  // printer.
  if (!record->m_bFitToDrawing) add(new CStampaPage2(*this));
  if (!record->m_bPrintToRaster) {
    add(new CStampaPage3(*this));
    add(new CStampaPage4(*this));
  } else {
    add(new CStampaPage5(*this));
  }
}
