// The symbols block of a saved document: the symbols its symbol points use, each once, taken
// from the library.
#include <gtest/gtest.h>

#include "DocTestSupport.h"
#include "cad/model/Symbol.h"
#include "cad/tables/TableLibraries.h"
#include "platform/MessageRecorder.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

using testsupport::ScratchFolder;

namespace {

// An empty process-wide symbol library and symbol folder in a scratch folder for the test.
class DocSymbols : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    m_oldFolder = g_strSymbolsFolder;
    g_strSymbolsFolder = m_folder.File("Symbols");
    g_SymbolLibrary.RemoveAll();
  }
  void TearDown() override {
    g_SymbolLibrary.RemoveAll();
    g_strSymbolsFolder = m_oldFolder;
    DocTest::TearDown();
  }

  ScratchFolder m_folder;

 private:
  std::string m_oldFolder;
};

// A symbol whose body holds count lines.
CSymbol MakeSymbol(const std::string& name, int count) {
  CSymbol symbol(name);
  for (int i = 0; i < count; ++i) AddLine(symbol.m_Body, 0, i, 5, i);
  return symbol;
}

void AddPoint(CRBKCurves& d, int pointKind, const std::string& label) {
  d.AddNew(nullptr)->SetPoint(1, 2, pointKind, 0, 1.0, label, 0.0);
}

}  // namespace

TEST_F(DocSymbols, SavedSymbolsAreTheLibrarySymbolsThePointsName) {
  g_SymbolLibrary.Add(MakeSymbol("Wing", 1));
  g_SymbolLibrary.Add(MakeSymbol("Tail", 1));
  g_SymbolLibrary.Add(MakeSymbol("Gone", 1));
  g_SymbolLibrary.Add(MakeSymbol("Unused", 1));

  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  CRBKCurves& d = doc.GetDrawing();
  AddPoint(d, 1, "Wing");
  AddPoint(d, 1, "WING");     // the same symbol: once
  AddPoint(d, 0, "Tail");     // a plain point: its label names no symbol
  AddPoint(d, 1, "Own");      // not in the library: the document's copy stays
  AddPoint(d, 1, "Missing");  // nowhere: nothing written
  AddPoint(d, 1, "Gone");
  EntityIdList ids;
  d.MarkDeletedAt(d.GetSize() - 1, 1, ids);  // a deleted point uses nothing
  AddLine(d, 0, 0, 3, 3);
  doc.m_Symbols.Add(MakeSymbol("Wing", 3));  // stale: the library's drawing wins
  doc.m_Symbols.Add(MakeSymbol("Own", 2));
  doc.m_Symbols.Add(MakeSymbol("Stale", 1));

  ASSERT_EQ(doc.Save(m_folder.File("s.ts1"), false), 1);
  ASSERT_EQ(doc.m_Symbols.GetCount(), 2);
  EXPECT_EQ(doc.m_Symbols.GetAt(0)->m_strName, "Own");
  EXPECT_EQ(doc.m_Symbols.GetAt(1)->m_strName, "Wing");

  platform::ScopedMessageRecorder rec;
  rec.QueueAnswer(platform::IDNO);  // do not add the file's symbols to the library
  CDocCadData back;
  ASSERT_EQ(back.Open(m_folder.File("s.ts1"), true, true), 1);
  ASSERT_EQ(back.m_Symbols.GetCount(), 2);
  EXPECT_EQ(back.m_Symbols.GetAt(0)->m_strName, "Own");
  EXPECT_EQ(back.m_Symbols.GetAt(0)->m_Body.GetSize(), 2);
  EXPECT_EQ(back.m_Symbols.GetAt(1)->m_strName, "Wing");
  EXPECT_EQ(back.m_Symbols.GetAt(1)->m_Body.GetSize(), 1);

  // Without symbol points the block is empty.
  CDocCadData plain;
  plain.AttachDrawing(std::string(), nullptr);
  AddLine(plain.GetDrawing(), 0, 0, 1, 1);
  plain.m_Symbols.Add(MakeSymbol("Wing", 1));
  ASSERT_EQ(plain.Save(m_folder.File("p.ts1"), false), 1);
  EXPECT_EQ(plain.m_Symbols.GetCount(), 0);
}
