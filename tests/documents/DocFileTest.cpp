// CAD drawing files: golden round trips, older versions, header checks, atomic saves, packed
// files, undo counters.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

#include "documents/DocCadData.h"
#include "documents/PackedFile.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Symbol.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "platform/Image.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"
#include "support/ScopedValue.h"

using testsupport::ReadBytes;
using testsupport::ScratchFolder;
using testsupport::WriteBytes;
using testsupport::WriteText;
namespace fs = std::filesystem;

namespace {

using Builder = std::function<void(CRBKCurves&)>;

// The drawing keeps the entity and the reference is only for filling it in. The entity starts
// without a kind of its own choosing, so rows that build raw points set m_nKind themselves.
CCadEntity& Add(CRBKCurves& d) { return *d.AddNew(nullptr); }

// A closed counter-clockwise square polyline.
void Square(CCadEntity& e, double x0, double y0, double side) {
  // Five points, the last equal to the first, close the outline: a side of 20 at (30, 30) gives
  // (30, 30), (50, 30), (50, 50), (30, 50), (30, 30). Only the first element spells out std::pair,
  // because the loop takes the element type from it.
  for (auto [x, y] : {std::pair{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}})
    e.AddPoint(x, y);
  e.m_nKind = KIND_POLYLINE;
}

// One entity of each kind the drawing stream reads; kinds of later work add their rows here.
const std::vector<std::pair<const char*, Builder>>& EntityRows() {
  // Built once and shared, so a row must keep no state between calls. The order counts: the round
  // trip test looks for the region second to last and the print sheet last, so a new row goes in
  // front of those two.
  static const std::vector<std::pair<const char*, Builder>> rows = {
      {"line", [](CRBKCurves& d) { AddLine(d, 0, 0, 10, 5); }},
      {"construction line",
       [](CRBKCurves& d) {
         CCadEntity& e = Add(d);
         e.SetLinePath(1, 2, 4, 6);
         e.m_nKind = KIND_CONSTRUCTION_LINE;
       }},
      {"ray",
       [](CRBKCurves& d) {
         CCadEntity& e = Add(d);
         e.SetLinePath(-1, 2, 4, -6);
         e.m_nKind = KIND_RAY;
       }},
      {"arc",
       [](CRBKCurves& d) {
         CCadEntity& e = Add(d);
         e.AddArc(1, 1, 5, 0.25, 2.0, false);
         e.m_nKind = KIND_ARC;
       }},
      {"circle", [](CRBKCurves& d) { Add(d).SetCircle(3, 4, 7.5); }},
      {"polyline",
       [](CRBKCurves& d) {
         CCadEntity& e = Add(d);
         e.AddPoint(0, 0);
         e.AddPoint(10, 0);
         e.AddPoint(0, 10);
         e.m_nKind = KIND_POLYLINE;
         e.m_nColor = 5;
         e.m_nLayer = 1;
         e.m_fLinetypeScale = 2.5f;
       }},
      {"spline",
       [](CRBKCurves& d) {
         CPointList p;
         p.AddXY(0, 0, 1);
         p.AddXY(3, 4, 1);
         p.AddXY(7, 1, 1);
         Add(d).SetFitSpline(&p);
       }},
      {"ellipse", [](CRBKCurves& d) { Add(d).SetEllipse(2, 3, 8, 3, 0.5); }},
      {"elliptical arc",
       [](CRBKCurves& d) { Add(d).SetEllipticalArc(2, 3, 8, 3, 0.5, 0.5, 2.5, true, true); }},
      {"point", [](CRBKCurves& d) { Add(d).SetPoint(4, 5, 1, 2, 3.5, "Nose", 0.75); }},
      {"smart shape",
       [](CRBKCurves& d) {
         CSmartShapeData s;
         for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {9.0, 6.0}, {1.0, 6.0}})
           s.points.AddXY(x, y, 1);
         for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = 1.5;
         Add(d).SetSmartShape(s);
       }},
      {"text",
       [](CRBKCurves& d) {
         CCadEntity& e = Add(d);
         for (auto [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 5.0}, {0.0, 0.0}}) e.AddPoint(x, y);
         auto data = std::make_unique<CTextData>();
         data->m_strText = "Ordinata \xc3\xa8";
         data->m_ptInsert = CPoint2D(1, 2);
         data->m_Style.m_fHeight = 5;
         e.m_pData = std::move(data);
         e.m_nKind = KIND_TEXT;
         // Reading lays a text out again; the written frame is the laid-out one.
         e.RegenerateText();
       }},
      {"region with an island and a hatch",
       [](CRBKCurves& d) {
         CCadEntity outline, hole;
         Square(outline, 30, 30, 20);
         Square(hole, 35, 35, 10);
         CCadEntity& e = Add(d);
         // ASSERT needs a function returning void, which the lambda is. A failure here leaves only
         // this lambda; the test goes on with the region half built and reports more failures
         // further down.
         ASSERT_EQ(e.MakeRegion(outline, true), 1);
         ASSERT_EQ(e.AddRegionIsland(hole, true), 1);
         e.SetRegionHatchStyle(0);
         e.SetRegionHatchScale(2.5);
         e.SetRegionHatchAngle(0.5);
         e.SetRegionSeedPoint(CPoint2D(32, 32), true);
       }},
      {"print sheet", [](CRBKCurves& d) { Add(d).MakeDefaultPrintSheet(&d); }},
  };
  return rows;
}

class DocFile : public DocTest {};

// Saves plain and returns what landed on disk. The save is a real one, so it also resets the
// document's modified state. A failed save is only recorded, since ASSERT cannot be used in a
// function that returns a value.
std::vector<uint8_t> PlainBytes(CDocCadData& doc, const std::string& path) {
  EXPECT_EQ(doc.Save(path, false), 1);
  return ReadBytes(path);
}

// Saved (plain or packed), read into a new model and saved again: the same bytes, the header's
// extents included, and a third generation equals the second.
void ExpectByteIdenticalRoundTrip(CDocCadData& doc, const std::string& a, const std::string& b, bool packed) {
  // File a may be packed, but every comparison uses a plain save, so the zip container never takes
  // part in it. For a = "a.ts1" and b = "b.ts1" the files are a.ts1, a.ts1.plain, b.ts1 and
  // b.ts1.3, and the two names must differ. The assertions leave only this helper, not the calling
  // test.
  ASSERT_EQ(doc.Save(a, packed), 1);
  const std::vector<uint8_t> first = PlainBytes(doc, a + ".plain");
  CDocCadData back;
  ASSERT_EQ(back.Open(a, true, true), 1);
  const std::vector<uint8_t> second = PlainBytes(back, b);
  EXPECT_EQ(first, second);
  // The third generation is read from the second one's plain file. It catches a value that settles
  // only after one reading, which the first comparison would report without showing whether it
  // keeps drifting.
  CDocCadData third;
  ASSERT_EQ(third.Open(b, true, true), 1);
  EXPECT_EQ(PlainBytes(third, b + ".3"), second);
}

}  // namespace

// The smallest file the writer makes, which leaves just the fixed blocks and tables to compare. A
// difference here lies in those and not in an entity.
TEST_F(DocFile, EmptyModelRoundTripsByteForByte) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  ExpectByteIdenticalRoundTrip(doc, dir.File("a.ts1"), dir.File("b.ts1"), false);
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("a.ts1"));
  ASSERT_GE(bytes.size(), 9u);
  // The explicit length 9 keeps the zero byte after the eight characters in the expected string;
  // without it the literal would end at that zero. A document without special smart shape corners
  // carries V0.03, while SmartShapeCornersTagTheNewestVersion gets V0.04.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), std::string("ts1V0.03\0", 9));
  CDocCadData back;
  ASSERT_EQ(back.Open(dir.File("a.ts1"), true, true), 1);
  EXPECT_EQ(back.GetDrawing().GetSize(), 0);
  EXPECT_EQ(back.GetDrawing().GetLastId(), 0);
}

// Fills every table and block with something other than its default, so that a field left out by
// the writer or the reader shows up. Equal bytes alone would not prove this, since a value lost on
// the first save stays lost; hence the second half compares the reopened document with the values
// set here.
TEST_F(DocFile, EveryEntityKindAndTheTablesRoundTripByteForByte) {
  platform::ScopedFakePrinter printer;
  // Each pass has its own folder and document, so the packed pass cannot find files or state of
  // the plain one.
  for (bool packed : {false, true}) {
    ScratchFolder dir;
    CDocCadData doc;
    doc.AttachDrawing(std::string(), nullptr);
    CRBKCurves& d = doc.GetDrawing();
    auto layer = std::make_unique<CLayer>("Formers");
    // Set before the layer is moved into the table, as the pointer is empty afterwards.
    layer->m_bPrint = 0;
    d.GetLayerTable()->Add(std::move(layer));
    for (const auto& [name, build] : EntityRows()) build(d);
    doc.m_ViewNames.Add("Nose", CExtents2D());
    doc.m_FileHistory.AddNew()->m_strPath = "C:/old/Main.ts1";
    doc.m_ColorTable.SetColor(9, 0x123456);
    doc.m_Lineweights.m_nDefaultLineweight = 35;
    doc.m_BaseRecord.m_point = CPoint2D(4, 5);
    doc.m_RecordTables.AddNew();
    doc.m_bLimits = true;
    doc.m_rcLimits.Set(0, 0, 297, 210);
    doc.m_Raster.m_strRasterFile = testsupport::DataPath("images/pal1.bmp");
    // The raster has to be loaded before it is tinted, and the tint is both stored in m_crTint and
    // applied to the image. The later checks compare the size and the tint colour with those of
    // this document.
    ASSERT_EQ(doc.LoadRasterScaled(0.5), 1);
    doc.m_Raster.m_crTint = 0x00FF00;
    doc.m_Raster.TintRaster(doc.m_Raster.m_crTint);
    SCOPED_TRACE(packed ? "packed" : "plain");
    ExpectByteIdenticalRoundTrip(doc, dir.File("a.ts1"), dir.File("b.ts1"), packed);

    // Opens the first file again, which in the second pass is the packed one, so the checks below
    // also cover unpacking.
    CDocCadData back;
    ASSERT_EQ(back.Open(dir.File("a.ts1"), true, true), 1);
    CRBKCurves& r = back.GetDrawing();
    ASSERT_EQ(r.GetSize(), static_cast<int>(EntityRows().size()));
    // The type is compared entity by entity, with the row's name in the message, since the byte
    // comparison could not say which kind went wrong.
    for (size_t i = 0; i < EntityRows().size(); ++i)
      EXPECT_EQ(r.GetAt(static_cast<int>(i))->GetType(), d.GetAt(static_cast<int>(i))->GetType())
          << EntityRows()[i].first;
    ASSERT_NE(r.GetLayerTable()->FindByName("Formers"), nullptr);
    EXPECT_EQ(r.GetLayerTable()->FindByName("Formers")->m_bPrint, 0u);
    EXPECT_EQ(back.m_ColorTable.GetColor(9), 0x123456u);
    EXPECT_EQ(back.m_Lineweights.m_nDefaultLineweight, 35);
    EXPECT_EQ(back.GetBasePoint().x, 4.0);
    EXPECT_TRUE(back.m_bLimits);
    EXPECT_EQ(back.m_rcLimits.right, 297.0);
    EXPECT_EQ(back.m_ViewNames.GetCount(), 1);
    ASSERT_EQ(back.m_FileHistory.size(), 1u);
    EXPECT_EQ(back.m_FileHistory[0]->m_strPath, "C:/old/Main.ts1");
    EXPECT_FALSE(back.IsModified());
    // Indexes count from the end of the rows: with the present 14 rows the region is entity 12 and
    // the print sheet entity 13.
    const CCadEntity* region = r.GetAt(static_cast<int>(EntityRows().size()) - 2);
    EXPECT_EQ(region->GetIslandCount(), 1);
    EXPECT_EQ(region->GetRegionHatchStyle(), 0);
    CCadEntity* sheet = r.GetAt(static_cast<int>(EntityRows().size()) - 1);
    ASSERT_NE(sheet->GetPrintSheet(), nullptr);
    EXPECT_EQ(sheet->GetPrintSheet()->m_strName, "Default");
    ASSERT_TRUE(back.m_Raster.HasImage());
    EXPECT_EQ(back.m_Raster.m_pRasterImage->GetWidth(), doc.m_Raster.m_pRasterImage->GetWidth());
    EXPECT_EQ(back.m_Raster.m_pRasterImage->GetHeight(), doc.m_Raster.m_pRasterImage->GetHeight());
    EXPECT_EQ(back.m_Raster.m_crTint, 0x00FF00u);
    EXPECT_EQ(back.m_Raster.m_rcRaster.right, doc.m_Raster.m_rcRaster.right);
  }
}

// Curves that reading makes again from their stored values (circles, ellipses, splines, points,
// smart shapes...) moved and turned by values without an exact binary form: the header records the
// extents of what reads back, so the file still reads back to its own bytes.
TEST_F(DocFile, MovedAndTurnedEntitiesRoundTripByteForByte) {
  // The rows include a print sheet made with default values, so the fake printer must be in place
  // before they are built; the result then does not depend on the printers of the machine.
  platform::ScopedFakePrinter printer;
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  CRBKCurves& d = doc.GetDrawing();
  for (const auto& [name, build] : EntityRows()) build(d);
  for (int i = 0; i < d.GetSize(); ++i) {
    d.GetAt(i)->Move(0.1, -0.7);
    d.GetAt(i)->Rotate(CPoint2D(1.3, 2.9), 0.3);
  }
  // The entities were moved one by one and not through the drawing, so its extents have to be
  // worked out anew before the save writes them into the header.
  d.InvalidateExtents();
  ExpectByteIdenticalRoundTrip(doc, dir.File("a.ts1"), dir.File("b.ts1"), false);
}

TEST_F(DocFile, SmartShapeCornersTagTheNewestVersion) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  CSmartShapeData s;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 5.0}, {0.0, 5.0}}) s.points.AddXY(x, y, 1);
  // A single corner type other than zero is enough to raise the version of the whole file from
  // V0.03 to V0.04. Documents without one keep the lower tag.
  s.m_nCornerType[0] = 1;
  doc.GetDrawing().AddNew(nullptr)->SetSmartShape(s);
  ExpectByteIdenticalRoundTrip(doc, dir.File("a.ts1"), dir.File("b.ts1"), false);
  const std::vector<uint8_t> bytes = ReadBytes(dir.File("a.ts1"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "ts1V0.04");
}

namespace {

// A file of the given version holding one line (id 7, colour 3), written field by field; with
// raster, block 6 carries those image bytes (its length field says rasterLength).
struct FileForm {
  // The version goes into both the file header and the drawing stream header. The other fields
  // must match it, as nothing here checks them against each other: V0.01 has the 18-byte entity
  // header, V0.02 the 20-byte one, and V0.03 adds the file history and the CAM byte.
  const char* version;
  bool history;
  // Bytes from the entity's id to its linetype scale. The id takes 4 and the six short fields 12,
  // which makes 16; a float scale brings it to 20 and the short one to 18.
  int headerSize;
  bool cam;
};

// The blocks must follow in exactly this order, since most carry no marker a reader could search
// for. With a raster, rasterLength is the length the file claims. If the vector is shorter, the
// result ends after its bytes, which gives a file cut inside the image; if the two agree, the
// remaining blocks follow.
std::vector<uint8_t> HandMadeFile(const FileForm& c, const std::vector<uint8_t>* raster = nullptr,
                                  uint32_t rasterLength = 0) {
  StreamWriter w;
  w.Header(std::string("ts1") + c.version);  // block 1
  // The header puts top before bottom, unlike the raster rectangle and the model extents of block
  // 8, which put bottom first. The same line from (0, 0) to (10, 5) is therefore 0, 10, 5, 0 here
  // and 0, 10, 0, 5 there.
  w.Doubles({0, 10, 5, 0});                  // block 2: left, right, top, bottom
  if (c.history) w.EmptyFileHistory();       // block 3 only from V0.03
  w.Tag("v1.00");                            // block 4: base point record
  w.Doubles({0, 0});
  w.Header(std::string("rbk") + c.version);  // block 5: drawing stream
  w.Doubles({1.0});                          // drawing factor
  w.String("millimeter");
  w.String("mm");
  w.Doubles({1.0, 1.0});  // mm per unit, scale
  w.DefaultTables();
  w.U32(1);  // one entity: a line
  w.I32(7);  // id
  w.I16(KIND_LINE);
  w.I16(0);   // layer
  w.I16(-1);  // linetype
  w.I16(-1);  // lineweight
  w.I16(3);   // colour
  w.I16(0);   // padding
  if (c.headerSize == 20)
    w.F32(1.0f);  // linetype scale
  else
    w.I16(0);          // the 18-byte header ends inside the scale
  if (c.cam) w.U8(0);  // no CAM data
  w.Doubles({0, 0, 10, 5});
  if (!raster) {
    w.U32(0);  // block 6: no raster
  } else {
    w.U32(1);                    // block 6: present,
    w.Doubles({-1, 11, -2, 6});  // rectangle left, right, bottom, top,
    w.U32(0x00FF00);             // tint,
    w.U32(rasterLength);         // length and the image bytes
    w.file.Write(raster->data(), raster->size());
    // The claimed length reaches past the bytes given, so nothing more may be written: a following
    // block would be taken for image data.
    if (raster->size() < rasterLength) return w.file.Detach();
  }
  w.Tag("v1.00");  // block 7: no symbols
  w.I32(0);
  w.Doubles({0, 10, 0, 5});  // block 8: model extents
  w.Tag("v1.00");            // block 9: no named views
  w.U32(0);
  for (int i = 0; i < 256; ++i) w.U32(0);  // block 10: colours
  // This block and the next are written by the current classes, so a change to their layout
  // reaches the hand-made files of all versions too.
  CLineweightTable().Write(w.file);        // block 11
  CRecordTableList().Write(w.file);        // block 12
  w.Doubles({0, 0, 0, 0});                 // block 13: limits and flag
  w.U32(0);
  return w.file.Detach();
}

}  // namespace

// Reads one hand-made file per version, each differing in the parts that came later. The values
// checked lie on both sides of the version-dependent bytes: id, kind and colour before them, the
// coordinates after them. Taking 20 header bytes from a V0.01 file would shift the line's points
// by two bytes and spoil the right edge of 10.
TEST_F(DocFile, OlderVersionsRead) {
  for (const FileForm& c : {FileForm{"V0.02", false, 20, false}, FileForm{"V0.01", false, 18, false},
                            FileForm{"V0.03", true, 20, true}}) {
    SCOPED_TRACE(c.version);
    ScratchFolder dir;
    WriteBytes(dir.File("old.ts1"), HandMadeFile(c));
    CDocCadData doc;
    ASSERT_EQ(doc.Open(dir.File("old.ts1"), true, true), 1);
    ASSERT_EQ(doc.GetDrawing().GetSize(), 1);
    const CCadEntity* e = doc.GetDrawing().GetAt(0);
    EXPECT_EQ(e->GetId(), 7);
    EXPECT_EQ(e->GetType(), KIND_LINE);
    EXPECT_EQ(e->GetColor(), 3);
    EXPECT_EQ(doc.GetExtents().right, 10.0);
  }
}

TEST_F(DocFile, RefusedHeadersLeaveAnEmptyDrawing) {
  struct Case {
    const char* header;
    const char* message;
  };
  for (const Case& c : {Case{"abcV0.03", "Unknown file format"}, Case{"ts1V0.05", "newer version"}}) {
    ScratchFolder dir;
    const std::string path = dir.File("x.ts1");
    // Zeros fill the rest, so only the first eight characters decide between the cases. V0.05 is
    // one step above the highest version the writer uses in these tests, V0.04.
    std::vector<uint8_t> bytes(64, 0);
    std::memcpy(bytes.data(), c.header, 8);
    WriteBytes(path, bytes);
    platform::ScopedMessageRecorder rec;
    CDocCadData doc;
    doc.AttachDrawing(std::string(), nullptr);
    // The line is there before opening, so a size of 0 afterwards shows that a refused file
    // empties the document instead of leaving the old drawing under a new name.
    AddLine(doc.GetDrawing(), 0, 0, 1, 1);
    EXPECT_EQ(doc.Open(path, true, true), 0) << c.header;
    EXPECT_EQ(doc.GetDrawing().GetSize(), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].text.find(c.message), std::string::npos) << rec.messages[0].text;
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
    // Only the case with the right "ts1" start is required to name the file in its message.
    if (c.header[0] == 't') {
      EXPECT_NE(rec.messages[0].text.find(path), std::string::npos);
    }
  }
}

TEST_F(DocFile, TruncatedAndFalselyPackedFilesFailWithAMessage) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), 0, 0, 1, 1);
  ASSERT_EQ(doc.Save(dir.File("a.ts1"), false), 1);
  std::vector<uint8_t> bytes = ReadBytes(dir.File("a.ts1"));
  // By the layout in HandMadeFile the last block takes 36 bytes, four doubles and a flag. Cutting
  // 40 removes it whole and reaches into what stands before it.
  bytes.resize(bytes.size() - 40);
  WriteBytes(dir.File("cut.ts1"), bytes);
  // The bytes start with the zip signature but hold no archive, so the file has to fail in
  // unpacking rather than as an unknown format.
  WriteBytes(dir.File("pk.ts1"), {'P', 'K', 3, 4, 0, 0, 0});
  for (const char* name : {"cut.ts1", "pk.ts1"}) {
    platform::ScopedMessageRecorder rec;
    CDocCadData back;
    EXPECT_EQ(back.Open(dir.File(name), true, true), 0) << name;
    EXPECT_EQ(rec.messages.size(), 1u) << name;
  }
}

// A save that cannot complete keeps the old file and the document stays modified.
TEST_F(DocFile, FailedSaveLeavesTheOldFileAndTheModifiedState) {
  ScratchFolder dir;
  const std::string path = dir.File("a.ts1");
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  ASSERT_EQ(doc.Save(path, false), 1);
  const std::vector<uint8_t> old = ReadBytes(path);
  // Makes the new content differ from the old file, so that the byte comparison below would notice
  // a partial or finished write.
  for (int i = 0; i < 50; ++i) AddLine(doc.GetDrawing(), i, 0, i, 1);
  doc.SetModified();
  for (bool packed : {false, true}) {
    platform::ScopedMessageRecorder rec;
    // Files may not grow past a few bytes: every write of the new file fails.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default the system ends a process that passes the file size limit. With the signal
    // ignored the write returns an error instead, which is the path under test.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again. The 256 colours of a file alone take 1024 bytes, so no document fits into 200.
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = doc.Save(path, packed);
    // The limit holds for the whole process, so it is lifted before any check that might make the
    // test framework write something.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(doc.IsModified());
  }
  // The same document saves once the limit is gone, which shows that the failed attempts left
  // nothing behind that blocks the path. Only this save clears the modified state.
  EXPECT_EQ(doc.Save(path, false), 1);
  EXPECT_FALSE(doc.IsModified());
}

// A save into a folder that refuses new files says why (access denied), plain or packed, and
// keeps the old file; a packed save through a link replaces the link's target with its mode.
TEST_F(DocFile, RefusedSaveSaysAccessDeniedAndPackedSavesKeepLinksAndModes) {
  ScratchFolder dir;
  const std::string folder = dir.File("ro/");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "a.ts1";
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  ASSERT_EQ(doc.Save(path, false), 1);
  const std::vector<uint8_t> old = ReadBytes(path);
  AddLine(doc.GetDrawing(), 0, 0, 3, 4);
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "plain");
    platform::ScopedMessageRecorder rec;
    int result = 0;
    {
      // The folder is read-only only within this block. The old file and the folder listing are
      // checked after its permissions are back, and the scratch folder can be removed at the end.
      testsupport::ScopedReadOnlyFolder readOnly(folder);
      result = doc.Save(path, packed);
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].text.find("Access denied"), std::string::npos) << rec.messages[0].text;
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(testsupport::FolderNames(folder), std::vector<std::string>{"a.ts1"})
        << "no temporary file left";
  }

  // Saving through the link must write to what it points to. A plain rename over link.ts1 would
  // replace the link itself, and a newly made file would not have the target's mode, so both are
  // checked.
  const std::string target = dir.File("target.ts1");
  ASSERT_EQ(doc.Save(target, false), 1);
  ::chmod(target.c_str(), 0640);
  std::filesystem::create_symlink(target, dir.File("link.ts1"));
  ASSERT_EQ(doc.Save(dir.File("link.ts1"), true), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ts1")));
  EXPECT_EQ(testsupport::FileMode(target), 0640);
  CDocCadData back;
  ASSERT_EQ(back.Open(target, true, true), 1);
  EXPECT_EQ(back.GetDrawing().GetSize(), 1);
}

TEST_F(DocFile, PackedFilesHoldOneEntryAndRefuseUnsafeNames) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), 0, 0, 3, 4);
  ASSERT_EQ(doc.Save(dir.File("p.ts1"), true), 1);
  // The archive is opened with the zip library itself and not with our reader, so a mistake shared
  // by our writer and reader would still show.
  unzFile z = unzOpen64(dir.File("p.ts1").c_str());
  ASSERT_NE(z, nullptr);
  unz_global_info64 gi;
  unzGetGlobalInfo64(z, &gi);
  EXPECT_EQ(gi.number_entry, 1u);
  char name[64] = {};
  unzGetCurrentFileInfo64(z, nullptr, name, sizeof(name), nullptr, 0, nullptr, 0);
  EXPECT_STREQ(name, "a.dat");
  unzClose(z);

  // Any first entry is read, whatever its name, unless the name leaves the folder.
  platform::CMemoryFile plain;
  // The plain stream in memory is what a packed file holds as its entry. Packing it by hand allows
  // entry names our writer never uses.
  doc.WriteStream(plain, false);
  for (const char* entry : {"drawing.bin", "../evil.dat", "/abs.dat"}) {
    const std::string path = dir.File("e.ts1");
    zipFile w = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    zipOpenNewFileInZip(w, entry, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6);
    zipWriteInFileInZip(w, plain.GetData().data(), static_cast<unsigned>(plain.GetData().size()));
    zipCloseFileInZip(w);
    zipClose(w, nullptr);
    // Of the three names only "drawing.bin" starts with a 'd'. The other two climb out of the
    // folder or start at the root, so both unpacking and opening must refuse them.
    const bool safe = entry[0] == 'd';
    const std::string unpacked = UnpackToTempFile(path);
    EXPECT_EQ(unpacked.empty(), !safe) << entry;
    // A successful unpacking leaves a file that belongs to the caller, so the test removes it.
    if (!unpacked.empty()) fs::remove(unpacked);
    platform::ScopedMessageRecorder rec;
    CDocCadData back;
    EXPECT_EQ(back.Open(path, true, true), safe ? 1 : 0) << entry;
    EXPECT_EQ(back.GetDrawing().GetSize(), safe ? 1 : 0);
  }
}

// Follows the counter through its steps: two pushes give 2, undo and redo go to 1 and back to 2,
// saving sets 0, and one more undo gives -1. The document counts as modified at any value but 0,
// so a test for values above zero would miss the undo after a save.
TEST_F(DocFile, ModifiedCounterFollowsUndoRedoAndSave) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  EXPECT_FALSE(doc.IsModified());
  doc.PushUndo();
  doc.PushUndo();
  EXPECT_EQ(doc.m_nModified, 2);
  EXPECT_TRUE(doc.Undo());
  EXPECT_TRUE(doc.Redo());
  EXPECT_EQ(doc.m_nModified, 2);
  ASSERT_EQ(doc.Save(dir.File("a.ts1"), false), 1);
  EXPECT_EQ(doc.m_nModified, 0);
  EXPECT_TRUE(doc.Undo());
  EXPECT_EQ(doc.m_nModified, -1);
  EXPECT_TRUE(doc.IsModified()) << "an undo after a save is a change";
  EXPECT_EQ(doc.m_nBackupCount, 1) << "saving leaves the backup counter";
  // A linetype index naming no linetype falls back to "by layer" after an undo step.
  AddLine(doc.GetDrawing(), 0, 0, 1, 1).m_nLinetype = 4;
  // The step is pushed after the line was added. Undo therefore goes back to the state without the
  // line, and redo brings the line back from the stored step, where index 4 has turned into -1.
  doc.PushUndo();
  EXPECT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetDrawing().GetSize(), 0);
  EXPECT_TRUE(doc.Redo());
  ASSERT_EQ(doc.GetDrawing().GetSize(), 1);
  EXPECT_EQ(doc.GetDrawing().GetAt(0)->m_nLinetype, -1);
}

// The sequence number ties an erase step to the entities it deletes. Two erase steps begun one
// after the other leave a pending number of 2, and the erase step after a whole-drawing step gets
// 3.
TEST_F(DocFile, UndoStepKindsHandOutSequenceNumbers) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  // Stamp 1 is kept for entities deleted without an undo step: erase steps count from 2.
  doc.BeginUndoStep(UNDO_ERASE);
  doc.BeginUndoStep(UNDO_ERASE);
  EXPECT_EQ(doc.m_pPendingUndo->m_nSequence, 2);
  doc.BeginUndoStep(UNDO_WHOLE_DRAWING);
  doc.BeginUndoStep(UNDO_ERASE);
  EXPECT_EQ(doc.m_pPendingUndo->m_nSequence, 3);
  AddLine(doc.GetDrawing(), 0, 0, 1, 1);
  doc.EraseAt(0);
  // Erasing does not take the entity out of the list: it stays at index 0, stamped with the number
  // of the pending step. Code that walks the drawing has to look at the stamp.
  EXPECT_EQ(doc.GetDrawing().GetAt(0)->m_nDeleted, 3);
  // The layer count is the first index past the end, for which the result is null and not a
  // reference into nothing.
  EXPECT_EQ(doc.GetLayer(doc.GetDrawing().GetLayerTable()->GetCount()), nullptr);
  EXPECT_NE(doc.GetLayer(0), nullptr);
}

TEST_F(DocFile, StoredExtentsAreReadOnceWithoutLoading) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), -5, 0, 20, 8);
  ASSERT_EQ(doc.Save(dir.File("a.ts1"), true), 1);
  CDocCadData lazy;
  // Only the path is set and the file is not opened. The first request for the extents fetches
  // them from the file, a packed one here, and m_bStoredExtents records that they came from there.
  lazy.m_strPath = dir.File("a.ts1");
  EXPECT_EQ(lazy.GetExtents().left, -5.0);
  EXPECT_EQ(lazy.GetExtents().right, 20.0);
  EXPECT_TRUE(lazy.m_bStoredExtents);

  platform::ScopedMessageRecorder rec;
  CDocCadData missing;
  missing.m_strPath = dir.File("none.ts1");
  EXPECT_TRUE(missing.GetExtents().IsZero());
  // The second call is deliberate: a failed read is not remembered as an answer, so each call
  // gives empty extents and another message.
  EXPECT_TRUE(missing.GetExtents().IsZero());
  EXPECT_EQ(rec.messages.size(), 2u) << "every call tries the missing file again";
  CDocCadDataArray none;
  EXPECT_TRUE(none.GetExtents().IsZero());
}

TEST_F(DocFile, RasterBlockGoesToAFileOfEachDocument) {
  ScratchFolder dir;
  // The copies are made in a folder of this test's own; their names are taken by creating the
  // files (ManyProcessesTakingTemporaryNamesNeverShareOne), so no other process writes into them.
  testsupport::ScopedValue<std::string> temp(g_strTempFolder, dir.File(""));
  // Takes the first name in advance with three bytes of its own. The copy of document a must then
  // go to raster2.tif and that of b to raster3.tif, with this file unchanged.
  WriteBytes(dir.File("raster1.tif"), {1, 2, 3});
  const std::vector<uint8_t> image = ReadBytes(testsupport::DataPath("images/hopper_lzw.tif"));
  // The length is written as a number into the files below, so a changed test image is noticed
  // here and not as a puzzling read error.
  ASSERT_EQ(image.size(), 38513u);
  WriteBytes(dir.File("r.ts1"), HandMadeFile(FileForm{"V0.03", true, 20, true}, &image, 38513));
  // Held by pointer so that this document can be destroyed while b is still alive. The reference a
  // is dead after the reset, which is why the raster's path is copied first.
  auto owner = std::make_unique<CDocCadData>();
  CDocCadData& a = *owner;
  CDocCadData b;
  ASSERT_EQ(a.Open(dir.File("r.ts1"), true, true), 1);
  ASSERT_EQ(b.Open(dir.File("r.ts1"), true, true), 1);
  EXPECT_NE(a.m_Raster.m_strRasterFile, b.m_Raster.m_strRasterFile);
  EXPECT_EQ(a.m_Raster.m_strRasterFile, dir.File("raster2.tif")) << "a name in use is passed over";
  EXPECT_EQ(ReadBytes(dir.File("raster1.tif")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes(a.m_Raster.m_strRasterFile), image);
  EXPECT_EQ(ReadBytes(b.m_Raster.m_strRasterFile), image);
  EXPECT_EQ(a.m_Raster.m_crTint, 0x00FF00u);
  EXPECT_EQ(a.m_Raster.m_rcRaster.top, 6.0);
  EXPECT_EQ(a.GetDrawing().GetSize(), 1) << "the blocks after the image are read from their place";
  const std::string file = a.m_Raster.m_strRasterFile;
  owner.reset();
  EXPECT_FALSE(testsupport::Exists(file)) << "a document's raster copy goes with it";
  EXPECT_TRUE(testsupport::Exists(b.m_Raster.m_strRasterFile));

  // A stream that ends inside the image fails with a message.
  WriteBytes(dir.File("cut.ts1"), HandMadeFile(FileForm{"V0.03", true, 20, true}, &image, 40000));
  platform::ScopedMessageRecorder rec;
  CDocCadData cut;
  EXPECT_EQ(cut.Open(dir.File("cut.ts1"), true, true), 0);
  EXPECT_EQ(rec.messages.size(), 1u);
  EXPECT_TRUE(cut.m_Raster.m_strRasterFile.empty());
  // Neither the failed read nor a document without raster keeps a temporary file.
  CDocCadData plain;
  plain.AttachDrawing(std::string(), nullptr);
  ASSERT_EQ(plain.Save(dir.File("plain.ts1"), false), 1);
  CDocCadData none;
  ASSERT_EQ(none.Open(dir.File("plain.ts1"), true, true), 1);
  std::vector<std::string> rasters;
  for (const std::string& name : testsupport::FolderNames(dir.Path()))
    if (name.starts_with("raster")) rasters.push_back(name);
  // What remains is the file made by hand and the copy of b, which is still open. raster2.tif went
  // with its document, and neither the cut file nor the one without raster has left a copy.
  EXPECT_EQ(rasters, (std::vector<std::string>{"raster1.tif", "raster3.tif"}));
}

namespace {

constexpr int kNameProcesses = 4;
constexpr int kNamesPerProcess = 30;
// These two variables are the only arguments a helper process gets. The folder has to end in a
// separator, because the helper appends file names to it directly.
constexpr const char* kNamesFolderVariable = "QM_TEMP_NAMES_FOLDER";
constexpr const char* kNamesMarkVariable = "QM_TEMP_NAMES_MARK";

// Looks up to 60000 times with a pause of a millisecond, so it gives up after about a minute or
// somewhat more. The last look decides the result, and false means the file never came.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 60000 && !testsupport::Exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return testsupport::Exists(path);
}

}  // namespace

// Run by ManyProcessesTakingTemporaryNamesNeverShareOne in processes of their own: at the start
// signal, takes names and writes its mark into each file as the raster block does (a file beside
// it renamed over the name), then lists the names taken in its folder's "taken-<mark>".
TEST(DocFileHelper, DISABLED_TakeTemporaryNames) {
  const char* folder = std::getenv(kNamesFolderVariable);
  const char* mark = std::getenv(kNamesMarkVariable);
  // Without both variables, as when the disabled test is run by hand, it fails here before it
  // touches any file.
  ASSERT_TRUE(folder && mark);
  const std::string base = folder;
  WriteText(base + "ready-" + mark, "");
  // Every helper reports ready and then waits for the same file, so that they ask for names at the
  // same time. Without this the first might finish before the last has started, and no clash could
  // happen.
  ASSERT_TRUE(WaitForFile(base + "go"));
  std::string taken;
  for (int i = 0; i < kNamesPerProcess; ++i) {
    const std::string path = MakeUniqueTempPath("raster.tif", base + "names/");
    ASSERT_FALSE(path.empty());
    platform::CDiskFile file;
    ASSERT_TRUE(file.Open(path, platform::CDiskFile::modeWrite));
    // Helper 2 writes "2:0", "2:1" and so on. The parent later compares the part up to the colon
    // with the owner of the name.
    const std::string text = std::string(mark) + ":" + std::to_string(i);
    file.Write(text.data(), text.size());
    file.Close();
    taken += path + "\n";
  }
  // Written only after all names were taken, as a failed assertion leaves the function before. A
  // missing list thus marks a helper that broke off.
  WriteText(base + "taken-" + mark, taken);
}

// Starts copies of this test program, lets them go together and gathers their lists. A name may
// appear in one list only, and the file under it must hold the mark of the process that listed it;
// the second check finds a file overwritten by another process even if the lists agree.
TEST_F(DocFile, ManyProcessesTakingTemporaryNamesNeverShareOne) {
  ScratchFolder dir;
  fs::create_directory(dir.File("names"));
  // The helpers inherit the environment without the settings for split runs and reports. With them
  // a helper might skip its only test as belonging to another shard, or write over the report of
  // the parent.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* shard :
       {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_OUTPUT", "GTEST_SHARD_STATUS_FILE"})
    environment.remove(shard);
  environment.insert(kNamesFolderVariable, QString::fromStdString(dir.Path()));
  std::vector<std::unique_ptr<QProcess>> helpers;
  for (int i = 0; i < kNameProcesses; ++i) {
    auto& helper = helpers.emplace_back(std::make_unique<QProcess>());
    // The same environment object serves all helpers: each insert replaces the previous mark, and
    // the process is given the environment before the next round changes it.
    environment.insert(kNamesMarkVariable, QString::number(i));
    helper->setProcessEnvironment(environment);
    helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper->setStandardOutputFile(QString::fromStdString(dir.File("out-" + std::to_string(i))));
    helper->start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=DocFileHelper.DISABLED_TakeTemporaryNames"});
    ASSERT_TRUE(helper->waitForStarted());
  }
  for (int i = 0; i < kNameProcesses; ++i) EXPECT_TRUE(WaitForFile(dir.File("ready-" + std::to_string(i))));
  WriteText(dir.File("go"), "");
  // Two minutes is longer than the helper's own wait for the start signal, so a helper that never
  // sees it can fail by itself and report why.
  for (const auto& helper : helpers) EXPECT_TRUE(helper->waitForFinished(120000));
  std::map<std::string, std::string> owners;
  for (int i = 0; i < kNameProcesses; ++i) {
    const std::string mark = std::to_string(i);
    EXPECT_EQ(helpers[i]->exitCode(), 0) << testsupport::ReadText(dir.File("out-" + mark));
    if (!testsupport::Exists(dir.File("taken-" + mark))) continue;
    std::istringstream lines(testsupport::ReadText(dir.File("taken-" + mark)));
    // emplace reports false in its second part when the name is already in the map, that is, when
    // some helper has listed it before.
    for (std::string name; std::getline(lines, name);)
      EXPECT_TRUE(owners.emplace(name, mark).second) << name << " was taken twice";
  }
  // Four processes with 30 names each must give 120 different names. The count also fails when a
  // helper left no list.
  EXPECT_EQ(owners.size(), static_cast<size_t>(kNameProcesses * kNamesPerProcess));
  for (const auto& [name, owner] : owners)
    EXPECT_TRUE(testsupport::ReadText(name).starts_with(owner + ":")) << name;
}

namespace {

// The stream of a document of n lines whose linetype table holds a linetype drawing a symbol.
std::vector<uint8_t> DocumentWithSymbolLinetype(int lines) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  for (int i = 0; i < lines; ++i) AddLine(doc.GetDrawing(), i, 0, i, 1);
  CLinetypeDef ticks("Ticks");
  CLinetypeSymbolItem& item = ticks.m_Symbols.emplace_back();
  // A symbol's body is a drawing of its own, so the saved document holds a second drawing stream
  // inside the linetype table of the first. That nested stream is what the corrupt cases change.
  item.m_pSymbol = std::make_unique<CSymbol>("Tick");
  AddLine(item.m_pSymbol->m_Body, 0, 0, 0, 1);
  doc.GetDrawing().GetLinetypeTable()->Add(ticks);
  platform::CMemoryFile file;
  doc.WriteStream(file, false);
  return file.Detach();
}

// Where the drawing stream header of the symbol's body starts (after the document's drawing's).
size_t SymbolBodyHeader(const std::vector<uint8_t>& bytes) {
  // The search for the second header starts one byte after the first, or it would find the same
  // one again. The bytes must hold both headers, as those from DocumentWithSymbolLinetype do; the
  // result is not checked.
  const std::string header = "rbkV";
  const auto drawing = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
  return static_cast<size_t>(std::search(drawing + 1, bytes.end(), header.begin(), header.end()) -
                             bytes.begin());
}

}  // namespace

// A file that is not read says why by the status of the stream reader, and opening it shows one
// message: the reader's own, or the invalid-file message for a refusal nobody was told about.
TEST_F(DocFile, CorruptFilesSayWhyAndOpenShowsOneMessage) {
  const std::vector<uint8_t> image = ReadBytes(testsupport::DataPath("images/hopper_lzw.tif"));
  struct Case {
    const char* name;
    // A function and not the bytes themselves, so each file is made only when its case runs. The
    // raster case refers to the image above, which therefore has to outlive the table.
    std::function<std::vector<uint8_t>()> bytes;
    // Progress positions shown before the user stops the read; 0 never.
    int stopAfter;
    platform::EReadStatus status;
    // What the reader shows itself, then what opening shows in all ("" none).
    size_t readerMessages;
    const char* openMessage;
  } cases[] = {
      {"whole", [] { return DocumentWithSymbolLinetype(1); }, 0, platform::EReadStatus::ok, 0, ""},
      {"symbol body with a NaN drawing factor",
       [] {
         std::vector<uint8_t> b = DocumentWithSymbolLinetype(1);
         const double nan = std::numeric_limits<double>::quiet_NaN();
         // Eight header characters and their closing zero come first, so the drawing factor, a
         // double, starts 9 bytes after the header does.
         std::memcpy(&b[SymbolBodyHeader(b) + 9], &nan, 8);
         return b;
       },
       0, platform::EReadStatus::nonFinite, 0, "Failure on"},
      {"infinite extents",
       [] {
         std::vector<uint8_t> b = DocumentWithSymbolLinetype(1);
         const double inf = std::numeric_limits<double>::infinity();
         std::memcpy(&b[9 + 8], &inf, 8);  // right, after the 9-byte header and left
         return b;
       },
       0, platform::EReadStatus::nonFinite, 0, "Failure on"},
      {"symbol body of a newer version",
       [] {
         std::vector<uint8_t> b = DocumentWithSymbolLinetype(1);
         // Counted from the 'r', offset 5 is the dot of the version: "V0.03" becomes "V0903",
         // which sorts after it as text.
         b[SymbolBodyHeader(b) + 5] = '9';
         return b;
       },
       0, platform::EReadStatus::reported, 1, "invalid format version"},
      {"raster block cut short",
       [&] {
         return HandMadeFile(FileForm{"V0.03", true, 20, true}, &image, 40000);
       },
       0, platform::EReadStatus::refused, 0, "Failure on"},
      {"stopped by the user", [] { return DocumentWithSymbolLinetype(1001); }, 1,
       platform::EReadStatus::stopped, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    const std::string path = dir.File("c.ts1");
    const std::vector<uint8_t> bytes = c.bytes();
    WriteBytes(path, bytes);
    {
      // Each file is read twice, first by the block reader alone and then through Open. This
      // recorder ends with its block, so the messages of the two readings are counted apart.
      platform::ScopedMessageRecorder rec;
      rec.StopProgressAfter(c.stopAfter);
      platform::CMemoryFile file(bytes);
      // A stream in memory has no name of its own, and the reader's messages name the file.
      file.SetFileName(path);
      CDocCadData doc;
      EXPECT_EQ(doc.ReadBlocks(file, true), c.status);
      EXPECT_EQ(rec.messages.size(), c.readerMessages);
    }
    platform::ScopedMessageRecorder rec;
    rec.StopProgressAfter(c.stopAfter);
    CDocCadData doc;
    // Open folds all failures into 0. A stop by the user is one of them but shows no message, so
    // callers cannot take a 0 to mean that the user was told something.
    EXPECT_EQ(doc.Open(path, true, true), c.status == platform::EReadStatus::ok ? 1 : 0);
    if (*c.openMessage == 0) {
      EXPECT_TRUE(rec.messages.empty());
    } else {
      ASSERT_EQ(rec.messages.size(), 1u);
      EXPECT_NE(rec.messages[0].text.find(c.openMessage), std::string::npos) << rec.messages[0].text;
      EXPECT_NE(rec.messages[0].text.find(path), std::string::npos) << rec.messages[0].text;
    }
    // The tolerance ratio is asked for without naming a document, so it outlives the one just
    // read. A NaN or infinite value taken from a refused file would otherwise disturb every later
    // calculation in the process.
    EXPECT_TRUE(std::isfinite(GkGetToleranceRatio()));
  }
}
