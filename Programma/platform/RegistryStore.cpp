// Registry profile file: reading, writing and the import of registry export files.
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>

#include <cctype>
#include <cstdio>

#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"

namespace platform {
namespace {

// Keeps a profile of typed values in memory and mirrors it in a text file with the syntax of
// registry exports. Both constructors load the file through Read; the getters look in memory only,
// and each setter changes memory and then rewrites the whole file through Write. ParseRegText
// splits text into section and value callbacks and serves both Read and ImportRegFile. Lookups
// ignore case because the map keys pass through Upper, while the stored names keep the spelling
// first used. A file that exists but cannot be read sets m_bUnreadable, which keeps Write from
// replacing it.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  // Stripping \r lets ParseRegText split at \n alone and still take files with CRLF line ends.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The text of a registry file as UTF-8: UTF-16LE with its byte-order mark (version 5.00 exports),
// UTF-8 with a mark, otherwise Windows-1252 (REGEDIT4 exports).
std::string DecodeRegText(const QByteArray& raw) {
  if (raw.size() >= 2 && static_cast<uint8_t>(raw[0]) == 0xFF && static_cast<uint8_t>(raw[1]) == 0xFE) {
    // Whole 16-bit units after the two mark bytes; an odd last byte is dropped, so 7 bytes give 2
    // units.
    const qsizetype units = (raw.size() - 2) / 2;
    QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), units);
    return s.toStdString();
  }
  if (raw.size() >= 3 && raw.startsWith("\xEF\xBB\xBF")) return raw.mid(3).toStdString();
  return Cp1252ToUtf8(raw.toStdString());
}

// Parses a quoted string starting at s[pos] == '"'; sets pos past the closing quote.
bool ParseQuoted(const std::string& s, size_t& pos, std::string* out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  out->clear();
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    // A backslash makes the next character literal, so an escaped quote does not end the string;
    // this undoes what Quote adds.
    if (c == '\\' && pos + 1 < s.size()) {
      *out += s[++pos];
    } else if (c == '"') {
      ++pos;
      return true;
    } else {
      *out += c;
    }
  }
  // The text ended before a closing quote; out then holds the part read so far, and the callers
  // give up the line.
  return false;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // The value C:\a is written as "C:\\a", which ParseQuoted reads back as C:\a.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool ParseHexBytes(const std::string& list, std::vector<uint8_t>* bytes) {
  bytes->clear();
  size_t pos = 0;
  while (pos < list.size()) {
    size_t comma = list.find(',', pos);
    std::string item = Trim(list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
    // Empty items are skipped, so a trailing comma is harmless: "01,,2," gives the bytes 01 and
    // 02.
    if (!item.empty()) {
      // Checking for one or two hex digits first keeps std::stoul from throwing and also refuses
      // "0x", whose x is no digit.
      if (item.size() > 2 || !std::isxdigit(static_cast<unsigned char>(item[0])) ||
          (item.size() == 2 && !std::isxdigit(static_cast<unsigned char>(item[1]))))
        return false;
      bytes->push_back(static_cast<uint8_t>(std::stoul(item, nullptr, 16)));
    }
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

// One parsed line; kind tells which of dword, text and bytes holds the value, and the others keep
// their defaults.
struct ParsedValue {
  std::string name;
  int kind = -1;  // 0 dword, 1 string, 2 binary; -1 a deletion or unsupported
  uint32_t dword = 0;
  std::string text;
  std::vector<uint8_t> bytes;
};

// One logical value line: "name"=dword:xxxxxxxx | "name"="text" | "name"=hex:..,.. | @=...
bool ParseValueLine(const std::string& line, ParsedValue* v) {
  size_t pos = 0;
  // The line must not be empty, which ParseRegText ensures. An @ stands for the unnamed value and
  // leaves name empty.
  if (line[0] == '@') {
    v->name.clear();
    pos = 1;
  } else if (!ParseQuoted(line, pos, &v->name)) {
    return false;
  }
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size() || line[pos] != '=') return false;
  std::string rest = Trim(line.substr(pos + 1));
  if (rest.empty()) return false;
  if (rest[0] == '"') {
    size_t p = 0;
    if (!ParseQuoted(rest, p, &v->text)) return false;
    v->kind = 1;
    return true;
  }
  if (rest.compare(0, 6, "dword:") == 0) {
    std::string digits = Trim(rest.substr(6));
    // Eight hex digits are the most that fit the 32-bit value.
    if (digits.empty() || digits.size() > 8) return false;
    for (char c : digits)
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    v->dword = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    v->kind = 0;
    return true;
  }
  // Typed lists such as "hex(7):" do not match this prefix and end up as kind -1.
  if (rest.compare(0, 4, "hex:") == 0) {
    if (!ParseHexBytes(rest.substr(4), &v->bytes)) return false;
    v->kind = 2;
    return true;
  }
  v->kind = -1;  // deletions ("=-") and other typed hex values are not taken
  return true;
}

// Calls section(name) for every "[...]" line and value(parsed) for every value line.
template <class OnSection, class OnValue>
void ParseRegText(const std::string& text, OnSection section, OnValue value) {
  std::string logical;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = Trim(text.substr(pos, eol - pos));
    pos = eol + 1;
    // Long hex lists go on over lines that end in a backslash.
    if (!line.empty() && line.back() == '\\' && line[0] != '[') {
      // Drops the backslash and gathers the piece; the next line comes trimmed, so "hex:01,\"
      // followed by "  02" becomes "hex:01,02".
      logical += line.substr(0, line.size() - 1);
      // When the text ends after a continued line, the gathered part is still parsed; line is
      // cleared so that its piece is not added twice.
      if (pos < text.size()) continue;
      line.clear();
    }
    if (!logical.empty()) {
      line = logical + line;
      logical.clear();
    }
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.rfind(']');
      // Searching from the right keeps brackets inside a name: "[a]b]" gives "a]b". A header
      // without a closing bracket reports an empty name, and both callers then ignore the values
      // below it.
      section(close == std::string::npos ? std::string() : line.substr(1, close - 1));
      continue;
    }
    ParsedValue v;
    if (ParseValueLine(line, &v)) value(v);
  }
}

}  // namespace

RegistryStore::RegistryStore(const std::string& registryKey, const std::string& profileName)
    : m_strRegistryKey(registryKey), m_strProfileName(profileName) {
  QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (config.isEmpty()) config = QDir::homePath() + "/.config";
  m_strFilePath = (config + "/" + QString::fromStdString(registryKey) + "/" +
                   QString::fromStdString(profileName) + ".ini")
                      .toStdString();
  Read();
}

RegistryStore::RegistryStore(const std::string& filePath) : m_strFilePath(filePath) { Read(); }

// Replaces the whole content of memory, so values not in the file are gone afterwards.
void RegistryStore::Read() {
  m_sections.clear();
  m_bUnreadable = false;
  QFile file(QString::fromStdString(m_strFilePath));
  if (!file.open(QIODevice::ReadOnly)) {
    // A missing file is just an empty profile that Write may create; one that exists but will not
    // open must not be overwritten.
    m_bUnreadable = file.exists();
    return;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    m_bUnreadable = true;
    return;
  }
  std::string text = bytes.toStdString();
  std::string current;
  bool inSection = false;
  ParseRegText(
      text,
      [&](const std::string& name) {
        current = name;
        inSection = !name.empty();
      },
      [&](const ParsedValue& v) {
        // Drops values before the first valid section as well as deletions and unsupported types.
        if (!inSection || v.kind < 0) return;
        // A repeated entry gets the same slot, so the last one in the file wins.
        Value& slot = Slot(current, v.name);
        slot.kind = v.kind == 0 ? Kind::Dword : v.kind == 1 ? Kind::String : Kind::Binary;
        slot.dword = v.dword;
        slot.text = v.text;
        slot.bytes = v.bytes;
      });
}

bool RegistryStore::Write() const {
  if (m_bUnreadable) {
    // Every setter calls Write, so the flag limits the message to one per store.
    if (!m_bUnreadableReported) {
      m_bUnreadableReported = true;
      MessageBox(FormatWithPath("SettingsFileUnreadable", m_strFilePath), MsgIcon::Exclamation);
    }
    return false;
  }
  std::string out = "; QuorvelMold registry profile\n";
  for (const auto& [key, section] : m_sections) {
    out += "\n[" + section.name + "]\n";
    for (const auto& [vkey, v] : section.values) {
      // An empty name is the unnamed value, written as @ so that ParseValueLine reads it back as
      // such.
      out += v.name.empty() ? std::string("@") : Quote(v.name);
      out += '=';
      char buf[16];
      switch (v.kind) {
        case Kind::Dword:
          std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
          out += buf;
          break;
        case Kind::String:
          out += Quote(v.text);
          break;
        case Kind::Binary:
          out += "hex:";
          for (size_t i = 0; i < v.bytes.size(); ++i) {
            std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.bytes[i]);
            out += buf;
          }
          break;
      }
      out += '\n';
    }
  }
  QString path = QString::fromStdString(m_strFilePath);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The result needs no check here: QSaveFile remembers a failed write, commit then returns false
  // and the old file stays.
  file.write(out.data(), static_cast<qint64>(out.size()));
  return file.commit();
}

const RegistryStore::Value* RegistryStore::Find(const std::string& section, const std::string& entry) const {
  auto s = m_sections.find(Upper(section));
  if (s == m_sections.end()) return nullptr;
  auto v = s->second.values.find(Upper(entry));
  return v == s->second.values.end() ? nullptr : &v->second;
}

// Finds or creates the entry. Names are set only while empty, so a later write under "VIEW" keeps
// an earlier "View" in the file.
RegistryStore::Value& RegistryStore::Slot(const std::string& section, const std::string& entry) {
  Section& s = m_sections[Upper(section)];
  if (s.name.empty()) s.name = section;
  Value& v = s.values[Upper(entry)];
  if (v.name.empty()) v.name = entry;
  return v;
}

int RegistryStore::GetProfileInt(const std::string& section, const std::string& entry, int def) const {
  const Value* v = Find(section, entry);
  if (!v) return def;
  // Undoes the cast in WriteProfileInt: -1 is stored as ffffffff and comes back as -1.
  if (v->kind == Kind::Dword) return static_cast<int>(v->dword);
  // An entry of another kind counts as absent; a string "5" is not converted.
  return def;
}

std::string RegistryStore::GetProfileString(const std::string& section, const std::string& entry,
                                            const std::string& def) const {
  const Value* v = Find(section, entry);
  return v && v->kind == Kind::String ? v->text : def;
}

bool RegistryStore::GetProfileBinary(const std::string& section, const std::string& entry,
                                     std::vector<uint8_t>* data) const {
  const Value* v = Find(section, entry);
  if (!v || v->kind != Kind::Binary) return false;
  *data = v->bytes;
  return true;
}

bool RegistryStore::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  Value& v = Slot(section, entry);
  v.kind = Kind::Dword;
  v.dword = static_cast<uint32_t>(value);
  // Clears what an earlier value of another kind left in the slot.
  v.text.clear();
  v.bytes.clear();
  return Write();
}

bool RegistryStore::WriteProfileString(const std::string& section, const std::string& entry,
                                       const std::string& value) {
  Value& v = Slot(section, entry);
  v.kind = Kind::String;
  v.text = value;
  v.bytes.clear();
  return Write();
}

bool RegistryStore::WriteProfileBinary(const std::string& section, const std::string& entry,
                                       const std::vector<uint8_t>& data) {
  Value& v = Slot(section, entry);
  v.kind = Kind::Binary;
  v.bytes = data;
  v.text.clear();
  return Write();
}

// Merges the file into the profile: entries it does not name stay. Returns the number of values
// taken, or -1 when the file cannot be opened.
int RegistryStore::ImportRegFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  std::string text = DecodeRegText(file.readAll());
  // The closing backslash keeps a profile whose name merely begins with this one from matching.
  // Upper on both sides makes the comparison ignore case.
  const std::string branch =
      Upper("HKEY_CURRENT_USER\\Software\\" + m_strRegistryKey + "\\" + m_strProfileName + "\\");
  std::string current;
  bool accepted = false;
  int count = 0;
  ParseRegText(
      text,
      [&](const std::string& key) {
        // "[-key]" deletes a key: never taken from a layout file.
        accepted = !key.empty() && key[0] != '-' && key.size() > branch.size() &&
                   Upper(key.substr(0, branch.size())) == branch;
        // The section is what follows the branch, in the file's own spelling: a key ending in
        // "\View\Grid" after the profile name gives "View\Grid".
        current = accepted ? key.substr(branch.size()) : std::string();
      },
      [&](const ParsedValue& v) {
        if (!accepted || v.kind < 0) return;
        Value& slot = Slot(current, v.name);
        slot.kind = v.kind == 0 ? Kind::Dword : v.kind == 1 ? Kind::String : Kind::Binary;
        slot.dword = v.dword;
        slot.text = v.text;
        slot.bytes = v.bytes;
        ++count;
      });
  // One write after all values instead of one for each; with nothing taken the profile file is
  // left alone.
  if (count > 0) Write();
  return count;
}

}  // namespace platform
