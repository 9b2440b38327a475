// Folder copy, wildcard matching, image format codes, decimal separator and US-English dates.
#include "shell/FolderFunctions.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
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
  // An empty folder value stands for the current directory. A folder that cannot be opened gives
  // an empty list, which callers cannot tell from a folder without matches.
  fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code sec;
    // symlink_status looks at the entry itself, so a link to a directory is not skipped here and
    // its name is listed; CopyWantedFiles filters links out itself.
    if (it->symlink_status(sec).type() == fs::file_type::directory) continue;
    std::string name = it->path().filename().string();
    if (MatchFileMask(name, mask)) names.push_back(name);
  }
  return names;
}

std::string ToUpper(const std::string& s) { return QString::fromUtf8(s).toUpper().toStdString(); }

// Writes all bytes of `in` to `out`; false on a read or write error.
bool CopyBytes(int in, int out) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    // write may accept fewer bytes than asked, so the loop resumes at done until the whole block
    // is out.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

// The size of a regular file (links not followed), or -1.
intmax_t RegularFileSize(const fs::path& path) {
  std::error_code ec;
  // Anything but a regular file gives -1, a missing one and a link included, which keeps it apart
  // from an empty file's 0.
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return -1;
  const uintmax_t size = fs::file_size(path, ec);
  return ec ? -1 : static_cast<intmax_t>(size);
}

// Copies the matching files of a folder whose target `wanted` answers true for, stopping at the
// first failure. Links in the source may name anything outside its folder: they are not copied.
bool CopyWantedFiles(const std::string& mask, const std::string& sourceFolder,
                     const std::string& targetFolder,
                     const std::function<bool(const fs::path& source, const fs::path& target)>& wanted) {
  // The names are collected before the first copy, so temporary files created while copying cannot
  // turn up in the list.
  for (const std::string& name : MatchingFiles(sourceFolder, mask)) {
    const fs::path source = fs::path(sourceFolder) / name;
    const fs::path target = fs::path(targetFolder) / name;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(source, ec)) || !wanted(source, target)) continue;
    if (!CopyFileWhole(source.string(), target.string())) return false;
  }
  // Skipped files do not count as failures, and a source without any match also ends here with
  // true.
  return true;
}

// The link itself is examined, so a dangling link at the target counts as present and is not
// replaced by a copy without overwrite.
bool IsMissing(const fs::path& path) {
  std::error_code ec;
  return !fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

bool CopyFileWhole(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::random_device rd;
  std::string temp;
  int out = -1;
  for (int i = 0; i < 16 && out < 0; ++i) {
    // The temporary name extends the target's own path, as in "a.txt.tmp4711": rename replaces a
    // file in one step only within the same file system.
    temp = target + ".tmp" + std::to_string(rd() % 1000000);
    // Never through an existing name: a stale temporary file or a link planted there is skipped.
    out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another random number; other errors, such as a missing
    // folder, end the attempts at once.
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = CopyBytes(in, out);
  ::close(in);
  // The bytes must be on disk before the rename replaces the old file.
  ok = ok && ::fsync(out) == 0;
  // close stands before && so that the descriptor is released even after a failed copy, and its
  // own error still turns the result to false.
  ok = ::close(out) == 0 && ok;
  std::error_code ec;
  if (ok) {
    // rename replaces a link at the target itself, not the file it names.
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  // Reusing ec is harmless because ok already holds the outcome; the cleanup result is not
  // reported.
  if (!ok) fs::remove(temp, ec);
  return ok;
}

bool CopyFolderFiles(const std::string& mask, const std::string& sourceFolder,
                     const std::string& targetFolder, bool overwrite) {
  return CopyWantedFiles(
      mask, sourceFolder, targetFolder,
      [overwrite](const fs::path&, const fs::path& target) { return overwrite || IsMissing(target); });
}

bool CopySeedFiles(const std::string& sourceFolder, const std::string& targetFolder) {
  return CopyWantedFiles("*.*", sourceFolder, targetFolder,
                         [](const fs::path& source, const fs::path& target) {
                           // A target that already holds bytes is kept, even if it differs from
                           // the source, so files changed by the user survive another seeding.
                           return IsMissing(target) || IsCutShortCopy(source, target);
                         });
}

bool IsCutShortCopy(const std::string& source, const std::string& target) {
  // A missing target has size -1, not 0, so it is no cut-short copy; RepairCutShortSeedFiles
  // relies on this to leave deleted files deleted. An empty source never qualifies, otherwise it
  // would be copied again on each run.
  return RegularFileSize(target) == 0 && RegularFileSize(source) > 0;
}

bool RepairCutShortSeedFiles(const std::string& sourceFolder, const std::string& targetFolder) {
  return CopyWantedFiles(
      "*.*", sourceFolder, targetFolder,
      [](const fs::path& source, const fs::path& target) { return IsCutShortCopy(source, target); });
}

void PurgeFolderFiles(const std::string& folder, const std::string& mask) {
  // Without this test MatchingFiles would list the current directory for an empty value, while the
  // loop deletes what is listed.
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
  // Runs of '*' are already collapsed, so "***" arrives here as "*". An empty pattern matches
  // every text too.
  if (pattern.empty() || pattern == "*") return true;
  // A pattern that gets this far holds at least one ordinary character, which an empty text cannot
  // supply.
  if (text.empty()) return false;
  std::string t = ignoreCase ? ToUpper(text) : text;
  if (ignoreCase) pattern = ToUpper(pattern);

  std::vector<std::string> pieces;
  size_t start = 0;
  // Cuts the pattern at each star: "ab*cd*ef" gives the pieces "ab" and "cd", and the rest "ef"
  // becomes last. Without a star there are no pieces and the texts must be equal.
  for (size_t star; (star = pattern.find('*', start)) != std::string::npos; start = star + 1)
    pieces.push_back(pattern.substr(start, star - start));
  if (pieces.empty()) return t == pattern;
  const std::string last = pattern.substr(start);

  // The first piece is anchored at the start of the text; it is empty when the pattern begins with
  // '*', and then it always fits.
  if (t.compare(0, pieces[0].size(), pieces[0]) != 0) return false;
  size_t pos = pieces[0].size();
  for (size_t i = 1; i < pieces.size(); ++i) {
    // Taking the leftmost occurrence leaves the most text for the pieces that follow, so no
    // backtracking is needed.
    size_t found = t.find(pieces[i], pos);
    if (found == std::string::npos) return false;
    pos = found + pieces[i].size();
  }
  if (last.empty()) return true;
  // The tail must not overlap what is already matched: "aba" against "ab*ba" has pos 2, but the
  // tail would start at 3 - 2 = 1, so it fails. The size test comes first because the unsigned
  // subtraction would wrap.
  return t.size() >= last.size() && t.size() - last.size() >= pos &&
         t.compare(t.size() - last.size(), last.size(), last) == 0;
}

int ImageTypeFromExtension(const std::string& path) {
  fs::path p(path);
  // Lower-casing makes ".JPG" equal to ".jpg"; the comparison is otherwise exact, so ".jpeg" gives
  // 0.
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
  // "%.2f" puts the separator third from the end: "1.00" has n = 4, and buffer[1] is the
  // separator.
  int n = std::snprintf(buffer, sizeof buffer, "%.2f", 1.0);
  return n >= 3 ? buffer[n - 3] : '.';
}

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // kDays starts at January, so m must be 1 to 12; ParseDateEnglish checks the month before it
  // calls this.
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
      // Rejecting a third '/' also keeps f within the three-element arrays.
      if (++f > 2) return date;
    } else if (c >= '0' && c <= '9') {
      // The limit of four digits keeps each field at 9999 or below, so the accumulation cannot
      // overflow.
      if (++digits[f] > 4) return date;
      fields[f] = fields[f] * 10 + (c - '0');
    } else {
      return date;
    }
  }
  // Month and day need one or two digits and the year exactly four, so "3/7/24" and "//2024" are
  // both refused.
  if (f != 2 || digits[0] == 0 || digits[0] > 2 || digits[1] == 0 || digits[1] > 2 || digits[2] != 4)
    return date;
  int m = fields[0], d = fields[1], y = fields[2];
  // The day is tested against its own month and year: 2/29/2024 passes, while 2/29/2023 exceeds 28
  // and stays invalid.
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return date;
  return SimpleDate{y, m, d, true};
}

std::string FormatDateEnglish(const SimpleDate& date) {
  if (!date.valid) return std::string();
  // %04i pads early years to the four digits ParseDateEnglish demands, so year 100 is written as
  // 0100 and can be read back.
  return platform::FormatC("%i/%i/%04i", date.month, date.day, date.year);
}

std::string FormatFileStamp(unsigned formatId, std::time_t time, const std::string& program) {
  std::tm local{};
  localtime_r(&time, &local);
  const std::string when = platform::FormatTimeC((g_strDateFormat + " - %H:%M:%S").c_str(), local);
  // The date fills the first %s and the program the second, so each translation of the format must
  // keep two %s in that order.
  return platform::FormatC(platform::LoadString(formatId).c_str(), when.c_str(), program.c_str());
}
