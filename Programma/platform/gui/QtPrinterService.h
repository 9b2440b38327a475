// Qt PrintSupport binding of the application's printer: the printer a settings block names
// becomes a QPrinter with the block's orientation; the page size is its printable area.
#pragma once

#include <memory>

#include "platform/PrinterService.h"

class QPrinter;

namespace platform {

class QtPrinterService : public IPrinterService {
 public:
  QtPrinterService();
  ~QtPrinterService() override;

  bool GetDefaultDevMode(DevModeBlock& block) override;
  bool SelectPrinter(const DevModeBlock& block, bool report) override;
  bool GetPageSizeMm(double& width, double& height) override;

 private:
  // The application's printer; made on the default printer when first needed.
  std::unique_ptr<QPrinter> m_pPrinter;
};

}  // namespace platform
