// The application's printer over Qt PrintSupport.
#include "platform/gui/QtPrinterService.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace platform {

namespace {

constexpr unsigned kIdsPrinterNotFound = 63869;
constexpr unsigned kIdsCannotSelectPrinter = 63870;

void ApplyOrientation(QPrinter& printer, const DevModeBlock& block) {
  const int16_t orientation = GetDevModeOrientation(block);
  if (orientation == kOrientationLandscape)
    printer.setPageOrientation(QPageLayout::Landscape);
  else if (orientation == kOrientationPortrait)
    printer.setPageOrientation(QPageLayout::Portrait);
}

}  // namespace

QtPrinterService::QtPrinterService() = default;

QtPrinterService::~QtPrinterService() = default;

bool QtPrinterService::GetDefaultDevMode(DevModeBlock& block) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  block.fill(0);
  SetDevModeName(block, info.printerName().toStdString());
  const QPrinter printer(info);
  SetDevModeOrientation(block, printer.pageLayout().orientation() == QPageLayout::Landscape ? kOrientationLandscape
                                                                                           : kOrientationPortrait);
  return true;
}

bool QtPrinterService::SelectPrinter(const DevModeBlock& block, bool report) {
  const std::string name = GetDevModeName(block);
  if (m_pPrinter && m_pPrinter->printerName().toStdString() == name) {
    ApplyOrientation(*m_pPrinter, block);
    return true;
  }
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
  if (info.isNull()) {
    if (report) MessageBox(FormatC(LoadString(kIdsPrinterNotFound).c_str(), name.c_str()), MsgIcon::Exclamation);
    return false;
  }
  auto printer = std::make_unique<QPrinter>(info);
  if (!printer->isValid()) {
    if (report) MessageBox(FormatC(LoadString(kIdsCannotSelectPrinter).c_str(), name.c_str()), MsgIcon::Exclamation);
    return false;
  }
  ApplyOrientation(*printer, block);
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

}  // namespace platform
