// Case-insensitive lookup of named files and the clean-up of names read from files.
#include "platform/FileLookup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace platform {
namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  std::error_code ec;
  if (fs::exists(base + name, ec)) return base + name;
  fs::directory_iterator it(base.empty() ? "." : base, ec);
  if (!ec) {
    for (const auto& entry : it) {
      std::string entryName = entry.path().filename().string();
      if (EqualNoCase(entryName, name)) return base + entryName;
    }
  }
  return base + name;
}

std::string FindPathNoCase(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return FindFileNoCase("", path);
  return FindFileNoCase(path.substr(0, slash + 1), path.substr(slash + 1));
}

std::string NormalizeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string BareFileName(const std::string& name) {
  std::string s = NormalizeSeparators(name);
  size_t slash = s.rfind('/');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  // A drive prefix such as "C:" is not part of a file name.
  size_t colon = s.rfind(':');
  if (colon != std::string::npos) s = s.substr(colon + 1);
  if (s == "." || s == "..") return std::string();
  return s;
}

}  // namespace platform
