/*
 * Reads the command catalogue and the alias table from text files and writes the aliases back.
 * Both loaders find the file regardless of case, split it into lines and pass each one to a
 * CRecordParser, skipping records that do not parse. The catalogue goes into parallel vectors,
 * while the aliases go into two maps, one for each direction of lookup. User commands must be
 * loaded before the aliases, because aliases of unknown ones are dropped.
 */
#include "shell/CommandCatalog.h"

#include <filesystem>
#include <map>

#include "platform/BinaryStream.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "shell/RecordParser.h"
#include "shell/TextLines.h"
#include "shell/UserCommands.h"

CCommandCatalog g_CommandCatalog;
CCommandAliasesDlg g_AliasesDlg;

namespace {

// Captions of groups 0 to 14.
constexpr unsigned kGroupCaptionIds[CCommandCatalog::kGroupCount] = {
    63151, 63148, 63149, 63150, 63153, 63215, 63222, 63233, 63242, 63628, 63688, 63843, 63276, 64041, 63152};

// The file of that name, else one differing only in case.
std::string LocateFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return path;
  const std::string found = platform::FindPathNoCase(path);
  // Falls back to the path as given, so a failed read refers to the name that was asked for.
  return found.empty() ? path : found;
}

}  // namespace

// Expects an empty catalogue: captions and records are appended and nothing is cleared first.
void CCommandCatalog::Load(const std::string& folder) {
  for (unsigned id : kGroupCaptionIds) m_GroupCaptions.push_back(platform::LoadString(id));
  std::vector<std::string> lines;
  const std::string path = LocateFile(folder + "CadComm.cmd");
  if (!ReadTextLinesReporting(path, lines)) return;
  CRecordParser parser;
  parser.BeginFile(path);
  for (const std::string& line : lines) {
    parser.BeginLine();
    std::string record = line + "\n";
    std::string name, description;
    int stringId = 0, group = 0;
    if (!parser.ReadString(record, name) || !parser.ReadString(record, description) ||
        !parser.ReadInt(record, stringId) || !parser.ReadInt(record, group))
      continue;
    if (description.empty() && stringId > 0) {
      description = platform::LoadString(static_cast<unsigned>(stringId));
      if (const size_t lineBreak = description.find('\n'); lineBreak != std::string::npos)
        description.erase(lineBreak);
    }
    // The three vectors share one index, so they grow together, after all four fields have been
    // read.
    m_Names.push_back(name);
    m_Descriptions.push_back(description);
    m_Groups.push_back(static_cast<uint32_t>(group));
  }
}

int CCommandCatalog::FindCommand(const std::string& name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_Names[i] == name) return i;
  return -1;
}

std::string CCommandAliasesDlg::GetAliasFilePath() { return g_strAppDataFolder + "Tessaro.als"; }

int CCommandAliasesDlg::LoadAliases() { return LoadAliases(GetAliasFilePath(), g_UserCommandMenu); }

int CCommandAliasesDlg::LoadAliases(const CUserCommandMenu& userCommands) {
  return LoadAliases(GetAliasFilePath(), userCommands);
}

int CCommandAliasesDlg::LoadAliases(const std::string& path, const CUserCommandMenu& userCommands) {
  // Emptied before the file is read, so a missing file leaves no aliases rather than the previous
  // ones.
  m_AliasToCommand.clear();
  m_CommandToAlias.clear();
  std::vector<std::string> lines;
  const std::string found = LocateFile(path);
  if (ReadTextLines(found, lines) != 0) return 0;
  CRecordParser parser;
  parser.BeginFile(found);
  for (const std::string& line : lines) {
    parser.BeginLine();
    std::string record = line + "\n";
    std::string command, alias;
    if (!parser.ReadString(record, command) || !parser.ReadString(record, alias)) continue;
    if (command.empty() || alias.empty()) continue;
    // A dropped record is absent from both maps, so the next SaveAliases leaves it out of the file
    // as well.
    if (command.compare(0, 2, "M_") == 0 && userCommands.Find(command) < 0) continue;
    // When a key occurs again, the later record replaces the earlier value.
    m_AliasToCommand[alias] = command;
    m_CommandToAlias[command] = alias;
  }
  return 1;
}

int CCommandAliasesDlg::SaveAliases(const std::string& path) const {
  // An unordered_map has no defined order; the sorted copy makes equal aliases give an equal file.
  const std::map<std::string, std::string> byCommand(m_CommandToAlias.begin(), m_CommandToAlias.end());
  CRecordParser parser;
  std::string text;
  for (const auto& [command, alias] : byCommand) {
    std::string record;
    parser.AppendString(record, command);
    parser.AppendString(record, alias);
    parser.EndRecord(record);
    text += record;
  }
  // The whole text is ready before the file is opened, so the callback has a single write to do.
  return WriteTableFile(path,
                        [&text](platform::CBinaryStream& file) { file.Write(text.data(), text.size()); })
             ? 1
             : 0;
}
