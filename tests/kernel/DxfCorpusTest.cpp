// The DXF reader on files written by other programs (tests/data/dxf/, sources in tests/data/SOURCES.md).
#include <cmath>
#include <string>
#include <vector>

#include "DxfTestFiles.h"
#include "KernelFixture.h"
#include "kernel/GkDxf.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkSpline.h"

namespace {

struct CorpusFile {
  const char* path;
  // Edges of the supported entities of the (first) ENTITIES section; -1 when the file has no such section.
  int edges;
  // Of them lines, arcs and circles, polylines (SOLID, 3DFACE, TRACE, POLYLINE) and splines; a polyface mesh
  // gives none.
  int lines, arcs, polys, splines;
};

// Counts made apart from the reader, from the files' groups.
const CorpusFile kFiles[] = {
    {"dxf-parser/arcs-as-splines.dxf", 0, 0, 0, 0, 0},
    {"dxf-parser/blocks2.dxf", 0, 0, 0, 0, 0},  // no ENTITIES section: an empty drawing
    {"dxf-parser/extendeddata.dxf", 8, 8, 0, 0, 0},
    {"dxf-parser/mleader.dxf", 0, 0, 0, 0, 0},
    {"dxf-parser/polylines.dxf", 12, 0, 0, 12, 0},
    {"dxf-parser/tables.dxf", 0, 0, 0, 0, 0},  // no ENTITIES section: an empty drawing
    {"ezdxf/6_closed_loop_with_arcs.dxf", 11, 9, 2, 0, 0},
    {"ezdxf/AC1003_LINE_Example.dxf", 22, 13, 9, 0, 0},
    {"ezdxf/Leica_Disto_S910.dxf", 10, 10, 0, 0, 0},
    {"ezdxf/Minimal_DXF_AC1006.dxf", 3, 1, 0, 2, 0},
    {"ezdxf/Minimal_DXF_AC1021.dxf", 0, 0, 0, 0, 0},
    {"ezdxf/POLI-ALL210_12.DXF", 31, 0, 0, 31, 0},
    {"ezdxf/bin_dxf_r12.dxf", 3, 3, 0, 0, 0},
    {"ezdxf/bin_dxf_r14.dxf", 3, 3, 0, 0, 0},
    {"ezdxf/cc_dxflib.dxf", 1, 0, 0, 1, 0},
    {"ezdxf/clockwise_arcs_hatch.dxf", 0, 0, 0, 0, 0},
    {"ezdxf/dimension_in_nested_blocks.dxf", 0, 0, 0, 0, 0},
    {"ezdxf/duplicate_handles.dxf", 111, 111, 0, 0, 0},
    {"ezdxf/empty_handles.dxf", 8, 8, 0, 0, 0},
    {"ezdxf/layout_missing_block_definition.dxf", 0, 0, 0, 0, 0},
    {"ezdxf/r12_blocks_with_no_names.dxf", 0, 0, 0, 0, 0},
    {"ezdxf/recover01.dxf", 1441, 1441, 0, 0, 0},  // 397 ENTITIES sections; the first holds only TEXT
    {"ezdxf/small_r13.dxf", 16, 0, 0, 16, 0},
    {"ezdxf/text.dxf", 47, 47, 0, 0, 0},
    {"ezdxf/text_alignments.dxf", 42, 10, 32, 0, 0},
    {"ezdxf/uncommon.dxf", 22, 19, 2, 1, 0},
    {"ixmilia/diamond-bin.dxf", 12, 12, 0, 0, 0},
    {"ixmilia/i.r12.dxf", 1, 1, 0, 0, 0},
    {"ixmilia/i.r2013.dxf", 1, 1, 0, 0, 0},
    {"ixmilia/i.r9.dxf", 1, 1, 0, 0, 0},
    {"ixmilia/t.r10.dxf", 1, 1, 0, 0, 0},
    {"ixmilia/t.r13.dxf", 1, 1, 0, 0, 0},
    {"ixmilia/t.r2000.dxf", 1, 1, 0, 0, 0},
    {"ixmilia/t.r2010.dxf", 1, 1, 0, 0, 0},
    {"netdxf/Polyline2DTest_0001.dxf", 0, 0, 0, 0, 0},
    // Its polyface and its 6 x 4 polygon mesh give no edge.
    {"netdxf/sample_head.dxf", 26, 16, 5, 3, 2},
};

class DxfCorpus : public KernelTest {
 protected:
  testsupport::ScratchFolder m_scratch;
};

TEST_F(DxfCorpus, SupportedEntitiesComeBackAsEdges) {
  for (const CorpusFile& f : kFiles) {
    SCOPED_TRACE(f.path);
    const std::string path = testsupport::DataPath(std::string("dxf/") + f.path);
    ASSERT_TRUE(testsupport::Exists(path));
    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    if (f.edges < 0) {
      EXPECT_EQ(list, nullptr);
      continue;
    }
    ASSERT_NE(list, nullptr);
    int kinds[7] = {};
    for (GkListNode* n = GkListFirst(list.get()); n; n = GkListNext(n))
      ++kinds[static_cast<GkEdge*>(GkListData(n))->kind];
    EXPECT_EQ(static_cast<int>(list->count), f.edges);
    EXPECT_EQ(kinds[GK_EDGE_LINE], f.lines);
    EXPECT_EQ(kinds[GK_EDGE_ARC], f.arcs);
    EXPECT_EQ(kinds[GK_EDGE_POLY], f.polys);
    EXPECT_EQ(kinds[GK_EDGE_BSPLINE], f.splines);
  }
}

// The points an edge takes from VERTEX records: the vertices of every polyline part (SOLID, 3DFACE and TRACE
// outlines too) and the control points of splines.
std::vector<GkPoint> VertexPoints(const GkEdge* e) {
  std::vector<GkPoint> out;
  if (e->kind == GK_EDGE_POLY) {
    const GkPolyRec* rec = static_cast<const GkPolyRec*>(e->geometry);
    std::vector<const GkPolyPart*> parts = {&rec->part};
    for (GkListNode* n = GkListFirst(rec->chained); n; n = GkListNext(n))
      parts.push_back(static_cast<const GkPolyPart*>(GkListData(n)));
    for (const GkPolyPart* p : parts)
      for (int i = 0; i < p->count; ++i) out.push_back({p->vertices[3 * i], p->vertices[3 * i + 1]});
  } else if (e->kind == GK_EDGE_BSPLINE) {
    const GkSplineRec* rec = static_cast<const GkSplineRec*>(e->geometry);
    for (int i = 0; i < rec->n; ++i)
      out.push_back({rec->points[i].x / rec->points[i].w, rec->points[i].y / rec->points[i].w});
  }
  return out;
}

TEST_F(DxfCorpus, PolyfaceMeshesAreLeftOutWithoutEdgesToTheOrigin) {
  // No VERTEX, SOLID, 3DFACE or TRACE of these files lies at (0,0); a polyface mesh's face records do, as
  // their unused position. (An arc of sample_head ends there.)
  struct Case {
    const char* path;
    int meshes;
  } cases[] = {
      {"netdxf/sample_head.dxf", 1}, {"netdxf/Polyline2DTest_0001.dxf", 0}, {"ezdxf/uncommon.dxf", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = testsupport::DataPath(std::string("dxf/") + c.path);
    DxfStream* s = DxfStreamOpen(path.c_str(), DXF_READ);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(DxfStreamGotoEntities(s));
    int meshes = 0;
    while (DxfEntity* e = DxfStreamNextEntity(s, nullptr)) {
      if (e->type == DXF_POLYLINE && (DxfEntityInt(e, 70) & 64)) {
        ++meshes;
        EXPECT_EQ(DxfEntityToGeometry(e), nullptr);
      }
      DxfEntityFree(e);
    }
    EXPECT_EQ(s->failed, 0);
    DxfStreamClose(s);
    EXPECT_EQ(meshes, c.meshes);

    const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
    ASSERT_NE(list, nullptr);
    for (GkListNode* n = GkListFirst(list.get()); n; n = GkListNext(n))
      for (const GkPoint& p : VertexPoints(static_cast<const GkEdge*>(GkListData(n))))
        EXPECT_FALSE(std::fabs(p.x) < 1e-9 && std::fabs(p.y) < 1e-9);
  }
}

TEST_F(DxfCorpus, BinaryFilesOfBothCodeWidths) {
  struct Case {
    const char* path;
    int codeWidth;
    bool header;
  } cases[] = {{"ezdxf/bin_dxf_r12.dxf", 1, true},
               {"ezdxf/bin_dxf_r14.dxf", 2, true},
               {"ixmilia/diamond-bin.dxf", 1, false}};
  for (const Case& c : cases) {
    DxfStream* s = DxfStreamOpen(testsupport::DataPath(std::string("dxf/") + c.path).c_str(), DXF_READ);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode, DXF_READ | DXF_BINARY);
    EXPECT_EQ(s->codeWidth, c.codeWidth);
    // Every section of the file is found, the header's groups with 16-bit and 32-bit values passed over.
    EXPECT_TRUE(DxfStreamGotoEntities(s));
    EXPECT_EQ(DxfStreamGotoHeader(s), c.header);
    EXPECT_TRUE(DxfStreamGotoEntities(s));
    DxfEntity* first = DxfStreamNextEntity(s, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, DXF_LINE);
    DxfEntityFree(first);
    DxfStreamClose(s);
  }
}

TEST_F(DxfCorpus, TruncatedCopiesFailWithoutCrash) {
  const std::string cut = m_scratch.File("cut.dxf");
  for (const CorpusFile& f : kFiles) {
    if (f.edges < 0) continue;
    SCOPED_TRACE(f.path);
    const std::string bytes = dxftest::ReadFile(testsupport::DataPath(std::string("dxf/") + f.path));
    const size_t from = bytes.find("ENTITIES");
    if (from == std::string::npos) {
      // A drawing without ENTITIES is empty only when whole: cut short it fails too.
      dxftest::WriteFile(cut, bytes.substr(0, bytes.size() / 2));
      EXPECT_EQ(DxfReadFileEntities(cut.c_str(), nullptr, nullptr, nullptr), nullptr);
      continue;
    }
    const size_t to = bytes.find("ENDSEC", from);
    ASSERT_NE(to, std::string::npos);
    for (size_t at : {from + 4, (from + to) / 2, to + 3}) {
      dxftest::WriteFile(cut, bytes.substr(0, at));
      const GkEdgeListOwner list(DxfReadFileEntities(cut.c_str(), nullptr, nullptr, nullptr));
      EXPECT_EQ(list, nullptr) << "cut at " << at;
    }
  }
}

}  // namespace
