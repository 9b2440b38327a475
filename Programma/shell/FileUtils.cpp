// Shared file and path helpers.
#include "shell/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"

namespace fs = std::filesystem;

// Gives file code its common ground: strings in binary streams, name and mask rules, deletion, and
// table files read or written with failures shown to the user. A string is stored as a 32-bit
// count of its Windows-1252 bytes, then those bytes, and ReadStringFromFile relies on that layout.
// LoadTableFile runs the caller's reader through ReadTableFile and ReadReportingErrors, which turn
// a CFileException into a message and the status `reported`; ReportReadStatus then handles the
// statuses that readers return themselves. The deleting functions share one listing helper and do
// not follow links.
void WriteStringToFile(platform::CBinaryStream& file, const std::string& text) {
  std::string bytes = platform::Utf8ToCp1252(text);
  if (bytes.size() > UINT32_MAX)
    throw platform::CFileException(platform::CFileException::genericException, file.GetFileName());
  platform::WriteUInt32(file, static_cast<uint32_t>(bytes.size()));
  if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
}

std::string ReadStringFromFile(platform::CBinaryStream& file) {
  uint32_t length = platform::ReadUInt32(file);
  // The count comes straight from the file and sizes the buffer, so this check has to stay ahead
  // of the allocation.
  file.Require(length);
  std::string bytes(length, '\0');
  if (length) file.ReadExact(bytes.data(), length);
  // The text ends at its first zero byte, though the stream has moved past all the counted bytes:
  // a count of 4 with "AB", a zero and "C" gives "AB".
  size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  return platform::Cp1252ToUtf8(bytes);
}

namespace {

// The link itself is examined, not its target, so a dangling link counts as existing and
// MakeUniqueFileName avoids its name. A path that cannot be examined counts as absent.
bool EntryExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Folds A to Z alone, whatever the locale; the bytes of accented letters must match exactly.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Compares from offsets n and m and calls itself at each star. For "a.tar.gz" and "*.gz" the star
// tries each start in turn: the dot at 1 fails on the next letter, the one at 5 fits to the end.
// '?' takes one byte, so an accented UTF-8 letter needs two.
bool MatchMaskAt(const std::string& name, size_t n, const std::string& mask, size_t m) {
  while (m < mask.size()) {
    char p = mask[m];
    if (p == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      if (m == mask.size()) return true;
      for (size_t k = n; k <= name.size(); ++k)
        if (MatchMaskAt(name, k, mask, m)) return true;
      return false;
    }
    if (n >= name.size()) return false;
    if (p != '?' && FoldAscii(p) != FoldAscii(name[n])) return false;
    ++n;
    ++m;
  }
  // Name and mask must run out together: "ab" does not match "abc".
  return n == name.size();
}

// The plain files (or all entries) of a folder in listing order; empty when it cannot be listed.
std::vector<fs::directory_entry> ListFolder(const std::string& folder, bool* listed = nullptr) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // Tells only whether the folder could be opened. An error later in the listing ends the loop,
  // and the entries read so far are returned.
  if (listed) *listed = !ec;
  if (ec) return entries;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    entries.push_back(*it);
  }
  return entries;
}

// A link to a folder is not a folder here. The deleting functions therefore remove the link and
// leave the contents of its target alone.
bool IsFolderEntry(const fs::directory_entry& e) {
  std::error_code ec;
  return e.symlink_status(ec).type() == fs::file_type::directory;
}

// Cuts a text to about `max` characters, keeping its start and end.
std::string ShortenMiddle(const std::string& text, size_t max) {
  // Holds the byte offset of each character, skipping UTF-8 continuation bytes, so that a cut
  // never splits a character.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (starts.size() <= max) return text;
  // For a max of 300 this keeps 100 characters, three dots and 197 characters. max must be at
  // least 5, or the tail is empty or negative and the index below leaves the vector.
  size_t head = max / 3, tail = max - head - 3;
  return text.substr(0, starts[head]) + "..." + text.substr(starts[starts.size() - tail]);
}

}  // namespace

// Counts up until a name is free: "Part.dat" becomes "Part_1.dat", then "Part_2.dat". Nothing is
// created, so the name is not reserved for the caller.
std::string MakeUniqueFileName(const std::string& path) {
  std::string current = path;
  while (EntryExists(current)) {
    size_t slash = current.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
    std::string name = current.substr(folder.size());
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    std::string base = name.substr(0, name.size() - ext.size());
    size_t underscore = base.rfind('_');
    // Only a suffix of at most two characters is taken for a counter, so "Part_2024" becomes
    // "Part_2024_1" and keeps its year-like number. For the same reason a taken "Part_100" is
    // followed by "Part_100_1".
    if (underscore != std::string::npos && base.size() - underscore - 1 <= 2) {
      int number = platform::AtoiC(base.substr(underscore + 1));
      if (number > 0) {
        current = folder + base.substr(0, underscore) + platform::FormatC("_%i", number + 1) + ext;
        continue;
      }
    }
    current = folder + base + "_1" + ext;
  }
  return current;
}

bool MatchFileMask(const std::string& name, const std::string& mask) {
  // "*.*" stands for all names, as on Windows; the general matcher would demand a dot and miss
  // "README".
  if (mask == "*.*" || mask == "*") return true;
  return MatchMaskAt(name, 0, mask, 0);
}

// After the first failure nothing more is deleted, but what is gone stays gone. A folder that
// cannot be listed, or holds no match, gives true.
bool DeleteFilesByMask(const std::string& folder, const std::string& mask) {
  if (folder.empty()) return false;
  bool ok = true;
  for (const auto& entry : ListFolder(folder)) {
    if (IsFolderEntry(entry)) continue;
    if (!MatchFileMask(entry.path().filename().string(), mask)) continue;
    if (!ok) continue;
    std::error_code ec;
    if (!fs::remove(entry.path(), ec) || ec) ok = false;
  }
  return ok;
}

bool DeleteFolderContents(const std::string& folder, bool filesOnly) {
  if (folder.empty()) return false;
  bool listed = false;
  auto entries = ListFolder(folder, &listed);
  // A folder that cannot be opened, such as a missing one, counts as already empty.
  if (!listed) return true;
  bool ok = true;
  for (const auto& entry : entries) {
    if (!ok) continue;
    if (IsFolderEntry(entry)) {
      if (filesOnly) continue;
      if (!DeleteFolderTree(entry.path().string())) ok = false;
      continue;
    }
    std::error_code ec;
    if (!fs::remove(entry.path(), ec) || ec) ok = false;
  }
  return ok;
}

// Calls DeleteFolderContents, which calls back here for each sub-folder, so the deepest level is
// emptied first. The result speaks for the contents alone, not for the removal of the folder
// itself.
bool DeleteFolderTree(const std::string& folder) {
  bool ok = DeleteFolderContents(folder, false);
  if (!folder.empty()) {
    std::error_code ec;
    fs::remove(folder, ec);
  }
  return ok;
}

// Dots and blanks are replaced too, so pass the name without its extension: "Lid 2.dat" would
// become "Lid-2-dat".
void SanitizeFileName(std::string& name) {
  for (char& c : name) switch (c) {
      case '*':
      case ' ':
      case ':':
      case '\\':
      case '|':
      case '.':
      case '"':
      case '<':
      case '>':
      case '/':
      case '?':
        c = '-';
        break;
      default:
        break;
    }
  if (name.empty()) name = "Unnamed";
}

namespace {

// The code points of strict UTF-8: false for a stray or missing continuation byte, an overlong
// form, a surrogate or a value beyond U+10FFFF.
bool DecodeUtf8(std::string_view utf8, std::vector<char32_t>& points) {
  // Indexed by sequence length: the smallest value that needs that many bytes. The bytes C0 80
  // decode to 0, below 0x80, and are refused as overlong.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80         ? 1
                          : (lead >> 5) == 6  ? 2
                          : (lead >> 4) == 14 ? 3
                          : (lead >> 3) == 30 ? 4
                                              : 0;
    if (length == 0 || i + length > utf8.size()) return false;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < kSmallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    points.push_back(cp);
    i += length;
  }
  return true;
}

// Besides control characters this covers line and paragraph separators and the direction marks,
// which can make a name display in another order than it is stored.
bool IsControlOrBidi(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsBlankOrDot(char32_t c) {
  return c == ' ' || c == '.' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

bool IsPrintableName(std::string_view name) {
  std::vector<char32_t> points;
  if (!DecodeUtf8(name, points)) return false;
  if (std::any_of(points.begin(), points.end(), IsControlOrBidi)) return false;
  // all_of is true for an empty range, so an empty name is refused along with one made of blanks
  // and dots.
  return !std::all_of(points.begin(), points.end(), IsBlankOrDot);
}

// basePath is taken as a file, and its last component is dropped: "../lib/x.dat" against
// "/jobs/a/part.dat" gives "/jobs/lib/x.dat". A base folder must therefore end in a separator. The
// dots are resolved in the text alone, without looking at the disk or at links.
std::string MakeAbsolutePath(const std::string& relative, const std::string& basePath) {
  fs::path rel(platform::NormalizeSeparators(relative));
  if (rel.is_absolute()) return rel.lexically_normal().string();
  fs::path base(platform::NormalizeSeparators(basePath));
  fs::path joined = (base.parent_path() / rel).lexically_normal();
  if (joined.empty()) return relative;
  return joined.string();
}

// Follows links, so the time is that of the target. time may be null, and is left untouched on
// failure.
bool GetFileModificationTime(const std::string& path, std::time_t* time) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (time) *time = st.st_mtime;
  return true;
}

void ReportFileFailure(const std::string& fileName, const std::string& cause) {
  // Very long names are shortened in the middle so the box stays readable.
  const std::string text = platform::FormatWithPath(61456u, ShortenMiddle(fileName, 300));
  platform::MessageBox(text + cause, platform::MsgIcon::Exclamation, platform::MsgButtons::Ok);
}

void ReportFileException(const std::string& fileName, const platform::CFileException& e) {
  // Indexed by m_cause; the 0 only fills the unused first place. A cause outside 1 to 14 is
  // reported without an explanation.
  static const unsigned kCauseIds[] = {0,     62457, 61458, 61459, 62458, 61461, 61462, 61463,
                                       61464, 61465, 61466, 61467, 61468, 61469, 61470};
  ReportFileFailure(fileName,
                    e.m_cause >= 1 && e.m_cause <= 14 ? platform::LoadString(kCauseIds[e.m_cause]) : "");
}

platform::EReadStatus ReadReportingErrors(platform::CBinaryStream& file, const std::string& name,
                                          const StreamReader& read) {
  try {
    return read(file);
  } catch (const platform::CFileException& e) {
    // Inside a reader of an open stream the invalid-file cause is a record the reader cannot
    // follow: the file's data, not its handle, is at fault.
    if (e.m_cause == platform::CFileException::invalidFile)
      ReportFileFailure(name, platform::LoadString("ReadRefusedData"));
    else
      ReportFileException(name, e);
    return platform::EReadStatus::reported;
  }
}

platform::EReadStatus ReadTableFile(const std::string& path, const StreamReader& read,
                                    const std::string& name) {
  // name changes what the messages show; the file opened is still the one at path.
  const std::string& shown = name.empty() ? path : name;
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, shown);
  if (!file.Open(path, platform::CDiskFile::modeRead, &error)) {
    ReportFileException(shown, error);
    return platform::EReadStatus::reported;
  }
  return ReadReportingErrors(file, shown, read);
}

bool ReportReadStatus(const std::string& path, platform::EReadStatus status) {
  // The cause says what is wrong with the file, or that the program failed to read it.
  if (status == platform::EReadStatus::refused)
    ReportFileFailure(path, platform::LoadString("ReadRefusedData"));
  else if (status == platform::EReadStatus::nonFinite)
    ReportFileFailure(path, platform::LoadString("ReadNotFinite"));
  else if (platform::IsUnreported(status))
    ReportFileFailure(path, platform::LoadString("ReadInternalFailure"));
  return status == platform::EReadStatus::ok;
}

// A false result can come after read has already consumed part of the file, so the caller must be
// ready for half-filled data.
bool LoadTableFile(const std::string& path, const StreamReader& read) {
  return ReportReadStatus(path, ReadTableFile(path, read));
}

bool WriteTableFile(const std::string& path, const std::function<void(platform::CBinaryStream&)>& write) {
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, path);
  if (!file.Open(path, platform::CDiskFile::modeWrite, &error)) {
    ReportFileException(path, error);
    return false;
  }
  try {
    write(file);
    // Close belongs inside the try: a CFileException from it is then reported like one from write,
    // and true is returned only once both have finished.
    file.Close();
    return true;
  } catch (const platform::CFileException& e) {
    file.Abort();
    ReportFileException(path, e);
    return false;
  }
}
