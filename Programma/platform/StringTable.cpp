// String tables parsed from the embedded English and Italian tables.
#include "platform/StringTable.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

// Holds the program's texts in an English and an Italian table and hands them out by key. Both
// tables are parsed from embedded text on first use and live, together with the current language,
// in one shared object that all functions go through. A lookup tries the current language, then
// English, then gives an empty string. The formatting functions fetch a text this way and fill its
// "%s" places. The language is English until SetStringLanguage is called, and loading a file
// replaces one language's whole table.
extern const char* const g_szStringTableEnglish;
extern const char* const g_szStringTableItalian;

namespace platform {
namespace {

using Table = std::unordered_map<std::string, std::string>;

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (c != '\\' || i + 1 == s.size()) {
      out += c;
      continue;
    }
    char n = s[++i];
    switch (n) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      default:
        // An unknown escape keeps its backslash, so "\q" comes through unchanged.
        out += '\\';
        out += n;
        break;
    }
  }
  return out;
}

// Takes one entry per line: key, tab, escaped text. Empty lines, lines starting with "#" and lines
// without a tab are skipped.
Table Parse(std::string_view text) {
  Table table;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    // Only the first tab separates, so later ones belong to the text. When a key is repeated, the
    // last line wins.
    table[std::string(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
  }
  return table;
}

struct Tables {
  Table english = Parse(g_szStringTableEnglish);
  Table italian = Parse(g_szStringTableItalian);
  Language language = Language::English;
};

Tables& GetTables() {
  static Tables tables;
  return tables;
}

// The pointer leads into the table itself and goes stale when LoadStringTableFile replaces that
// table, so callers copy the text at once.
const std::string* Find(const Table& table, std::string_view key) {
  auto it = table.find(std::string(key));
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

void SetStringLanguage(Language language) { GetTables().language = language; }

Language GetStringLanguage() { return GetTables().language; }

bool LoadStringTableFile(Language language, const std::string& path) {
  // Binary mode leaves line ends as they are; Parse removes the carriage returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  Table& target = language == Language::Italian ? GetTables().italian : GetTables().english;
  // Keys missing from the file are gone afterwards, as nothing is merged. If the file cannot be
  // opened, the old table stays.
  target = Parse(buffer.str());
  return true;
}

std::string LoadString(std::string_view key) {
  Tables& t = GetTables();
  if (t.language == Language::Italian) {
    if (const std::string* s = Find(t.italian, key)) return *s;
  }
  if (const std::string* s = Find(t.english, key)) return *s;
  return std::string();
}

// Numeric ids are stored as decimal text, so 57 looks up the key "57".
std::string LoadString(unsigned id) { return LoadString(std::to_string(id)); }

std::string FormatWithPath(std::string_view key, std::string_view path) {
  std::string text = LoadString(key);
  const size_t at = text.find("%s");
  // Only the first "%s" is replaced, and a text without one is returned unchanged.
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

std::string FormatWithPath(unsigned id, std::string_view path) {
  return FormatWithPath(std::to_string(id), path);
}

// Works in a single pass over the format, so inserted texts are never scanned for places
// themselves: "%s: 100%%" with "a%s" gives "a%s: 100%". Places beyond the last text stay as "%s",
// and surplus texts are ignored.
std::string ReplaceTextArguments(std::string_view format, std::initializer_list<std::string_view> texts) {
  std::string out;
  out.reserve(format.size());
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 's' && next != texts.end()) {
        out.append(*next++);
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::string FormatWithTexts(std::string_view key, std::initializer_list<std::string_view> texts) {
  return ReplaceTextArguments(LoadString(key), texts);
}

std::string FormatWithTexts(unsigned id, std::initializer_list<std::string_view> texts) {
  return FormatWithTexts(std::to_string(id), texts);
}

// Looks in the given language only, without the fallback to English that LoadString has.
bool HasString(std::string_view key, Language language) {
  const Tables& t = GetTables();
  return Find(language == Language::Italian ? t.italian : t.english, key) != nullptr;
}

bool HasString(unsigned id, Language language) { return HasString(std::to_string(id), language); }

std::string ListStringKeys(Language language) {
  const Tables& t = GetTables();
  const Table& table = language == Language::Italian ? t.italian : t.english;
  std::string keys;
  // The map is unordered, so the keys come in no particular order.
  for (const auto& [key, text] : table) {
    keys += key;
    keys += '\n';
  }
  return keys;
}

}  // namespace platform
