/*
 * Checks symbols, small named drawings, from building their body to storing, listing, previewing
 * and placing them. Most tests build a symbol from a few lines or from Valve, then write it to a
 * memory file or a scratch folder, read it back and compare bytes, names or entity counts. A
 * message recorder stands in for the user: it collects the reports and gives the queued answers.
 * The last part turns bodies into shape records, whose coordinates are relative to the origin of
 * their list, so the tests add that origin before comparing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "drawing/model/EntityPath.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/Symbol.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

using tablestest::Bytes;
using testsupport::ScratchFolder;

namespace {

class Symbols : public EntityTest {};

// The entity is local, which works because the symbol stores its own copy. The kind is set by hand
// after the path, since AddEntity decides by kind what it accepts.
void AddLine(CSymbol& symbol, double x1, double y1, double x2, double y2) {
  CCadEntity line;
  line.SetLinePath(x1, y1, x2, y2);
  line.m_nKind = KIND_LINE;
  symbol.AddEntity(line);
}

// A valve: a bow tie of two triangles and a stem, about its insertion point.
CSymbol Valve(const std::string& name = "Valve") {
  // The body has three entities: tie, stem and knob. Later tests rely on that number to tell this
  // valve from a changed one with four.
  CSymbol symbol(name);
  CCadEntity tie;
  // The path crosses itself at the origin and returns to (-10, -5), which makes the two triangles.
  GkEdge* path = NewPolylinePath(-10, -5);
  PathAddLine(path, 10, 5);
  PathAddLine(path, 10, -5);
  PathAddLine(path, -10, 5);
  PathAddLine(path, -10, -5);
  tie.SetPath(path, false, KIND_POLYLINE);
  symbol.AddEntity(tie);
  AddLine(symbol, 0, 0, 0, 8);
  CCadEntity knob;
  knob.SetCircle(0, 10, 2);
  symbol.AddEntity(knob);
  return symbol;
}

// With inTable set the record ends with the symbol's name; without it the name is left out. A
// failed write marks the test as failed but still returns the bytes written so far.
std::vector<uint8_t> Written(const auto& record, bool inTable) {
  platform::CMemoryFile file;
  EXPECT_TRUE(record.Write(file, inTable));
  return file.GetData();
}

// Keeps the order of the list, so a comparison checks the sorting as well as the content.
std::vector<std::string> Names(const CSymbolArray& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAt(i)->m_strName);
  return names;
}

// Compares with a reviewed fixture under tests/data/symbols/; QM_UPDATE_GOLDEN=1 writes it.
void ExpectGolden(const std::vector<uint8_t>& bytes, const std::string& name) {
  const std::string path = testsupport::DataPath("symbols/" + name);
  // The presence of the variable is what counts, not its value. The comparison below then reads
  // back what has just been written.
  if (std::getenv("QM_UPDATE_GOLDEN")) testsupport::WriteBytes(path, bytes);
  EXPECT_EQ(testsupport::ReadBytes(path), bytes) << path;
}

TEST_F(Symbols, NewSymbolAndWhatMayBeAdded) {
  CSymbol symbol;
  EXPECT_EQ(symbol.m_strName, "Still unnamed");
  EXPECT_EQ(symbol.m_Body.GetSize(), 0);
  struct Case {
    int16_t kind;
    bool added;
  };
  // All cases share the same geometry, so the kind alone decides whether the entity is taken.
  for (const Case& c : {Case{KIND_LINE, true}, Case{KIND_CONSTRUCTION_LINE, false}, Case{KIND_RAY, false},
                        Case{KIND_POINT, false}, Case{KIND_TEXT, false}}) {
    CCadEntity e;
    e.SetLinePath(0, 0, 1, 1);
    e.m_nKind = c.kind;
    e.m_nLinetype = 4;
    e.m_nLayer = 3;
    EXPECT_EQ(symbol.AddEntity(e), c.added) << c.kind;
    EXPECT_EQ(e.m_nLinetype, 4) << "the caller's entity is not changed";
  }
  ASSERT_EQ(symbol.m_Body.GetSize(), 1);
  // Linetype 4 and layer 3 belong to the caller's drawing. The body's copy is put on the
  // continuous linetype and layer 0 instead.
  EXPECT_EQ(symbol.m_Body.GetAt(0)->m_nLinetype, LINETYPE_CONTINUOUS);
  EXPECT_EQ(symbol.m_Body.GetAt(0)->m_nLayer, 0);

  // A region goes in opaque and without hatch; the caller's region keeps its fill.
  CCadEntity outline;
  // The outline starts without a path and grows point by point; the fifth point repeats the first
  // to close it.
  outline.SetPath(nullptr, false, KIND_POLYLINE);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}})
    outline.AddPoint(x, y);
  CCadEntity region;
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  region.SetRegionTransparency(40);
  region.SetRegionHatchStyle(2);
  ASSERT_TRUE(symbol.AddEntity(region));
  const CCadEntity& inBody = *symbol.m_Body.GetAt(symbol.m_Body.GetSize() - 1);
  EXPECT_EQ(inBody.GetRegionTransparency(), 0);
  EXPECT_EQ(inBody.GetRegionHatchStyle(), -1);
  EXPECT_EQ(region.GetRegionTransparency(), 40);
  EXPECT_EQ(region.GetRegionHatchStyle(), 2);
  // Takes the region out again so that the copy below deals with lines alone.
  symbol.m_Body.RemoveLast();

  // A copy renumbers the live entities from 1 and leaves the deleted ones behind.
  AddLine(symbol, 0, 0, 2, 0);
  AddLine(symbol, 0, 0, 3, 0);
  EntityIdList ids;
  // Deletes the line to (2, 0) at index 1. The copy keeps the first line and the one to (3, 0),
  // which becomes number 2.
  symbol.m_Body.MarkDeletedAt(1, 1, ids);
  CSymbol copy;
  copy = symbol;
  ASSERT_EQ(copy.m_Body.GetSize(), 2);
  EXPECT_EQ(copy.m_Body.GetAt(1)->GetId(), 2);
  // The remaining lines span 3 by 1, and the size is the larger side.
  EXPECT_NEAR(copy.GetBodySize(), 3.0, 1e-9);
}

TEST_F(Symbols, RecordAndListStreamsAreByteExactAndReadBack) {
  CSymbol valve = Valve();
  const std::vector<uint8_t> record = Written(valve, true);
  // Tag, then the body's drawing stream (header "rbkV0.03"), and the name last.
  const std::vector<uint8_t> head = Bytes().str("v1.00").data();
  ASSERT_GT(record.size(), head.size() + 9);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), record.begin()));
  // The tag takes 9 bytes, four before its five characters, so the body starts at 9. The drawing
  // header that follows is 9 bytes too, with its closing zero.
  EXPECT_EQ(std::string(record.begin() + 9, record.begin() + 18), std::string("rbkV0.03\0", 9));
  const std::vector<uint8_t> tail = Bytes().str("Valve").data();
  // Compared from the back, so the name has to be the very last thing in the record.
  EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), record.rbegin()));
  // The file form lacks only the name.
  EXPECT_EQ(Written(valve, false).size(), record.size() - tail.size());
  ExpectGolden(record, "Valve.record");

  // Read back from the reviewed bytes and written again: the same bytes.
  platform::CMemoryFile file(testsupport::ReadBytes(testsupport::DataPath("symbols/Valve.record")));
  // Starting from the stored fixture rather than from the bytes just made shows that existing
  // files still load, and that writing them again changes nothing.
  CSymbol back;
  ASSERT_EQ(back.Read(file, true), platform::EReadStatus::ok);
  EXPECT_EQ(file.GetPosition(), file.GetLength());
  EXPECT_EQ(back.m_strName, "Valve");
  EXPECT_EQ(back.m_Body.GetSize(), 3);
  EXPECT_EQ(Written(back, true), record);

  CSymbolArray list;
  list.Add(Valve("Valve"));
  CSymbol plug("plug");
  AddLine(plug, -1, 0, 1, 0);
  list.Add(plug);
  platform::CMemoryFile listFile;
  ASSERT_TRUE(list.Write(listFile));
  ExpectGolden(listFile.GetData(), "List.symbols");
  platform::CMemoryFile stored(testsupport::ReadBytes(testsupport::DataPath("symbols/List.symbols")));
  CSymbolArray read;
  ASSERT_EQ(read.Read(stored), platform::EReadStatus::ok);
  // The list sorts without regard to case, so plug comes before Valve although it was added later.
  EXPECT_EQ(Names(read), (std::vector<std::string>{"plug", "Valve"}));
  platform::CMemoryFile again;
  read.Write(again);
  EXPECT_EQ(again.GetData(), listFile.GetData());
}

TEST_F(Symbols, ListReadRefusesNewerTagsAndStopsAtARefusedRecord) {
  CSymbol a("A"), b("B");
  AddLine(a, 0, 0, 1, 0);
  AddLine(b, 0, 0, 0, 1);
  auto record = [](const CSymbol& s) { return Written(s, true); };
  CSymbolArray list;
  list.Add(a);

  // A newer list tag: message, list unchanged.
  {
    platform::ScopedMessageRecorder rec;
    // The path given to the memory file is the one the message has to quote.
    platform::CMemoryFile file = Bytes().str("v1.01").i32(0).File("/docs/plan.ts1");
    EXPECT_EQ(list.Read(file), platform::EReadStatus::reported);
    // The tag is checked before the old content is dropped, so A survives.
    EXPECT_EQ(Names(list), std::vector<std::string>{"A"});
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].text.find("'/docs/plan.ts1'"), std::string::npos);
  }
  // Two records of one name keep the first; a record with a newer tag ends the read there.
  std::vector<uint8_t> bytes = Bytes().str("v1.00").i32(4).data();
  CSymbol b2 = b;
  // Emptying the second B lets the body size show which of the two was kept.
  b2.m_Body.RemoveAll();
  for (const auto& r : {record(b), record(b2), record(a)}) bytes.insert(bytes.end(), r.begin(), r.end());
  std::vector<uint8_t> refused = record(a);
  // Byte 8 is the last character of the record's tag.
  refused[8] = '1';  // "v1.01"
  bytes.insert(bytes.end(), refused.begin(), refused.end());
  platform::ScopedMessageRecorder rec;
  platform::CMemoryFile file(bytes);
  EXPECT_EQ(list.Read(file), platform::EReadStatus::reported);
  // A and B both come from the stream; the symbols read before the refused record stay in the
  // list.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(list.FindByName("b")->m_Body.GetSize(), 1) << "the first B stays";
  // The message is for the refused record; the repeated name is passed over silently.
  EXPECT_EQ(rec.messages.size(), 1u);

  // A stream that ends inside a record throws and keeps the symbols read before.
  bytes = Bytes().str("v1.00").i32(2).data();
  const std::vector<uint8_t> whole = record(a);
  bytes.insert(bytes.end(), whole.begin(), whole.end());
  // Twenty bytes reach past the tag and the drawing header, 18 together, so the stream breaks off
  // within the body.
  bytes.insert(bytes.end(), whole.begin(), whole.begin() + 20);
  platform::CMemoryFile shortFile(bytes);
  EXPECT_THROW(list.Read(shortFile), platform::CFileException);
  // B from the previous read is gone: once the list tag is accepted, the old content gives way to
  // the new.
  EXPECT_EQ(Names(list), std::vector<std::string>{"A"});
}

TEST_F(Symbols, SortedListFindsWithoutCaseAndGivesInsertionPlaces) {
  CSymbolArray list;
  // A null flag is allowed, and in an empty list the insertion place is 0.
  EXPECT_EQ(list.IndexOfName("x", nullptr), 0);
  for (const char* name : {"Mid", "alpha", "Zulu", "delta"}) {
    auto symbol = std::make_unique<CSymbol>(name);
    EXPECT_GE(list.AddOwned(symbol), 0);
    // On success the list takes ownership and leaves the caller's pointer empty.
    EXPECT_EQ(symbol, nullptr);
  }
  EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha", "delta", "Mid", "Zulu"}));
  auto clash = std::make_unique<CSymbol>("ZULU");
  EXPECT_EQ(list.AddOwned(clash), -1);
  EXPECT_NE(clash, nullptr) << "a refused symbol stays the caller's";
  EXPECT_EQ(list.Add(CSymbol("MID")), -1);
  struct Case {
    const char* name;
    int index;
    bool found;
  };
  // For a missing name the index is the place where it would be inserted: echo belongs after
  // delta, at 2, and zz after Zulu, at 4.
  for (const Case& c : {Case{"ALPHA", 0, true}, Case{"zulu", 3, true}, Case{"a", 0, false},
                        Case{"beta", 1, false}, Case{"echo", 2, false}, Case{"zz", 4, false}}) {
    // Starts as the opposite of the expected value, so the call has to write it for the test to
    // pass.
    bool found = !c.found;
    EXPECT_EQ(list.IndexOfName(c.name, &found), c.index) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
  }
  EXPECT_EQ(list.FindByName("DELTA"), list.GetAt(1));
  EXPECT_EQ(list.FindByName("gamma"), nullptr);
  EXPECT_EQ(list.GetAt(4), nullptr);
}

TEST_F(Symbols, FolderLoadIsSortedAndFoundWithoutCase) {
  ScratchFolder folder;
  for (const char* name : {"B", "a", "D"}) {
    // The file form carries no name, so the loaded symbols are called after their files and this
    // one never shows up.
    CSymbol symbol = Valve("ignored");
    ASSERT_TRUE(symbol.SaveToFile(folder.File(std::string(name) + ".tss")));
  }
  // Three entries that must not become symbols: a folder with the right extension, a file with
  // another one, and a file that ends within its tag. The last alone causes a message.
  std::filesystem::create_directory(folder.File("dir.tss"));
  testsupport::WriteText(folder.File("notes.txt"), "x");
  testsupport::WriteText(folder.File("broken.tss"), "v1");
  CSymbolArray list;
  platform::ScopedMessageRecorder rec;
  ASSERT_TRUE(list.LoadFolder(folder.Path()));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "B", "D"}));
  ASSERT_NE(list.FindByName("b"), nullptr);
  EXPECT_EQ(list.FindByName("b")->m_Body.GetSize(), 3);
  EXPECT_EQ(rec.messages.size(), 1u) << "the broken file is reported and skipped";
  EXPECT_FALSE(list.LoadFolder(folder.File("missing/")));
  // A missing folder leaves the three loaded symbols in place.
  EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(Symbols, FreeFilePathsAreBareAndNumbered) {
  ScratchFolder folder;
  CSymbol valve("Valve");
  EXPECT_EQ(valve.GetFreeFilePath(folder.Path()), folder.File("Valve.tss"));
  // A file name differing just in case counts as taken, and so does Valve_1.tss, so the next free
  // number is 2.
  testsupport::WriteText(folder.File("valve.tss"), "");
  testsupport::WriteText(folder.File("Valve_1.tss"), "");
  EXPECT_EQ(valve.GetFreeFilePath(folder.Path()), folder.File("Valve_2.tss"));
  // Names from opened drawings never leave the folder.
  CSymbol outside("../../etc/passwd");
  // Just the last part of the name is used. A name of two dots leaves nothing usable and falls
  // back to the default name.
  EXPECT_EQ(outside.GetFreeFilePath(folder.Path()), folder.File("passwd.tss"));
  CSymbol dots("..");
  EXPECT_EQ(dots.GetFreeFilePath(folder.Path()), folder.File("Still unnamed.tss"));
}

// Starts each merge with a library holding one Valve, loaded from a scratch folder, so list and
// folder agree at first. If saving or loading fails here, the test body is not run.
class SymbolMerge : public Symbols {
 protected:
  void SetUp() override {
    Symbols::SetUp();
    ASSERT_TRUE(Valve().SaveToFile(m_folder.File("Valve.tss")));
    ASSERT_TRUE(m_library.LoadFolder(m_folder.Path()));
  }
  ScratchFolder m_folder;
  CSymbolArray m_library;
};

TEST_F(SymbolMerge, UnchangedSymbolsAskNothing) {
  CSymbolArray document;
  document.Add(Valve());
  platform::ScopedMessageRecorder rec;
  // The same name with the same drawing counts as known, so there is no question and nothing to
  // add.
  EXPECT_EQ(document.MergeIntoLibrary(m_library, m_folder.Path()), 0);
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(SymbolMerge, AnsweredYesAddsNewAndChangedSymbols) {
  CSymbolArray document;
  CSymbol changed = Valve();
  // A fourth entity under the old name makes this a different drawing, which has to go in beside
  // the library's Valve as Valve_1.
  AddLine(changed, -10, -8, 10, -8);
  document.Add(changed);
  CSymbol pump("Pump");
  AddLine(pump, 0, 0, 5, 5);
  document.Add(pump);
  platform::ScopedMessageRecorder rec;
  // One answer covers both symbols; the result 2 counts those added.
  rec.QueueAnswer(platform::IDYES);
  EXPECT_EQ(document.MergeIntoLibrary(m_library, m_folder.Path()), 2);
  ASSERT_EQ(rec.messages.size(), 1u) << "one question per merge";
  EXPECT_EQ(rec.messages[0].text, "This file includes symbols not found in archive, will you add them?");
  EXPECT_EQ(rec.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(Names(m_library), (std::vector<std::string>{"Pump", "Valve", "Valve_1"}));
  EXPECT_EQ(m_library.FindByName("Valve")->m_Body.GetSize(), 3) << "the library keeps its own Valve";
  EXPECT_EQ(m_library.FindByName("Valve_1")->m_Body.GetSize(), 4);
  EXPECT_TRUE(testsupport::Exists(m_folder.File("Pump.tss")));
}

TEST_F(SymbolMerge, NamesSharingAFileNameNeverOverwriteOne) {
  CSymbolArray document;
  // No library symbol has this name, but its file name would be Valve.tss, which is taken, so it
  // gets the number 1 in the folder and in the library.
  CSymbol sub = Valve("sub/Valve");
  AddLine(sub, -10, -8, 10, -8);
  document.Add(sub);
  // These two clash with each other rather than with the library. Dash sorts before other/Dash and
  // so gets the plain name; their one and two lines tell them apart afterwards.
  CSymbol dash("Dash"), subDash("other/Dash");
  AddLine(dash, 0, 0, 5, 5);
  AddLine(subDash, 0, 0, 7, 7);
  AddLine(subDash, 0, 7, 7, 0);
  document.Add(dash);
  document.Add(subDash);
  platform::ScopedMessageRecorder rec;
  rec.QueueAnswer(platform::IDYES);
  // Starts false, so the merge has to set it.
  bool allSaved = false;
  EXPECT_EQ(document.MergeIntoLibrary(m_library, m_folder.Path(), &allSaved), 3);
  EXPECT_TRUE(allSaved);
  EXPECT_EQ(testsupport::FolderNames(m_folder.Path()),
            (std::vector<std::string>{"Dash.tss", "Dash_1.tss", "Valve.tss", "Valve_1.tss"}));
  EXPECT_EQ(Names(m_library), (std::vector<std::string>{"Dash", "Dash_1", "Valve", "Valve_1"}));
  EXPECT_EQ(m_library.FindByName("Valve")->m_Body.GetSize(), 3) << "the library's Valve is kept";
  EXPECT_EQ(m_library.FindByName("Valve_1")->m_Body.GetSize(), 4);
  EXPECT_EQ(m_library.FindByName("Dash")->m_Body.GetSize(), 1);
  EXPECT_EQ(m_library.FindByName("Dash_1")->m_Body.GetSize(), 2);
}

TEST_F(SymbolMerge, AnsweredNoStopsAtTheFirstNewSymbol) {
  CSymbolArray document;
  CSymbol changed = Valve();
  AddLine(changed, -10, -8, 10, -8);
  document.Add(changed);
  CSymbol pump("Pump");
  AddLine(pump, 0, 0, 5, 5);
  document.Add(pump);
  platform::ScopedMessageRecorder rec;
  rec.QueueAnswer(platform::IDNO);
  // The document is sorted, so Pump comes up first and brings the question. The result 1 counts it
  // although No adds nothing, and the changed Valve is not reached.
  EXPECT_EQ(document.MergeIntoLibrary(m_library, m_folder.Path()), 1);
  EXPECT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(Names(m_library), std::vector<std::string>{"Valve"});
  EXPECT_FALSE(testsupport::Exists(m_folder.File("Pump.tss")));
  EXPECT_FALSE(testsupport::Exists(m_folder.File("Valve_1.tss")));
}

// Packs red into the lowest byte and blue into the third, so 0x0000FF is red and 0xFEFFFF is white
// with blue lowered by one.
uint32_t Rgb(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

TEST_F(Symbols, PreviewKeepsTheInsertionPointAtTheCentre) {
  // Geometry at positive coordinates only: the upper right quadrant of the picture.
  CSymbol corner("Corner");
  AddLine(corner, 0, 10, 10, 10);
  AddLine(corner, 10, 0, 10, 10);
  QImage image;
  // The insertion point stays in the middle, so the width has to hold 10 units on either side, 20
  // in all, inside a margin of 4 pixels.
  ASSERT_TRUE(corner.MakePreview(image, 40, 30, 4));
  ASSERT_EQ(image.size(), QSize(40, 30));
  // Scale (40 - 8) / 20 = 1.6: x = 10 lands on column 20 + 16, y = 10 on row 15 - 16 (outside).
  EXPECT_EQ(Rgb(image, 20, 15), 0x0000FFu) << "the red cross";
  EXPECT_EQ(Rgb(image, 24, 15), 0x0000FFu);
  // The arm of the cross ends at column 24, four pixels from the centre.
  EXPECT_EQ(Rgb(image, 25, 15), 0xFFFFFFu);
  EXPECT_EQ(Rgb(image, 36, 10), 0x000000u) << "the vertical line";
  int drawnOutside = 0, drawnInside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t c = Rgb(image, x, y);
      // Skips the ground and the cross, which reaches into all quadrants; what remains is the
      // symbol's own lines.
      if (c == 0xFFFFFFu || c == 0x0000FFu) continue;
      (x >= 20 && y <= 15 ? drawnInside : drawnOutside) += 1;
    }
  EXPECT_GT(drawnInside, 10);
  EXPECT_EQ(drawnOutside, 0);
  // An empty symbol shows the cross only.
  CSymbol empty;
  ASSERT_TRUE(empty.MakePreview(image, 16, 16, 2));
  EXPECT_EQ(Rgb(image, 8, 8), 0x0000FFu);
  // A zero width is refused.
  EXPECT_FALSE(empty.MakePreview(image, 0, 16, 2));
}

TEST_F(Symbols, ChecksumsFollowTheDrawingNotTheName) {
  CSymbol a = Valve("A"), b = Valve("B");
  // The two differ just in name, so their checksums agree until B gets another line.
  EXPECT_EQ(a.ThumbnailChecksum(), b.ThumbnailChecksum());
  AddLine(b, -10, -8, 10, -8);
  EXPECT_NE(a.ThumbnailChecksum(), b.ThumbnailChecksum());
  // White everywhere but the cross: the sum of the white bytes weighted by position, plus red.
  CSymbol empty;
  EXPECT_NE(empty.ThumbnailChecksum(), 0u);
  EXPECT_NE(empty.ThumbnailChecksum(), a.ThumbnailChecksum());
}

TEST_F(Symbols, FittedShapesTurnScaleAndMove) {
  CSymbol bar("Bar");
  AddLine(bar, 0, 0, 2, 1);
  CShapeRecordList list;
  // Size 4 over a body 2 wide: scale 2; a quarter turn about the origin; moved by (10, 0).
  bar.AddFittedShapesRotated(list, 10, 0, 4, M_PI / 2, 0, 0);
  ASSERT_EQ(list.GetSize(), 1);
  const CShapeRecord& r = *list.GetAt(0);
  const CPoint2D o = list.GetOrigin();
  EXPECT_NEAR(o.x + r.m_x1, 10.0, 1e-5);
  EXPECT_NEAR(o.y + r.m_y1, 0.0, 1e-5);
  EXPECT_NEAR(o.x + r.m_x2, 8.0, 1e-5);
  EXPECT_NEAR(o.y + r.m_y2, 4.0, 1e-5);
  EXPECT_EQ(r.m_nColor, -1);
  // The rotation centre is (px, py): turning about (2, 1) by half a turn, then no scale.
  list.RemoveAll();
  // The turn is given as cosine -1 and sine 0. The point (0, 0) lies opposite (4, 2) across the
  // centre (2, 1).
  bar.AddScaledShapes(list, 0, 0, 1.0, -1.0, 0.0, 2, 1);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_NEAR(list.GetOrigin().x + list.GetAt(0)->m_x1, 4.0, 1e-5);
  EXPECT_NEAR(list.GetOrigin().y + list.GetAt(0)->m_y1, 2.0, 1e-5);
  // Nothing for a zero size or scale, or an empty body.
  list.RemoveAll();
  bar.AddFittedShapes(list, 0, 0, 0.0, 1, 0, 0, 0);
  bar.AddScaledShapes(list, 0, 0, 0.0, 1, 0, 0, 0);
  CSymbol().AddFittedShapes(list, 0, 0, 5.0, 1, 0, 0, 0);
  EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(Symbols, PolylineArcsAndCirclesBecomeTheirRecords) {
  CCadEntity e;
  GkEdge* path = NewPolylinePath(0, 0);
  // The arc about (5, 0) starts at angle pi, the point (0, 0), and runs clockwise over the top to
  // (10, 0), where the next line begins.
  PathAddArc(path, CPoint2D(5, 0), CPoint2D(10, 0), 5, M_PI, -M_PI);
  PathAddLine(path, 10, 5);
  e.SetPath(path, false, KIND_POLYLINE);
  e.SetColor(3);
  CShapeRecordList list;
  e.AddTransformedShapes(list, 0, 0, 1, 1, 0, 0, 0);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.GetAt(0)->m_nKind, SHAPE_ARC);
  // Later pieces of one path are marked as continuing the record before them.
  EXPECT_EQ(list.GetAt(1)->m_nKind, SHAPE_CONTINUATION);
  EXPECT_EQ(list.GetAt(0)->m_nColor, 3);
  // A circle: centre turned, scaled and moved; radius scaled.
  CCadEntity circle;
  circle.SetCircle(1, 0, 2);
  list.RemoveAll();
  // The centre (1, 0) turns to (0, 1), scales to (0, 2) and moves to (10, 2); the radius doubles
  // to 4.
  circle.AddTransformedShapes(list, 10, 0, 2, 0, 1, 0, 0);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list.GetAt(0)->m_nKind, SHAPE_CIRCLE);
  EXPECT_NEAR(list.GetOrigin().x + list.GetAt(0)->m_x1, 10.0, 1e-5);
  EXPECT_NEAR(list.GetOrigin().y + list.GetAt(0)->m_y1, 2.0, 1e-5);
  EXPECT_NEAR(list.GetAt(0)->m_value, 4.0, 1e-5);
  // An arc stays an arc.
  CCadEntity arc;
  arc.SetArcFromAngles(0, 0, 5, 0.0, 1.0);
  arc.m_nKind = KIND_ARC;
  list.RemoveAll();
  arc.AddTransformedShapes(list, 0, 0, 1, 1, 0, 0, 0);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list.GetAt(0)->m_nKind, SHAPE_ARC);
  // For an arc this field holds an angle, not a coordinate: the arc runs from 0 to 1 radian, while
  // its end lies at a y of about 4.2.
  EXPECT_NEAR(list.GetAt(0)->m_y2, 1.0, 1e-5);
}

TEST_F(Symbols, TransformedShapesTurnScaleAndMoveLinesAndRegions) {
  // c = 0, s = 1 (a quarter turn about the origin), scale 2, then (10, 0): (1, 0) goes to (10, 2).
  struct Case {
    double dx, dy, scale, c, s;
    double x1, y1, x2, y2;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 0, 1, 0, 3, 0},
      {10, 0, 2, 0, 1, 10, 2, 10, 6},
  };
  CCadEntity line;
  line.SetLinePath(1, 0, 3, 0);
  line.m_nKind = KIND_LINE;
  for (const Case& c : cases) {
    CShapeRecordList list;
    line.AddTransformedShapes(list, c.dx, c.dy, c.scale, c.c, c.s, 0, 0);
    ASSERT_EQ(list.GetSize(), 1);
    const CShapeRecord& r = *list.GetAt(0);
    EXPECT_EQ(r.m_nKind, SHAPE_LINE);
    const CPoint2D o = list.GetOrigin();
    EXPECT_NEAR(o.x + r.m_x1, c.x1, 1e-5);
    EXPECT_NEAR(o.y + r.m_y1, c.y1, 1e-5);
    EXPECT_NEAR(o.x + r.m_x2, c.x2, 1e-5);
    EXPECT_NEAR(o.y + r.m_y2, c.y2, 1e-5);
  }

  // A region: contour and both islands as area outlines, then a fill that starts inside the
  // turned region, clear of its holes.
  CCadEntity region;
  ASSERT_TRUE(MakeTwoIslandRegion(region));
  region.SetRegionFillColor(5);
  CShapeRecordList list;
  region.AddTransformedShapes(list, 10, 0, 2, 0, 1, 0, 0);
  // Three closed outlines of four edges each make 12 records, and the fill is the thirteenth.
  ASSERT_EQ(list.GetSize(), 13);
  for (const int start : {0, 4, 8}) {
    EXPECT_EQ(list.GetAt(start)->m_nKind, SHAPE_BOUNDARY_LINE) << start;
    for (int i = start + 1; i < start + 4; ++i) EXPECT_EQ(list.GetAt(i)->m_nKind, SHAPE_CONTINUATION) << i;
  }
  const CShapeRecord& fill = *list.GetAt(12);
  EXPECT_EQ(fill.m_nKind, SHAPE_FILL);
  EXPECT_EQ(fill.m_nColor, 5);
  EXPECT_NEAR(fill.m_x2, 60.0, 1e-5);
  EXPECT_NEAR(fill.m_y2, 20.0, 1e-5);
  // Back through the transform: x' = 10 - 2y, y' = 2x.
  const double fx = list.GetOrigin().x + fill.m_x1, fy = list.GetOrigin().y + fill.m_y1;
  // The fill's start point is put back into the region's own coordinates with x = y' / 2 and y =
  // (10 - x') / 2, so the region itself can tell whether it is inside and clear of the islands.
  EXPECT_TRUE(region.IsPointInRegion(CPoint2D(fy / 2, (10 - fx) / 2))) << fx << " " << fy;
  // The second island's first corner (12, 2) lands at (6, 24).
  EXPECT_NEAR(list.GetOrigin().x + list.GetAt(8)->m_x1, 6.0, 1e-5);
  EXPECT_NEAR(list.GetOrigin().y + list.GetAt(8)->m_y1, 24.0, 1e-5);

  // Construction lines, rays and points add nothing.
  for (const int16_t kind : {KIND_CONSTRUCTION_LINE, KIND_RAY, KIND_POINT}) {
    CCadEntity e;
    // A point needs its own setter, while the other two kinds are a line with the kind changed.
    if (kind == KIND_POINT) {
      e.SetPoint(1, 1, 0, 0, 1.0, "", 0.0);
    } else {
      e.SetLinePath(0, 0, 1, 1);
      e.m_nKind = kind;
    }
    CShapeRecordList none;
    e.AddTransformedShapes(none, 10, 0, 2, 0, 1, 0, 0);
    EXPECT_TRUE(none.IsEmpty()) << kind;
  }
}

TEST_F(Symbols, DrawnCentredOnADeviceAndIntoAKeyedBitmap) {
  CSymbol bar("Bar");
  AddLine(bar, -5, 0, 5, 0);
  QImage image(60, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read.
    QPainter painter(&image);
    // 20 pixels long about (30, 20), a quarter turn: a vertical line.
    bar.DrawCentred(&painter, 30, 20, 20, M_PI / 2, false);
  }
  // The line covers about rows 10 to 30 in column 30: rows 12 and 28 lie on it, row 5 is beyond
  // its end, and column 25 would be black had it not been turned.
  EXPECT_EQ(Rgb(image, 30, 12), 0x000000u);
  EXPECT_EQ(Rgb(image, 30, 28), 0x000000u);
  EXPECT_EQ(Rgb(image, 25, 20), 0xFFFFFFu);
  EXPECT_EQ(Rgb(image, 30, 5), 0xFFFFFFu);
  // Without a painter the call has to return quietly.
  bar.DrawCentred(nullptr, 0, 0, 10, 0, true);

  CRenderContext ctx;
  QImage bitmap;
  CSymbol::SBitmapRender out;
  // The 1200 pixels asked for are divided by a zoom of 4 to 300, and the bitmap is twice that, 600
  // square, with the symbol in the middle. The line so runs from about column 150 to 450.
  ASSERT_TRUE(bar.RenderToBitmap(ctx, 1200, 0.0, bitmap, out));
  EXPECT_EQ(out.zoom, 4);
  EXPECT_EQ(out.size, 600);
  EXPECT_EQ(bitmap.size(), QSize(600, 600));
  EXPECT_EQ(out.centreX, 300);
  EXPECT_EQ(out.keyColor, 0xFEFFFFu);
  // The empty ground carries the key colour, not plain white, so it can be told from white.
  EXPECT_EQ(Rgb(bitmap, 0, 0), 0xFEFFFFu);
  EXPECT_EQ(Rgb(bitmap, 300, 300), 0x000000u);
  EXPECT_EQ(Rgb(bitmap, 160, 300), 0x000000u) << "300 pixels long";
  EXPECT_EQ(Rgb(bitmap, 140, 300), 0xFEFFFFu);
  // On a dark background the key starts at RGB(0, 0, 1).
  ctx.m_crBackground = 0;
  ASSERT_TRUE(bar.RenderToBitmap(ctx, 20, 0.0, bitmap, out));
  EXPECT_EQ(out.keyColor, 0x010000u);
  // A size of 20 needs no reduction.
  EXPECT_EQ(out.zoom, 1);
  EXPECT_FALSE(bar.RenderToBitmap(ctx, 0, 0.0, bitmap, out));
}

TEST_F(Symbols, BodyStreamCarriesItsTablesAndStopsAtARefusedOne) {
  CSymbol symbol("Walls");
  AddLine(symbol, 0, 0, 4, 0);
  symbol.m_Body.GetLinetypeTable()->Add(CLinetypeDef("Dash"));
  symbol.m_Body.GetLayerTable()->Add(std::make_unique<CLayer>("Walls"));
  std::vector<uint8_t> bytes = Written(symbol, true);
  platform::CMemoryFile file(bytes);
  CSymbol back;
  ASSERT_EQ(back.Read(file, true), platform::EReadStatus::ok);
  ASSERT_NE(back.m_Body.GetLinetypeTable()->FindByName("dash"), nullptr);
  // A body has one layer from the start, so adding Walls makes two.
  EXPECT_EQ(back.m_Body.GetLayerTable()->GetCount(), 2);
  EXPECT_EQ(back.m_Body.GetSize(), 1);
  // The last character of the linetype table's tag, after the record's tag, the drawing header,
  // the drawing factor, "millimeter", "mm", the mm per unit and the scale: a newer tag refuses
  // the body and so the symbol.
  const size_t at = 9 + 9 + 8 + 14 + 6 + 16 + 4 + 4;
  // Makes sure the offset still hits the tag; after a change of layout, the next line would
  // otherwise alter some unrelated byte.
  ASSERT_EQ(bytes[at], '0');
  bytes[at] = '1';
  platform::ScopedMessageRecorder rec;
  platform::CMemoryFile refused(bytes);
  EXPECT_EQ(CSymbol().Read(refused, true), platform::EReadStatus::reported);
  EXPECT_EQ(rec.messages.size(), 1u);
}

TEST_F(Symbols, ItemsWithoutTheirSymbolKeepTheStreamInStep) {
  CLinetypeDef lt("Dots");
  // This item has a spacing but no symbol.
  lt.m_Symbols.emplace_back().m_dSpacing = 7.0;
  ASSERT_EQ(lt.m_Symbols[0].m_pSymbol, nullptr);
  platform::CMemoryFile file;
  ASSERT_TRUE(lt.Write(file, true));
  // Writing leaves the position at the end, so it has to go back before the read.
  file.Seek(0);
  CLinetypeDef back;
  ASSERT_EQ(back.Read(file, true), platform::EReadStatus::ok);
  EXPECT_EQ(file.GetPosition(), file.GetLength());
  EXPECT_EQ(back.m_strName, "Dots");
  ASSERT_EQ(back.m_Symbols.size(), 1u);
  EXPECT_EQ(back.m_Symbols[0].m_dSpacing, 7.0);
  // The missing symbol comes back as one with an empty body, not as null: the item still takes up
  // a symbol's place in the stream, so the reader stays in step with what follows.
  EXPECT_EQ(back.m_Symbols[0].m_pSymbol->m_Body.GetSize(), 0);
}

}  // namespace
