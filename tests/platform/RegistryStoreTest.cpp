/*
 * Checks a profile store that keeps integers, strings and byte arrays by section and name in an
 * ini file. Most tests write through one store and read through a second one on the same path, so
 * the values must have gone through the file and not just through memory. The import tests feed
 * registry exports to ImportRegFile, after SetBranch has named the company and program whose keys
 * may be taken. Each test works in its own scratch folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/MessageRecorder.h"
#include "platform/RegistryStore.h"
#include "support/TestSupport.h"

using platform::RegistryStore;
using testsupport::ScratchFolder;

TEST(RegistryStore, ValuesSurviveAReopenAndNamesIgnoreCase) {
  ScratchFolder dir;
  const std::string file = dir.File("profile.ini");
  {
    RegistryStore store(file);
    EXPECT_TRUE(store.WriteProfileInt("Impostazioni", "CodiceLingua", 0));
    // The quotes and the backslash must be escaped in the file and come back unchanged; the zero
    // byte in the binary value below would cut it short if it were handled as a C string.
    EXPECT_TRUE(store.WriteProfileString("Installazione", "Path", "/opt/q \"m\"\\x/"));
    EXPECT_TRUE(store.WriteProfileBinary("QuorvelToolBarV1", "State", {0x00, 0xff, 0x10}));
    EXPECT_TRUE(store.WriteProfileInt("QuorvelToolBarV1", "Bars", -2));
  }
  RegistryStore again(file);
  // The default differs from the stored value, so a failed lookup would show: 7 would come back
  // instead of 0.
  EXPECT_EQ(again.GetProfileInt("impostazioni", "CODICELINGUA", 7), 0);
  EXPECT_EQ(again.GetProfileString("INSTALLAZIONE", "path", ""), "/opt/q \"m\"\\x/");
  std::vector<uint8_t> state;
  ASSERT_TRUE(again.GetProfileBinary("QuorvelToolBarV1", "State", &state));
  EXPECT_EQ(state, (std::vector<uint8_t>{0x00, 0xff, 0x10}));
  EXPECT_EQ(again.GetProfileInt("QuorvelToolBarV1", "Bars", 0), -2);
  // Missing values and values of another type give the default.
  EXPECT_EQ(again.GetProfileInt("Impostazioni", "Missing", 5), 5);
  EXPECT_EQ(again.GetProfileInt("Installazione", "Path", 9), 9);
  EXPECT_EQ(again.GetProfileString("Impostazioni", "CodiceLingua", "def"), "def");
}

TEST(RegistryStore, UnreadableFileIsNeverReplaced) {
  ScratchFolder dir;
  const std::string file = dir.File("profile.ini");
  testsupport::WriteText(file, "[Impostazioni]\n\"CodiceLingua\"=dword:00000001\n");
  const std::string before = testsupport::ReadText(file);
  platform::ScopedMessageRecorder recorder;
  {
    // The file cannot be read while this object lives. A store that took that for an empty profile
    // would write over the user's settings, so each write must return false and leave the bytes
    // alone.
    testsupport::ScopedUnreadableFile unreadable(file);
    RegistryStore store(file);
    EXPECT_FALSE(store.WriteProfileInt("Impostazioni", "CodiceLingua", 0));
    EXPECT_FALSE(store.WriteProfileString("Installazione", "Path", "/opt/q"));
    // Kept in memory all the same.
    EXPECT_EQ(store.GetProfileString("Installazione", "Path", ""), "/opt/q");
  }
  EXPECT_EQ(testsupport::ReadText(file), before);
  // Two writes failed but just one message is shown, and it names the file.
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_NE(recorder.messages[0].text.find(file), std::string::npos);
  RegistryStore again(file);
  EXPECT_EQ(again.GetProfileInt("Impostazioni", "CodiceLingua", 7), 1);
}

TEST(RegistryStore, LivesUnderTheUsersConfigFolder) {
  ScratchFolder dir;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, because the pointer that getenv returned may no longer be valid once the
  // variable changes.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", (dir.Path() + "config").c_str(), 1);
  {
    RegistryStore store("TessaroTeam software", "quorvelMold");
    EXPECT_EQ(store.GetFilePath(), dir.Path() + "config/TessaroTeam software/quorvelMold.ini");
    store.WriteProfileInt("Impostazioni", "CodiceLingua", 1);
  }
  EXPECT_TRUE(testsupport::Exists(dir.Path() + "config/TessaroTeam software/quorvelMold.ini"));
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

namespace {
// Mixes lines to import with lines to pass over. The first section has escaped quotes, hex data
// continued on a second line by a backslash, and a value deletion ("=-"). After the second section
// come another program's key, the same path under another root, a deleted key followed by a value,
// and malformed numbers and hex digits.
const char* const kLayoutExport =
    "REGEDIT4\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\TessaroTeam software\\quorvelMold\\QuorvelToolBarV1-Bar0]\r\n"
    "\"BarID\"=dword:0000e800\r\n"
    "\"Name\"=\"Barra \\\"uno\\\"\"\r\n"
    "\"Data\"=hex:01,02,03,\\\r\n"
    "  04,05\r\n"
    "\"Gone\"=-\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\TessaroTeam software\\quorvelMold\\TessaroToolBarV1]\r\n"
    "\"Bars\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Other\\Program]\r\n"
    "\"Evil\"=dword:00000001\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\TessaroTeam software\\quorvelMold\\Impostazioni]\r\n"
    "\"CodiceLingua\"=dword:00000000\r\n"
    "[-HKEY_CURRENT_USER\\Software\\TessaroTeam software\\quorvelMold\\Impostazioni]\r\n"
    "\"CodiceLingua\"=dword:00000000\r\n"
    "[HKEY_CURRENT_USER\\Software\\TessaroTeam software\\quorvelMold\\Bad]\r\n"
    "\"Short\"=dword:\r\n"
    "\"Wide\"=dword:1234567890\r\n"
    "\"Hex\"=hex:zz,01\r\n";
}  // namespace

TEST(RegistryStore, ImportTakesOnlyValuesOfItsOwnBranch) {
  ScratchFolder dir;
  testsupport::WriteText(dir.File("L1024.reg"), kLayoutExport);
  RegistryStore store(dir.File("profile.ini"));
  store.SetBranch("TessaroTeam software", "quorvelMold");
  // Stored as 1 beforehand because the export twice offers 0 for this name, under the other root
  // and under the deleted key. Still reading 1 later shows that neither was taken.
  store.WriteProfileInt("Impostazioni", "CodiceLingua", 1);
  // The four are BarID, Name, Data and Bars; the deletion and the malformed values are not
  // counted.
  EXPECT_EQ(store.ImportRegFile(dir.File("L1024.reg")), 4);

  RegistryStore again(dir.File("profile.ini"));
  EXPECT_EQ(again.GetProfileInt("QuorvelToolBarV1-Bar0", "BarID", 0), 0xe800);
  EXPECT_EQ(again.GetProfileString("QuorvelToolBarV1-Bar0", "Name", ""), "Barra \"uno\"");
  std::vector<uint8_t> data;
  ASSERT_TRUE(again.GetProfileBinary("QuorvelToolBarV1-Bar0", "Data", &data));
  EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(again.GetProfileInt("TessaroToolBarV1", "Bars", 0), 1);
  // Other keys, other roots and key deletions change nothing.
  EXPECT_EQ(again.GetProfileInt("Impostazioni", "CodiceLingua", -1), 1);
  EXPECT_EQ(again.GetProfileInt("Bad", "Short", -1), -1);
  EXPECT_EQ(again.GetProfileInt("Bad", "Wide", -1), -1);
  EXPECT_FALSE(again.GetProfileBinary("Bad", "Hex", &data));
  // A file that cannot be opened gives -1, which keeps it apart from an import that found nothing
  // to take.
  EXPECT_EQ(store.ImportRegFile(dir.File("missing.reg")), -1);
}

TEST(RegistryStore, ImportReadsUtf16Exports) {
  ScratchFolder dir;
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\TessaroTeam software\\quorvelMold\\TessaroToolBarV1]\r\n"
      u"\"Bars\"=dword:00000001\r\n\"Nome\"=\"Unità\"\r\n";
  // The byte order mark FF FE announces little-endian UTF-16, so the loop puts the low byte first:
  // "à" (U+00E0) becomes E0 00.
  std::vector<uint8_t> bytes = {0xFF, 0xFE};
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  testsupport::WriteBytes(dir.File("L768.reg"), bytes);
  RegistryStore store(dir.File("profile.ini"));
  store.SetBranch("TessaroTeam software", "quorvelMold");
  EXPECT_EQ(store.ImportRegFile(dir.File("L768.reg")), 2);
  EXPECT_EQ(store.GetProfileInt("TessaroToolBarV1", "Bars", 0), 1);
  // The store hands text out as UTF-8, whatever encoding the export had.
  EXPECT_EQ(store.GetProfileString("TessaroToolBarV1", "Nome", ""), "Unità");
}
