// User commands, script scans, key aliases, the command catalogue and the alias maps.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/MessageRecorder.h"
#include "shell/CommandCatalog.h"
#include "shell/UserCommands.h"
#include "support/TestSupport.h"

using testsupport::ScratchFolder;
using testsupport::WriteText;

namespace {

using Strings = std::vector<std::string>;

// A ".ucm" file naming function `function` of `script`.
void WriteCommand(const ScratchFolder& dir, const std::string& name, const std::string& script,
                  const std::string& function, const std::string& menuName, int position, int language = 0) {
  // The command takes its name from the file name, while the menu text and wanted slot come from
  // the keys inside.
  WriteText(dir.File(name + ".ucm"), "[Settings]\nScriptFileName=" + script + "\nFunction=" + function +
                                         "\nScriptLanguage=" + std::to_string(language) + "\nMenuName=" +
                                         menuName + "\nMenuNamePos=" + std::to_string(position) + "\n");
}

// Language and text must be set before Parse, which fills the function, include and line lists
// from them.
CScriptPreprocessor Scan(const std::string& text, int language) {
  CScriptPreprocessor scan;
  scan.m_nLanguage = language;
  scan.m_strText = text;
  scan.Parse();
  return scan;
}

}  // namespace

TEST(ScriptPreprocessor, LanguageZeroProceduresInLowerCase) {
  const CScriptPreprocessor scan = Scan(
      "' Function Hidden()\r\nIncludeScriptFile \"lib\\\\common.vbs\"\r\nSub Foo\r\n  x = 1 ' Sub Nope\r\n"
      "End Sub\r\nFunction\tBar(x)\r\nEnd Function",
      0);
  EXPECT_EQ(scan.m_Functions, (Strings{"foo", "bar"}));
  EXPECT_EQ(scan.m_FunctionLines, (std::vector<uint32_t>{2, 5}));
  // Names are stored in lower case for this language, and the search ignores the case of what it
  // is given.
  EXPECT_EQ(scan.FindFunction("FOO"), 0);
  EXPECT_EQ(scan.FindFunction("bar"), 1);
  EXPECT_EQ(scan.FindFunction("hidden"), -1);
  // The doubled backslash in the script becomes a single one.
  EXPECT_EQ(scan.m_IncludeNames, (Strings{"lib\\common.vbs"}));
  EXPECT_EQ(scan.m_TrimmedLines[3], "x = 1 ' Sub Nope");
  // The trimmed line keeps its comment, while the clean one is cut at the apostrophe and retains
  // the blank before it.
  EXPECT_EQ(scan.m_CleanLines[3], "x = 1 ");
}

TEST(ScriptPreprocessor, LanguageOneSkipsCommentsAndComparesExactly) {
  // Two and Four are found because they follow the end of a block comment on the same line. One,
  // Three, Five and Six lie inside comments. Seven is found although the text ends before a body.
  const CScriptPreprocessor scan = Scan(
      "eval(IncludeScriptFile(\"a.js\"));\n/* function One() */ function Two(a) {\n/*\nfunction Three()\n"
      "*/ function Four() {}\n// function Five()\nx = 1; // function Six()\nfunction Seven()",
      1);
  EXPECT_EQ(scan.m_Functions, (Strings{"Two", "Four", "Seven"}));
  EXPECT_EQ(scan.FindFunction("Two"), 0);
  EXPECT_EQ(scan.FindFunction("two"), -1);
  EXPECT_EQ(scan.m_IncludeNames, (Strings{"a.js"}));
  EXPECT_EQ(scan.m_CleanLines[3], "");
  // With language 2 this declaration is not found.
  EXPECT_EQ(Scan("function f()", 2).FindFunction("f"), -1);
}

TEST(UserCommandMenu, SlotsNamesAndSkippedFiles) {
  ScratchFolder dir;
  WriteText(dir.File("macros.vbs"), "Sub Run\nEnd Sub\nFunction Other(a)\nEnd Function\n");
  const std::string script = dir.File("macros.vbs");
  // Name order: a1 and a2 share slot 5; b1 and b2 share slot 39; macro1 has no position.
  WriteCommand(dir, "a1", script, "Run", "First", 5);
  // Slot 5 is taken by a1, so this command moves on to 6. OTHER still matches the function Other,
  // as language 0 ignores case.
  WriteCommand(dir, "a2", script, "OTHER", "Second", 5);
  WriteCommand(dir, "b1", script, "run", "Last", 39);
  // There is no slot after 39, so b2 gets no place among the slots but stays in the name list and
  // the menu map.
  WriteCommand(dir, "b2", script, "run", "Pushed out", 39);
  WriteCommand(dir, "macro1", script, "Other", "Macro", 999);
  // The script exists but lacks this function; for the next command the script itself is absent.
  // Both are left out of the list.
  WriteCommand(dir, "nofunc", script, "Missing", "Gone", 1);
  WriteCommand(dir, "noscript", dir.File("absent.vbs"), "Run", "Gone", 2);
  WriteText(dir.File("readme.txt"), "not a command");

  CUserCommandMenu menu;
  menu.LoadCommands(dir.Path());
  EXPECT_EQ(menu.m_Names, (Strings{"A1", "A2", "B1", "B2", "MACRO1"}));
  EXPECT_EQ(menu.m_MenuSlots.size(), 40u);
  EXPECT_EQ(menu.m_MenuSlots[5], "A1");
  EXPECT_EQ(menu.m_MenuSlots[6], "A2");
  EXPECT_EQ(menu.m_MenuSlots[39], "B1");
  EXPECT_EQ(menu.m_MenuSlots[1], "");
  // Position 999 of macro1 does not raise this value.
  EXPECT_EQ(menu.m_nHighestPosition, 39);
  EXPECT_EQ(menu.m_MenuMap.at("Pushed out"), "B2");

  std::string function, menuName;
  int language = -1;
  // The search ignores case and returns the index in the name list; outputs that are not wanted
  // are passed as nullptr or left out.
  EXPECT_EQ(menu.Find("macro1", nullptr, &function, &language, &menuName), 4);
  EXPECT_EQ(function, "Other");
  EXPECT_EQ(language, 0);
  EXPECT_EQ(menuName, "Macro");
  EXPECT_EQ(menu.Find("NOFUNC"), -1);
  // Five commands are loaded, so index 5 is the first one past the end.
  EXPECT_FALSE(menu.GetAt(5));
  EXPECT_EQ(menu.m_ScriptMap.count(CUserCommandMenu::MakeScriptKey(script, "Other", 0)), 1u);
  // Commands that could not be checked keep their files for the next run.
  EXPECT_TRUE(testsupport::Exists(dir.File("nofunc.ucm")));
  EXPECT_TRUE(testsupport::Exists(dir.File("noscript.ucm")));
}

TEST(UserCommandMenu, ScriptKeys) {
  // The path is lowered and its doubled backslashes joined in the key. The function name is
  // lowered for language 0 but keeps its case for language 1, where names differing in case are
  // different functions.
  EXPECT_EQ(CUserCommandMenu::MakeScriptKey("C:\\\\Scripts\\\\My.VBS", "DoIt", 0),
            "c:\\scripts\\my.vbs#doit");
  EXPECT_EQ(CUserCommandMenu::MakeScriptKey("/x/Lib.js", "DoIt", 1), "/x/lib.js#DoIt");
}

TEST(CommandAliasFile, UserCommandsMustExist) {
  ScratchFolder dir;
  WriteText(dir.File("macros.vbs"), "Sub Run\nEnd Sub\n");
  WriteCommand(dir, "m_real", dir.File("macros.vbs"), "Run", "", 999);
  CUserCommandMenu menu;
  menu.LoadCommands(dir.Path());
  // T names a user command that does not exist and is dropped, while R matches m_real regardless
  // of case. The later L replaces the earlier one. U,V has no delimiters, so both fields read as
  // empty and leave an empty pair in the map.
  WriteText(dir.File("CadKeys.acc"),
            "\"L\",\"LINE\"\r\n\"T\",\"m_test\"\r\n\"R\",\"M_REAL\"\r\nU,V\r\n\"L\",\"PLINE\"\r\n");
  CCommandAliasFile aliases;
  aliases.SetFileName(dir.File("CadKeys.acc"));
  ASSERT_TRUE(aliases.Load(menu));
  const std::map<std::string, std::string> expected{{"L", "PLINE"}, {"R", "M_REAL"}, {"", ""}};
  EXPECT_EQ(aliases.m_Aliases, expected);
  aliases.SetFileName(dir.File("none.acc"));
  // A failed load also empties the map, so the aliases of the previous file do not linger.
  EXPECT_FALSE(aliases.Load(menu));
  EXPECT_TRUE(aliases.m_Aliases.empty());
}

TEST(CommandCatalog, RecordsCaptionsAndDescriptions) {
  ScratchFolder dir;
  // MOVE has an empty description in its record, yet a full text is expected for it below; LINE
  // keeps its own. BAD lacks the fourth field and is reported and skipped.
  WriteText(
      dir.File("CadComm.cmd"),
      "\"MOVE\",\"\",33848,2\n\"LINE\",\"Draws lines\",0,1\n\"BAD\",\"x\",0\n\"ZOOM ALL\",\"Zoom\",0,14\n");
  platform::ScopedMessageRecorder recorder;
  CCommandCatalog catalog;
  catalog.Load(dir.Path());
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "Record empty\nin line 3 of the file\n" + dir.File("CadComm.cmd") +
                                           "\nThe lines in error are skipped.");
  EXPECT_EQ(catalog.m_Names, (Strings{"MOVE", "LINE", "ZOOM ALL"}));
  EXPECT_EQ(catalog.GetDescription(0), "Displaces objects a specified distance in a specified direction");
  EXPECT_EQ(catalog.GetDescription(1), "Draws lines");
  // ZOOM ALL has index 2, not 3, because the skipped line takes no place in the list.
  EXPECT_EQ(catalog.GetGroup(2), 14u);
  ASSERT_EQ(catalog.GetGroupCount(), 15);
  EXPECT_EQ(catalog.GetGroupCaption(0), "Macro");
  EXPECT_EQ(catalog.GetGroupCaption(8), "Snap");
  EXPECT_EQ(catalog.GetGroupCaption(14), "More...");
  EXPECT_EQ(catalog.FindCommand("LINE"), 1);
  // Unlike the user command menu, the catalogue compares names exactly.
  EXPECT_EQ(catalog.FindCommand("line"), -1);

  platform::ScopedMessageRecorder missing;
  CCommandCatalog empty;
  empty.Load(dir.File("nowhere/"));
  EXPECT_EQ(empty.GetCount(), 0);
  // The groups do not depend on the file: all 15 exist even when no command could be loaded.
  EXPECT_EQ(empty.GetGroupCount(), 15);
  ASSERT_EQ(missing.messages.size(), 1u);
  EXPECT_NE(missing.messages[0].text.find("Failure on"), std::string::npos);
}

TEST(CommandAliases, MapsFromTheAliasFile) {
  ScratchFolder dir;
  WriteText(dir.File("macros.vbs"), "Sub Run\nEnd Sub\n");
  WriteCommand(dir, "m_real", dir.File("macros.vbs"), "Run", "", 999);
  CUserCommandMenu menu;
  menu.LoadCommands(dir.Path());
  // Here the command comes first and the alias second, the reverse of the key file above. LINE and
  // PLINE share L, so both keep it as their alias, but L leads to the later one, PLINE. CIRCLE has
  // an empty alias, which does not become a key.
  WriteText(dir.File("Tessaro.als"),
            "\"LINE\",\"L\"\n\"PLINE\",\"L\"\n\"M_TEST\",\"T\"\n\"M_REAL\",\"R\"\n\"CIRCLE\",\"\"\n");
  CCommandAliasesDlg aliases;
  ASSERT_EQ(aliases.LoadAliases(dir.File("Tessaro.als"), menu), 1);
  EXPECT_EQ(aliases.m_AliasToCommand.size(), 2u);
  EXPECT_EQ(aliases.m_AliasToCommand.at("L"), "PLINE");
  EXPECT_EQ(aliases.m_AliasToCommand.at("R"), "M_REAL");
  EXPECT_EQ(aliases.m_CommandToAlias.at("LINE"), "L");
  EXPECT_EQ(aliases.m_CommandToAlias.at("PLINE"), "L");
  EXPECT_EQ(aliases.m_CommandToAlias.count("M_TEST"), 0u);
  platform::ScopedMessageRecorder recorder;
  // A missing alias file returns 0 and clears the map without a message.
  EXPECT_EQ(aliases.LoadAliases(dir.File("none.als"), menu), 0);
  EXPECT_TRUE(aliases.m_AliasToCommand.empty());
  EXPECT_TRUE(recorder.messages.empty());
}

TEST(CommandAliases, SavedAliasesReadBackAndAFailedWriteKeepsTheFile) {
  ScratchFolder dir;
  CUserCommandMenu menu;
  CCommandAliasesDlg aliases;
  aliases.m_CommandToAlias = {{"PLINE", "PL"}, {"CIRCLE", "C"}};
  aliases.m_AliasToCommand = {{"PL", "PLINE"}, {"C", "CIRCLE"}};
  const std::string path = dir.File("Tessaro.als");
  ASSERT_EQ(aliases.SaveAliases(path), 1);
  // Records come out in order of command name, not in the order given above.
  EXPECT_EQ(testsupport::ReadText(path), "\"CIRCLE\",\"C\"\n\"PLINE\",\"PL\"\n");
  // A second object starts empty, so both maps must be rebuilt from the file alone.
  CCommandAliasesDlg read;
  ASSERT_EQ(read.LoadAliases(path, menu), 1);
  EXPECT_EQ(read.m_CommandToAlias, aliases.m_CommandToAlias);
  EXPECT_EQ(read.m_AliasToCommand, aliases.m_AliasToCommand);

  // A folder in the way of the file: reported, and nothing else changes.
  platform::ScopedMessageRecorder recorder;
  const std::string blocked = dir.File("blocked.als");
  // A directory with the file's name makes the write fail on every platform.
  std::filesystem::create_directory(blocked);
  EXPECT_EQ(aliases.SaveAliases(blocked), 0);
  EXPECT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
}
