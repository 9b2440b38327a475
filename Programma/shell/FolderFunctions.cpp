// Folder copy, wildcard matching, image format codes, decimal separator and US-English dates.
#include "shell/FolderFunctions.h"

#include <QString>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"

namespace fs = std::filesystem;

namespace {

// Plain files of a folder matching a mask, in listing order.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    if (it->symlink_status(sec).type() == fs::file_type::directory) continue;
    std::string name = it->path().filename().string();
    if (MatchFileMask(name, mask)) names.push_back(name);
  }
  return names;
}

std::string ToUpper(const std::string& s) { return QString::fromUtf8(s).toUpper().toStdString(); }

}  // namespace

bool CopyFolderFiles(const std::string& mask, const std::string& sourceFolder,
                     const std::string& targetFolder, bool overwrite) {
  for (const std::string& name : MatchingFiles(sourceFolder, mask)) {
    fs::path source = fs::path(sourceFolder) / name;
    fs::path target = fs::path(targetFolder) / name;
    std::error_code ec;
    // A link in the source may name anything outside its folder: it is not copied.
    if (fs::is_symlink(fs::symlink_status(source, ec))) continue;
    if (!overwrite && fs::exists(fs::symlink_status(target, ec))) continue;
    // A link in the target is replaced, never written through.
    if (fs::is_symlink(fs::symlink_status(target, ec))) fs::remove(target, ec);
    if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) || ec) return false;
  }
  return true;
}

void PurgeFolderFiles(const std::string& folder, const std::string& mask) {
  if (folder.empty()) return;
  for (const std::string& name : MatchingFiles(folder, mask)) {
    std::error_code ec;
    fs::remove(fs::path(folder) / name, ec);
  }
}

bool MatchWildcard(const std::string& text, const std::string& patternIn, bool ignoreCase) {
  std::string pattern;
  for (char c : patternIn)
    if (c != '*' || pattern.empty() || pattern.back() != '*') pattern += c;
  if (pattern.empty() || pattern == "*") return true;
  if (text.empty()) return false;
  std::string t = ignoreCase ? ToUpper(text) : text;
  if (ignoreCase) pattern = ToUpper(pattern);

  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t star; (star = pattern.find('*', start)) != std::string::npos; start = star + 1)
    pieces.push_back(pattern.substr(start, star - start));
  if (pieces.empty()) return t == pattern;
  const std::string last = pattern.substr(start);

  if (t.compare(0, pieces[0].size(), pieces[0]) != 0) return false;
  size_t pos = pieces[0].size();
  for (size_t i = 1; i < pieces.size(); ++i) {
    size_t found = t.find(pieces[i], pos);
    if (found == std::string::npos) return false;
    pos = found + pieces[i].size();
  }
  if (last.empty()) return true;
  return t.size() >= last.size() && t.size() - last.size() >= pos &&
         t.compare(t.size() - last.size(), last.size(), last) == 0;
}

int ImageTypeFromExtension(const std::string& path) {
  fs::path p(path);
  std::string ext = QString::fromStdString(p.extension().string()).toLower().toStdString();
  static const struct {
    const char* ext;
    int type;
  } kTypes[] = {{".jpg", 3}, {".tif", 6}, {".gif", 2}, {".pcx", 8}, {".tga", 7}, {".bmp", 1}, {".png", 4}};
  for (const auto& t : kTypes)
    if (ext == t.ext) return t.type;
  return 0;
}

char GetDecimalChar() {
  char buffer[32];
  int n = std::snprintf(buffer, sizeof buffer, "%.2f", 1.0);
  return n >= 3 ? buffer[n - 3] : '.';
}

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

SimpleDate ParseDateEnglish(const std::string& text) {
  SimpleDate date;
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return date;
  std::string t = text.substr(b, e - b + 1);
  int fields[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int f = 0;
  for (char c : t) {
    if (c == '/') {
      if (++f > 2) return date;
    } else if (c >= '0' && c <= '9') {
      if (++digits[f] > 4) return date;
      fields[f] = fields[f] * 10 + (c - '0');
    } else {
      return date;
    }
  }
  if (f != 2 || digits[0] == 0 || digits[0] > 2 || digits[1] == 0 || digits[1] > 2 || digits[2] != 4)
    return date;
  int m = fields[0], d = fields[1], y = fields[2];
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return date;
  return SimpleDate{y, m, d, true};
}

std::string FormatDateEnglish(const SimpleDate& date) {
  if (!date.valid) return std::string();
  return platform::FormatC("%i/%i/%04i", date.month, date.day, date.year);
}

std::string FormatFileStamp(unsigned formatId, std::time_t time, const std::string& program) {
  std::tm local{};
  localtime_r(&time, &local);
  const std::string when = platform::FormatTimeC((g_strDateFormat + " - %H:%M:%S").c_str(), local);
  return platform::FormatC(platform::LoadString(formatId).c_str(), when.c_str(), program.c_str());
}
