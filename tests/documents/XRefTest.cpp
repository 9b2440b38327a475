// External references: resolving, loading, placing, copying, circular references.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <filesystem>
#include <numbers>

#include "DrawPass.h"
#include "documents/UndoStack.h"
#include "drawing/model/Layer.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "drawing/model/XRefData.h"
#include "platform/MessageRecorder.h"
#include "support/DocTestSupport.h"

using testsupport::ScratchFolder;

namespace {

// Runs references to other drawing files through their whole life, on real files in a scratch
// folder. A test writes small drawings with WritePart, names them from a host drawing with
// AddXRef, and loads them either directly with LoadXRef or by saving the host and opening it
// again. Adding a reference fills in its record alone; the drawing it shows arrives with the load.
// Results are read back as extents, hit tests, drawn pixels and recorded messages, so prompts that
// would wait for a user are answered by a recorder.
class XRef : public DocTest {};

// A reference entity to path with the mode, appended to the drawing.
CCadEntity& AddXRef(CRBKCurves& d, const std::string& path, uint16_t mode, double scale = 1.0,
                    uint16_t unloaded = 0) {
  CCadEntity& e = *d.AddNew(nullptr);
  auto x = std::make_unique<CXRefData>(d.m_pEmbeddedHost);
  x->m_strPath = path;
  x->m_nPathMode = mode;
  x->m_dScale = scale;
  x->m_nUnloaded = unloaded;
  // An arbitrary marker: it plays no part in placing the reference, and tests look for 7.5 again
  // after a save and open and after a copy, to show that the record came through whole.
  x->m_dValue1 = 7.5;
  // The data moves into the entity here, so x is empty afterwards and its fields have to be set
  // above this line.
  e.m_pData = std::move(x);
  e.m_nKind = KIND_XREF;
  return e;
}

// A drawing file holding one line, with the base point given.
void WritePart(const std::string& path, CPoint2D base = CPoint2D(0, 0)) {
  CDocCadData part;
  part.AttachDrawing(std::string(), nullptr);
  // This one line is the source of most numbers below: its extents are left 10, right 20, bottom
  // 10 and top 15, with y pointing up, and its midpoint is (15, 12.5).
  AddLine(part.GetDrawing(), 10, 10, 20, 15);
  part.m_BaseRecord.m_point = base;
  // ASSERT_EQ leaves only this helper when it fails; the calling test runs on and fails later,
  // where it needs the file.
  ASSERT_EQ(part.Save(path, false), 1);
}

}  // namespace

TEST_F(XRef, RelativePathResolvesAgainstTheReferringFilesFolder) {
  ScratchFolder dir;
  std::filesystem::create_directories(dir.File("sub"));
  WritePart(dir.File("sub/part.ts1"));
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  // main.ts1 does not exist yet at this point. Its name is enough, because the relative path is
  // resolved against the folder in that name.
  AddXRef(main.GetDrawing(), "sub\\part.ts1", CXRefData::kPathRelative).LoadXRef(dir.File("main.ts1"));
  ASSERT_EQ(main.Save(dir.File("main.ts1"), false), 1);

  CDocCadData back;
  ASSERT_EQ(back.Open(dir.File("main.ts1"), true, true), 1);
  ASSERT_EQ(back.GetDrawing().GetSize(), 1);
  CCadEntity* e = back.GetDrawing().GetAt(0);
  const CXRefData* x = e->GetXRefData();
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(x->m_bLoaded);
  // The stored path has a backslash while the resolved one is the real path with a forward slash,
  // so separators are converted while resolving.
  EXPECT_EQ(x->m_strResolvedPath, dir.File("sub/part.ts1"));
  EXPECT_EQ(x->m_dValue1, 7.5);
  ASSERT_EQ(e->GetXRefDrawing()->GetSize(), 1);
  const CExtents2D outline = e->GetExtents();
  EXPECT_EQ(outline.left, 10.0);
  EXPECT_EQ(outline.top, 15.0);
  // The stored record keeps the path as written.
  ASSERT_EQ(back.Save(dir.File("again.ts1"), false), 1);
  // A byte comparison catches a resolved path leaking into the record: had loading replaced
  // "sub\part.ts1" with the full path, the second file would differ from the first.
  EXPECT_EQ(testsupport::ReadBytes(dir.File("again.ts1")), testsupport::ReadBytes(dir.File("main.ts1")));
}

TEST_F(XRef, UnloadedReferencesLoadOnlyWithoutABasePath) {
  ScratchFolder dir;
  WritePart(dir.File("part.ts1"));
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  // The path is absolute so that it can still be found below, where the drawing is read from
  // memory and there is no folder to resolve against. The last argument marks the reference as
  // unloaded.
  AddXRef(main.GetDrawing(), dir.File("part.ts1"), CXRefData::kPathAbsolute, 1.0, 1);
  ASSERT_EQ(main.Save(dir.File("main.ts1"), false), 1);

  CDocCadData fromFile;
  ASSERT_EQ(fromFile.Open(dir.File("main.ts1"), true, true), 1);
  ASSERT_EQ(fromFile.GetDrawing().GetSize(), 1) << "an unloaded reference stays in the drawing";
  EXPECT_FALSE(fromFile.GetDrawing().GetAt(0)->GetXRefData()->m_bLoaded);

  platform::CMemoryFile memory;
  // The same drawing goes through a stream instead of a file. A stream has no path, which is the
  // one difference from the open above, and here the unloaded reference does load.
  main.WriteStream(memory, false);
  // Writing leaves the position at the end of the data, so reading has to start from a rewound
  // stream.
  memory.Seek(0);
  CDocCadData fromMemory;
  fromMemory.AttachDrawing(std::string(), nullptr);
  ASSERT_EQ(fromMemory.ReadStream(memory, false), 1);
  ASSERT_EQ(fromMemory.GetDrawing().GetSize(), 1);
  CCadEntity* e = fromMemory.GetDrawing().GetAt(0);
  EXPECT_TRUE(e->GetXRefData()->m_bLoaded);
  EXPECT_EQ(e->GetXRefDrawing()->GetSize(), 1);

  // Nested inside another reference, an unloaded one is not drawn.
  QImage image(8, 8, QImage::Format_RGB32);
  QPainter painter(&image);
  CWorldToPixel mapping;
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &mapping;
  // Depth 1 stands for drawing from inside another reference. The reference has its drawing loaded
  // by now, so the result 0 comes from its unloaded mark together with the depth, and at depth 0
  // the same call draws it.
  ctx.m_nXrefDepth = 1;
  EXPECT_EQ(e->DrawXRef(ctx), 0);
  ctx.m_nXrefDepth = 0;
  EXPECT_EQ(e->DrawXRef(ctx), 1);
  // Drawing a reference has to leave the depth as it found it; otherwise a following reference on
  // the same context would count as nested.
  EXPECT_EQ(ctx.m_nXrefDepth, 0);
}

TEST_F(XRef, ScaleTwoDoublesAboutTheBasePointMovedToTheOrigin) {
  ScratchFolder dir;
  WritePart(dir.File("part.ts1"), CPoint2D(10, 10));
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CCadEntity& e = AddXRef(main.GetDrawing(), dir.File("part.ts1"), CXRefData::kPathAbsolute, 2.0);
  ASSERT_EQ(e.LoadXRef(dir.File("main.ts1")), 1);
  // The base point (10, 10) goes to the origin first, which makes the line (0, 0)-(10, 5); scale 2
  // then gives (0, 0)-(20, 10). Scaling before the shift would give other numbers.
  const CExtents2D r = e.GetExtents();
  EXPECT_DOUBLE_EQ(r.left, 0.0);
  EXPECT_DOUBLE_EQ(r.bottom, 0.0);
  EXPECT_DOUBLE_EQ(r.right, 20.0);
  EXPECT_DOUBLE_EQ(r.top, 10.0);
  const CPoint2D insert = e.GetXRefInsertPoint();
  EXPECT_DOUBLE_EQ(insert.x, 0.0);
  EXPECT_DOUBLE_EQ(e.GetXRefRotation(), 0.0);

  // A later transform joins the placement; the drawing comes back in its new place on reload.
  CTransform2D move;
  // The order matters. The turn takes (20, 10) to (-10, 20) and the shift then takes it to (-5,
  // 20), while the origin ends at (5, 0): hence left -5, right 5, top 20 and insertion x 5.
  // Shifting first would turn the shift as well and put the insertion point at (0, 5).
  move.RotateAbout(CPoint2D(0, 0), std::numbers::pi / 2);
  move.Translate(5, 0);
  // This goes to the reference's data and not through the entity's Move or Rotate. It changes the
  // placement and empties the loaded drawing, so LoadXRef has to follow before extents mean
  // anything.
  e.GetXRefData()->ApplyTransform(move);
  EXPECT_EQ(e.GetXRefDrawing()->GetSize(), 0);
  ASSERT_EQ(e.LoadXRef(dir.File("main.ts1")), 1);
  const CExtents2D moved = e.GetExtents();
  EXPECT_NEAR(moved.left, -5.0, 1e-9);
  EXPECT_NEAR(moved.right, 5.0, 1e-9);
  EXPECT_NEAR(moved.top, 20.0, 1e-9);
  EXPECT_NEAR(e.GetXRefRotation(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(e.GetXRefInsertPoint().x, 5.0, 1e-12);
}

TEST_F(XRef, CopyRefersToTheResolvedFileAbsolutelyAndLoadsNothing) {
  ScratchFolder dir;
  WritePart(dir.File("part.ts1"));
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CCadEntity& e = AddXRef(main.GetDrawing(), "part.ts1", CXRefData::kPathRelative);
  ASSERT_EQ(e.LoadXRef(dir.File("main.ts1")), 1);
  CCadEntity copy;
  // The copy belongs to no drawing. A relative path has meaning only beside the file that refers
  // to it, so the copy takes the resolved path and the absolute mode, and still works when it ends
  // up in a drawing from another folder.
  copy.CopyFrom(e);
  const CXRefData* x = copy.GetXRefData();
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->m_nPathMode, CXRefData::kPathAbsolute);
  EXPECT_EQ(x->m_strPath, dir.File("part.ts1"));
  EXPECT_FALSE(x->m_bLoaded);
  // An unloaded copy has an empty drawing, not a null one, so the size can be asked without a
  // load.
  ASSERT_NE(copy.GetXRefDrawing(), nullptr);
  EXPECT_EQ(copy.GetXRefDrawing()->GetSize(), 0);
  EXPECT_EQ(x->m_dValue1, 7.5);
}

TEST_F(XRef, SelfReferenceWarnsOnceAndStaysEmpty) {
  ScratchFolder dir;
  const std::string path = dir.File("self.ts1");
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), 0, 0, 5, 5);
  AddXRef(doc.GetDrawing(), "self.ts1", CXRefData::kPathRelative);
  // The same file is named a second time in another spelling. Both have to be recognised as the
  // file being opened, and the two together give one message, not two.
  AddXRef(doc.GetDrawing(), path, CXRefData::kPathAbsolute);
  ASSERT_EQ(doc.Save(path, false), 1);

  platform::ScopedMessageRecorder rec;
  CDocCadData back;
  ASSERT_EQ(back.Open(path, true, true), 1);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Information);
  EXPECT_NE(rec.messages[0].text.find("circular reference"), std::string::npos);
  // The line stays; both references loaded nothing and are dropped.
  EXPECT_EQ(back.GetDrawing().GetSize(), 1);
  EXPECT_EQ(back.GetDrawing().GetAt(0)->GetType(), KIND_LINE);
  // The list is static and shared by all documents, so a path left in it would outlast this open
  // and carry over into later ones.
  EXPECT_TRUE(CDocCadData::s_OpeningPaths.empty());
}

TEST_F(XRef, MissingFileAsksAndKeepsTheReferenceForTheNextSave) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddXRef(doc.GetDrawing(), "gone.ts1", CXRefData::kPathRelative);
  ASSERT_EQ(doc.Save(dir.File("main.ts1"), false), 1);
  platform::ScopedMessageRecorder rec;
  CDocCadData back;
  // A missing reference does not fail the open. Unlike the circular references of the test above,
  // which are dropped, this one stays in the drawing, because its file may turn up later.
  ASSERT_EQ(back.Open(dir.File("main.ts1"), true, true), 1);
  ASSERT_EQ(back.GetDrawing().GetSize(), 1);
  const CCadEntity& kept = *back.GetDrawing().GetAt(0);
  ASSERT_EQ(kept.GetType(), KIND_XREF);
  EXPECT_FALSE(kept.GetXRefData()->m_bLoaded);
  EXPECT_EQ(kept.GetXRefData()->m_strPath, "gone.ts1");
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("not found"), std::string::npos);
  // The message names the full path that was looked for, while the record still holds the short
  // "gone.ts1". Keeping the two apart is what lets the next save write the path as the user gave
  // it.
  EXPECT_NE(rec.messages[0].text.find(dir.File("gone.ts1")), std::string::npos);
  // Saved again, the reference loads once its file is back.
  ASSERT_EQ(back.Save(dir.File("main.ts1"), false), 1);
  // The file is made only after the save, so what loads below comes from the kept record and not
  // from anything held in memory.
  WritePart(dir.File("gone.ts1"));
  CDocCadData again;
  ASSERT_EQ(again.Open(dir.File("main.ts1"), true, true), 1);
  ASSERT_EQ(again.GetDrawing().GetSize(), 1);
  EXPECT_TRUE(again.GetDrawing().GetAt(0)->GetXRefData()->m_bLoaded);
  EXPECT_EQ(again.GetDrawing().GetAt(0)->GetXRefDrawing()->GetSize(), 1);
}

// Undo and redo read the reference back each time: a missing file the user did not give when the
// drawing was opened is not asked for again, and an unloaded reference whose file is missing is
// never asked for.
TEST_F(XRef, UndoAndRedoDoNotAskAgainForAMissingFile) {
  for (const uint16_t unloaded : {uint16_t{0}, uint16_t{1}}) {
    SCOPED_TRACE(unloaded);
    ScratchFolder dir;
    CDocCadData doc;
    doc.AttachDrawing(std::string(), nullptr);
    AddXRef(doc.GetDrawing(), "gone.ts1", CXRefData::kPathRelative, 1.0, unloaded);
    ASSERT_EQ(doc.Save(dir.File("main.ts1"), false), 1);
    platform::ScopedMessageRecorder rec;
    CDocCadData back;
    ASSERT_EQ(back.Open(dir.File("main.ts1"), true, true), 1);
    ASSERT_EQ(back.GetDrawing().GetSize(), 1);
    // These counts are the baseline after opening: one message for the ordinary reference, none
    // for the unloaded one. Undo and redo may not raise either count.
    const size_t asked = rec.messages.size(), browsed = rec.openPrompts.size();
    EXPECT_EQ(asked, unloaded ? 0u : 1u);
    CCadEntity& e = *back.GetDrawing().GetAt(0);
    back.BeginUndoStep(UNDO_CHANGE);
    // The state before the change has to be saved between BeginUndoStep and the move; saved after
    // the move, the step would hold the new position and undo would change nothing. PushUndo then
    // closes the step.
    back.m_pPendingUndo->SaveEntityBefore(e, 1);
    e.Move(3, 4);
    back.PushUndo();
    for (int round = 0; round < 3; ++round) {
      ASSERT_TRUE(back.Undo());
      ASSERT_TRUE(back.Redo());
    }
    EXPECT_EQ(rec.messages.size(), asked);
    EXPECT_EQ(rec.openPrompts.size(), browsed);
    // Opened anew, the file is asked for again.
    CDocCadData again;
    ASSERT_EQ(again.Open(dir.File("main.ts1"), true, true), 1);
    // The recorder has run since before the first open, so the total doubles: 2 for the ordinary
    // reference and 0 for the unloaded one.
    EXPECT_EQ(rec.messages.size(), 2 * asked);
  }
}

TEST_F(XRef, BrowsingForAMissingFileAsksUntilOneIsFoundAndTheReferenceFollowsIt) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddXRef(doc.GetDrawing(), "gone.ts1", CXRefData::kPathRelative);
  ASSERT_EQ(doc.Save(dir.File("main.ts1"), false), 1);
  WritePart(dir.File("found.ts1"));
  platform::ScopedMessageRecorder rec;
  // Yes, a chosen file that is missing too, Yes again, then the file that is there.
  rec.QueueOpenFile(dir.File("still-gone.ts1"));
  rec.QueueOpenFile(dir.File("found.ts1"));
  CDocCadData back;
  ASSERT_EQ(back.Open(dir.File("main.ts1"), true, true), 1);
  ASSERT_EQ(back.GetDrawing().GetSize(), 1);
  const CCadEntity& e = *back.GetDrawing().GetAt(0);
  EXPECT_TRUE(e.GetXRefData()->m_bLoaded);
  // The record now holds the full path of the file that was chosen, so a later save refers to that
  // file and not to gone.ts1.
  EXPECT_EQ(e.GetXRefData()->m_strPath, dir.File("found.ts1"));
  EXPECT_EQ(e.GetXRefDrawing()->GetSize(), 1);
  ASSERT_EQ(rec.messages.size(), 2u);
  // The second question is about the file chosen last, not the one first named in the drawing.
  EXPECT_NE(rec.messages[1].text.find(dir.File("still-gone.ts1")), std::string::npos);
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
  ASSERT_EQ(rec.openPrompts.size(), 2u);
  EXPECT_EQ(rec.openPrompts[0].defaultName, dir.File("gone.ts1"));
  EXPECT_EQ(rec.openPrompts[0].filter, "Tessaro file (*.ts1)|*.ts1||");

  // No leaves the reference as it was and opens no chooser.
  platform::ScopedMessageRecorder no;
  no.QueueAnswer(platform::IDNO);
  // A file that exists is queued although none should be asked for. If No still opened the
  // chooser, the file would be found and the checks below would fail.
  no.QueueOpenFile(dir.File("found.ts1"));
  std::string path = dir.File("gone.ts1");
  // Starts as true so that the false checked below proves that the function sets it.
  bool changed = true;
  EXPECT_EQ(LocateReferencedFile(path, changed), 0);
  EXPECT_EQ(path, dir.File("gone.ts1"));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(no.openPrompts.empty());
}

TEST_F(XRef, NestingStopsBeyondFiftyFiles) {
  ScratchFolder dir;
  // f0 references f1, ... f59 holds a line: the chain is cut at depth 50, so f0 loads nothing, and the
  // user is told once.
  const int depth = 60;
  // Makes 61 files, f0 to f60, each naming the next and the last holding the line. Saving does not
  // need the named file, since the references are not loaded here.
  for (int i = depth; i >= 0; --i) {
    CDocCadData doc;
    doc.AttachDrawing(std::string(), nullptr);
    if (i == depth)
      AddLine(doc.GetDrawing(), 0, 0, 1, 1);
    else
      AddXRef(doc.GetDrawing(), "f" + std::to_string(i + 1) + ".ts1", CXRefData::kPathRelative);
    ASSERT_EQ(doc.Save(dir.File("f" + std::to_string(i) + ".ts1"), false), 1);
  }
  platform::ScopedMessageRecorder rec;
  CDocCadData top;
  EXPECT_EQ(top.Open(dir.File("f0.ts1"), true, true), 1);
  // The cut is far down the chain, yet the top ends up empty: a file left with nothing counts as
  // nothing loaded for the one that names it, and so on up to f0. The open itself still returns 1.
  EXPECT_EQ(top.GetDrawing().GetSize(), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Unknown file format");
  rec.messages.clear();
  CDocCadData near;
  // Starts at f55, which leaves five references down to f60, well under the limit, so the same
  // files load without a message.
  EXPECT_EQ(near.Open(dir.File("f" + std::to_string(depth - 5) + ".ts1"), true, true), 1);
  EXPECT_EQ(near.GetDrawing().GetSize(), 1);
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(XRef, SavedLayerStatesApplyByNameOnLoad) {
  ScratchFolder dir;
  {
    CDocCadData part;
    part.AttachDrawing(std::string(), nullptr);
    part.GetDrawing().GetLayerTable()->Add(std::make_unique<CLayer>("Ribs"));
    AddLine(part.GetDrawing(), 0, 0, 4, 4).m_nLayer = 1;
    ASSERT_EQ(part.Save(dir.File("part.ts1"), false), 1);
  }
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CCadEntity& e = AddXRef(main.GetDrawing(), dir.File("part.ts1"), CXRefData::kPathAbsolute);
  ASSERT_EQ(e.LoadXRef(dir.File("main.ts1")), 1);
  // The changes are made to the loaded drawing in memory and part.ts1 keeps its own states, so
  // whatever is seen after reopening can have come only from main.ts1.
  e.GetXRefDrawing()->GetLayerTable()->FindByName("Ribs")->m_bOn = 0;
  e.GetXRefDrawing()->GetLayerTable()->FindByName("Ribs")->m_bLock = 1;
  // Copies the layer states into the reference's record. It has to run before the save, which
  // would otherwise write the record without them.
  e.SaveXRefLayerStates();
  ASSERT_EQ(main.Save(dir.File("main.ts1"), false), 1);

  CDocCadData back;
  ASSERT_EQ(back.Open(dir.File("main.ts1"), true, true), 1);
  // The layer was added as "Ribs", so the lookup by name also has to ignore case.
  const CLayer* ribs = back.GetDrawing().GetAt(0)->GetXRefDrawing()->GetLayerTable()->FindByName("RIBS");
  ASSERT_NE(ribs, nullptr);
  EXPECT_EQ(ribs->m_bOn, 0u);
  EXPECT_EQ(ribs->m_bLock, 0u) << "only On, Snap and Print are applied";
}

// Reloading takes each reference's file as it is now, keeps the layer states its drawing has
// (the layers manager changes them), and leaves alone references the user unloaded.
TEST_F(XRef, ReloadTakesTheFilesAgainKeepingTheLayerStates) {
  ScratchFolder dir;
  const auto writePart = [&dir](int lines) {
    CDocCadData part;
    part.AttachDrawing(std::string(), nullptr);
    part.GetDrawing().GetLayerTable()->Add(std::make_unique<CLayer>("Ribs"));
    // Line i lies flat at height i, so the file's contents can be told from the extents: one line
    // gives top 0, three give top 2.
    for (int i = 0; i < lines; ++i) AddLine(part.GetDrawing(), 0, i, 4, i).m_nLayer = 1;
    ASSERT_EQ(part.Save(dir.File("part.ts1"), false), 1);
  };
  writePart(1);
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CCadEntity& loaded = AddXRef(main.GetDrawing(), dir.File("part.ts1"), CXRefData::kPathAbsolute);
  ASSERT_EQ(loaded.LoadXRef(dir.File("main.ts1")), 1);
  CCadEntity& unloaded = AddXRef(main.GetDrawing(), dir.File("part.ts1"), CXRefData::kPathAbsolute, 1.0, 1);
  EXPECT_EQ(unloaded.LoadXRef(dir.File("main.ts1")), 0);
  // SaveXRefLayerStates is not called here, so the reload itself has to carry the state over. The
  // file written next has a new Ribs layer that was not switched off.
  loaded.GetXRefDrawing()->GetLayerTable()->FindByName("Ribs")->m_bOn = 0;
  writePart(3);
  main.GetDrawing().ReloadXRefs();
  ASSERT_TRUE(loaded.GetXRefData()->m_bLoaded);
  EXPECT_EQ(loaded.GetXRefDrawing()->GetSize(), 3);
  EXPECT_EQ(loaded.GetExtents().top, 2.0);
  EXPECT_EQ(loaded.GetXRefDrawing()->GetLayerTable()->FindByName("Ribs")->m_bOn, 0u);
  EXPECT_FALSE(unloaded.GetXRefData()->m_bLoaded);
}

// Selecting a reference with a loaded drawing selects what it shows, and deselecting it deselects
// that again; the selected reference draws its line with the selection's dotted pen.
TEST_F(XRef, SelectingAReferenceSelectsItsDrawing) {
  ScratchFolder dir;
  WritePart(dir.File("part.ts1"));
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CCadEntity& e = AddXRef(main.GetDrawing(), dir.File("part.ts1"), CXRefData::kPathAbsolute);
  // An empty base path is enough because the reference is absolute.
  ASSERT_EQ(e.LoadXRef(std::string()), 1);
  const CCadEntity& shown = *e.GetXRefDrawing()->GetAt(0);
  EXPECT_FALSE(shown.IsSelected());
  e.SetSelected(true, 0);
  EXPECT_TRUE(shown.IsSelected());
  // The line from (10, 10) to (20, 15) drawn dotted: some of its pixels stay white.
  const auto inked = [&e] {
    Pass pass(40, 40, 1.0, 0.0, 30.0, Qt::white);
    EXPECT_EQ(pass.ctx.BeginDraw(), 1);
    e.DrawXRef(pass.ctx);
    pass.ctx.EndDraw();
    int n = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) n += pass.image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
  };
  // Has to be counted while the reference is still selected; the count after deselecting is the
  // solid line it is compared with.
  const int dotted = inked();
  e.SetSelected(false, 0);
  EXPECT_FALSE(shown.IsSelected());
  EXPECT_LT(dotted, inked());
}

TEST_F(XRef, ColourSevenOfAReferencedDrawingContrastsWithTheBackground) {
  ScratchFolder dir;
  {
    CDocCadData part;
    part.AttachDrawing(std::string(), nullptr);
    AddLine(part.GetDrawing(), 10, 10, 30, 10).SetColor(7);
    ASSERT_EQ(part.Save(dir.File("part.ts1"), false), 1);
  }
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CCadEntity& e = AddXRef(main.GetDrawing(), dir.File("part.ts1"), CXRefData::kPathAbsolute);
  ASSERT_EQ(e.LoadXRef(std::string()), 1);
  for (const bool dark : {false, true}) {
    Pass pass(40, 40, 1.0, 0.0, 30.0, dark ? Qt::black : Qt::white);
    // The context is told the background apart from the colour the image is filled with, so the
    // two have to be kept in step.
    pass.ctx.m_crBackground = dark ? 0x000000 : 0xFFFFFF;
    ASSERT_EQ(pass.ctx.BeginDraw(), 1);
    EXPECT_EQ(e.DrawXRef(pass.ctx), 1);
    pass.ctx.EndDraw();
    // The line runs along pixel row 20 from x 10 to 30.
    EXPECT_EQ(pass.image.pixel(20, 20), dark ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
        << (dark ? "dark" : "light");
  }
}

TEST_F(XRef, MovedTurnedAndScaledReferencesKeepTheirDrawingAndPlacementTogether) {
  ScratchFolder dir;
  WritePart(dir.File("part.ts1"));
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CCadEntity& e = AddXRef(main.GetDrawing(), dir.File("part.ts1"), CXRefData::kPathAbsolute);
  ASSERT_EQ(e.LoadXRef(dir.File("main.ts1")), 1);
  // These go through the entity, which moves the loaded drawing along with the placement, so no
  // reload is needed in between as it is after ApplyTransform on the data.
  e.Move(5, 0);
  e.Rotate(CPoint2D(0, 0), std::numbers::pi / 2);
  e.Scale(CPoint2D(0, 0), 2.0);
  // The line (10, 10)-(20, 15) moved to (15, 10)-(25, 15), turned to (-10, 15)-(-15, 25), doubled.
  const auto expectBody = [&e](const char* when) {
    SCOPED_TRACE(when);
    CExtents2D body;
    // Measures the loaded drawing itself, while the frame below is asked of the reference.
    // Checking both shows that neither was transformed without the other, or twice.
    e.GetXRefDrawing()->GetExtents(body, false);
    EXPECT_NEAR(body.left, -30.0, 1e-9);
    EXPECT_NEAR(body.right, -20.0, 1e-9);
    EXPECT_NEAR(body.bottom, 30.0, 1e-9);
    EXPECT_NEAR(body.top, 50.0, 1e-9);
    const CExtents2D frame = e.GetExtents();
    EXPECT_NEAR(frame.left, -30.0, 1e-9);
    EXPECT_NEAR(frame.top, 50.0, 1e-9);
  };
  expectBody("transformed");
  EXPECT_NEAR(e.GetXRefRotation(), std::numbers::pi / 2, 1e-12);
  EXPECT_TRUE(e.IsModified());
  // Reopening the file through the placement puts it in the same place.
  ASSERT_EQ(e.LoadXRef(dir.File("main.ts1")), 1);
  expectBody("reloaded");
}

TEST_F(XRef, AReferenceIsHitOnlyWhereItsDrawingHasAnEntity) {
  ScratchFolder dir;
  WritePart(dir.File("part.ts1"));
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CRBKCurves& d = main.GetDrawing();
  CCadEntity& e = AddXRef(d, dir.File("part.ts1"), CXRefData::kPathAbsolute);
  ASSERT_EQ(e.LoadXRef(dir.File("main.ts1")), 1);
  // The frame runs round the line (10, 10)-(20, 15).
  int segment = 5;
  // At x 15 the line is at height 12.5, so the point is 0.05 above it and within the reach of 0.1.
  // The segment starts as 5 to show that the hit sets it to -1.
  EXPECT_TRUE(e.HitTest(15, 12.55, 0.1, 0, &segment, nullptr));
  EXPECT_EQ(segment, -1);
  // At x 18 the line is at height 14, three above this point.
  EXPECT_FALSE(e.HitTest(18, 11, 0.1, 0)) << "inside the frame, away from the line";
  EXPECT_FALSE(e.HitTest(10, 15, 0.1, 0)) << "on the frame's corner";
  EXPECT_FALSE(e.HitTest(25, 12.5, 0.1, 0)) << "outside";
  // Nothing has been drawn in this test, so the flag is set by hand before the search. The search
  // has to return the reference itself, not the line inside it.
  e.m_wFlags |= ENTITY_DRAWN;
  EXPECT_EQ(d.FindOnlyEntityAt(15, 12.55, 0.1), &e);
}

TEST_F(XRef, FilesNamedTwiceByEachLevelAreOpenedOnceAndPlacedWhenDrawn) {
  // level0 names level1 twice, the second 100 to the right; so does every level down to level12,
  // which holds the line (10, 10)-(20, 15): 4,096 placed copies of it, at 13 distinct places.
  ScratchFolder dir;
  constexpr int kDepth = 12;
  WritePart(dir.File("level" + std::to_string(kDepth) + ".ts1"));
  for (int level = kDepth - 1; level >= 0; --level) {
    CDocCadData doc;
    doc.AttachDrawing(std::string(), nullptr);
    const std::string next = "level" + std::to_string(level + 1) + ".ts1";
    AddXRef(doc.GetDrawing(), next, CXRefData::kPathRelative);
    // The shift is put straight into the placement before anything is loaded, and reaches the
    // loaded drawing by way of the saved file.
    AddXRef(doc.GetDrawing(), next, CXRefData::kPathRelative).GetXRefData()->m_pPlacement->Translate(100, 0);
    ASSERT_EQ(doc.Save(dir.File("level" + std::to_string(level) + ".ts1"), false), 1);
  }
  platform::ScopedMessageRecorder rec;
  CDocCadData top;
  ASSERT_EQ(top.Open(dir.File("level0.ts1"), true, true), 1);
  EXPECT_TRUE(rec.messages.empty());
  ASSERT_EQ(top.GetDrawing().GetSize(), 2);
  EXPECT_TRUE(CDocCadData::s_SharedModels.empty()) << "shared models are let go with the open";

  // Below the document's own references, both references of a level share one drawing.
  CRBKCurves* level = top.GetDrawing().GetAt(0)->GetXRefDrawing();
  // Goes down from level1 to level11 through the first reference of each; after the last step the
  // pointer is at level12, which holds the single line.
  for (int depth = 1; depth < kDepth; ++depth) {
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetSize(), 2) << depth;
    EXPECT_EQ(level->GetAt(0)->GetXRefDrawing(), level->GetAt(1)->GetXRefDrawing()) << depth;
    level = level->GetAt(0)->GetXRefDrawing();
  }
  ASSERT_EQ(level->GetSize(), 1);

  CExtents2D e;
  top.GetDrawing().RecalcExtents(false);
  top.GetDrawing().GetExtents(e, false);
  EXPECT_DOUBLE_EQ(e.left, 10.0);
  // The farthest copy takes the shift at all 12 levels: 20 + 1200 = 1220.
  EXPECT_DOUBLE_EQ(e.right, 20.0 + 100.0 * kDepth);
  EXPECT_DOUBLE_EQ(e.top, 15.0);

  // The first reference reaches shifts 0..1100, the second 100..1200.
  CCadEntity& first = *top.GetDrawing().GetAt(0);
  CCadEntity& second = *top.GetDrawing().GetAt(1);
  // x 1115 is the line's midpoint 15 shifted by 1100, the most the first reference reaches, as it
  // lacks the shift at the top level. x 1215 needs all 12 shifts, so only the second reference is
  // hit there.
  EXPECT_TRUE(first.HitTest(1115, 12.5, 0.1, 0));
  EXPECT_FALSE(first.HitTest(1215, 12.5, 0.1, 0));
  EXPECT_TRUE(second.HitTest(1215, 12.5, 0.1, 0));
  EXPECT_FALSE(second.HitTest(1265, 12.5, 0.1, 0));

  Pass pass(1240, 30, 1.0, 0.0, 30.0, Qt::white);
  ASSERT_EQ(pass.ctx.BeginDraw(), 1);
  first.Draw(pass.ctx);
  second.Draw(pass.ctx);
  pass.ctx.EndDraw();
  const auto inked = [&pass](int x0, int x1) {
    int n = 0;
    // Stops at the image's edge: the last gap checked would run from 1230 to 1295, but the image
    // is 1240 wide.
    for (int x = x0; x <= std::min(x1, pass.image.width() - 1); ++x)
      for (int y = 0; y < pass.image.height(); ++y) n += pass.image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
  };
  for (int k = 0; k <= kDepth; ++k) {
    EXPECT_GT(inked(10 + 100 * k, 20 + 100 * k), 5) << "shift " << 100 * k;
    // Checks from 10 past the end of one copy to 15 before the start of the next, for example 30
    // to 95 between the copies at 10-20 and 110-120.
    EXPECT_EQ(inked(30 + 100 * k, 100 * k + 100 - 5), 0) << "after shift " << 100 * k;
  }
}

TEST_F(XRef, ASharedDrawingIsTurnedAndMovedOnlyThroughEachReferencesPlacement) {
  // mid names part twice, the second turned a quarter about the origin; the document names mid.
  ScratchFolder dir;
  WritePart(dir.File("part.ts1"));
  {
    CDocCadData mid;
    mid.AttachDrawing(std::string(), nullptr);
    AddXRef(mid.GetDrawing(), "part.ts1", CXRefData::kPathRelative);
    AddXRef(mid.GetDrawing(), "part.ts1", CXRefData::kPathRelative)
        .GetXRefData()
        ->m_pPlacement->RotateAbout(CPoint2D(0, 0), std::numbers::pi / 2);
    ASSERT_EQ(mid.Save(dir.File("mid.ts1"), false), 1);
  }
  CDocCadData main;
  main.AttachDrawing(std::string(), nullptr);
  CCadEntity& e = AddXRef(main.GetDrawing(), "mid.ts1", CXRefData::kPathRelative);
  ASSERT_EQ(e.LoadXRef(dir.File("main.ts1")), 1);
  CRBKCurves& inner = *e.GetXRefDrawing();
  ASSERT_EQ(inner.GetSize(), 2);
  // The drawing is one object for both references, so the quarter turn of the second cannot be
  // held in it and has to be applied on the way through when measuring, hitting and drawing.
  ASSERT_EQ(inner.GetAt(0)->GetXRefDrawing(), inner.GetAt(1)->GetXRefDrawing());
  const CRBKCurves& part = *inner.GetAt(0)->GetXRefDrawing();

  // The line (10, 10)-(20, 15) and its turn (-10, 10)-(-15, 20); the frame spans both.
  const CExtents2D frame = e.GetExtents();
  EXPECT_NEAR(frame.left, -15.0, 1e-9);
  EXPECT_NEAR(frame.right, 20.0, 1e-9);
  EXPECT_NEAR(frame.top, 20.0, 1e-9);
  EXPECT_TRUE(e.HitTest(15, 12.5, 0.1, 0));
  EXPECT_TRUE(e.HitTest(-12.5, 15, 0.1, 0));
  // Lies inside the frame but off both lines: the turned line is at x -11.25 at this height.
  EXPECT_FALSE(e.HitTest(-15, 12.5, 0.1, 0));

  // Moving the outer reference shifts both lines by 5: the midpoints go from (15, 12.5) to (20,
  // 12.5) and from (-12.5, 15) to (-7.5, 15).
  e.Move(5, 0);
  EXPECT_TRUE(e.HitTest(20, 12.5, 0.1, 0));
  EXPECT_TRUE(e.HitTest(-7.5, 15, 0.1, 0));
  EXPECT_FALSE(e.HitTest(15, 12.5, 0.1, 0));
  // The shared drawing itself stays where its file put it.
  CExtents2D body;
  const_cast<CRBKCurves&>(part).GetExtents(body, false);
  EXPECT_DOUBLE_EQ(body.left, 10.0);
  EXPECT_DOUBLE_EQ(body.right, 20.0);

  // The image starts at x -15 and its top is y 25, so a point lands at column x + 15 and row 25 -
  // y: (20, 12.5) falls in pixel (35, 12), and (-7.5, 15) in pixel (7, 10).
  Pass pass(40, 30, 1.0, -15.0, 25.0, Qt::white);
  ASSERT_EQ(pass.ctx.BeginDraw(), 1);
  e.Draw(pass.ctx);
  pass.ctx.EndDraw();
  // (-7.5, 15) on the turned line, (20, 12.5) on the moved one; (10, 12.5) is neither.
  EXPECT_NE(pass.image.pixel(7, 10), qRgb(255, 255, 255));
  EXPECT_NE(pass.image.pixel(35, 12), qRgb(255, 255, 255));
  EXPECT_EQ(pass.image.pixel(25, 12), qRgb(255, 255, 255));
}
