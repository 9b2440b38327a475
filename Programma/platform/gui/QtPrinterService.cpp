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

// The block's page fields onto the printer: orientation, paper, copies, quality, colour, duplex.
void ApplyPageFields(QPrinter& printer, const DevModeBlock& block) {
  const int16_t orientation = GetDevModeOrientation(block);
  if (orientation == kOrientationLandscape)
    printer.setPageOrientation(QPageLayout::Landscape);
  else if (orientation == kOrientationPortrait)
    printer.setPageOrientation(QPageLayout::Portrait);
  const int16_t paper = GetDevModeShort(block, kDevModePaperSizeOffset);
  for (const SPaperCode& p : kPaperCodes)
    if (p.code == paper) printer.setPageSize(QPageSize(p.id));
  const int16_t copies = GetDevModeShort(block, kDevModeCopiesOffset);
  if (copies >= 1) printer.setCopyCount(copies);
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
}

}  // namespace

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
  if (m_pPrinter && m_pPrinter->printerName().toStdString() == name) {
    ApplyPageFields(*m_pPrinter, block);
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
  ApplyPageFields(*printer, block);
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
