// A library symbol from the selection: the body at the base point, the file, the library reload
// and the overwrite of a symbol named in another case.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/dialogs/SymbolDlgs.h"
#include "cad/view/MyScrollView.h"
#include "cad/view/SymbolCommands.h"
#include "drawing/model/Symbol.h"
#include "platform/MessageRecorder.h"
#include "support/ViewTestSupport.h"
#include "ui/NumEdit.h"

namespace {

struct SymbolFolderFixture : ::testing::Test {
  void TearDown() override { g_SymbolLibrary.RemoveAll(); }
  testsupport::ScratchFolder folder;
};

// Types a name and confirms, as the user would.
std::function<bool(CNewSymbolDlg&)> Answer(const char* name) {
  return [name](CNewSymbolDlg& dlg) {
    dlg.setVisible(true);
    dlg.GetNameEdit()->setText(name);
    dlg.accept();
    return dlg.result() == QDialog::Accepted;
  };
}

}  // namespace

TEST_F(SymbolFolderFixture, SelectedEntitiesMoveToTheBasePoint) {
  CRBKCurves drawing;
  AddLine(drawing, 10, 20, 30, 20).SetSelected(true, 0);
  AddLine(drawing, 0, 0, 5, 5);
  CCadEntity& point = *drawing.AddNew(nullptr);
  point.SetPoint(12, 22, 0, 0, 1.0, "", 0.0);
  point.SetSelected(true, 0);
  const std::unique_ptr<CSymbol> symbol = BuildSymbolFromSelection(drawing, 10, 20, "Bar");
  EXPECT_EQ(symbol->m_strName, "Bar");
  // The unselected line stays out, the point is a kind a symbol refuses.
  ASSERT_EQ(symbol->m_Body.GetSize(), 1);
  const CExtents2D box = symbol->m_Body.GetAt(0)->GetExtents();
  EXPECT_NEAR(box.left, 0.0, 1e-9);
  EXPECT_NEAR(box.right, 20.0, 1e-9);
  EXPECT_NEAR(box.bottom, 0.0, 1e-9);
  EXPECT_NEAR(box.top, 0.0, 1e-9);
  // The drawing is left as it was.
  const CExtents2D original = drawing.GetAt(0)->GetExtents();
  EXPECT_NEAR(original.left, 10.0, 1e-9);
  EXPECT_NEAR(original.top, 20.0, 1e-9);
}

TEST_F(SymbolFolderFixture, SavedIntoTheFolderAndTheLibraryReloaded) {
  CRBKCurves drawing;
  AddLine(drawing, 10, 20, 30, 20).SetSelected(true, 0);
  CSymbol old("FOO");
  AddLine(old.m_Body, 0, 0, 1, 1);
  ASSERT_TRUE(old.SaveToFile(folder.Path() + "FOO.tss"));
  ASSERT_TRUE(g_SymbolLibrary.LoadFolder(folder.Path()));

  // Cancel saves nothing.
  EXPECT_FALSE(
      MakeSymbolFromSelection(drawing, 0, 0, nullptr, folder.Path(), [](CNewSymbolDlg&) { return false; }));
  EXPECT_TRUE(g_bDrawCursor);

  platform::ScopedMessageRecorder rec;
  rec.QueueAnswer(platform::IDYES);
  bool cursorDuringDialog = true;
  EXPECT_TRUE(MakeSymbolFromSelection(drawing, 10, 20, nullptr, folder.Path(), [&](CNewSymbolDlg& dlg) {
    cursorDuringDialog = g_bDrawCursor;
    return Answer(" Foo ")(dlg);
  }));
  EXPECT_FALSE(cursorDuringDialog);
  EXPECT_EQ(rec.messages.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "Foo.tss"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "FOO.tss"));
  ASSERT_EQ(g_SymbolLibrary.GetCount(), 1);
  EXPECT_EQ(g_SymbolLibrary.GetAt(0)->m_strName, "Foo");
  EXPECT_EQ(g_SymbolLibrary.GetAt(0)->m_Body.GetSize(), 1);

  EXPECT_TRUE(MakeSymbolFromSelection(drawing, 0, 0, nullptr, folder.Path(), Answer("Tail")));
  EXPECT_EQ(g_SymbolLibrary.GetCount(), 2);
}
