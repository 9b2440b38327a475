// Fuzz targets of the command catalogue ("CadComm.cmd", QM_FUZZ_READER 1) and the alias file
// ("Tessaro.als", 2): any bytes load, line by line, or are skipped with the record reader's
// messages, never a crash; every alias read maps to a non-empty command. Built for libFuzzer with
// clang; otherwise a plain driver that runs the files named on its command line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/MessageRecorder.h"
#include "shell/CommandCatalog.h"
#include "shell/UserCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  char folder[] = "/tmp/qm-fuzz-commandsXXXXXX";
  if (!::mkdtemp(folder)) return 0;
  const std::string base = std::string(folder) + "/";
#if QM_FUZZ_READER == 1
  const std::string path = base + "CadComm.cmd";
#else
  const std::string path = base + "Tessaro.als";
#endif
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
#if QM_FUZZ_READER == 1
  CCommandCatalog catalog;
  catalog.Load(base);
  if (catalog.GetGroupCount() != CCommandCatalog::kGroupCount) __builtin_trap();
  if (catalog.m_Descriptions.size() != catalog.m_Names.size() ||
      catalog.m_Groups.size() != catalog.m_Names.size())
    __builtin_trap();
  for (int i = 0; i < catalog.GetCount(); ++i)
    if (catalog.FindCommand(catalog.GetName(i)) > i) __builtin_trap();
#else
  CUserCommandMenu users;
  users.m_Names = {"M_ONE"};
  users.m_ScriptFiles = {"one.vbs"};
  users.m_Functions = {"one"};
  users.m_Languages = {0};
  users.m_MenuNames = {"One"};
  CCommandAliasesDlg aliases;
  if (aliases.LoadAliases(path, users) != 1) __builtin_trap();
  for (const auto& [alias, command] : aliases.m_AliasToCommand) {
    if (alias.empty() || command.empty()) __builtin_trap();
    if (command.compare(0, 2, "M_") == 0 && command != "M_ONE") __builtin_trap();
  }
#endif
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
