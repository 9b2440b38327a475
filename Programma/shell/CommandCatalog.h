// The catalogue of CAD commands that may carry an alias ("CadComm.cmd") and the process-wide
// alias maps of the command line ("Tessaro.als").
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CUserCommandMenu;

class CCommandCatalog {
 public:
  static constexpr int kGroupCount = 15;

  // Loads the 15 group captions, then the records "name","description",string id,group of
  // folder + "CadComm.cmd"; an unreadable file is reported and leaves only the captions. An empty
  // description takes the string's text up to its first line break.
  void Load(const std::string& folder);

  int GetCount() const { return static_cast<int>(m_Names.size()); }
  std::string GetName(int index) const { return m_Names.at(index); }
  std::string GetDescription(int index) const { return m_Descriptions.at(index); }
  uint32_t GetGroup(int index) const { return m_Groups.at(index); }
  int GetGroupCount() const { return static_cast<int>(m_GroupCaptions.size()); }
  std::string GetGroupCaption(int index) const { return m_GroupCaptions.at(index); }
  // The first command of exactly that name, or -1.
  int FindCommand(const std::string& name) const;

  std::vector<std::string> m_Names;
  std::vector<std::string> m_Descriptions;
  std::vector<uint32_t> m_Groups;
  std::vector<std::string> m_GroupCaptions;
};

// The alias manager's process-wide state: the two alias maps the command line reads, kept mirror
// images by the alias editors.
class CCommandAliasesDlg {
 public:
  // The application-data folder followed by "Tessaro.als".
  static std::string GetAliasFilePath();
  // Reads the records "command","alias" of GetAliasFilePath; 0, silently, when it cannot be
  // opened. A user command ("M_...") counts only when the user commands hold it.
  int LoadAliases(const CUserCommandMenu& userCommands);
  int LoadAliases();
  int LoadAliases(const std::string& path, const CUserCommandMenu& userCommands);
  // Writes one record "command","alias" per pair, by command name, in the form LoadAliases reads;
  // through a temporary file, so a failed write (reported) keeps the old file. 1 or 0.
  int SaveAliases(const std::string& path) const;
  int SaveAliases() const { return SaveAliases(GetAliasFilePath()); }

  std::unordered_map<std::string, std::string> m_AliasToCommand;
  std::unordered_map<std::string, std::string> m_CommandToAlias;
};

extern CCommandCatalog g_CommandCatalog;
extern CCommandAliasesDlg g_AliasesDlg;
