// The system's printers over QPrinterInfo.
#include "platform/gui/PrinterList.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kDeviceNameChars = 31;

bool SameNoCase(const std::string& a, const std::string& b, size_t length) {
  if (a.size() < length || b.size() < length) return false;
  for (size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

CPrinterList::CPrinterList() { Fill(); }

CPrinterList::CPrinterList(std::vector<std::string> names) : m_strNames(std::move(names)) {
  m_strShares.resize(m_strNames.size());
  m_strLocations.resize(m_strNames.size());
  m_strPorts.resize(m_strNames.size());
}

CPrinterList::~CPrinterList() = default;

void CPrinterList::Fill() {
  m_strNames.clear();
  m_strShares.clear();
  m_strLocations.clear();
  m_strPorts.clear();
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    m_strNames.push_back(info.printerName().toStdString());
    m_strShares.emplace_back();
    m_strLocations.push_back(info.location().toStdString());
    m_strPorts.push_back(info.makeAndModel().toStdString());
  }
}

std::string CPrinterList::GetName(int index) const {
  return index >= 0 && index < GetCount() ? m_strNames[size_t(index)] : "Error";
}

std::string CPrinterList::GetPort(int index) const {
  return index >= 0 && index < GetCount() ? m_strPorts[size_t(index)] : "Error";
}

std::string CPrinterList::GetLocation(int index) const {
  return index >= 0 && index < GetCount() ? m_strLocations[size_t(index)] : "Error";
}

int CPrinterList::FindPrinter(const std::string& name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    const std::string& n = m_strNames[size_t(i)];
    if (n.size() == name.size() && SameNoCase(n, name, n.size())) return i;
  }
  const size_t prefix = std::min(name.size(), kDeviceNameChars);
  for (int i = 0; i < GetCount(); ++i)
    if (SameNoCase(m_strNames[size_t(i)], name, prefix)) return i;
  return -1;
}

bool CPrinterList::MakePrinter(int index, std::unique_ptr<QPrinter>& printer) const {
  if (index < 0 || index >= GetCount()) return false;
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(m_strNames[size_t(index)]));
  if (info.isNull()) return false;
  auto made = std::make_unique<QPrinter>(info);
  if (!made->isValid()) return false;
  printer = std::move(made);
  return true;
}
