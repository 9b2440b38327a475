// Text record parser and sorted arrays.
#include <gtest/gtest.h>

#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "shell/MaterialList.h"
#include "shell/RecordParser.h"
#include "shell/SortedArrays.h"
#include "shell/UserCommands.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> Texts(const platform::MessageRecorder& r) {
  std::vector<std::string> out;
  for (const auto& m : r.messages) out.push_back(m.text);
  return out;
}

using Strings = std::vector<std::string>;

// The message of a table file's first failure: the parser's text, the line and the file.
std::string FileMessage(const char* key, int line, const std::string& path) {
  return platform::FormatWithTexts("RecordErrorInFile",
                                   {platform::LoadString(std::string_view(key)), std::to_string(line), path});
}

// A good first line, a thousand lines with an opening delimiter and no closing one, a good last line.
std::string DamagedTable(const std::string& good, const std::string& bad, const std::string& last) {
  std::string text = good + "\r\n";
  for (int i = 0; i < 1000; ++i) text += bad + "\r\n";
  return text + last + "\r\n";
}

TEST(RecordParser, AFileReportsItsFirstFailureOnceWithFileAndLine) {
  platform::ScopedMessageRecorder recorder;
  CRecordParser parser;
  parser.BeginFile("/data/Table.txt");
  std::string value;
  for (const char* line : {"\"ok\",1,", "\"open,", "", "7"}) {
    // BeginLine comes before every record, even an empty one, because the reported line number is
    // counted from these calls.
    parser.BeginLine();
    std::string record = line;
    int number = 0;
    // The number is read only when the text field succeeded; a failed read leaves the record where
    // it was.
    if (parser.ReadString(record, value)) parser.ReadInt(record, number);
  }
  EXPECT_EQ(Texts(recorder), Strings{FileMessage("FieldWithoutDelimiter", 2, "/data/Table.txt")});
  // The next file is reported again, from its own first line.
  parser.BeginFile("/data/Other.txt");
  parser.BeginLine();
  std::string record = "12";
  int number = 0;
  EXPECT_FALSE(parser.ReadInt(record, number));
  EXPECT_EQ(recorder.messages.back().text, FileMessage("RecordWithoutSeparator", 1, "/data/Other.txt"));
  EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST(RecordParser, DamagedTableFilesGiveOneMessageAndKeepTheirGoodLines) {
  testsupport::ScratchFolder folder;
  {
    const std::string path = folder.File("CadKeys.acc");
    testsupport::WriteText(path, DamagedTable("\"L\",\"LINE\"", "\"C,CIRCLE", "\"Z\",\"ZOOM\""));
    platform::ScopedMessageRecorder recorder;
    CCommandAliasFile aliases;
    aliases.SetFileName(path);
    // An empty menu is enough here, since LINE and ZOOM load without being user commands.
    EXPECT_TRUE(aliases.Load(CUserCommandMenu()));
    EXPECT_EQ(Texts(recorder), Strings{FileMessage("FieldWithoutDelimiter", 2, path)});
    EXPECT_EQ(aliases.m_Aliases, (std::map<std::string, std::string>{{"L", "LINE"}, {"Z", "ZOOM"}}));
  }
  {
    const std::string path = folder.File("QuorvelMold.uni");
    testsupport::WriteText(
        path, DamagedTable("\"Millimetres\",\"mm\",1,1", "\"Inches,in,25.4,1", "\"Metres\",\"m\",1000,0"));
    platform::ScopedMessageRecorder recorder;
    CMaterialList units(path);
    EXPECT_EQ(Texts(recorder), Strings{FileMessage("FieldWithoutDelimiter", 2, path)});
    // Unlike the alias table, the units list keeps an entry for each damaged line: 1 + 1000 + 1 =
    // 1002. Code that indexes the list depends on that count.
    ASSERT_EQ(units.GetUnits().size(), 1002u);
    EXPECT_EQ(units.GetUnits().front().name, "Millimetres");
    EXPECT_EQ(units.GetUnits().back().name, "Metres");
    EXPECT_EQ(units.GetUnits().back().mmPerUnit, 1000.0);
  }
}

TEST(RecordParser, NumbersThenUndelimitedText) {
  platform::ScopedMessageRecorder recorder;
  CRecordParser parser;
  std::string record = "12.5,abc";
  double d = 0;
  ASSERT_TRUE(parser.ReadDouble(record, d));
  EXPECT_EQ(d, 12.5);
  EXPECT_EQ(record, "abc");
  // A non-empty start value shows that the failed read clears the output while leaving the record
  // as it was.
  std::string s = "x";
  EXPECT_FALSE(parser.ReadString(record, s));
  EXPECT_EQ(s, "");
  EXPECT_EQ(record, "abc");
  EXPECT_EQ(Texts(recorder), Strings{"Record without field separator"});
}

TEST(RecordParser, NumberFields) {
  platform::ScopedMessageRecorder recorder;
  CRecordParser parser;
  // The rest field is what must remain in the record after the call, since each read removes the
  // field it consumed. A carriage return ends a field as a comma does, so "-3\r\nnext" leaves
  // "\nnext". Text that is no number reads as 0 and still succeeds. Without a separator, "17"
  // delivers its value but returns false and stays in the record.
  struct Case {
    const char* record;
    bool ok;
    int value;
    const char* rest;
  } cases[] = {
      {"42,7", true, 42, "7"}, {"-3\r\nnext", true, -3, "\nnext"},
      {"abc,1", true, 0, "1"}, {",", true, 0, ""},
      {"17", false, 17, "17"}, {"", false, -1, ""},
  };
  for (const Case& c : cases) {
    std::string record = c.record;
    // 99 is none of the expected values, so an output left unwritten would show.
    int v = 99;
    EXPECT_EQ(parser.ReadInt(record, v), c.ok) << c.record;
    EXPECT_EQ(v, c.value) << c.record;
    EXPECT_EQ(record, c.rest) << c.record;
  }
  // Just the last two cases fail, with one message each; the text "abc" read as a number is not
  // reported.
  EXPECT_EQ(Texts(recorder), (Strings{"Record without field separator", "Record empty"}));
  std::string record;
  double d = 5;
  EXPECT_FALSE(parser.ReadDouble(record, d));
  // An empty record sets the output to -1, as ReadInt does in the table above.
  EXPECT_EQ(d, -1.0);
}

TEST(RecordParser, DelimitedTextFields) {
  platform::ScopedMessageRecorder recorder;
  CRecordParser parser;
  std::string record = "\"ab,c\",x";
  std::string s;
  ASSERT_TRUE(parser.ReadString(record, s));
  EXPECT_EQ(s, "ab,c");
  EXPECT_EQ(record, "x");
  // The failing read works on a copy, so the same field can be read again below without a
  // delimiter.
  std::string copy = record;
  EXPECT_FALSE(parser.ReadString(copy, s));
  EXPECT_EQ(Texts(recorder), Strings{"Record without field separator"});
  // With a zero delimiter, quotes are not needed and the last field may end with the record
  // instead of a separator.
  parser.m_chDelimiter = 0;
  ASSERT_TRUE(parser.ReadString(record, s));
  EXPECT_EQ(s, "x");
  EXPECT_EQ(record, "");
  // An empty record fails silently.
  EXPECT_FALSE(parser.ReadString(record, s));
  EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST(RecordParser, TextFieldCases) {
  platform::ScopedMessageRecorder recorder;
  // With a delimiter set, text between the closing one and the comma is dropped, so "a"junk gives
  // a. A field that has no delimiter before its comma, such as skip, succeeds with an empty value.
  // The byte 0xE9 in the record comes out as a UTF-8 é.
  struct Case {
    const char* record;
    char delimiter;
    bool ok;
    const char* value;
    const char* rest;
  } cases[] = {
      {"\"abc", '"', false, "", "\"abc"},
      {"\"last\"", '"', true, "last", ""},
      {"\"a\"junk,next", '"', true, "a", "next"},
      {"\"a\"\r\n", '"', true, "a", "\n"},
      {"skip,\"b\"", '"', true, "", "\"b\""},
      {"plain,rest", 0, true, "plain", "rest"},
      {"no separator", 0, true, "no separator", ""},
      {"caf\xE9", 0, true, "café", ""},
  };
  for (const Case& c : cases) {
    // A new parser per case keeps a delimiter set for one from reaching the next.
    CRecordParser parser;
    parser.m_chDelimiter = c.delimiter;
    std::string record = c.record, value = "?";
    EXPECT_EQ(parser.ReadString(record, value), c.ok) << c.record;
    EXPECT_EQ(value, c.value) << c.record;
    EXPECT_EQ(record, c.rest) << c.record;
  }
  // The unclosed field of the first case is the one failure in the table.
  EXPECT_EQ(Texts(recorder), Strings{"Alphanumeric field without delimiter"});
}

TEST(RecordParser, AppendAndEndRecord) {
  CRecordParser parser;
  std::string record;
  // Inner double quotes become single ones, as they would otherwise end the field early. The è is
  // stored as the single byte 0xE8, and a comma follows the field.
  parser.AppendString(record, "say \"hi\" è");
  EXPECT_EQ(record, "\"say 'hi' \xE8\",");
  // The newline takes the place of the trailing comma. On the second call there is no comma left
  // to replace, so a newline is simply added.
  parser.EndRecord(record);
  EXPECT_EQ(record, "\"say 'hi' \xE8\"\n");
  parser.EndRecord(record);
  EXPECT_EQ(record, "\"say 'hi' \xE8\"\n\n");
  // What was written reads back.
  std::string line = "\"one\",\"t,wo\",\n";
  std::string a, b;
  // The comma inside "t,wo" belongs to the text, because the search for the separator starts after
  // the closing delimiter.
  ASSERT_TRUE(parser.ReadString(line, a));
  ASSERT_TRUE(parser.ReadString(line, b));
  EXPECT_EQ(a, "one");
  EXPECT_EQ(b, "t,wo");
}

TEST(SortedArrays, DWordInsertAndFind) {
  CSortedDWordArray a;
  // Starting from true shows that a failed search writes false.
  bool found = true;
  EXPECT_EQ(a.FindSorted(7, found), 0);
  EXPECT_FALSE(found);
  std::vector<int> indexes;
  // The result is the position at the time of insertion, or -1 for a duplicate. 5 goes to 0, 3
  // goes to 0 and pushes 5 up, the second 5 is refused, and 9 goes to 2.
  for (uint32_t v : {5u, 3u, 5u, 9u}) indexes.push_back(a.InsertSorted(v));
  EXPECT_EQ(indexes, (std::vector<int>{0, 0, -1, 2}));
  EXPECT_EQ(a, (std::vector<uint32_t>{3, 5, 9}));
  EXPECT_EQ(a.FindSorted(9, found), 2);
  EXPECT_TRUE(found);
  // For an absent value the index is where it would be inserted: 4 belongs at 1, between 3 and 5,
  // and 10 at the end, 3.
  EXPECT_EQ(a.FindSorted(4, found), 1);
  EXPECT_FALSE(found);
  EXPECT_EQ(a.FindSorted(10, found), 3);
}

TEST(SortedArrays, DWordLargeValuesStayOrdered) {
  // Values 2^31 or more apart broke ordering by signed difference.
  CSortedDWordArray a;
  // Taken as a signed 32-bit number, 0xFFFFFFFF - 0 is -1, which would sort the largest value
  // before the smallest.
  for (uint32_t v : {0xFFFFFFFFu, 0u, 0x80000000u, 1u, 0x7FFFFFFFu, 0x80000001u})
    EXPECT_GE(a.InsertSorted(v), 0);
  EXPECT_EQ(a, (std::vector<uint32_t>{0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu}));
  bool found = false;
  // The search must follow the same order as the insertion, or stored values could be missed.
  for (uint32_t v : a) {
    a.FindSorted(v, found);
    EXPECT_TRUE(found) << v;
  }
  EXPECT_EQ(a.InsertSorted(0xFFFFFFFFu), -1);
}

TEST(SortedArrays, Strings) {
  // The flag true ignores case: LAYER counts as a duplicate and the first spelling, Layer, stays.
  CSortedStringArray nocase(true);
  EXPECT_EQ(nocase.InsertSorted("Layer"), 0);
  EXPECT_EQ(nocase.InsertSorted("LAYER"), -1);
  EXPECT_EQ(nocase.InsertSorted("a_b"), 0);  // '_' sorts before letters in lower case
  EXPECT_EQ(nocase.InsertSorted("Zeta"), 2);
  EXPECT_EQ(nocase, (std::vector<std::string>{"a_b", "Layer", "Zeta"}));
  // Removal follows the same comparison, so "layer" takes out "Layer"; the second call finds
  // nothing and returns false.
  EXPECT_TRUE(nocase.RemoveSorted("layer"));
  EXPECT_FALSE(nocase.RemoveSorted("layer"));
  EXPECT_EQ(nocase, (std::vector<std::string>{"a_b", "Zeta"}));

  CSortedStringArray exact(false);
  EXPECT_EQ(exact.InsertSorted("Layer"), 0);
  // By bytes 'A' (0x41) comes before 'a' (0x61), so LAYER goes in front of Layer.
  EXPECT_EQ(exact.InsertSorted("LAYER"), 0);
  EXPECT_EQ(exact.InsertSorted("\xC3\xA8"), 2);  // bytes above 0x7F sort last
  EXPECT_EQ(exact, (std::vector<std::string>{"LAYER", "Layer", "\xC3\xA8"}));
}

}  // namespace
