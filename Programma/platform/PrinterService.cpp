// The printer binding of model code: settings-block fields, the headless binding and the fake.
#include "platform/PrinterService.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Without a printer binding the program behaves as on a machine without printers.
class NoPrinter : public IPrinterService {
 public:
  bool GetDefaultDevMode(DevModeBlock&) override { return false; }
  bool SelectPrinter(const DevModeBlock&, bool) override { return false; }
  bool GetPageSizeMm(double&, double&) override { return false; }
};

NoPrinter g_noPrinter;
// Stays non-null because SetPrinterService swaps null for g_noPrinter, so GetPrinterService can
// dereference it unchecked.
IPrinterService* g_pPrinter = &g_noPrinter;

}  // namespace

int16_t GetDevModeShort(const DevModeBlock& block, size_t offset) {
  // In the 148-byte block offset 146 is the last that fits (146 + 2 = 148); 147 reads as 0.
  if (offset + 2 > block.size()) return 0;
  const uint8_t* p = block.data() + offset;
  // Low byte first, whatever the host's byte order: FF FF gives 65535, which the cast turns into
  // -1.
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}

void SetDevModeShort(DevModeBlock& block, size_t offset, int16_t value) {
  if (offset + 2 > block.size()) return;
  // Unsigned, so that the shift below brings in zero bits for negative values too.
  const auto v = static_cast<uint16_t>(value);
  block[offset] = static_cast<uint8_t>(v & 0xFF);
  block[offset + 1] = static_cast<uint8_t>(v >> 8);
}

int16_t GetDevModeOrientation(const DevModeBlock& block) {
  return GetDevModeShort(block, kDevModeOrientationOffset);
}

void SetDevModeOrientation(DevModeBlock& block, int16_t orientation) {
  SetDevModeShort(block, kDevModeOrientationOffset, orientation);
}

std::string GetDevModeFormName(const DevModeBlock& block) {
  const auto* begin = reinterpret_cast<const char*>(block.data() + kDevModeFormNameOffset);
  // The bound stops the scan at the field's end when all 32 bytes are used and no zero follows.
  return std::string(begin, strnlen(begin, kDevModeFormNameSize));
}

void SetDevModeFormName(DevModeBlock& block, const std::string& name) {
  uint8_t* field = block.data() + kDevModeFormNameOffset;
  // Clearing the whole field first leaves no tail of a longer earlier name and supplies the
  // terminator.
  std::fill(field, field + kDevModeFormNameSize, uint8_t{0});
  // Copies at most 31 bytes, so byte 32 of the field stays zero: a 40-byte name loses its last 9.
  std::memcpy(field, name.data(), std::min(name.size(), kDevModeFormNameSize - 1));
}

std::string GetDevModeName(const DevModeBlock& block) {
  const auto* begin = reinterpret_cast<const char*>(block.data());
  return std::string(begin, strnlen(begin, kDevModeNameSize));
}

void SetDevModeName(DevModeBlock& block, const std::string& name) {
  std::fill(block.begin(), block.begin() + kDevModeNameSize, uint8_t{0});
  std::memcpy(block.data(), name.data(), std::min(name.size(), kDevModeNameSize - 1));
}

void SetPrinterService(IPrinterService* service) { g_pPrinter = service ? service : &g_noPrinter; }

IPrinterService& GetPrinterService() { return *g_pPrinter; }

// m_pPrevious is read in the initializer list, before the body replaces the binding.
ScopedFakePrinter::ScopedFakePrinter() : m_pPrevious(&GetPrinterService()) { SetPrinterService(this); }

ScopedFakePrinter::~ScopedFakePrinter() { SetPrinterService(m_pPrevious); }

bool ScopedFakePrinter::GetDefaultDevMode(DevModeBlock& block) {
  if (!m_bInstalled) return false;
  block = m_DefaultDevMode;
  return true;
}

bool ScopedFakePrinter::SelectPrinter(const DevModeBlock& block, bool) {
  // Counted and stored before m_bInstalled is looked at, so refused selections are recorded as
  // well.
  ++m_nSelectCalls;
  m_LastSelected = block;
  return m_bInstalled;
}

bool ScopedFakePrinter::GetPageSizeMm(double& width, double& height) {
  if (!m_bInstalled) return false;
  width = m_dPageWidth;
  height = m_dPageHeight;
  return true;
}

}  // namespace platform
