// The application's printer as model code sees it: the default printer's settings block, the
// selection of the printer a settings block names and the page size of the selected printer.
// The program binds it to Qt PrintSupport; tests bind it to a fake; unbound, there is no printer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The printer settings block stored with print sheets, kept byte for byte: the printer name
// (bytes 0..31, zero-terminated in its field), the 16-bit page fields from byte 44 (orientation:
// 1 portrait, 2 landscape) and the form name (bytes 70..101).
inline constexpr size_t kDevModeSize = 148;
inline constexpr size_t kDevModeNameSize = 32;
inline constexpr size_t kDevModeOrientationOffset = 44;
inline constexpr size_t kDevModePaperSizeOffset = 46;
inline constexpr size_t kDevModePaperLengthOffset = 48;
inline constexpr size_t kDevModePaperWidthOffset = 50;
inline constexpr size_t kDevModeScaleOffset = 52;
inline constexpr size_t kDevModeCopiesOffset = 54;
inline constexpr size_t kDevModeDefaultSourceOffset = 56;
inline constexpr size_t kDevModeQualityOffset = 58;
inline constexpr size_t kDevModeColorOffset = 60;
inline constexpr size_t kDevModeDuplexOffset = 62;
inline constexpr size_t kDevModeCollateOffset = 68;
inline constexpr size_t kDevModeFormNameOffset = 70;
inline constexpr size_t kDevModeFormNameSize = 32;
// The page fields copied onto the application's printer when it already is the block's printer:
// orientation up to the collate flag and the form name.
inline constexpr size_t kDevModePageFieldsBegin = 44;
inline constexpr size_t kDevModePageFieldsEnd = 102;
// Colour field values.
inline constexpr int16_t kColorMonochrome = 1;
inline constexpr int16_t kColorColor = 2;
inline constexpr int16_t kOrientationPortrait = 1;
inline constexpr int16_t kOrientationLandscape = 2;
using DevModeBlock = std::array<uint8_t, kDevModeSize>;

int16_t GetDevModeOrientation(const DevModeBlock& block);
void SetDevModeOrientation(DevModeBlock& block, int16_t orientation);
// The name up to the first zero byte (at most 32 characters).
std::string GetDevModeName(const DevModeBlock& block);
// Stores the name cut to 31 characters, zero-padded.
void SetDevModeName(DevModeBlock& block, const std::string& name);
// A 16-bit field at the offset (bounded to the block: 0 beyond it).
int16_t GetDevModeShort(const DevModeBlock& block, size_t offset);
void SetDevModeShort(DevModeBlock& block, size_t offset, int16_t value);
// The form name up to its first zero (at most 32 characters); stored cut to 31, zero-padded.
std::string GetDevModeFormName(const DevModeBlock& block);
void SetDevModeFormName(DevModeBlock& block, const std::string& name);

class IPrinterService {
 public:
  virtual ~IPrinterService() = default;
  // The default printer's settings block; false, block untouched, when no printer is installed.
  virtual bool GetDefaultDevMode(DevModeBlock& block) = 0;
  // Makes the printer the block names the application's printer with the block's page
  // settings. On failure, with report set, shows 63869 (printer not found) or 63870 (cannot be
  // selected) with the name. False on failure.
  virtual bool SelectPrinter(const DevModeBlock& block, bool report) = 0;
  // The printable page of the application's printer in millimetres (the device's horizontal
  // and vertical size); false when no printer device can be made.
  virtual bool GetPageSizeMm(double& width, double& height) = 0;
};

// The process-wide binding; null restores the headless one, which has no printer.
void SetPrinterService(IPrinterService* service);
IPrinterService& GetPrinterService();

// A printer for tests: answers with its fields and counts the calls; installs itself for its
// lifetime and restores the previous binding afterwards.
class ScopedFakePrinter : public IPrinterService {
 public:
  ScopedFakePrinter();
  ~ScopedFakePrinter() override;
  ScopedFakePrinter(const ScopedFakePrinter&) = delete;
  ScopedFakePrinter& operator=(const ScopedFakePrinter&) = delete;

  bool GetDefaultDevMode(DevModeBlock& block) override;
  bool SelectPrinter(const DevModeBlock& block, bool report) override;
  bool GetPageSizeMm(double& width, double& height) override;

  // False: no printer installed (every call fails).
  bool m_bInstalled = true;
  DevModeBlock m_DefaultDevMode{};
  double m_dPageWidth = 210.0;
  double m_dPageHeight = 297.0;
  int m_nSelectCalls = 0;
  DevModeBlock m_LastSelected{};

 private:
  IPrinterService* m_pPrevious;
};

}  // namespace platform
