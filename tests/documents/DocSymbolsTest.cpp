// The symbols block of a saved document: the symbols its symbol points use, each once, taken
// from the library; a symbol point drawn from the library keeps its kind through a save.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/WorldToPixel.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/MessageRecorder.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"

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

TEST_F(DocSymbols, ALibraryOnlySymbolPointKeepsItsKindThroughDrawingSavingAndReopening) {
  g_SymbolLibrary.Add(MakeSymbol("Valve", 1));
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  CRBKCurves& d = doc.GetDrawing();
  // Sizes in drawing units (sub-kind 1) draw through the cached shapes, percentages of the
  // screen (sub-kind 0) through the marker.
  CCadEntity& valve = *d.AddNew(nullptr);
  valve.SetPoint(1, 2, 1, 1, 1.0, "Valve", 0.0);
  CCadEntity& cachedMissing = *d.AddNew(nullptr);
  cachedMissing.SetPoint(3, 2, 1, 1, 1.0, "Nowhere", 0.0);
  CCadEntity& markerMissing = *d.AddNew(nullptr);
  markerMissing.SetPoint(5, 2, 1, 0, 1.0, "Nowhere", 0.0);

  QImage image(100, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    CWorldToPixel map;
    map.scaleX = 10.0;
    map.scaleY = -10.0;
    map.originY = 60;
    CExtents2D window;
    window.Set(0, 0, 10, 6);
    CRenderContext ctx;
    ctx.m_pDC = &painter;
    ctx.m_pMapping = &map;
    ctx.m_pVisibleExtents = &window;
    ctx.m_pSymbols = &doc.m_Symbols;  // the document's own list lacks every one of them
    ASSERT_EQ(ctx.BeginDraw(), 1);
    ctx.m_pLayers = d.GetLayerTable();
    for (int i = 0; i < d.GetSize(); ++i) d.GetAt(i)->Draw(ctx);
    ctx.EndDraw();
  }
  // The library's symbol (one line) was drawn, the missing ones as plain markers (two lines).
  ASSERT_NE(valve.GetDashCache(), nullptr);
  EXPECT_EQ(valve.GetDashCache()->GetSize(), 1);
  ASSERT_NE(cachedMissing.GetDashCache(), nullptr);
  EXPECT_EQ(cachedMissing.GetDashCache()->GetSize(), 2);
  for (const CCadEntity* e : {&valve, &cachedMissing, &markerMissing}) {
    EXPECT_EQ(e->GetPointKind(), 1) << e->GetPointLabel();
  }
  EXPECT_EQ(markerMissing.GetPointLabel(), "Nowhere");

  ASSERT_EQ(doc.Save(m_folder.File("v.ts1"), false), 1);
  platform::ScopedMessageRecorder rec;
  rec.QueueAnswer(platform::IDNO);
  CDocCadData back;
  ASSERT_EQ(back.Open(m_folder.File("v.ts1"), true, true), 1);
  ASSERT_EQ(back.m_Symbols.GetCount(), 1);
  EXPECT_EQ(back.m_Symbols.GetAt(0)->m_strName, "Valve");
  ASSERT_EQ(back.GetDrawing().GetSize(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.GetDrawing().GetAt(i)->GetPointKind(), 1) << i;
  EXPECT_EQ(back.GetDrawing().GetAt(0)->GetPointLabel(), "Valve");
}
