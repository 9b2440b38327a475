// The DXF reader on drawings of our own: entities as edges in ASCII and binary form, blocks, filters,
// truncated files and long polylines.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "DxfTestFiles.h"
#include "KernelFixture.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkDxf.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

using dxftest::ReadFile;
using dxftest::ToBinary;
using dxftest::WriteFile;

constexpr double kDeg = std::numbers::pi / 180.0;

std::vector<GkEdge*> Edges(const GkList* list) {
  std::vector<GkEdge*> out;
  for (GkListNode* n = GkListFirst(list); n; n = GkListNext(n))
    out.push_back(static_cast<GkEdge*>(GkListData(n)));
  return out;
}

// Points of a polyline edge's first part, and the bulge of each segment.
std::vector<GkPoint> PolyPoints(const GkEdge* e, std::vector<double>* bulges = nullptr) {
  const GkPolyPart& p = static_cast<const GkPolyRec*>(e->geometry)->part;
  std::vector<GkPoint> out;
  for (int i = 0; i < p.count; ++i) {
    out.push_back({p.vertices[3 * i], p.vertices[3 * i + 1]});
    if (bulges && i + 1 < p.count) bulges->push_back(p.vertices[3 * i + 2]);
  }
  return out;
}

void ExpectPoints(const std::vector<GkPoint>& got, const std::vector<GkPoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_PT_NEAR(got[i], want[i].x, want[i].y, 1e-12);
  }
}

// The seven edges of the ENTITIES section of tests/data/dxf/drawing.dxf.
void ExpectDrawingEdges(const GkList* list) {
  ASSERT_NE(list, nullptr);
  const std::vector<GkEdge*> e = Edges(list);
  ASSERT_EQ(e.size(), 7u);

  ASSERT_EQ(e[0]->kind, GK_EDGE_LINE);
  const GkLineRec* line = static_cast<const GkLineRec*>(e[0]->geometry);
  EXPECT_EQ(line->x0, 0.0);
  EXPECT_EQ(line->y0, 0.0);
  EXPECT_EQ(line->x1, 10.0);
  EXPECT_EQ(line->y1, 5.0);

  GkPoint centre;
  double radius, start, sweep;
  int32_t sense;
  ASSERT_EQ(e[1]->kind, GK_EDGE_ARC);
  ASSERT_TRUE(GkArcGetData(e[1], &centre, &radius, nullptr, nullptr, nullptr));
  EXPECT_PT_NEAR(centre, 5.0, 5.0, 1e-12);
  EXPECT_NEAR(radius, 2.5, 1e-12);
  EXPECT_EQ(e[1]->end.param, 2.0);  // a full circle

  // 350 to 10 degrees: a 20-degree sweep counter-clockwise across zero.
  ASSERT_EQ(e[2]->kind, GK_EDGE_ARC);
  ASSERT_TRUE(GkArcGetData(e[2], &centre, &radius, &start, &sweep, &sense));
  EXPECT_PT_NEAR(centre, 0.0, 0.0, 1e-12);
  EXPECT_NEAR(radius, 3.0, 1e-12);
  EXPECT_NEAR(std::cos(start), std::cos(350 * kDeg), 1e-12);
  EXPECT_NEAR(std::sin(start), std::sin(350 * kDeg), 1e-12);
  EXPECT_NEAR(sweep, 20 * kDeg, 1e-9);
  EXPECT_EQ(sense, 1);
  EXPECT_EQ(e[2]->end.param, 1.0);

  // SOLID corners (0,0) (1,0) (0,1) (1,1): the outline runs P1 P2 P4 P3 and closes.
  ASSERT_EQ(e[3]->kind, GK_EDGE_POLY);
  ExpectPoints(PolyPoints(e[3]), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});

  // Closed POLYLINE of four vertices: range 0..4, the first vertex repeated, the bulge kept on its segment.
  ASSERT_EQ(e[4]->kind, GK_EDGE_POLY);
  std::vector<double> bulges;
  ExpectPoints(PolyPoints(e[4], &bulges), {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  EXPECT_EQ(bulges, (std::vector<double>{0, 1, 0, 0}));
  EXPECT_EQ(e[4]->start.param, 0.0);
  EXPECT_EQ(e[4]->end.param, 4.0);
  EXPECT_EQ(e[4]->end.span, 3);
  // The semicircle on (4,0)-(4,4) reaches x = 6.
  EXPECT_NEAR(e[4]->box.xmax, 6.0, 1e-9);

  // 3DFACE whose fourth corner repeats the third: an open triangle.
  ASSERT_EQ(e[5]->kind, GK_EDGE_POLY);
  ExpectPoints(PolyPoints(e[5]), {{0, 0}, {2, 0}, {0, 2}});
  EXPECT_EQ(e[5]->end.param, 2.0);

  // Cubic spline-fit POLYLINE: only the frame vertices (flag 16) become control points.
  ASSERT_EQ(e[6]->kind, GK_EDGE_BSPLINE);
  const GkSplineRec* s = static_cast<const GkSplineRec*>(e[6]->geometry);
  ASSERT_EQ(s->n, 4);
  EXPECT_EQ(s->k, 4);
  const GkPoint frame[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s->points[i].x, frame[i].x);
    EXPECT_EQ(s->points[i].y, frame[i].y);
    EXPECT_EQ(s->points[i].w, 1.0);
  }
}

class DxfReader : public KernelTest {
 protected:
  std::string Drawing() const { return testsupport::DataPath("dxf/drawing.dxf"); }
  // The drawing in binary form with one- or two-byte group codes, in the scratch folder.
  std::string BinaryDrawing(int codeWidth) {
    const std::string path = m_scratch.File("drawing" + std::to_string(codeWidth) + ".dxf");
    WriteFile(path, ToBinary(ReadFile(Drawing()), codeWidth));
    return path;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFile(m_scratch.File(name), bytes);
    return m_scratch.File(name);
  }
  testsupport::ScratchFolder m_scratch;
};

TEST_F(DxfReader, AsciiDrawingGivesItsEdges) {
  const GkEdgeListOwner list(DxfReadFileEntities(Drawing().c_str(), nullptr, nullptr, nullptr));
  ExpectDrawingEdges(list.get());
}

TEST_F(DxfReader, BinaryDrawingGivesTheSameEdges) {
  for (int width : {1, 2}) {
    SCOPED_TRACE(width);
    const std::string path = BinaryDrawing(width);
    DxfStream* s = DxfStreamOpen(path.c_str(), DXF_READ);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode, DXF_READ | DXF_BINARY);
    EXPECT_EQ(s->codeWidth, width);
    ASSERT_TRUE(DxfStreamGotoEntities(s));
    const GkEdgeListOwner list(DxfStreamReadGeometry(s, nullptr, nullptr));
    EXPECT_EQ(s->failed, 0);
    ExpectDrawingEdges(list.get());
    EXPECT_TRUE(DxfStreamClose(s));
  }
}

TEST_F(DxfReader, EntityRecordsKeepTheirValues) {
  for (int width : {0, 1, 2}) {
    SCOPED_TRACE(width);
    const std::string path = width ? BinaryDrawing(width) : Drawing();
    DxfStream* s = DxfStreamOpen(path.c_str(), DXF_READ);
    ASSERT_TRUE(DxfStreamGotoEntities(s));
    std::vector<DxfEntity*> all;
    while (DxfEntity* e = DxfStreamNextEntity(s, nullptr)) all.push_back(e);
    EXPECT_EQ(s->failed, 0);
    // SPLINE is not a type of the reader and is passed over; VERTEX, SEQEND and ATTRIB go to their parents.
    std::vector<uint32_t> types;
    for (const DxfEntity* e : all) types.push_back(e->type);
    EXPECT_EQ(types, (std::vector<uint32_t>{DXF_LINE, DXF_CIRCLE, DXF_ARC, DXF_TEXT, DXF_SOLID, DXF_POLYLINE,
                                            DXF_3DFACE, DXF_POLYLINE, DXF_INSERT}));
    ASSERT_EQ(all.size(), 9u);
    // Colour: 62 when given, -1 (and 256 in its slot) when not.
    EXPECT_EQ(DxfEntityColor(all[0]), 1);
    EXPECT_EQ(DxfEntityColor(all[1]), -1);
    EXPECT_EQ(DxfEntityInt(all[1], 62), 256);
    EXPECT_EQ(DxfEntityColor(all[2]), 3);
    EXPECT_STREQ(DxfEntityLayer(all[2]), "Arcs");
    EXPECT_EQ(all[0]->linetypeByDefault, 1);
    // Text bytes as read (Windows-1252), the empty style made "STANDARD".
    EXPECT_STREQ(DxfEntityString(all[3], 1), "Caf\xE9 caption");
    EXPECT_STREQ(DxfEntityString(all[3], 7), "STANDARD");
    // Vertices with their widths not given, attributes with their tag.
    GkList* vertices = DxfEntityChildren(all[5]);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->count, 4u);
    const DxfEntity* v = static_cast<const DxfEntity*>(GkListFirstData(vertices));
    EXPECT_EQ(DxfEntityReal(v, 40), -1.0);
    EXPECT_EQ(DxfEntityInt(all[5], 66), 1);
    EXPECT_EQ(DxfEntityChildren(all[7])->count, 6u);
    GkList* attributes = DxfEntityChildren(all[8]);
    ASSERT_NE(attributes, nullptr);
    ASSERT_EQ(attributes->count, 1u);
    EXPECT_STREQ(DxfEntityString(static_cast<const DxfEntity*>(GkListFirstData(attributes)), 2), "TAG");
    EXPECT_STREQ(DxfEntityString(all[8], 2), "Marker");
    for (DxfEntity* e : all) DxfEntityFree(e);
    DxfStreamClose(s);
  }
}

TEST_F(DxfReader, FiltersPassTheirLayerAndColour) {
  struct Case {
    const char* layer;
    int32_t colour;
    uint32_t mask;
    std::vector<uint32_t> types;
  } cases[] = {
      {"Edges", DXF_ANY_COLOUR, 0xFFFFFFFF, {DXF_LINE, DXF_CIRCLE, DXF_SOLID, DXF_POLYLINE, DXF_INSERT}},
      {"", 3, 0xFFFFFFFF, {DXF_ARC}},
      {"Edges", DXF_ANY_COLOUR, DXF_GEOMETRY_MASK, {DXF_LINE, DXF_CIRCLE, DXF_SOLID, DXF_POLYLINE}},
      {"edges", DXF_ANY_COLOUR, 0xFFFFFFFF, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    DxfFilter* filter = DxfFilterNew(c.mask, c.layer, c.colour);
    DxfStream* s = DxfStreamOpen(Drawing().c_str(), DXF_READ);
    ASSERT_TRUE(DxfStreamGotoEntities(s));
    std::vector<uint32_t> types;
    while (DxfEntity* e = DxfStreamNextEntity(s, filter)) {
      types.push_back(e->type);
      EXPECT_STREQ(s->layer, DxfEntityLayer(e));
      DxfEntityFree(e);
    }
    EXPECT_EQ(types, c.types);
    DxfStreamClose(s);
    GkFree(filter);
  }
}

TEST_F(DxfReader, NamedBlocksAreFoundByExactName) {
  for (int width : {0, 1, 2}) {
    SCOPED_TRACE(width);
    const std::string path = width ? BinaryDrawing(width) : Drawing();
    const GkEdgeListOwner marker(DxfReadFileEntities(path.c_str(), "Marker", nullptr, nullptr));
    ASSERT_NE(marker, nullptr);
    const std::vector<GkEdge*> e = Edges(marker.get());
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]->kind, GK_EDGE_LINE);
    EXPECT_EQ(e[1]->kind, GK_EDGE_ARC);
    // Names longer than 31 characters are kept whole.
    const GkEdgeListOwner other(DxfReadFileEntities(
        path.c_str(), "A block name longer than thirty-one characters", nullptr, nullptr));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->count, 1u);
    EXPECT_EQ(DxfReadFileEntities(path.c_str(), "marker", nullptr, nullptr), nullptr);
    EXPECT_EQ(DxfReadFileEntities(path.c_str(), "Missing", nullptr, nullptr), nullptr);
  }
  // After a block the stream can still go to the entities; a given list gets the edges appended.
  DxfStream* s = DxfStreamOpen(Drawing().c_str(), DXF_READ);
  const GkEdgeListOwner list(GkListNew());
  ASSERT_TRUE(DxfStreamFindSections(s, "Marker", 0, 0));
  EXPECT_EQ(DxfStreamReadGeometry(s, nullptr, list.get()), list.get());
  ASSERT_TRUE(DxfStreamFindSections(s, nullptr, 0, 0));
  EXPECT_EQ(DxfStreamReadGeometry(s, nullptr, list.get()), list.get());
  EXPECT_EQ(list->count, 9u);
  DxfStreamClose(s);
}

TEST_F(DxfReader, TruncatedDrawingsFailWithoutCrash) {
  for (int width : {0, 1, 2}) {
    SCOPED_TRACE(width);
    const std::string full = width ? ToBinary(ReadFile(Drawing()), width) : ReadFile(Drawing());
    // Every cut between the ENTITIES name and the end of its ENDSEC value leaves the section unfinished.
    const size_t from = full.find("ENTITIES");
    const size_t to = full.rfind("ENDSEC") + 5;
    ASSERT_NE(from, std::string::npos);
    const std::string path = m_scratch.File("cut.dxf");
    for (size_t cut = from; cut < to; ++cut) {
      WriteFile(path, full.substr(0, cut));
      const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
      EXPECT_EQ(list, nullptr) << "cut at " << cut;
    }
    // Cut inside a block: the block reads as a failure too.
    const size_t block = full.find("Marker") + 10;
    WriteFile(path, full.substr(0, block + 40));
    EXPECT_EQ(DxfReadFileEntities(path.c_str(), "Marker", nullptr, nullptr), nullptr);
  }
}

TEST_F(DxfReader, SentinelDecidesTheForm) {
  const std::string line = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 11\n1\n  0\nENDSEC\n  0\nEOF\n";
  struct Case {
    std::string bytes;
    uint32_t form;
    size_t edges;
  } cases[] = {
      {line, DXF_ASCII, 1},
      {dxftest::kSentinel.substr(0, 21), DXF_ASCII, 0},
      {"AutoCAD Binary DXF\r\n\x1a" + std::string(1, 'X') + line, DXF_ASCII, 0},
      {ToBinary(line, 1), DXF_BINARY, 1},
  };
  for (const Case& c : cases) {
    const std::string path = Write("form.dxf", c.bytes);
    DxfStream* s = DxfStreamOpen(path.c_str(), DXF_READ);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode, DXF_READ | c.form);
    DxfStreamClose(s);
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    EXPECT_EQ(list ? list->count : 0u, c.edges);
  }
}

TEST_F(DxfReader, MissingFilesAndSectionsGiveNullAndCloseTheFile) {
  const int open = dxftest::OpenFileCount();
  const std::string noEntities = Write("none.dxf", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n");
  // A whole drawing without an ENTITIES section is an empty drawing; cut before its end group it is refused.
  const GkEdgeListOwner empty(DxfReadFileEntities(noEntities.c_str(), nullptr, nullptr, nullptr));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->count, 0u);
  const std::string cut = Write("cut.dxf", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n");
  EXPECT_EQ(DxfReadFileEntities(cut.c_str(), nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(DxfReadFileEntities(noEntities.c_str(), "Marker", nullptr, nullptr), nullptr);
  EXPECT_EQ(DxfReadFileEntities(m_scratch.File("absent.dxf").c_str(), nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(dxftest::OpenFileCount(), open);
  EXPECT_EQ(DxfStreamOpen(noEntities.c_str(), DXF_WRITE), nullptr);
  EXPECT_EQ(DxfStreamOpen(noEntities.c_str(), 0), nullptr);
  EXPECT_TRUE(DxfStreamClose(nullptr));
  // The section search gives false and leaves the position where it was.
  DxfStream* s = DxfStreamOpen(noEntities.c_str(), DXF_READ);
  ASSERT_TRUE(DxfStreamGotoHeader(s));
  const long at = std::ftell(s->file);
  EXPECT_FALSE(DxfStreamGotoEntities(s));
  EXPECT_FALSE(DxfStreamGotoBlock(s, "Marker"));
  EXPECT_EQ(std::ftell(s->file), at);
  EXPECT_EQ(DxfStreamNextEntity(s, nullptr), nullptr);  // the HEADER's ENDSEC
  EXPECT_EQ(s->failed, 0);
  DxfStreamClose(s);
}

TEST_F(DxfReader, EveryEntitiesSectionIsRead) {
  const std::string line = "  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n";
  const std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
  const std::string blocks =
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB\n" + line + "  0\nENDBLK\n  0\nENDSEC\n";
  struct Case {
    const char* name;
    std::string text;
    unsigned edges;
  } cases[] = {
      {"an empty one first", entities + "  0\nENDSEC\n" + entities + line + line + "  0\nENDSEC\n  0\nEOF\n",
       2},
      {"blocks between",
       entities + line + "  0\nENDSEC\n" + blocks + entities + line + "  0\nENDSEC\n  0\nEOF\n", 2},
      {"three",
       entities + line + "  0\nENDSEC\n" + entities + line + "  0\nENDSEC\n" + entities + line +
           "  0\nENDSEC\n  0\nEOF\n",
       3},
  };
  for (const Case& c : cases)
    for (const int width : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
      const std::string path = Write("sections.dxf", width ? ToBinary(c.text, width) : c.text);
      const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->count, c.edges);
    }
  // A block's entities stay the block's: its end is not the section's.
  const std::string path = Write("sections.dxf", blocks + entities + line + "  0\nENDSEC\n  0\nEOF\n");
  const GkEdgeListOwner block(DxfReadFileEntities(path.c_str(), "B", nullptr, nullptr));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->count, 1u);
}

TEST_F(DxfReader, BinaryStringsLongerThanTheirBufferAreRefused) {
  // A layer name of 511 bytes fits; one of 512 fails the read instead of being cut.
  for (const size_t n : {511u, 512u, 4000u}) {
    SCOPED_TRACE(n);
    const std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n" + std::string(n, 'L') +
                             "\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nENDSEC\n  0\nEOF\n";
    const std::string path = Write("long.dxf", ToBinary(text, 1));
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    if (n <= 511) {
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->count, 1u);
    } else {
      EXPECT_EQ(list, nullptr);
    }
  }
}

// One ARC or POLYLINE entity in an ENTITIES section.
std::string Section(const std::string& entity) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entity + "  0\nENDSEC\n  0\nEOF\n";
}

TEST_F(DxfReader, ArcAnglesGiveCounterClockwiseSweeps) {
  struct Case {
    double a, b, start, sweep, end;
  } cases[] = {
      {350, 10, 350, 20, 1},  {0, 360, 0, 360, 2}, {90, 0, 90, 270, 1},
      {-90, 90, 270, 180, 1}, {720, 30, 0, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    char text[200];
    std::snprintf(text, sizeof text, "  0\nARC\n 10\n1\n 20\n2\n 40\n2\n 50\n%g\n 51\n%g\n", c.a, c.b);
    const std::string path = Write("arc.dxf", Section(text));
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    GkEdge* e = static_cast<GkEdge*>(GkListFirstData(list.get()));
    double start, sweep;
    ASSERT_TRUE(GkArcGetData(e, nullptr, nullptr, &start, &sweep, nullptr));
    EXPECT_EQ(e->end.param, c.end);
    if (c.end == 1) {
      EXPECT_NEAR(std::cos(start), std::cos(c.start * kDeg), 1e-12);
      EXPECT_NEAR(std::sin(start), std::sin(c.start * kDeg), 1e-12);
      EXPECT_NEAR(sweep, c.sweep * kDeg, 1e-9);
    }
  }
}

// At the program's precision (tolerance 0.01) a circle of radius up to the tolerance is still a circle of
// its own radius, not the kernel's point; only a radius of zero gives the point.
TEST_F(DxfReader, SmallCirclesKeepTheirRadius) {
  SetPrecision(1e-6, 10000.0);
  struct Case {
    const char* radius;
    double want;
    int degenerate;
  } cases[] = {{"0.01", 0.01, 0},     {"0.005", 0.005, 0}, {"-0.002", 0.002, 0},
               {"0.0001", 0.0001, 0}, {"2.5", 2.5, 0},     {"0", -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const std::string path =
        Write("circle.dxf", Section(std::string("  0\nCIRCLE\n 10\n3\n 20\n4\n 40\n") + c.radius + "\n"));
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    const GkEdge* e = static_cast<GkEdge*>(GkListFirstData(list.get()));
    ASSERT_EQ(e->kind, GK_EDGE_ARC);
    EXPECT_EQ(static_cast<const GkArcRec*>(e->geometry)->degenerate, c.degenerate);
    EXPECT_EQ(e->end.param, 2.0);
    if (c.degenerate) continue;
    GkPoint centre;
    double radius = 0.0;
    ASSERT_TRUE(GkArcGetData(e, &centre, &radius, nullptr, nullptr, nullptr));
    EXPECT_PT_NEAR(centre, 3.0, 4.0, 1e-12);
    EXPECT_NEAR(radius, c.want, 1e-12);
    GkPoint start;
    ASSERT_TRUE(GkEdgeStartPoint(e, &start));
    EXPECT_NEAR(std::hypot(start.x - 3.0, start.y - 4.0), c.want, 1e-12);
  }
}

// Paper-space entities (67 = 1) of the ENTITIES section are the sheet's and give no edge; 67 = 0 is
// model space. Inside a block the group is no concern of the reader's.
TEST_F(DxfReader, PaperSpaceEntitiesAreLeftOut) {
  const std::string lines =
      "  0\nLINE\n 67\n1\n 10\n-500\n 11\n-400\n"
      "  0\nLINE\n 67\n0\n 10\n169\n 11\n180\n"
      "  0\nLINE\n 10\n170\n 11\n181\n";
  const std::string path = Write("paper.dxf", Section(lines));
  const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
  ASSERT_NE(list, nullptr);
  const std::vector<GkEdge*> e = Edges(list.get());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(static_cast<const GkLineRec*>(e[0]->geometry)->x0, 169.0);
  EXPECT_EQ(static_cast<const GkLineRec*>(e[1]->geometry)->x0, 170.0);
}

// A POLYLINE of n vertices in a sawtooth (y = i mod 7), closed or open.
std::string LongPolyline(int n, bool closed) {
  std::string s = "  0\nPOLYLINE\n 66\n1\n 70\n" + std::string(closed ? "1" : "0") + "\n";
  for (int i = 0; i < n; ++i)
    s += "  0\nVERTEX\n 10\n" + std::to_string(i) + "\n 20\n" + std::to_string(i % 7) + "\n";
  return s + "  0\nSEQEND\n";
}

TEST_F(DxfReader, LongPolylinesContinueInChainedParts) {
  struct Case {
    int n;
    bool closed;
    std::vector<int> parts;
  } cases[] = {
      {10001, false, {10001}},
      {10002, false, {10000, 3}},
      {25000, false, {10000, 10000, 5002}},
      {20001, true, {10000, 10000, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::string path = Write("long.dxf", Section(LongPolyline(c.n, c.closed)));
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr);
    const GkEdge* e = static_cast<const GkEdge*>(GkListFirstData(list.get()));
    const GkPolyRec* rec = static_cast<const GkPolyRec*>(e->geometry);
    std::vector<int> parts = {rec->part.count};
    for (GkListNode* n = GkListFirst(rec->chained); n; n = GkListNext(n))
      parts.push_back(static_cast<const GkPolyPart*>(GkListData(n))->count);
    EXPECT_EQ(parts, c.parts);
    const int last = c.closed ? c.n : c.n - 1;
    EXPECT_EQ(GkPolyVertexCount(rec), last + 1);
    EXPECT_EQ(e->end.param, last);
    EXPECT_EQ(e->end.span, last - 1);
    // Each part begins where the one before ended; the last ends at the first vertex when closed.
    const GkPolyPart* end = GkPolyLastPart(rec);
    const double* v = end->vertices + 3 * (end->count - 1);
    EXPECT_EQ(v[0], c.closed ? 0.0 : c.n - 1);
    EXPECT_EQ(e->box.xmax, c.n - 1);
    EXPECT_EQ(e->box.ymax, 6.0);
  }
}

TEST_F(DxfReader, PolylinesWithoutVerticesOrFramesGiveNoEdge) {
  const std::string cases[] = {
      "  0\nPOLYLINE\n 66\n1\n  0\nSEQEND\n",
      // Cubic spline frame of three points: too few for order 4.
      "  0\nPOLYLINE\n 75\n6\n  0\nVERTEX\n 70\n16\n  0\nVERTEX\n 70\n16\n  0\nVERTEX\n 70\n16\n  "
      "0\nSEQEND\n",
      // Smooth surface type 8 gives no edge.
      "  0\nPOLYLINE\n 75\n8\n  0\nVERTEX\n 10\n1\n  0\nVERTEX\n 10\n2\n  0\nSEQEND\n",
  };
  for (const std::string& c : cases) {
    const std::string path = Write("empty.dxf", Section(c));
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr) << c;
    EXPECT_EQ(list->count, 0u) << c;
  }
  // A closed quadratic frame of four points is made periodic: 4 + 2 control points.
  const std::string path =
      Write("closed.dxf", Section("  0\nPOLYLINE\n 70\n1\n 75\n5\n"
                                  "  0\nVERTEX\n 10\n0\n 20\n0\n 70\n16\n"
                                  "  0\nVERTEX\n 10\n1\n 20\n0\n 70\n16\n"
                                  "  0\nVERTEX\n 10\n1\n 20\n1\n 70\n16\n"
                                  "  0\nVERTEX\n 10\n0\n 20\n1\n 70\n16\n  0\nSEQEND\n"));
  const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 1u);
  const GkEdge* e = static_cast<const GkEdge*>(GkListFirstData(list.get()));
  EXPECT_EQ(e->kind, GK_EDGE_BSPLINE);
  const GkSplineRec* s = static_cast<const GkSplineRec*>(e->geometry);
  EXPECT_EQ(s->n, 6);
  EXPECT_EQ(s->k, 3);
  EXPECT_GT(e->box.xmax, 0.4);
  EXPECT_LT(e->box.xmax, 1.0 + 1e-12);
}

// Polyface vertices (flags 64 + 128) at (1,1) (5,1) (5,4) (1,4) and two face records (flag 128 alone) whose
// own position is the default (0,0).
const char kPolyface[] =
    "  0\nPOLYLINE\n 66\n1\n 70\n64\n 71\n4\n 72\n2\n"
    "  0\nVERTEX\n 10\n1\n 20\n1\n 70\n192\n  0\nVERTEX\n 10\n5\n 20\n1\n 70\n192\n"
    "  0\nVERTEX\n 10\n5\n 20\n4\n 70\n192\n  0\nVERTEX\n 10\n1\n 20\n4\n 70\n192\n"
    "  0\nVERTEX\n 70\n128\n 71\n1\n 72\n2\n 73\n3\n"
    "  0\nVERTEX\n 70\n128\n 71\n1\n 72\n-3\n 73\n4\n  0\nSEQEND\n";

TEST_F(DxfReader, MeshesAreLeftOutAndFaceRecordsAreNoVertices) {
  struct Case {
    const char* name;
    std::string entities;
    // The polyline edges' points; the line after the mesh always follows.
    std::vector<std::vector<GkPoint>> polylines;
  } cases[] = {
      {"polyface mesh", kPolyface, {}},
      // A 2 x 2 polygon mesh is wires, not one curve through its four points.
      {"polygon mesh",
       "  0\nPOLYLINE\n 66\n1\n 70\n16\n 71\n2\n 72\n2\n"
       "  0\nVERTEX\n 10\n0\n 20\n0\n 70\n64\n  0\nVERTEX\n 10\n1\n 20\n0\n 70\n64\n"
       "  0\nVERTEX\n 10\n0\n 20\n1\n 70\n64\n  0\nVERTEX\n 10\n1\n 20\n1\n 70\n64\n  0\nSEQEND\n",
       {}},
      // Without the mesh flag the positions still make a polyline, the face records stay out of it.
      {"face records in a polyline",
       "  0\nPOLYLINE\n 66\n1\n  0\nVERTEX\n 10\n1\n 20\n1\n 70\n192\n  0\nVERTEX\n 70\n128\n 71\n1\n"
       "  0\nVERTEX\n 10\n5\n 20\n1\n 70\n192\n  0\nSEQEND\n",
       {{{1, 1}, {5, 1}}}},
      {"face records only", "  0\nPOLYLINE\n 70\n1\n  0\nVERTEX\n 70\n128\n 71\n1\n  0\nSEQEND\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = "  0\nLINE\n 10\n7\n 20\n8\n 11\n9\n 21\n8\n";
    const std::string path = Write("mesh.dxf", Section(c.entities + line));
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr);
    const std::vector<GkEdge*> e = Edges(list.get());
    ASSERT_EQ(e.size(), c.polylines.size() + 1);
    for (size_t i = 0; i < c.polylines.size(); ++i) {
      ASSERT_EQ(e[i]->kind, GK_EDGE_POLY);
      ExpectPoints(PolyPoints(e[i]), c.polylines[i]);
    }
    ASSERT_EQ(e.back()->kind, GK_EDGE_LINE);
    GkPoint a, b;
    ASSERT_TRUE(GkEdgeStartPoint(e.back(), &a));
    ASSERT_TRUE(GkEdgeEndPoint(e.back(), &b));
    EXPECT_PT_NEAR(a, 7.0, 8.0, 0.0);
    EXPECT_PT_NEAR(b, 9.0, 8.0, 0.0);
  }
  // The mesh entity is read whole, vertices and faces, and gives no edge of its own.
  DxfStream* s = DxfStreamOpen(Write("mesh.dxf", Section(kPolyface)).c_str(), DXF_READ);
  ASSERT_TRUE(DxfStreamGotoEntities(s));
  DxfEntity* mesh = DxfStreamNextEntity(s, nullptr);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(DxfEntityChildren(mesh)->count, 6u);
  EXPECT_EQ(DxfEntityToGeometry(mesh), nullptr);
  DxfEntityFree(mesh);
  DxfStreamClose(s);
}

// The extrusion groups of a downward object plane, and of two others that are read as written.
const std::string kDown = "210\n0\n220\n0\n230\n-1.0\n";
const std::string kUp = "210\n0\n220\n0\n230\n1\n";
const std::string kSideways = "210\n1\n220\n0\n230\n0\n";
// A quarter arc of (650.8, 20) from 0 to 90 degrees in its plane.
const std::string kQuarterArc = "  0\nARC\n 10\n650.8\n 20\n20\n 40\n10\n 50\n0\n 51\n90\n";

TEST_F(DxfReader, DownwardExtrusionMirrorsTheObjectPlane) {
  const double r3 = std::sqrt(3.0);
  struct Case {
    const char* name;
    std::string entity;
    int kind;
    GkPoint start, end;
    GkBox box;
  } cases[] = {
      // Downward the quarter arc runs counter-clockwise from 90 to 180 degrees around (-650.8, 20).
      {"arc down", kQuarterArc + kDown, GK_EDGE_ARC, {-650.8, 30}, {-660.8, 20}, {-660.8, 20, -650.8, 30}},
      {"arc up", kQuarterArc + kUp, GK_EDGE_ARC, {660.8, 20}, {650.8, 30}, {650.8, 20, 660.8, 30}},
      {"arc side", kQuarterArc + kSideways, GK_EDGE_ARC, {660.8, 20}, {650.8, 30}, {650.8, 20, 660.8, 30}},
      // 300 to 30 degrees across zero: 150 to 240 degrees in the world.
      {"arc across zero",
       "  0\nARC\n 10\n0\n 20\n0\n 40\n2\n 50\n300\n 51\n30\n" + kDown,
       GK_EDGE_ARC,
       {-r3, 1},
       {-1, -r3},
       {-2, -r3, -1, 1}},
      {"circle down",
       "  0\nCIRCLE\n 10\n650.8\n 20\n20\n 40\n5\n" + kDown,
       GK_EDGE_ARC,
       {-645.8, 20},
       {-645.8, 20},
       {-655.8, 15, -645.8, 25}},
      // A bulge of 1 from (0,0) to (4,0) passes (2,-2); mirrored it runs clockwise to (-4,0) through (-2,-2).
      {"2D polyline down",
       "  0\nPOLYLINE\n 66\n1\n" + kDown +
           "  0\nVERTEX\n 10\n0\n 20\n0\n 42\n1\n  0\nVERTEX\n 10\n4\n 20\n0\n  0\nSEQEND\n",
       GK_EDGE_POLY,
       {0, 0},
       {-4, 0},
       {-4, -2, 0, 0}},
      // A 3D polyline's vertices are world points.
      {"3D polyline down",
       "  0\nPOLYLINE\n 66\n1\n 70\n8\n" + kDown +
           "  0\nVERTEX\n 10\n1\n 20\n0\n 70\n32\n  0\nVERTEX\n 10\n4\n 20\n3\n 70\n32\n  0\nSEQEND\n",
       GK_EDGE_POLY,
       {1, 0},
       {4, 3},
       {1, 0, 4, 3}},
      // A quadratic spline frame: its control points are mirrored.
      {"spline frame down",
       "  0\nPOLYLINE\n 66\n1\n 70\n4\n 75\n5\n" + kDown +
           "  0\nVERTEX\n 10\n1\n 20\n0\n 70\n16\n  0\nVERTEX\n 10\n2\n 20\n2\n 70\n16\n"
           "  0\nVERTEX\n 10\n3\n 20\n0\n 70\n16\n  0\nSEQEND\n",
       GK_EDGE_BSPLINE,
       {-1, 0},
       {-3, 0},
       {-3, 0, -1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("ocs.dxf", Section(c.entity));
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    const GkEdge* e = static_cast<const GkEdge*>(GkListFirstData(list.get()));
    ASSERT_EQ(e->kind, c.kind);
    GkPoint a, b;
    ASSERT_TRUE(GkEdgeStartPoint(e, &a));
    ASSERT_TRUE(GkEdgeEndPoint(e, &b));
    EXPECT_PT_NEAR(a, c.start.x, c.start.y, 1e-9);
    EXPECT_PT_NEAR(b, c.end.x, c.end.y, 1e-9);
    // The box: tight for arcs and bulges, the control polygon's for the spline.
    EXPECT_NEAR(e->box.xmin, c.box.xmin, 1e-9);
    EXPECT_NEAR(e->box.ymin, c.box.ymin, 1e-9);
    EXPECT_NEAR(e->box.xmax, c.box.xmax, 1e-9);
    EXPECT_NEAR(e->box.ymax, c.box.ymax, 1e-9);
    if (c.kind == GK_EDGE_ARC) {
      int32_t sense = 0;
      ASSERT_TRUE(GkArcGetData(e, nullptr, nullptr, nullptr, nullptr, &sense));
      EXPECT_EQ(sense, 1);
    }
  }
  // The mirrored bulge turns clockwise.
  const std::string path = Write("ocs.dxf", Section(cases[5].entity));
  const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
  ASSERT_NE(list, nullptr);
  std::vector<double> bulges;
  const GkEdge* polyline = static_cast<const GkEdge*>(GkListFirstData(list.get()));
  ExpectPoints(PolyPoints(polyline, &bulges), {{0, 0}, {-4, 0}});
  EXPECT_EQ(bulges, std::vector<double>{-1.0});
}

TEST_F(DxfReader, MalformedEntitiesFailTheRead) {
  const std::string cases[] = {
      // A polyline whose vertex list holds another type.
      "  0\nPOLYLINE\n  0\nVERTEX\n  0\nLINE\n  0\nSEQEND\n",
      // Nested parents do not recurse.
      "  0\nPOLYLINE\n  0\nPOLYLINE\n  0\nPOLYLINE\n  0\nSEQEND\n",
      "  0\nINSERT\n  2\nB\n  0\nATTRIB\n  0\nLINE\n  0\nSEQEND\n",
      // A code line that is not a number, a real that is not one, an infinite real, an integer out of range.
      "  0\nLINE\nten\n1\n",
      "  0\nLINE\n 10\n1,5\n",
      "  0\nLINE\n 10\ninf\n",
      "  0\nCIRCLE\n 62\n99999999999\n",
      // A group 9 inside an entity.
      "  0\nLINE\n  9\n$X\n",
  };
  for (const std::string& c : cases) {
    const std::string path = Write("bad.dxf", Section(c));
    EXPECT_EQ(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr), nullptr) << c;
  }
  // A polyline ended by the section's end instead of SEQEND keeps its vertices and the section its end.
  const std::string path =
      Write("noseq.dxf", Section("  0\nPOLYLINE\n  0\nVERTEX\n 10\n1\n  0\nVERTEX\n 10\n2\n"));
  GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 1u);
  // A stray SEQEND (an INSERT flagged with attributes but without any) does not end the section.
  const std::string stray =
      Write("stray.dxf", Section("  0\nINSERT\n 66\n1\n  2\nB\n  0\nSEQEND\n  0\nLINE\n 11\n1\n"));
  list.reset(DxfReadFileEntities(stray.c_str(), nullptr, nullptr, nullptr));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 1u);
}

}  // namespace
