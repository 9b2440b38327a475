/*
 * Builds the table of user commands from the settings files of a folder and the table of key
 * aliases that may refer to them. For each settings file the script it names is loaded, split into
 * lines and scanned for function declarations, and the command is kept only if its function is
 * among them. Kept commands go into parallel lists, two lookup maps and a fixed row of menu slots.
 * Aliases are checked against the command table, so the commands must be loaded before the
 * aliases.
 */
#include "shell/UserCommands.h"

#include <algorithm>
#include <filesystem>

#include "platform/FileLookup.h"
#include "shell/AsciiText.h"
#include "shell/FileUtils.h"
#include "shell/IniFile.h"
#include "shell/RecordParser.h"
#include "shell/TextLines.h"

CUserCommandMenu g_UserCommandMenu;
CCommandAliasFile g_AliasFile;

namespace {

// The search goes on behind the inserted text, so replacements are not replaced again: four
// backslashes become two, not one. The text sought must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Tabs become blanks and runs of blanks one blank.
std::string CollapseBlanks(const std::string& text) {
  // A single blank at either end survives; callers that want none trim as well.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t') c = ' ';
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

// One line of a language-1 script with its comments removed; inComment carries a "/*" comment
// left open from line to line.
std::string StripSlashComments(std::string line, bool& inComment) {
  if (inComment) {
    const size_t close = line.find("*/");
    if (close == std::string::npos) return std::string();
    line.erase(0, close + 2);
    inComment = false;
  }
  for (;;) {
    const size_t lineComment = line.find("//");
    const size_t open = line.find("/*");
    if (lineComment != std::string::npos && (open == std::string::npos || lineComment < open)) {
      line.erase(lineComment);
      return line;
    }
    if (open == std::string::npos) return line;
    const size_t close = line.find("*/", open + 2);
    if (close == std::string::npos) {
      line.erase(open);
      inComment = true;
      return line;
    }
    line.erase(open, close + 2 - open);
  }
}

// May change path: when the name as given is no regular file but the lookup finds one, path
// becomes the found spelling, which the caller then opens.
bool ScriptFileExists(std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return true;
  const std::string found = platform::FindPathNoCase(path);
  if (found.empty() || !std::filesystem::is_regular_file(found, ec)) return false;
  path = found;
  return true;
}

}  // namespace

// ---- Script scan ----

void CScriptPreprocessor::LoadFile(const std::string& path, int language) {
  m_nLanguage = language;
  m_strText.clear();
  std::vector<std::string> lines;
  if (!ReadTextLinesReporting(path, lines)) {
    // Parsing the empty text clears the lists left from an earlier load.
    Parse();
    return;
  }
  for (const std::string& line : lines) m_strText += line + "\n";
  Parse();
}

void CScriptPreprocessor::Parse() {
  m_Functions.clear();
  m_FunctionLines.clear();
  m_IncludePaths.clear();
  m_IncludeNames.clear();
  m_TrimmedLines.clear();
  m_CleanLines.clear();
  if (m_strText.empty()) return;
  std::string text = m_strText;
  // Done before splitting, because the split below takes CR and LF each as a line end and would
  // see an extra empty line in CR LF.
  ReplaceAll(text, "\r\n", "\n");
  // With a line end guaranteed at the end, the search in the loop always succeeds and end is a
  // valid index.
  if (text.back() != '\n') text.push_back('\n');

  bool inComment = false;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    const std::string raw = text.substr(start, end - start);
    start = end + 1;
    const std::string trimmed = CollapseBlanks(TrimChars(raw, " \t\r\n"));
    // Every line adds one entry here and one to m_CleanLines, even when it is empty, so an index,
    // counted from 0, means the same line in both.
    m_TrimmedLines.push_back(trimmed);
    std::string clean = trimmed;
    if (m_nLanguage == 0) {
      if (const size_t quote = clean.find('\''); quote != std::string::npos) clean.erase(quote);
    } else if (m_nLanguage == 1) {
      clean = StripSlashComments(clean, inComment);
    }
    m_CleanLines.push_back(clean);
  }

  for (size_t i = 0; i < m_CleanLines.size(); ++i) {
    if (m_CleanLines[i].empty()) continue;
    std::string line = m_CleanLines[i];
    // With brackets turned into blanks the name ends at the first blank: in language 0, "Function
    // Foo(a)" becomes "function foo a " and yields "foo".
    std::replace(line.begin(), line.end(), '(', ' ');
    std::replace(line.begin(), line.end(), ')', ' ');
    line = CollapseBlanks(line);
    size_t at = std::string::npos;
    size_t keyword = 0;
    if (m_nLanguage == 1) {
      at = line.find("function ");
      keyword = 9;
    } else {
      line = ToLowerAscii(line);
      // The blank in the keyword keeps a plain "end function" line from matching, since trimming
      // left nothing after the word.
      at = line.find("function ");
      keyword = 9;
      if (at == std::string::npos) {
        at = line.find("sub ");
        keyword = 4;
      }
    }
    if (at == std::string::npos) continue;
    std::string name = TrimChars(line.substr(at + keyword), " \t");
    if (const size_t blank = name.find(' '); blank != std::string::npos) name.erase(blank);
    m_Functions.push_back(name);
    m_FunctionLines.push_back(static_cast<uint32_t>(i));
  }

  // Includes are looked for only above the first declaration, or in the whole script when it
  // declares nothing.
  const size_t searched = m_FunctionLines.empty() ? m_CleanLines.size() : m_FunctionLines.front();
  for (size_t i = 0; i < searched; ++i) {
    std::string line = m_CleanLines[i];
    if (line.empty()) continue;
    // Blanks are dropped so that the spacing between the call, its brackets and its quotes does
    // not matter.
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    std::string keyword = "eval(IncludeScriptFile";
    if (m_nLanguage != 1) {
      line = ToLowerAscii(line);
      keyword = "includescriptfile";
    }
    const size_t at = line.find(keyword);
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at + keyword.size());
    // Strips brackets, quotes and the closing semicolon. In language 1,
    // eval(IncludeScriptFile("lib\\a.js")); leaves lib\\a.js, and the doubled backslash then
    // becomes single.
    const size_t first = rest.find_first_not_of(" \t\"(");
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    const size_t last = rest.find_last_not_of(" \t\");");
    rest = last == std::string::npos ? std::string() : rest.substr(0, last + 1);
    ReplaceAll(rest, "\\\\", "\\");
    m_IncludeNames.push_back(rest);
    m_IncludePaths.push_back(rest);
  }
}

int CScriptPreprocessor::FindFunction(const std::string& name) const {
  // Parse scans any language other than 1 by the rules of language 0, but here only 0 and 1 can
  // succeed, so LoadCommands leaves out commands of other languages.
  if (m_nLanguage != 0 && m_nLanguage != 1) return -1;
  const std::string wanted = m_nLanguage == 0 ? ToLowerAscii(name) : name;
  for (size_t i = 0; i < m_Functions.size(); ++i) {
    const std::string& f = m_Functions[i];
    if ((m_nLanguage == 0 ? ToLowerAscii(f) : f) == wanted) return static_cast<int>(i);
  }
  return -1;
}

// ---- User commands ----

std::string CUserCommandMenu::MakeScriptKey(const std::string& scriptFile, const std::string& function,
                                            int language) {
  std::string key = ToLowerAscii(scriptFile) + "#" + (language == 0 ? ToLowerAscii(function) : function);
  ReplaceAll(key, "\\\\", "\\");
  return key;
}

void CUserCommandMenu::LoadCommands(const std::string& folder) {
  m_strFolder = folder;
  m_Names.clear();
  m_ScriptFiles.clear();
  m_Functions.clear();
  m_Languages.clear();
  m_MenuNames.clear();
  m_MenuSlots.assign(kMenuSlots, std::string());
  m_nHighestPosition = -1;
  m_ScriptMap.clear();
  m_MenuMap.clear();

  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // An error, such as a missing folder, ends the loop and leaves the files found so far, possibly
  // none.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (MatchFileMask(it->path().filename().string(), "*" + m_strExtension)) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes command indexes and the filling of menu slots
  // repeatable. Where two files give the same map key, the later one wins.
  std::sort(files.begin(), files.end());

  for (const std::filesystem::path& file : files) {
    const std::string fileName = file.filename().string();
    // The command name is the file name in capitals without its last four characters, the length
    // of ".ucm".
    const std::string name = ToUpperAscii(fileName.substr(0, fileName.size() - 4));
    const CIniFile ini(file.string());
    std::string script = ini.GetString("Settings", "ScriptFileName", "");
    const std::string function = ini.GetString("Settings", "Function", "");
    const int language = ini.GetInt("Settings", "ScriptLanguage", 0);
    const std::string menuName = ini.GetString("Settings", "MenuName", "");
    int position = ini.GetInt("Settings", "MenuNamePos", 999);

    // The search works on a normalized copy; the lists and the key keep the script name as the
    // settings file has it.
    std::string scriptPath = platform::NormalizeSeparators(script);
    if (!ScriptFileExists(scriptPath)) continue;
    CScriptPreprocessor scan;
    scan.LoadFile(scriptPath, language);
    // Both rejections come before the first push_back, so the parallel lists stay equally long and
    // one index serves them all.
    if (scan.FindFunction(function) < 0) continue;

    m_Names.push_back(name);
    m_ScriptFiles.push_back(script);
    m_Functions.push_back(function);
    m_Languages.push_back(language);
    m_MenuNames.push_back(menuName);
    if (name.empty()) continue;
    m_ScriptMap[MakeScriptKey(script, function, language)] = name;
    if (menuName.empty()) continue;
    m_MenuMap[menuName] = name;
    // The default position 999 lies outside 0..39, so a command without a position gets no slot
    // but stays in the lists and maps.
    if (position < 0 || position >= kMenuSlots) continue;
    if (m_MenuSlots[position].empty()) {
      m_MenuSlots[position] = name;
    } else {
      // A taken slot keeps its command and the new one goes right behind it, moving the rest
      // along: with A in slot 3, B asking for 3 lands in 4 and the former 4 moves to 5. The row is
      // then cut back to its fixed length.
      m_MenuSlots.insert(m_MenuSlots.begin() + position + 1, name);
      m_MenuSlots.resize(kMenuSlots);
      ++position;
    }
    if (position > m_nHighestPosition) m_nHighestPosition = std::min(position, kMenuSlots - 1);
  }
}

int CUserCommandMenu::Find(const std::string& name, std::string* scriptFile, std::string* function,
                           int* language, std::string* menuName) const {
  // The stored names are already in capitals, so only the sought one is converted.
  const std::string wanted = ToUpperAscii(name);
  for (int i = 0; i < GetCount(); ++i) {
    if (m_Names[i] != wanted) continue;
    GetAt(i, nullptr, scriptFile, function, language, menuName);
    return i;
  }
  return -1;
}

bool CUserCommandMenu::GetAt(int index, std::string* name, std::string* scriptFile, std::string* function,
                             int* language, std::string* menuName) const {
  if (index < 0 || index >= GetCount()) return false;
  if (name) *name = m_Names[index];
  if (scriptFile) *scriptFile = m_ScriptFiles[index];
  if (function) *function = m_Functions[index];
  if (language) *language = m_Languages[index];
  if (menuName) *menuName = m_MenuNames[index];
  return true;
}

// ---- Key aliases ----

bool IsUserCommandName(const std::string& command) {
  // The length is tested first, so both characters exist when they are read; "M_" alone is
  // accepted.
  return command.size() > 1 && (command[0] == 'M' || command[0] == 'm') && command[1] == '_';
}

// Checks against the global command table; while that is empty, every alias to an "M_" command is
// left out.
bool CCommandAliasFile::Load() { return Load(g_UserCommandMenu); }

bool CCommandAliasFile::Load(const CUserCommandMenu& userCommands) {
  // Cleared before the file is looked for, so a failed load leaves no aliases from an earlier one.
  m_Aliases.clear();
  std::error_code ec;
  if (!std::filesystem::exists(m_strFileName, ec)) return false;
  std::vector<std::string> lines;
  if (!ReadTextLinesReporting(m_strFileName, lines)) return false;
  CRecordParser parser;
  parser.BeginFile(m_strFileName);
  for (const std::string& line : lines) {
    parser.BeginLine();
    // Puts back a line end, which ReadTextLines has taken off.
    std::string record = line + "\n";
    std::string alias, command;
    // A line that lacks either field is passed over, and reading goes on with the next.
    if (!parser.ReadString(record, alias) || !parser.ReadString(record, command)) continue;
    if (IsUserCommandName(command) && userCommands.Find(command) < 0) continue;
    // When an alias occurs twice, the later line wins.
    m_Aliases[alias] = command;
  }
  return true;
}
