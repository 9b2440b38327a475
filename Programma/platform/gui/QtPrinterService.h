// Qt PrintSupport binding of the application's printer: the printer a settings block names (found
// in CPrinterList) becomes a QPrinter with the block's page fields; the page size is its
// printable area.
#pragma once

#include <QPageSize>
#include <memory>
#include <span>

#include "platform/PrinterService.h"

class QPrinter;

namespace platform {

// A paper code of the settings block and the page size it names.
struct SPaperCode {
  int16_t code;
  QPageSize::PageSizeId id;
};
// The paper codes the program maps to page sizes.
std::span<const SPaperCode> GetPaperCodes();
// The block's page fields that Qt expresses, onto the printer: orientation, the form by its name,
// paper code, paper length and width (tenths of a millimetre, both above 0: a page of that size),
// copies, default source (paper bin), quality, colour, duplex and collate. The scale has no
// counterpart in Qt's printer and is left to the page mapping.
void ApplyDevModePageFields(QPrinter& printer, const DevModeBlock& block);

class QtPrinterService : public IPrinterService {
 public:
  QtPrinterService();
  ~QtPrinterService() override;

  bool GetDefaultDevMode(DevModeBlock& block) override;
  bool SelectPrinter(const DevModeBlock& block, bool report) override;
  bool GetPageSizeMm(double& width, double& height) override;

  // The application's printer; null until one is selected or measured.
  QPrinter* GetPrinter() const;
  // The settings block of a printer: its name, orientation, paper, copies, quality, colour, form
  // and collate.
  static void ReadDevMode(const QPrinter& printer, DevModeBlock& block);

 private:
  // The application's printer; made on the default printer when first needed.
  std::unique_ptr<QPrinter> m_pPrinter;
};

}  // namespace platform
