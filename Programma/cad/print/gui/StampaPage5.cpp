// The page "Print on Raster file" of the print settings sheet.
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cad/print/RasterPrint.h"
#include "cad/print/gui/StampaControls.h"
#include "cad/print/gui/StampaSheet.h"
#include "drawing/model/PrintSheet.h"
#include "platform/CLocale.h"
#include "platform/UserMessages.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

// The page edits the raster output fields of the print sheet record: file, type, colours,
// resolution and margins. OnInitDialog fills the lists, OnSetActive loads the record into the
// controls, and StoreControls copies them back when the page is left, the size is refreshed or the
// test is run. Since ShowFileSize also stores the controls, m_bBusy holds it off while the code
// itself is changing them.
constexpr unsigned kIdsTestOk = 63897;

using stampa::Control;
using ui::Text;

// The item data identifies an entry, not its position, so a choice can be found again by
// SelectByData after the list has been refilled.
void Fill(QComboBox* combo, const std::vector<SImageComboItem>& items) {
  combo->clear();
  for (const SImageComboItem& item : items) combo->addItem(QString::fromStdString(item.text), item.data);
}

// Selects the item whose data is the value, else the first.
void SelectByData(QComboBox* combo, int value) {
  const int index = combo->findData(value);
  // An empty list ends at index -1, which StoreControls and OnTypeChanged test for before they
  // read the item data.
  combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

}  // namespace

CStampaPage5::CStampaPage5(CStampaSheet& sheet)
    : CStampaPageBase(sheet, 483, 483),
      m_pFile(Control(new QLineEdit(this), 2104)),
      m_pType(Control(new QComboBox(this), 1751)),
      m_pColours(Control(new QComboBox(this), 2092)),
      m_pResolution(Control(new QComboBox(this), 1750)),
      m_pMarginX(Control(new CNumEdit4(this), 2105)),
      m_pMarginY(Control(new CNumEdit4(this), 2107)),
      m_pSize(Control(new QLabel(this), 1196)) {
  // Editable, so a resolution outside the four listed ones can be typed.
  m_pResolution->setEditable(true);
  // Two lines: the size in pixels and in bytes.
  m_pSize->setMinimumHeight(2 * m_pSize->fontMetrics().lineSpacing() + 4);
  auto* form = new QFormLayout(this);
  auto* file = new QHBoxLayout;
  auto* browse = Control(new QPushButton(Text("IDS_PRINT_BROWSE"), this), 1200);
  file->addWidget(m_pFile);
  file->addWidget(browse);
  form->addRow(Text("IDS_PRINT_RASTER_FILE"), file);
  form->addRow(Text("IDS_PRINT_RASTER_TYPE"), m_pType);
  form->addRow(Text("IDS_PRINT_RASTER_COLOURS"), m_pColours);
  form->addRow(Text("IDS_PRINT_RASTER_DPI"), m_pResolution);
  form->addRow(Text("IDS_PRINT_RASTER_MARGIN_X"), m_pMarginX);
  form->addRow(Text("IDS_PRINT_RASTER_MARGIN_Y"), m_pMarginY);
  form->addRow(m_pSize);
  auto* test = Control(new QPushButton(Text("IDS_PRINT_RASTER_TEST"), this), 2106);
  form->addRow(test);
  connect(browse, &QPushButton::clicked, this, &CStampaPage5::OnBrowse);
  connect(test, &QPushButton::clicked, this, &CStampaPage5::OnTestRaster);
  connect(m_pType, &QComboBox::activated, this, &CStampaPage5::OnTypeChanged);
  connect(m_pColours, &QComboBox::activated, this, &CStampaPage5::ShowFileSize);
  // Unlike activated and textEdited, this signal also fires when the code changes the text, which
  // is why the loading code has to set m_bBusy.
  connect(m_pResolution, &QComboBox::currentTextChanged, this, &CStampaPage5::ShowFileSize);
  connect(m_pMarginX, &QLineEdit::textEdited, this, &CStampaPage5::ShowFileSize);
  connect(m_pMarginY, &QLineEdit::textEdited, this, &CStampaPage5::ShowFileSize);
}

bool CStampaPage5::OnInitDialog() {
  CContextPropertyPage::OnInitDialog();
  // The first item added to an empty combo box becomes current and changes its text. Without the
  // flag that would run StoreControls and put 72 and the still empty file field into the record.
  m_bBusy = true;
  for (const char* dpi : {"72", "150", "300", "600"}) m_pResolution->addItem(QString::fromLatin1(dpi));
  Fill(m_pType, m_Formats.FillTypeCombo());
  Fill(m_pColours, m_Formats.FillColourCombo(0));
  m_bBusy = false;
  return true;
}

bool CStampaPage5::OnSetActive() {
  const CPrintSheetData& r = Record();
  m_bBusy = true;
  // The list selection is dropped first, so the edit text can show the record's own value, for
  // example 200, which is not in the list.
  m_pResolution->setCurrentIndex(-1);
  m_pResolution->setEditText(QString::number(r.m_nRasterResolution));
  SelectByData(m_pType, m_Formats.IndexOfExtension(r.m_strRasterType));
  // The colour list depends on the type, so it is refilled before the record's colour is looked up
  // in it.
  Fill(m_pColours, m_Formats.FillColourComboForExtension(r.m_strRasterType));
  SelectByData(m_pColours, r.m_nRasterColors);
  m_pMarginX->SetDouble(r.m_dRasterMarginX, 2);
  m_pMarginY->SetDouble(r.m_dRasterMarginY, 2);
  m_pFile->setText(QString::fromStdString(r.m_strRasterFile));
  m_bBusy = false;
  // Called after the flag is cleared, and with every control loaded, because it writes them all
  // back to the record before it computes the size.
  ShowFileSize();
  return true;
}

bool CStampaPage5::OnKillActive() {
  StoreControls();
  return true;
}

void CStampaPage5::StoreControls() {
  CPrintSheetData& r = Record();
  r.m_strRasterFile = m_pFile->text().toStdString();
  r.m_nRasterResolution = ParseRasterResolution(m_pResolution->currentText().toStdString());
  // The type is kept as its extension, not as its list index. With nothing selected, index 0 is
  // used, and the colour value below falls back to 0 likewise.
  r.m_strRasterType =
      m_Formats.GetExtension(m_pType->currentIndex() >= 0 ? m_pType->currentData().toInt() : 0);
  r.m_nRasterColors =
      static_cast<int16_t>(m_pColours->currentIndex() >= 0 ? m_pColours->currentData().toInt() : 0);
  r.m_dRasterMarginX = m_pMarginX->GetDouble();
  r.m_dRasterMarginY = m_pMarginY->GetDouble();
}

void CStampaPage5::ShowFileSize() {
  if (m_bBusy) return;
  StoreControls();
  m_pSize->setText(QString::fromStdString(FormatRasterSize(ComputeRasterSize(Record()))));
}

void CStampaPage5::OnTypeChanged() {
  // The colour is remembered by its data before the list is refilled. If the new type does not
  // offer it, or the value is -1 for no selection, SelectByData takes the first entry.
  const int colour = m_pColours->currentIndex() >= 0 ? m_pColours->currentData().toInt() : -1;
  const int type = m_pType->currentIndex() >= 0 ? m_pType->currentData().toInt() : 0;
  m_bBusy = true;
  Fill(m_pColours, m_Formats.FillColourCombo(type));
  SelectByData(m_pColours, colour);
  // The file name follows the new type, but an empty field is left empty.
  if (!m_pFile->text().isEmpty())
    m_pFile->setText(QString::fromStdString(
        ReplaceExtension(m_pFile->text().toStdString(), m_Formats.GetExtension(type))));
  m_bBusy = false;
  ShowFileSize();
}

void CStampaPage5::OnBrowse() {
  std::string path = m_pFile->text().toStdString();
  const int type = m_pType->currentIndex() >= 0 ? m_pType->currentData().toInt() : 0;
  // The path goes in as the current name and is taken over only on success. The record receives it
  // at the next StoreControls.
  if (m_Formats.BrowseFile(path, type)) m_pFile->setText(QString::fromStdString(path));
}

void CStampaPage5::OnTestRaster() {
  // Stored first, so the trial uses the values now in the controls. It creates a bitmap of the
  // full computed size and colours, and reports success only if the image is not null; the image
  // is then dropped.
  StoreControls();
  const SRasterSize size = ComputeRasterSize(Record());
  platform::WaitCursor wait;
  const QImage bitmap = CreateRasterBitmap(size.width, size.height, Record().m_nRasterColors, nullptr, true);
  if (!bitmap.isNull()) platform::MessageBox(kIdsTestOk, platform::MsgIcon::Information);
}
