// The CAD document: new documents in both units, open, save and Save As naming, closing, backups.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "cad/view/DocCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/StyleTables.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "support/ViewTestSupport.h"

using testsupport::ReadBytes;
using testsupport::ScratchFolder;

namespace {

int CountKind(const CRBKCurves& drawing, int kind) {
  int n = 0;
  for (int i = 0; i < drawing.GetSize(); ++i) n += drawing.GetAt(i)->GetType() == kind;
  return n;
}

}  // namespace

TEST(DocCad, NewDocumentTakesUnitsSheetAndToleranceFromTheDisplayUnit) {
  struct Case {
    int code;
    const char* name;
    const char* abbrev;
    double mmPerUnit, right, top, tolerance;
  };
  for (const Case& c : {Case{0, "millimeters", "mm", 1.0, 297.0, 210.0, 0.02},
                        Case{1, "inch", "in", 25.4, 11.692913385826772, 8.267716535433071, 0.001}}) {
    SCOPED_TRACE(c.name);
    testsupport::UnitsScope units(c.code);
    CDocCad doc;
    ASSERT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_TRUE(doc.GetPathName().empty());
    const CDocCadData& data = *doc.GetData();
    EXPECT_EQ(data.m_pDrawing->m_strUnitName, c.name);
    EXPECT_EQ(data.m_pDrawing->m_strUnitAbbrev, c.abbrev);
    EXPECT_DOUBLE_EQ(data.m_pDrawing->m_dMmPerUnit, c.mmPerUnit);
    EXPECT_DOUBLE_EQ(data.m_pDrawing->m_dScale, 1.0);
    EXPECT_DOUBLE_EQ(data.m_rcExtents.left, 0.0);
    EXPECT_DOUBLE_EQ(data.m_rcExtents.bottom, 0.0);
    EXPECT_DOUBLE_EQ(data.m_rcExtents.right, c.right);
    EXPECT_DOUBLE_EQ(data.m_rcExtents.top, c.top);
    EXPECT_DOUBLE_EQ(data.m_dLengthTolerance, c.tolerance);
    // One print sheet, made without an undoable step; the new document is unmodified.
    EXPECT_EQ(CountKind(*data.m_pDrawing, KIND_PRINT_AREA), 1);
    EXPECT_FALSE(data.m_UndoStack.CanUndo());
    EXPECT_FALSE(data.IsModified());
  }
}

TEST(DocCad, NewDocumentCopiesTheFirstLibraryRecords) {
  g_LinetypeLibrary.RemoveAll();
  g_HatchStyleLibrary.RemoveAll();
  for (int i = 0; i < 80; ++i) g_LinetypeLibrary.Add(CLinetypeDef("LT" + std::to_string(100 + i)));
  for (int i = 0; i < 15; ++i) {
    CHatchStyle style;
    style.m_strName = "H" + std::to_string(i);
    g_HatchStyleLibrary.Add(style);
  }
  CDocCad doc;
  ASSERT_EQ(doc.OnNewDocument(), 1);
  const CRBKCurves& drawing = *doc.GetData()->m_pDrawing;
  ASSERT_EQ(drawing.GetLinetypeTable()->GetCount(), 70);
  EXPECT_EQ(drawing.GetLinetypeTable()->GetAt(0)->m_strName, "LT100");
  EXPECT_EQ(drawing.GetLinetypeTable()->GetAt(69)->m_strName, "LT169");
  EXPECT_EQ(drawing.GetHatchStyleTable()->GetCount(), 11);
  // The library holds "Standard" only: the drawing's own "Standard" stays the one style.
  EXPECT_EQ(drawing.GetTextStyleTable()->GetCount(), 1);
  CTextStyle extra;
  extra.m_strName = "Extra";
  CTextStyle third;
  third.m_strName = "Third";
  g_TextStyleLibrary.Add(extra);
  g_TextStyleLibrary.Add(third);
  CDocCad second;
  second.OnNewDocument();
  EXPECT_EQ(second.GetData()->m_pDrawing->GetTextStyleTable()->GetCount(), 2);
  EXPECT_NE(second.GetData()->m_pDrawing->GetTextStyleTable()->FindByName("Extra"), nullptr);
  g_LinetypeLibrary.RemoveAll();
  g_HatchStyleLibrary.RemoveAll();
  g_TextStyleLibrary.RemoveAll();
  g_TextStyleLibrary.EnsureStandard();
}

TEST(DocCad, DxfInCapitalsIsImportedAndNamedTs1) {
  ScratchFolder dir;
  const std::string path = dir.File("A.DXF");
  std::filesystem::copy_file(testsupport::DataPath("dxf/drawing.dxf"), path);
  platform::ScopedMessageRecorder rec;
  // A new drawing names its units from the units list of the application data folder.
  const std::string appData = g_strAppDataFolder;
  g_strAppDataFolder = testsupport::InstallFolder();
  g_Options.m_dTollUnits = 0.5;
  CDocCad doc;
  std::string buffer = path;
  ASSERT_EQ(doc.OnOpenDocument(buffer), 1);
  EXPECT_EQ(buffer, dir.File("A.ts1"));
  EXPECT_EQ(doc.GetPathName(), dir.File("A.ts1"));
  EXPECT_EQ(doc.GetTitle(), "A.ts1");
  EXPECT_EQ(doc.m_bIoResult, 1);
  EXPECT_FALSE(doc.GetData()->m_pDrawing->IsEmpty());
  EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, 0.02);
  EXPECT_EQ(CDocCadData::s_strLastDocumentPath, path);
  // The insert's attribute is no kind the import takes: the user is told once.
  EXPECT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages.empty() ? std::string() : rec.messages[0].text,
            "Part of the DXF file could not be kept:\n1 entities of kinds the import does not take (ATTRIB)");
  g_Options.m_dTollUnits = 0.02;
  g_strAppDataFolder = appData;
}

// A document opened from a scratch copy of a DXF file, "A.dxf".
class DxfImportedDocCad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(testsupport::DataPath("dxf/drawing.dxf"), dir.File("A.dxf"));
    std::string buffer = dir.File("A.dxf");
    ASSERT_EQ(doc.OnOpenDocument(buffer), 1);
    // The import's own report of the attribute it does not take is not what these tests look at.
    ASSERT_EQ(rec.messages.size(), 1u);
    rec.messages.clear();
  }

  ScratchFolder dir;
  platform::ScopedMessageRecorder rec;
  testsupport::ScopedValue<std::string> appData{g_strAppDataFolder, testsupport::InstallFolder()};
  testsupport::ScopedValue<double> tolerance{g_Options.m_dTollUnits};
  testsupport::ScopedValue<std::string> lastPath{CDocCadData::s_strLastDocumentPath};
  CDocCad doc;
};

// An imported DXF has never been saved: Save asks for the file, proposing the ".ts1" beside it,
// and a cancelled prompt leaves an unrelated file of that name as it was.
TEST_F(DxfImportedDocCad, SaveAsksInsteadOfReplacing) {
  testsupport::WriteText(dir.File("A.ts1"), "not ours");
  doc.GetData()->SetModified();
  EXPECT_EQ(doc.OnFileSave(), 0);
  ASSERT_EQ(rec.savePrompts.size(), 1u);
  EXPECT_EQ(rec.savePrompts[0].defaultName, dir.File("A.ts1"));
  EXPECT_EQ(testsupport::ReadText(dir.File("A.ts1")), "not ours");
  // Once saved where the user chose, Save writes there without asking.
  rec.QueueSaveFile(dir.File("B.ts1"));
  ASSERT_EQ(doc.OnFileSave(), 1);
  EXPECT_EQ(doc.GetPathName(), dir.File("B.ts1"));
  ASSERT_EQ(doc.OnFileSave(), 1);
  EXPECT_EQ(rec.savePrompts.size(), 2u);
  EXPECT_EQ(testsupport::ReadText(dir.File("A.ts1")), "not ours");
}

// A drawing its own reader would refuse is not written: the save reports it and the file stays.
TEST(DocCad, SaveRefusesCoordinatesThatAreNotFinite) {
  ScratchFolder dir;
  const std::string path = dir.File("plan.ts1");
  platform::ScopedMessageRecorder rec;
  CDocCad doc;
  doc.OnNewDocument();
  CCadEntity& line = AddLine(doc.GetData()->GetDrawing(), 0, 0, 10, 10);
  rec.QueueSaveFile(path);
  ASSERT_EQ(doc.OnFileSave(), 1);
  const std::vector<uint8_t> saved = ReadBytes(path);
  // A scale past the largest double gives infinities, a turn by an infinite angle NaNs.
  const std::function<void()> damages[] = {
      [&] { line.Scale(CPoint2D(0, 0), 1e308); },
      [&] { line.Rotate(CPoint2D(0, 0), std::numeric_limits<double>::infinity()); }};
  for (const auto& damage : damages) {
    rec.messages.clear();
    damage();
    ASSERT_FALSE(std::isfinite(line.GetExtents().right));
    doc.GetData()->GetDrawing().InvalidateExtents();
    doc.GetData()->SetModified();
    EXPECT_EQ(doc.OnFileSave(), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].text.find("not valid numbers: \"" + path + "\" was not saved"),
              std::string::npos);
    EXPECT_NE(rec.messages[0].text.find("entity " + std::to_string(line.GetId()) + " of kind 1"),
              std::string::npos)
        << rec.messages[0].text;
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_TRUE(doc.GetData()->IsModified());
  }
}

// A refused Save As after a DXF import leaves the document under its name: the next Save asks
// again, and a Save As that succeeds names it.
TEST_F(DxfImportedDocCad, RefusedSaveAsKeepsTheName) {
  CCadEntity& line = AddLine(doc.GetData()->GetDrawing(), 0, 0, 10, 10);
  line.Scale(CPoint2D(0, 0), 1e308);
  doc.GetData()->GetDrawing().InvalidateExtents();
  doc.GetData()->SetModified();
  rec.QueueSaveFile(dir.File("B.ts1"));
  EXPECT_EQ(doc.OnFileSave(), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("was not saved"), std::string::npos);
  EXPECT_EQ(doc.GetPathName(), dir.File("A.ts1"));
  EXPECT_EQ(doc.GetTitle(), "A.ts1");
  EXPECT_EQ(doc.GetData()->m_strPath, dir.File("A.ts1"));
  EXPECT_FALSE(testsupport::Exists(dir.File("B.ts1")));

  doc.GetData()->GetDrawing().RemoveAll();
  doc.GetData()->SetModified();
  rec.QueueSaveFile(dir.File("C.ts1"));
  ASSERT_EQ(doc.OnFileSave(), 1);
  EXPECT_EQ(rec.savePrompts.size(), 2u) << "the refused save left the import unsaved";
  EXPECT_EQ(doc.GetPathName(), dir.File("C.ts1"));
}

TEST(DocCad, UnknownExtensionFailsWithInvalidFileFormat) {
  ScratchFolder dir;
  const std::string path = dir.File("notes.txt");
  testsupport::WriteText(path, "0\nSECTION\n");
  platform::ScopedMessageRecorder rec;
  CDocCad doc;
  std::string buffer = path;
  EXPECT_EQ(doc.OnOpenDocument(buffer), 0);
  EXPECT_EQ(buffer, path);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Invalid file format");
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
  EXPECT_EQ(doc.m_bIoResult, 0);
  EXPECT_TRUE(doc.GetData()->GetDrawing().IsEmpty());
}

TEST(DocCad, SaveAsProposesTheTitleCutAtTheFirstUnsafeCharacter) {
  struct Case {
    const char* title;
    const char* proposed;
  };
  for (const Case& c : {Case{"Untitled_1", "Untitled_1.ts1"}, Case{"My plan #2", "My.ts1"},
                        Case{"a%b;c", "a.ts1"}, Case{"x/y", "x.ts1"}, Case{"p\\q", "p.ts1"}}) {
    SCOPED_TRACE(c.title);
    platform::ScopedMessageRecorder rec;
    CDocCad doc;
    doc.OnNewDocument();
    doc.SetTitle(c.title);
    EXPECT_EQ(doc.OnFileSaveAs(), 0);  // cancelled: nothing written
    ASSERT_EQ(rec.savePrompts.size(), 1u);
    EXPECT_EQ(rec.savePrompts[0].defaultName, c.proposed);
    EXPECT_EQ(rec.savePrompts[0].defaultExtension, ".ts1");
    EXPECT_EQ(rec.savePrompts[0].filter, "Tessaro Cad file TS1 (*.ts1)|*.ts1||");
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_TRUE(g_bDrawCursor);
  }
}

TEST(DocCad, SaveAsWritesTheChosenFileAndSaveReusesIt) {
  ScratchFolder dir;
  platform::ScopedMessageRecorder rec;
  CDocCad doc;
  doc.OnNewDocument();
  AddLine(doc.GetData()->GetDrawing(), 0, 0, 10, 10);
  doc.GetData()->SetModified();
  rec.QueueSaveFile(dir.File("plan.ts1"));
  ASSERT_EQ(doc.OnFileSave(), 1);
  EXPECT_EQ(doc.GetPathName(), dir.File("plan.ts1"));
  EXPECT_FALSE(doc.GetData()->IsModified());
  // The file opens again with its line.
  CDocCad reopened;
  std::string path = dir.File("plan.ts1");
  ASSERT_EQ(reopened.OnOpenDocument(path), 1);
  EXPECT_EQ(CountKind(*reopened.GetData()->m_pDrawing, KIND_LINE), 1);
  // A second Save asks nothing.
  doc.GetData()->SetModified();
  ASSERT_EQ(doc.OnFileSave(), 1);
  EXPECT_EQ(rec.savePrompts.size(), 1u);
}

// The model writes through a temporary file: a failed Save As keeps the file that was there.
TEST(DocCad, FailedSaveAsKeepsTheFileAtThatPath) {
  ScratchFolder dir;
  const std::string path = dir.File("old.ts1");
  {
    CDocCad first;
    first.OnNewDocument();
    ASSERT_EQ(first.OnSaveDocument(path), 1);
  }
  const std::vector<uint8_t> old = ReadBytes(path);
  platform::ScopedMessageRecorder rec;
  CDocCad doc;
  doc.OnNewDocument();
  for (int i = 0; i < 200; ++i) AddLine(doc.GetData()->GetDrawing(), i, 0, i, 1);
  doc.GetData()->SetModified();
  rec.QueueSaveFile(path);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 200;
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = doc.OnFileSaveAs();
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(doc.m_bIoResult, 0);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_TRUE(doc.GetData()->IsModified());
}

TEST(DocCad, SaveModifiedAsksOnlyWhenTheModelChanged) {
  platform::ScopedMessageRecorder rec;
  CDocCad doc;
  doc.OnNewDocument();
  EXPECT_EQ(doc.SaveModified(), 1);
  EXPECT_TRUE(rec.messages.empty());
  doc.GetData()->SetModified();
  rec.QueueAnswer(platform::IDNO);
  EXPECT_EQ(doc.SaveModified(), 1);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Save changes to Untitled?");
  rec.QueueAnswer(platform::IDCANCEL);
  EXPECT_EQ(doc.SaveModified(), 0);
  // Yes with a cancelled file dialog saves nothing and keeps the document open.
  rec.QueueAnswer(platform::IDYES);
  EXPECT_EQ(doc.SaveModified(), 0);
  EXPECT_EQ(rec.savePrompts.size(), 1u);
}

TEST(DocCad, ClosingIsRefusedWhileAScriptRuns) {
  platform::ScopedMessageRecorder rec;
  CDocCad doc;
  doc.OnNewDocument();
  int framesClosed = 0;
  doc.m_fnCloseFrames = [&framesClosed] { ++framesClosed; };
  doc.m_nScriptsRunning = 1;
  doc.OnCloseDocument();
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(
      rec.messages[0].text,
      "I cannot close this script document, a script is running.\n\nExit the running script and try again.");
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Information);
  EXPECT_FALSE(doc.IsClosed());
  EXPECT_EQ(framesClosed, 0);
  doc.m_nScriptsRunning = 0;
  doc.OnCloseDocument();
  EXPECT_TRUE(doc.IsClosed());
  EXPECT_EQ(framesClosed, 1);
}

TEST(DocCad, BackupWorkerWritesTheBackupBesideTheFile) {
  ScratchFolder dir;
  platform::ScopedMessageRecorder rec;
  CDocCad doc;
  doc.OnNewDocument();
  ASSERT_EQ(doc.OnSaveDocument(dir.File("d.ts1")), 1);
  AddLine(doc.GetData()->GetDrawing(), 0, 0, 5, 5);
  doc.GetData()->SetModified();
  doc.m_nScriptsRunning = 1;
  EXPECT_FALSE(doc.StartBackup());
  doc.m_nScriptsRunning = 0;
  ASSERT_TRUE(doc.StartBackup());
  doc.JoinBackup();
  EXPECT_TRUE(testsupport::Exists(dir.File("d.bck1")));
  EXPECT_FALSE(testsupport::Exists(dir.File("d.bck1.temp")));
  EXPECT_EQ(doc.GetData()->m_nBackupCount, 0);
  // Nothing changed since: no second backup.
  EXPECT_FALSE(doc.StartBackup());
  EXPECT_EQ(doc.m_nBackupsStarted, 1);
  // The backup opens as a drawing with the line.
  CDocCadData backup;
  ASSERT_EQ(backup.Open(dir.File("d.bck1"), true, true), 1);
  EXPECT_EQ(CountKind(backup.GetDrawing(), KIND_LINE), 1);
}

TEST(DocCad, DocumentsAreNumberedInCreationOrder) {
  CDocCad a;
  CDocCad b;
  EXPECT_EQ(b.m_nDocNumber, a.m_nDocNumber + 1);
  EXPECT_EQ(a.GetData()->m_pOwner, &a);
  EXPECT_EQ(a.GetData()->GetView(), nullptr);
}
