// The application's printer over Qt PrintSupport.
#include "platform/gui/QtPrinterService.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "platform/gui/PrinterList.h"

namespace platform {

namespace {

constexpr unsigned kIdsPrinterNotFound = 63869;
constexpr unsigned kIdsCannotSelectPrinter = 63870;

constexpr SPaperCode kPaperCodes[] = {
    {1, QPageSize::Letter}, {3, QPageSize::Tabloid}, {5, QPageSize::Legal}, {8, QPageSize::A3},
    {9, QPageSize::A4},     {11, QPageSize::A5},     {12, QPageSize::B4},   {13, QPageSize::B5},
};

// The paper bins of the settings block (DMBIN_UPPER 1 ... DMBIN_FORMSOURCE 15) as Qt's sources.
QPrinter::PaperSource PaperSourceOf(int16_t bin, bool* known) {
  *known = true;
  if (bin >= 1 && bin <= 11) return static_cast<QPrinter::PaperSource>(bin - 1);
  if (bin == 14) return QPrinter::Cassette;
  if (bin == 15) return QPrinter::FormSource;
  *known = false;
  return QPrinter::Auto;
}

// The page size whose name is the form name, without regard to case.
bool PageSizeOfForm(const std::string& form, QPageSize* size) {
  if (form.empty()) return false;
  const QString name = QString::fromStdString(form);
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    const QPageSize candidate(static_cast<QPageSize::PageSizeId>(id));
    if (candidate.isValid() && (candidate.name().compare(name, Qt::CaseInsensitive) == 0 ||
                                candidate.key().compare(name, Qt::CaseInsensitive) == 0)) {
      *size = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

void ApplyDevModePageFields(QPrinter& printer, const DevModeBlock& block) {
  const int16_t orientation = GetDevModeOrientation(block);
  if (orientation == kOrientationLandscape)
    printer.setPageOrientation(QPageLayout::Landscape);
  else if (orientation == kOrientationPortrait)
    printer.setPageOrientation(QPageLayout::Portrait);
  // The form first; a known paper code, then an explicit length and width, replace it.
  QPageSize form;
  if (PageSizeOfForm(GetDevModeFormName(block), &form)) printer.setPageSize(form);
  const int16_t paper = GetDevModeShort(block, kDevModePaperSizeOffset);
  for (const SPaperCode& p : kPaperCodes)
    if (p.code == paper) printer.setPageSize(QPageSize(p.id));
  const int16_t length = GetDevModeShort(block, kDevModePaperLengthOffset);
  const int16_t width = GetDevModeShort(block, kDevModePaperWidthOffset);
  if (length > 0 && width > 0)
    printer.setPageSize(QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter));
  const int16_t copies = GetDevModeShort(block, kDevModeCopiesOffset);
  if (copies >= 1) printer.setCopyCount(copies);
  bool knownSource = false;
  const QPrinter::PaperSource source =
      PaperSourceOf(GetDevModeShort(block, kDevModeDefaultSourceOffset), &knownSource);
  if (knownSource) printer.setPaperSource(source);
  const int16_t quality = GetDevModeShort(block, kDevModeQualityOffset);
  if (quality > 0) printer.setResolution(quality);
  const int16_t colour = GetDevModeShort(block, kDevModeColorOffset);
  if (colour == kColorMonochrome) printer.setColorMode(QPrinter::GrayScale);
  if (colour == kColorColor) printer.setColorMode(QPrinter::Color);
  const int16_t duplex = GetDevModeShort(block, kDevModeDuplexOffset);
  if (duplex >= 1 && duplex <= 3)
    printer.setDuplex(duplex == 1   ? QPrinter::DuplexNone
                      : duplex == 2 ? QPrinter::DuplexLongSide
                                    : QPrinter::DuplexShortSide);
  const int16_t collate = GetDevModeShort(block, kDevModeCollateOffset);
  if (collate == 0 || collate == 1) printer.setCollateCopies(collate == 1);
}

std::span<const SPaperCode> GetPaperCodes() { return kPaperCodes; }

QtPrinterService::QtPrinterService() = default;

QtPrinterService::~QtPrinterService() = default;

void QtPrinterService::ReadDevMode(const QPrinter& printer, DevModeBlock& block) {
  block.fill(0);
  SetDevModeName(block, printer.printerName().toStdString());
  const QPageLayout layout = printer.pageLayout();
  SetDevModeOrientation(
      block, layout.orientation() == QPageLayout::Landscape ? kOrientationLandscape : kOrientationPortrait);
  for (const SPaperCode& p : kPaperCodes)
    if (layout.pageSize().id() == p.id) SetDevModeShort(block, kDevModePaperSizeOffset, p.code);
  SetDevModeShort(block, kDevModeCopiesOffset, static_cast<int16_t>(std::max(1, printer.copyCount())));
  SetDevModeShort(block, kDevModeQualityOffset, static_cast<int16_t>(std::min(printer.resolution(), 32767)));
  SetDevModeShort(block, kDevModeColorOffset,
                  printer.colorMode() == QPrinter::GrayScale ? kColorMonochrome : kColorColor);
  SetDevModeFormName(block, layout.pageSize().name().toStdString());
  SetDevModeShort(block, kDevModeCollateOffset, printer.collateCopies() ? 1 : 0);
}

bool QtPrinterService::GetDefaultDevMode(DevModeBlock& block) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  const QPrinter printer(info);
  ReadDevMode(printer, block);
  return true;
}

bool QtPrinterService::SelectPrinter(const DevModeBlock& block, bool report) {
  const std::string name = GetDevModeName(block);
  // The printer in use already: its name compared without regard to case.
  if (m_pPrinter &&
      m_pPrinter->printerName().compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) {
    ApplyDevModePageFields(*m_pPrinter, block);
    return true;
  }
  const CPrinterList printers;
  const int index = printers.FindPrinter(name);
  if (index < 0) {
    if (report)
      MessageBox(FormatC(LoadString(kIdsPrinterNotFound).c_str(), name.c_str()), MsgIcon::Exclamation);
    return false;
  }
  std::unique_ptr<QPrinter> printer;
  if (!printers.MakePrinter(index, printer)) {
    if (report)
      MessageBox(FormatC(LoadString(kIdsCannotSelectPrinter).c_str(), name.c_str()), MsgIcon::Exclamation);
    return false;
  }
  ApplyDevModePageFields(*printer, block);
  m_pPrinter = std::move(printer);
  return true;
}

bool QtPrinterService::GetPageSizeMm(double& width, double& height) {
  if (!m_pPrinter) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return false;
    m_pPrinter = std::make_unique<QPrinter>(info);
  }
  if (!m_pPrinter->isValid()) return false;
  const QRectF area = m_pPrinter->pageLayout().paintRect(QPageLayout::Millimeter);
  width = area.width();
  height = area.height();
  return width > 0.0 && height > 0.0;
}

QPrinter* QtPrinterService::GetPrinter() const { return m_pPrinter.get(); }

}  // namespace platform
