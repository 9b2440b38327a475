// Settings files: a small INI engine with the private-profile rules the program relies on.
#include "shell/IniFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileLookup.h"
#include "platform/InstanceLock.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace fs = std::filesystem;

namespace {

// A parsed file: its lines as Windows-1252 bytes without line ends.
struct IniText {
  std::vector<std::string> lines;
  bool crlf = true;  // line end written back
  // Lookup built on first read (under g_iniMutex): the first header of each folded section name,
  // and the first line of each folded key within a header's section.
  mutable bool indexed = false;
  mutable std::unordered_map<std::string, size_t> sections;
  mutable std::unordered_map<std::string, size_t> keys;
  // Distinct keys under each header line.
  mutable std::unordered_map<size_t, int> keyCounts;
  // Section names whose first header holds at least one key.
  mutable size_t filledSections = 0;

  // Drops the lookup after the lines changed.
  void Unindex() {
    indexed = false;
    sections.clear();
    keys.clear();
    keyCounts.clear();
    filledSections = 0;
  }
};

struct CacheEntry {
  fs::file_time_type time;
  uintmax_t size = 0;
  std::shared_ptr<const IniText> text;
};

// Parsed files by path, each checked against the file's time and size before use, so edits by
// other programs are seen too; our own writes replace the entry.
std::mutex g_iniMutex;
std::unordered_map<std::string, CacheEntry> g_iniCache;
constexpr size_t kMaxCachedFiles = 64;

// One WriteString as received (section, key and value in Windows-1252).
struct WriteOp {
  std::string sec;
  std::optional<std::string> key;
  std::optional<std::string> value;
};

// Files with an open CBatch, by path: how many batches are open, once a write changed something
// the file's lines with every pending write applied, and the writes to apply at the commit.
struct PendingFile {
  int batches = 0;
  std::shared_ptr<IniText> text;
  std::vector<WriteOp> writes;
};
std::unordered_map<std::string, PendingFile> g_iniPending;
// Files held by an open CReadScope, by path: how many scopes and the text they read.
struct PinnedFile {
  int scopes = 0;
  std::shared_ptr<const IniText> text;
  std::vector<CIniFile::CValueNote> notes;
};
std::unordered_map<std::string, PinnedFile> g_iniPinned;
// Files whose refused write has been reported once.
std::unordered_set<std::string> g_iniUnreadableReported;

std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(platform::FoldUpperCp1252(static_cast<unsigned char>(c)));
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (platform::FoldUpperCp1252(static_cast<unsigned char>(a[i])) !=
        platform::FoldUpperCp1252(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// The section name of a header line "[name]".
std::optional<std::string_view> SectionOf(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  size_t close = t.find(']');
  if (close != std::string_view::npos) t = t.substr(0, close);
  return Trim(t);
}

// The key of a "key=value" line (lines without '=' carry none).
std::optional<std::string_view> KeyOf(std::string_view line, std::string_view* value = nullptr) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  if (value) *value = Trim(line.substr(eq + 1));
  return Trim(line.substr(0, eq));
}

// UTF-16 units (little- or big-endian) as UTF-8; false for a cut unit or a lone surrogate.
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
  if (bytes.size() % 2 != 0) return false;
  const auto unit = [&](size_t i) -> char32_t {
    const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  out.clear();
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 3 >= bytes.size()) return false;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    platform::AppendUtf8(out, c);
  }
  return true;
}

// The file's bytes as the Windows-1252 text the engine works on. A byte-order mark tells UTF-8
// or UTF-16 (either order), whose text is converted (a character Windows-1252 lacks becomes
// '?'); without a mark the bytes are Windows-1252 already. False when the text cannot be read so:
// UTF-16 that does not decode, or a NUL byte, which no text of the program holds (UTF-16 without
// its mark).
bool DecodeSettingsText(std::string& bytes) {
  const std::string_view view(bytes);
  std::string utf8;
  if (view.starts_with("\xEF\xBB\xBF")) {
    utf8 = view.substr(3);
  } else if (view.starts_with("\xFF\xFE") || view.starts_with("\xFE\xFF")) {
    if (!Utf16ToUtf8(view.substr(2), view[0] == '\xFE', utf8)) return false;
  } else {
    return bytes.find('\0') == std::string::npos;
  }
  if (utf8.find('\0') != std::string::npos) return false;
  bytes = platform::Utf8ToCp1252(utf8);
  return true;
}

std::shared_ptr<const IniText> Parse(const std::string& bytes) {
  auto text = std::make_shared<IniText>();
  // Lines end with CR LF, LF or a lone CR; a file that ends its lines with CR alone is written
  // back with CR LF.
  const bool lf = bytes.find('\n') != std::string::npos;
  text->crlf = bytes.empty() || bytes.find("\r\n") != std::string::npos ||
               (!lf && bytes.find('\r') != std::string::npos);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    text->lines.push_back(bytes.substr(pos, end - pos));
    pos = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return text;
}

// The current content of the file (empty when missing or unreadable), pending writes of an
// open batch included; *unreadable tells a file that exists but could not be read from a missing
// one. Caller holds g_iniMutex.
std::shared_ptr<const IniText> LoadLocked(const std::string& path, bool* unreadable = nullptr) {
  if (unreadable) *unreadable = false;
  auto pending = g_iniPending.find(path);
  if (pending != g_iniPending.end() && pending->second.text) return pending->second.text;
  auto pinned = g_iniPinned.find(path);
  if (pinned != g_iniPinned.end() && pinned->second.text) return pinned->second.text;
  std::error_code ec;
  auto time = fs::last_write_time(path, ec);
  uintmax_t size = ec ? 0 : fs::file_size(path, ec);
  if (ec) {
    g_iniCache.erase(path);
    return std::make_shared<IniText>();
  }
  auto it = g_iniCache.find(path);
  if (it != g_iniCache.end() && it->second.time == time && it->second.size == size) return it->second.text;
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad() || !DecodeSettingsText(bytes)) {
    if (unreadable) *unreadable = true;
    return std::make_shared<IniText>();
  }
  auto text = Parse(bytes);
  if (g_iniCache.size() >= kMaxCachedFiles) g_iniCache.clear();
  g_iniCache[path] = CacheEntry{time, size, text};
  return text;
}

// Writes the lines through a temporary file renamed over the target. Caller holds g_iniMutex.
bool SaveLocked(const std::string& path, std::shared_ptr<const IniText> text) {
  std::string bytes;
  const char* eol = text->crlf ? "\r\n" : "\n";
  for (const std::string& line : text->lines) {
    bytes += line;
    bytes += eol;
  }
  g_iniCache.erase(path);
  // A scope reading the file sees what was written, or the file again after a failed write.
  auto pinned = g_iniPinned.find(path);
  if (pinned != g_iniPinned.end()) pinned->second.text.reset();
  try {
    platform::CDiskFile file;
    if (!file.Open(path, platform::CDiskFile::modeWrite)) return false;
    try {
      file.Write(bytes.data(), bytes.size());
    } catch (...) {
      file.Abort();
      throw;
    }
    file.Close();
  } catch (const platform::CFileException&) {
    return false;
  }
  std::error_code ec;
  auto time = fs::last_write_time(path, ec);
  uintmax_t size = ec ? 0 : fs::file_size(path, ec);
  if (pinned != g_iniPinned.end()) pinned->second.text = text;
  if (!ec) g_iniCache[path] = CacheEntry{time, size, std::move(text)};
  return true;
}

// Index of the first header line of the section, or npos.
size_t FindSection(const IniText& text, std::string_view section) {
  for (size_t i = 0; i < text.lines.size(); ++i) {
    auto name = SectionOf(text.lines[i]);
    if (name && EqualNoCase(*name, section)) return i;
  }
  return std::string::npos;
}

// Index one past the last line of the section whose header is at `header`.
size_t SectionEnd(const IniText& text, size_t header) {
  size_t i = header + 1;
  while (i < text.lines.size() && !SectionOf(text.lines[i])) ++i;
  return i;
}

size_t FindKey(const IniText& text, size_t header, size_t end, std::string_view key) {
  for (size_t i = header + 1; i < end; ++i) {
    auto k = KeyOf(text.lines[i]);
    if (k && EqualNoCase(*k, key)) return i;
  }
  return std::string::npos;
}

std::string KeySlot(size_t header, std::string_view foldedKey) {
  std::string slot = std::to_string(header);
  slot += '\n';
  slot += foldedKey;
  return slot;
}

void BuildIndex(const IniText& text) {
  if (text.indexed) return;
  size_t header = std::string::npos;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    if (auto name = SectionOf(text.lines[i])) {
      header = i;
      text.sections.emplace(Fold(*name), i);
    } else if (header != std::string::npos) {
      if (auto key = KeyOf(text.lines[i]))
        if (text.keys.emplace(KeySlot(header, Fold(*key)), i).second) ++text.keyCounts[header];
    }
  }
  text.filledSections = 0;
  for (const auto& [name, first] : text.sections) {
    auto count = text.keyCounts.find(first);
    if (count != text.keyCounts.end() && count->second > 0) ++text.filledSections;
  }
  text.indexed = true;
}

// The raw value bytes of a key, or none.
std::optional<std::string> ReadValue(const std::string& path, std::string_view section,
                                     std::string_view key) {
  std::string sec = platform::Utf8ToCp1252(section);
  std::string k = platform::Utf8ToCp1252(key);
  std::lock_guard<std::mutex> lock(g_iniMutex);
  auto text = LoadLocked(path);
  BuildIndex(*text);
  auto header = text->sections.find(Fold(sec));
  if (header == text->sections.end()) return std::nullopt;
  auto found = text->keys.find(KeySlot(header->second, Fold(k)));
  if (found == text->keys.end()) return std::nullopt;
  size_t line = found->second;
  std::string_view value;
  KeyOf(text->lines[line], &value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// Adds a note to the read scope open on the path, when there is one and it has room.
void AddNote(const std::string& path, std::string_view section, std::string_view key, bool refused) {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  auto pinned = g_iniPinned.find(path);
  if (pinned == g_iniPinned.end() || pinned->second.notes.size() >= CIniFile::CReadScope::kMaxNotes) return;
  pinned->second.notes.push_back({std::string(section), std::string(key), refused});
}

// The first `max` characters of a UTF-8 text.
std::string CutChars(std::string_view text, size_t max) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == max) return std::string(text.substr(0, i));
      ++chars;
    }
  }
  return std::string(text);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Applies one WriteString to the lines (section and key already in Windows-1252). False when
// the write leaves the file as it is: removing a missing key or section.
bool ApplyWrite(IniText& text, const std::string& sec, const std::optional<std::string>& key,
                const std::optional<std::string>& value) {
  size_t header = FindSection(text, sec);
  if (!key) {
    if (header == std::string::npos) return false;
    size_t end = SectionEnd(text, header);
    text.lines.erase(text.lines.begin() + static_cast<ptrdiff_t>(header),
                     text.lines.begin() + static_cast<ptrdiff_t>(end));
    return true;
  }
  const std::string& k = *key;
  if (header == std::string::npos) {
    if (!value) return false;
    if (!text.lines.empty() && !Trim(text.lines.back()).empty()) text.lines.emplace_back();
    text.lines.push_back("[" + sec + "]");
    text.lines.push_back(k + "=" + *value);
    return true;
  }
  size_t end = SectionEnd(text, header);
  size_t line = FindKey(text, header, end, k);
  if (!value) {
    if (line == std::string::npos) return false;
    text.lines.erase(text.lines.begin() + static_cast<ptrdiff_t>(line));
  } else if (line != std::string::npos) {
    // The key keeps the spelling it has in the file.
    std::string existing(*KeyOf(text.lines[line]));
    text.lines[line] = existing + "=" + *value;
  } else {
    size_t at = end;
    while (at > header + 1 && Trim(text.lines[at - 1]).empty()) --at;
    text.lines.insert(text.lines.begin() + static_cast<ptrdiff_t>(at), k + "=" + *value);
  }
  return true;
}

// A copy of the file's lines as they are now, to change. Caller holds g_iniMutex.
std::shared_ptr<IniText> CopyLocked(const std::string& path, bool& unreadable) {
  auto text = std::make_shared<IniText>();
  auto current = LoadLocked(path, &unreadable);
  text->lines = current->lines;
  text->crlf = current->crlf;
  return text;
}

// Applies writes to the file and saves it when they changed something. The read, change and
// rename run under a lock file shared by every process writing the file, and the file is read
// afresh (another process may have replaced it within the resolution of the cache's time
// check), so that no writer loses another's keys. Caller holds g_iniMutex.
bool RewriteLocked(const std::string& path, const std::vector<WriteOp>& writes, bool& unreadable) {
  platform::FileLock writers(path + ".lock");
  g_iniCache.erase(path);
  std::shared_ptr<IniText> text = CopyLocked(path, unreadable);
  if (unreadable) return false;
  bool changed = false;
  for (const WriteOp& w : writes) changed = ApplyWrite(*text, w.sec, w.key, w.value) || changed;
  return !changed || SaveLocked(path, std::move(text));
}

}  // namespace

CIniFile::CIniFile(std::optional<std::string> path) {
  if (path)
    m_strFileName = std::move(*path);
  else
    m_strFileName = platform::FindFileNoCase(g_strAppDataFolder, kSettingsFileName);
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int def) const {
  auto value = ReadValue(m_strFileName, section, key);
  if (!value || value->empty()) return def;
  // Wraps like the platform's conversion rather than saturating.
  return static_cast<int>(static_cast<unsigned long>(platform::StrToLongC(value->c_str())));
}

std::string CIniFile::GetString(std::string_view section, std::string_view key, std::string_view def) const {
  auto value = ReadValue(m_strFileName, section, key);
  if (!value) return CutChars(def, kMaxValueChars);
  if (value->size() > kMaxValueChars) value->resize(kMaxValueChars);
  return platform::Cp1252ToUtf8(*value);
}

double CIniFile::GetDouble(std::string_view section, std::string_view key, double def) const {
  return platform::AtofC(GetString(section, key, platform::FormatC("%.8lf", def)));
}

bool CIniFile::WriteString(std::string_view section, std::optional<std::string_view> key,
                           std::optional<std::string_view> value) const {
  // A line break or a bracket in a name would change the file's structure.
  if (HasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
  if (key && (HasLineBreak(*key) || key->find('=') != std::string_view::npos)) return false;
  std::string sec = platform::Utf8ToCp1252(section);
  std::optional<std::string> k;
  if (key) k = platform::Utf8ToCp1252(*key);
  std::optional<std::string> v;
  if (value) {
    v = platform::Utf8ToCp1252(*value);
    for (char& c : *v)
      if (c == '\r' || c == '\n') c = ' ';
  }

  bool reportUnreadable = false;
  {
    std::lock_guard<std::mutex> lock(g_iniMutex);
    auto pending = g_iniPending.find(m_strFileName);
    bool unreadable = false;
    if (pending == g_iniPending.end()) {
      // A file that exists but cannot be read is kept: writing would replace it with this value.
      const bool written = RewriteLocked(m_strFileName, {WriteOp{sec, k, v}}, unreadable);
      if (!unreadable) return written;
    } else {
      pending->second.writes.push_back(WriteOp{sec, k, v});
      if (pending->second.text) {
        if (ApplyWrite(*pending->second.text, sec, k, v)) pending->second.text->Unindex();
        return true;
      }
      std::shared_ptr<IniText> text = CopyLocked(m_strFileName, unreadable);
      if (!unreadable) {
        if (ApplyWrite(*text, sec, k, v)) pending->second.text = std::move(text);
        return true;
      }
      pending->second.writes.pop_back();
    }
    reportUnreadable = g_iniUnreadableReported.insert(m_strFileName).second;
  }
  // Outside the lock: the box runs an event loop that may read settings.
  if (reportUnreadable)
    platform::MessageBox(platform::FormatWithPath("SettingsFileUnreadable", m_strFileName),
                         platform::MsgIcon::Exclamation);
  return false;
}

int CIniFile::GetIntInRange(std::string_view section, std::string_view key, int def, int lo, int hi) const {
  const int v = GetInt(section, key, def);
  const int held = std::clamp(v, lo, hi);
  // Only a value the file holds is noted: a default outside the range is the reader's own.
  if (held != v && ReadValue(m_strFileName, section, key)) AddNote(m_strFileName, section, key, true);
  return held;
}

double CIniFile::GetDoubleInRange(std::string_view section, std::string_view key, double def, double lo,
                                  double hi) const {
  const double v = GetDouble(section, key, def);
  const double held = std::clamp(std::isfinite(v) ? v : def, lo, hi);
  if (held != v && ReadValue(m_strFileName, section, key)) AddNote(m_strFileName, section, key, true);
  return held;
}

void CIniFile::NoteHeldValue(std::string_view section, std::string_view key) const {
  AddNote(m_strFileName, section, key, false);
}

bool CIniFile::IsReadable() const {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  bool unreadable = false;
  LoadLocked(m_strFileName, &unreadable);
  return !unreadable;
}

int CIniFile::CountSections() const {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  auto text = LoadLocked(m_strFileName);
  BuildIndex(*text);
  return static_cast<int>(std::min<size_t>(text->sections.size(), INT_MAX));
}

int CIniFile::CountSectionsWithKeys() const {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  auto text = LoadLocked(m_strFileName);
  BuildIndex(*text);
  return static_cast<int>(std::min<size_t>(text->filledSections, INT_MAX));
}

int CIniFile::CountKeys(std::string_view section) const {
  std::string sec = platform::Utf8ToCp1252(section);
  std::lock_guard<std::mutex> lock(g_iniMutex);
  auto text = LoadLocked(m_strFileName);
  BuildIndex(*text);
  auto header = text->sections.find(Fold(sec));
  if (header == text->sections.end()) return 0;
  auto count = text->keyCounts.find(header->second);
  return count == text->keyCounts.end() ? 0 : count->second;
}

bool CIniFile::WriteInt(std::string_view section, std::string_view key, int value) const {
  return WriteString(section, key, platform::FormatC("%i", value));
}

bool CIniFile::WriteDouble(std::string_view section, std::string_view key, double value) const {
  return WriteString(section, key, platform::FormatC("%.8lf", value));
}

CIniFile::CReadScope::CReadScope(const CIniFile& ini) : m_strFileName(ini.GetPath()) {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  PinnedFile& pinned = g_iniPinned[m_strFileName];
  if (pinned.scopes++ == 0) pinned.text = LoadLocked(m_strFileName);
}

std::vector<CIniFile::CValueNote> CIniFile::CReadScope::TakeNotes() {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  auto pinned = g_iniPinned.find(m_strFileName);
  if (pinned == g_iniPinned.end()) return {};
  return std::exchange(pinned->second.notes, {});
}

CIniFile::CReadScope::~CReadScope() {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  auto pinned = g_iniPinned.find(m_strFileName);
  if (pinned != g_iniPinned.end() && --pinned->second.scopes <= 0) g_iniPinned.erase(pinned);
}

CIniFile::CBatch::CBatch(const CIniFile& ini) : m_strFileName(ini.GetPath()) {
  std::lock_guard<std::mutex> lock(g_iniMutex);
  ++g_iniPending[m_strFileName].batches;
}

CIniFile::CBatch::~CBatch() { Commit(); }

bool CIniFile::CBatch::Commit() {
  if (!m_bOpen) return true;
  m_bOpen = false;
  std::lock_guard<std::mutex> lock(g_iniMutex);
  auto pending = g_iniPending.find(m_strFileName);
  if (--pending->second.batches > 0) return true;
  const bool changed = pending->second.text != nullptr;
  const std::vector<WriteOp> writes = std::move(pending->second.writes);
  g_iniPending.erase(pending);
  // The writes go onto the file as it is now: another process may have written it meanwhile.
  bool unreadable = false;
  return !changed || RewriteLocked(m_strFileName, writes, unreadable);
}
