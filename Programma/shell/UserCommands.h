// User commands (".ucm" files naming a function of a script file), the script scan that checks
// the function exists, and the key alias file "CadKeys.acc".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Reads a script's lines, strips comments and lists the procedures it declares. Scripts are only
// scanned here, never run.
class CScriptPreprocessor {
 public:
  virtual ~CScriptPreprocessor() = default;

  // Language 0: "sub"/"function" procedures, "'" comments; language 1: "function" procedures,
  // "//" and "/* */" comments. An unreadable file is reported and leaves the lists empty.
  void LoadFile(const std::string& path, int language);
  // Scans m_strText (see LoadFile's languages).
  void Parse();
  // Index of the declared function: language 0 ignores case, language 1 compares exactly; -1.
  int FindFunction(const std::string& name) const;

  std::string m_strText;
  int32_t m_nLanguage = 0;
  std::vector<std::string> m_Functions;
  std::vector<uint32_t> m_FunctionLines;
  std::vector<std::string> m_IncludePaths;
  std::vector<std::string> m_IncludeNames;
  std::vector<std::string> m_TrimmedLines;
  std::vector<std::string> m_CleanLines;
};

class CUserCommandMenu {
 public:
  static constexpr int kMenuSlots = 40;

  virtual ~CUserCommandMenu() = default;

  // Reads every ".ucm" file of the folder, in name order. A command whose script is missing or
  // does not declare its function is left out for this run; its file is kept.
  void LoadCommands(const std::string& folder);
  // The command's index (the name is compared in capitals), or -1; fills the outputs given.
  int Find(const std::string& name, std::string* scriptFile = nullptr, std::string* function = nullptr,
           int* language = nullptr, std::string* menuName = nullptr) const;
  // False outside 0..count-1; else fills the outputs given.
  bool GetAt(int index, std::string* name = nullptr, std::string* scriptFile = nullptr,
             std::string* function = nullptr, int* language = nullptr, std::string* menuName = nullptr) const;
  int GetCount() const { return static_cast<int>(m_Names.size()); }
  // Script path in lower case, "#", the function (lower case for language 0); doubled
  // backslashes made single.
  static std::string MakeScriptKey(const std::string& scriptFile, const std::string& function, int language);

  std::vector<std::string> m_Names;
  std::vector<std::string> m_MenuSlots = std::vector<std::string>(kMenuSlots);
  std::vector<std::string> m_ScriptFiles;
  std::vector<std::string> m_Functions;
  std::vector<int32_t> m_Languages;
  std::vector<std::string> m_MenuNames;
  std::map<std::string, std::string> m_ScriptMap;
  std::map<std::string, std::string> m_MenuMap;
  std::string m_strExtension = ".ucm";
  std::string m_strFolder;
  int32_t m_nHighestPosition = -1;
};

// The key aliases: alias -> command text, read from records "alias","command".
class CCommandAliasFile {
 public:
  virtual ~CCommandAliasFile() = default;

  void SetFileName(const std::string& path) { m_strFileName = path; }
  // False when the file does not exist or cannot be read (then reported). A command "M_..."
  // counts only when the user commands hold it.
  bool Load(const CUserCommandMenu& userCommands);
  bool Load();

  std::map<std::string, std::string> m_Aliases;
  std::string m_strFileName;
};

// True for a text of at least two characters beginning with "M_", in any case.
bool IsUserCommandName(const std::string& command);

extern CUserCommandMenu g_UserCommandMenu;
extern CCommandAliasFile g_AliasFile;
