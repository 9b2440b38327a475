// Drawable solids of the 3D scene: vertex normals by primitive kind, feature edges, the solid record
// in both forms and the older form, and the alpha rewrite of uploaded vertex buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "mesh/Scene3D.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"

namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}
float FloatAt(const std::vector<uint8_t>& b, size_t at) { return std::bit_cast<float>(U32At(b, at)); }

std::vector<uint8_t> Bytes(CScene3D& scene, uint32_t form) {
  platform::CMemoryFile file;
  EXPECT_TRUE(scene.Write(&file, form));
  return file.GetData();
}

void WriteTag(platform::CMemoryFile& f, const char* tag) {
  platform::WriteUInt32(f, 5);
  f.Write(tag, 5);
}

// Two faces sharing the edge (0,0,0)-(10,0,0), the second turned by degrees about it.
void AddHinge(CTriangleArray& t, double degrees) {
  const double a = degrees * M_PI / 180.0;
  t.Add(CPoint3D(0, 0, 0), CPoint3D(10, 0, 0), CPoint3D(5, 10, 0));
  t.Add(CPoint3D(10, 0, 0), CPoint3D(0, 0, 0), CPoint3D(5, -10 * std::cos(a), 10 * std::sin(a)));
}

TEST(SceneSolid, NormalsByPrimitiveKind) {
  using P = CPoint3D;
  struct N {
    float x, y, z;
  };
  const struct {
    const char* what;
    int32_t kind;
    int32_t flip;
    bool fixed;
    std::vector<P> points;
    std::vector<N> normals;
  } cases[] = {
      {"list",
       0,
       0,
       false,
       {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), P(5, 5, 5), P(6, 5, 5)},
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}}},
      {"list flipped",
       0,
       1,
       false,
       {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)},
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
      // Odd faces of a smooth strip are negated, so a flat strip faces one way.
      {"smooth strip",
       3,
       0,
       false,
       {P(0, 0, 0), P(0, 1, 0), P(1, 0, 0), P(1, 1, 0)},
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
      {"smooth strip flipped",
       3,
       1,
       false,
       {P(0, 0, 0), P(0, 1, 0), P(1, 0, 0), P(1, 1, 0)},
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
      // The first face is degenerate: the second one's normal serves every vertex.
      {"flat strip",
       1,
       0,
       false,
       {P(0, 0, 0), P(0, 0, 0), P(1, 0, 0), P(1, 1, 0)},
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
      {"flat strip of two points", 1, 0, false, {P(0, 0, 0), P(1, 0, 0)}, {{0, 0, 0}, {0, 0, 0}}},
      {"fan",
       2,
       0,
       false,
       {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)},
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
      {"fan flipped",
       2,
       1,
       false,
       {P(0, 0, 0), P(1, 0, 0), P(1, 1, 0)},
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
      // A fixed normal is taken as it is, negated when flipped.
      {"fixed", 0, 1, true, {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)}, {{-0.5, 0, 0}, {-0.5, 0, 0}, {-0.5, 0, 0}}},
  };
  for (const auto& c : cases) {
    CScene3D scene;
    CSolid3D* s = scene.groups.AddNew()->AddSolid();
    s->colour = 0x0080FF;  // red 255, green 128, blue 0
    s->primitiveKind = c.kind;
    s->flipNormals = c.flip;
    s->useFixedNormal = c.fixed ? 1 : 0;
    s->fixedNormal = P(0.5, 0, 0);
    for (const P& p : c.points) s->points.Add(p);
    ASSERT_TRUE(s->BuildVertexData(128)) << c.what;
    ASSERT_EQ(s->vertexCount, c.points.size()) << c.what;
    ASSERT_EQ(s->vertexData.size(), c.points.size() * 28) << c.what;
    for (size_t i = 0; i < c.points.size(); ++i) {
      const size_t at = i * 28;
      EXPECT_EQ(FloatAt(s->vertexData, at), static_cast<float>(c.points[i].x)) << c.what << i;
      EXPECT_EQ(FloatAt(s->vertexData, at + 12), c.normals[i].x) << c.what << i;
      EXPECT_EQ(FloatAt(s->vertexData, at + 16), c.normals[i].y) << c.what << i;
      EXPECT_EQ(FloatAt(s->vertexData, at + 20), c.normals[i].z) << c.what << i;
      EXPECT_EQ(U32At(s->vertexData, at + 24), 0x80B25900u) << c.what << i;  // (128, 178, 89, 0)
    }
  }
  CScene3D scene;
  CSolid3D* bare = scene.groups.AddNew()->AddSolid();
  EXPECT_FALSE(bare->BuildVertexData(255));
  EXPECT_FALSE(bare->BuildEdgeData());
  EXPECT_TRUE(bare->IsEmpty());
}

TEST(SceneSolid, FeatureEdgesWhereFacesMeetSteeply) {
  const struct {
    double degrees;
    int edges;
  } cases[] = {{0, 0}, {30, 0}, {45, 0}, {90, 1}};
  for (const auto& c : cases) {
    CScene3D scene;
    CSolid3D* s = scene.groups.AddNew()->AddSolid();
    CTriangleArray t;
    AddHinge(t, c.degrees);
    s->BuildFeatureEdges(t);
    ASSERT_EQ(s->edgeStarts.GetSize(), c.edges) << c.degrees;
    if (c.edges) {
      EXPECT_EQ(s->edgeStarts[0].x, 0);
      EXPECT_EQ(s->edgeEnds[0].x, 10);
      ASSERT_TRUE(s->BuildEdgeData());
      EXPECT_EQ(s->edgeCount, 1u);
      ASSERT_EQ(s->edgeData.size(), 24u);
      EXPECT_EQ(FloatAt(s->edgeData, 12), 10.f);
    }
  }
  // Beside a degenerate face (no normal) the sum stays below 1.8: the edge is drawn.
  CScene3D scene;
  CSolid3D* s = scene.groups.AddNew()->AddSolid();
  CTriangleArray t;
  t.Add(CPoint3D(0, 0, 0), CPoint3D(10, 0, 0), CPoint3D(5, 10, 0));
  t.Add(CPoint3D(10, 0, 0), CPoint3D(0, 0, 0), CPoint3D(5, 0, 0));
  s->BuildFeatureEdges(t);
  EXPECT_EQ(s->edgeStarts.GetSize(), 1);
}

// A group holding one solid of kind 2 with flags, a transform and a feature edge.
CSolid3D* AddFan(CScene3D& scene) {
  CSolid3D* s = scene.groups.FindOrAdd("Canopy")->AddSolid();
  s->name = "Frame";
  s->colour = 0x00FF00;
  s->primitiveKind = CSolid3D::kFlatFan;
  s->twoSided = 0;
  s->pass = 4;
  s->mirrorY = 1;
  s->fixedNormal = CPoint3D(0, 0, 2);
  s->transform.m[1][3] = -7;
  for (const CPoint3D& p : {CPoint3D(0, 0, 0), CPoint3D(10, 0, 0), CPoint3D(10, 10, 3), CPoint3D(0, 10, 0)})
    s->points.Add(p);
  s->edgeStarts.Add(1, 2, 3);
  s->edgeEnds.Add(4, 5, 6);
  return s;
}

TEST(SceneSolid, RecordRoundTripsInBothForms) {
  for (uint32_t form : {0u, 1u}) {
    CScene3D scene;
    AddFan(scene);
    scene.ComputeBounds();
    const std::vector<uint8_t> b = Bytes(scene, form);
    platform::CMemoryFile in(b);
    CScene3D back;
    ASSERT_TRUE(back.Read(&in)) << form;
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(back.groups.items.size(), 1u);
    ASSERT_EQ(back.groups.items[0]->solids.size(), 1u);
    const CSolid3D& s = *back.groups.items[0]->solids[0];
    EXPECT_EQ(s.name, "Frame");
    EXPECT_EQ(s.colour, 0x00FF00u);
    EXPECT_EQ(s.primitiveKind, 2);
    EXPECT_EQ(s.twoSided, 0);
    EXPECT_EQ(s.cullCounterClockwise, 1);
    EXPECT_EQ(s.pass, 4);
    EXPECT_EQ(s.mirrorY, 1);
    EXPECT_EQ(s.fixedNormal.z, 2);
    EXPECT_EQ(s.transform.m[1][3], -7);
    EXPECT_EQ(back.maxPass, 4);
    EXPECT_FALSE(s.IsEmpty());
    if (form == 0) {
      ASSERT_EQ(s.points.GetSize(), 4);
      EXPECT_EQ(s.points[2].z, 3);
      ASSERT_EQ(s.edgeEnds.GetSize(), 1);
      EXPECT_EQ(s.edgeEnds[0].y, 5);
      EXPECT_TRUE(s.vertexData.empty());
    } else {
      // The vertex bytes are those the writer built at alpha 255.
      const CSolid3D& written = *scene.groups.items[0]->solids[0];
      EXPECT_TRUE(s.points.IsEmpty());
      EXPECT_EQ(s.vertexCount, 4u);
      EXPECT_EQ(s.vertexData, written.vertexData);
      EXPECT_EQ(U32At(s.vertexData, 24), 0xFF00B200u);
      EXPECT_EQ(s.edgeCount, 1u);
      EXPECT_EQ(s.edgeData, written.edgeData);
      EXPECT_EQ(FloatAt(s.edgeData, 20), 6.f);
    }
    // Written again (display-form solids stay so under form 0), the same bytes.
    EXPECT_EQ(Bytes(back, 0), b) << form;
    // Every truncation ends in the file exception, never a misaligned read.
    for (size_t n = 0; n < b.size(); n += 5) {
      platform::CMemoryFile cut(std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(n)));
      CScene3D partial;
      EXPECT_THROW(partial.Read(&cut), platform::CFileException) << form << " " << n;
    }
  }
  // A vertex block that does not hold its stated count is refused.
  CScene3D scene;
  AddFan(scene);
  std::vector<uint8_t> b = Bytes(scene, 1);
  const CSolid3D& written = *scene.groups.items[0]->solids[0];
  const std::vector<uint8_t> countAndSize = {4, 0, 0, 0, 4 * 28, 0, 0, 0};
  const auto at = std::search(b.begin(), b.end(), countAndSize.begin(), countAndSize.end());
  ASSERT_NE(at, b.end());
  ASSERT_EQ(std::vector<uint8_t>(at + 8, at + 8 + 28),
            std::vector<uint8_t>(written.vertexData.begin(), written.vertexData.begin() + 28));
  *at = 5;
  platform::CMemoryFile in(b);
  CScene3D back;
  EXPECT_FALSE(back.Read(&in));
}

TEST(SceneSolid, OlderRecordAndNewerTag) {
  // A "v1.00" group (it ends after its solid list) holding a "v1.00" solid: kind to fixed normal,
  // then its points; the rest takes defaults and the feature edges are computed from the faces.
  CTriangleArray hinge;
  AddHinge(hinge, 90);
  platform::CMemoryFile group;
  WriteTag(group, "v1.00");
  platform::WriteUInt32(group, 0);  // name
  platform::WriteInt32(group, 1);   // visible
  WriteTag(group, "v2.00");
  platform::WriteUInt32(group, 0);  // coloured meshes
  WriteTag(group, "v2.00");
  platform::WriteUInt32(group, 1);  // solids
  WriteTag(group, "v1.00");
  for (int32_t v : {0, 1, 0, 0, 6, 0}) platform::WriteInt32(group, v);  // kind .. fixed-normal flag
  for (int i = 0; i < 3; ++i) platform::WriteDouble(group, 0);
  CPoint3DArray points;
  for (int i = 0; i < 2; ++i)
    for (const CPointXYZ& p : hinge[i].vertex) points.Add(p);
  points.Write(&group, false);
  platform::CMemoryFile groupIn(group.GetData());
  CScene3D scene;
  CSceneGroup read(&scene);
  ASSERT_TRUE(read.Read(&groupIn));
  EXPECT_EQ(groupIn.Remaining(), 0u);
  ASSERT_EQ(read.solids.size(), 1u);
  const CSolid3D& s = *read.solids[0];
  EXPECT_EQ(s.name, "Unnamed");
  EXPECT_EQ(s.flipNormals, 0);  // stored 1, inverted
  EXPECT_EQ(s.pass, 6);
  EXPECT_EQ(s.points.GetSize(), 6);
  ASSERT_EQ(s.edgeStarts.GetSize(), 1);
  EXPECT_EQ(s.edgeEnds[0].x, 10);

  // A solid tagged "v2.01" is refused with 61450 and ends the list.
  CScene3D newer;
  AddFan(newer);
  std::vector<uint8_t> b = Bytes(newer, 0);
  const std::string needle = std::string("\x05\0\0\0v2.00\x05\0\0\0Frame", 18);
  size_t at = 0;
  for (size_t i = 0; i + needle.size() <= b.size(); ++i)
    if (std::memcmp(&b[i], needle.data(), needle.size()) == 0) at = i;
  ASSERT_NE(at, 0u);
  b[at + 8] = '1';
  platform::CMemoryFile newerIn(b);
  newerIn.SetFileName("/tmp/n.k3v");
  platform::ScopedMessageRecorder recorder;
  CScene3D back;
  EXPECT_FALSE(back.Read(&newerIn));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_NE(recorder.messages[0].text.find("/tmp/n.k3v"), std::string::npos);
  ASSERT_EQ(back.groups.items.size(), 1u);
}

TEST(SceneSolid, BoundsPruningAndTreeRows) {
  CScene3D scene;
  AddFan(scene);
  CSceneGroup* g = scene.groups.items[0].get();
  g->AddSolid();  // empty: pruned on write
  scene.ComputeBounds();
  EXPECT_EQ(scene.maxPass, 4);
  EXPECT_FLOAT_EQ(scene.maxX, 10);
  EXPECT_FLOAT_EQ(scene.maxZ, 3);
  // The fan's y of 0..10 moved by -7, and its mirrored copy: -7..7.
  EXPECT_FLOAT_EQ(scene.minY, -7);
  EXPECT_FLOAT_EQ(scene.maxY, 7);
  EXPECT_FLOAT_EQ(scene.centreY, 0);
  std::vector<CSceneTreeRow> rows = scene.FillTree();
  ASSERT_EQ(rows[0].children.size(), 2u);
  EXPECT_EQ(rows[0].children[1].data, 0x2000001u);
  EXPECT_EQ(rows[0].children[0].text, "Frame");
  EXPECT_EQ(rows[0].children[0].image, 1);
  rows[0].children[0].checked = false;
  scene.ReadTreeChecks(rows);
  EXPECT_EQ(g->solids[0]->visible, 0);
  EXPECT_EQ(g->solids[1]->visible, 1);
  Bytes(scene, 0);
  EXPECT_EQ(g->solids.size(), 1u);
}

// A device buffer in memory that counts its locks.
class CMemoryVertexBuffer : public CSceneVertexBuffer {
 public:
  explicit CMemoryVertexBuffer(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}
  uint8_t* Lock() override {
    ++locks;
    return data.data();
  }
  void Unlock() override {}
  size_t GetSize() const override { return data.size(); }
  std::vector<uint8_t> data;
  int locks = 0;
};

CMemoryVertexBuffer* Upload(std::unique_ptr<CSceneVertexBuffer>& slot, const std::vector<uint8_t>& bytes) {
  auto buffer = std::make_unique<CMemoryVertexBuffer>(bytes);
  CMemoryVertexBuffer* raw = buffer.get();
  slot = std::move(buffer);
  return raw;
}

TEST(SceneSolid, AlphaReachesTheUploadedBuffersByMode) {
  CScene3D scene;
  CSceneGroup* g = scene.groups.AddNew();
  g->visible = 0;  // hidden groups take the alpha too
  CSceneMaterial* cm = g->AddColourMesh();
  cm->colour = 0x0080FF;
  cm->triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  ASSERT_TRUE(cm->BuildVertexCache(255));
  CMemoryVertexBuffer* cmBuffer = Upload(cm->vertexBuffer, cm->vertexData);
  CSceneMesh* m = g->AddMesh();
  m->colour = 0x0080FF;
  m->ownTriangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  ASSERT_TRUE(m->BuildTriangleCache(255));
  CMemoryVertexBuffer* mBuffer = Upload(m->triangleBuffer, m->triangleData);
  // A solid read in display form has no points; its vertices take the alpha all the same.
  CSolid3D* s = AddFan(scene);
  ASSERT_TRUE(s->BuildVertexData(255));
  s->points.RemoveAllPoints();
  CMemoryVertexBuffer* sBuffer = Upload(s->vertexBuffer, s->vertexData);
  CSceneTexture* tile = g->AddRasterGroup()->AddNew();
  tile->SetCorners(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(1, 1, 0), CPoint3D(0, 1, 0));
  CMemoryVertexBuffer* tBuffer = Upload(tile->vertexBuffer, tile->BuildVertices(255));
  CSceneMesh* unloaded = g->AddMesh();  // no buffer: nothing to rewrite
  unloaded->ownTriangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));

  auto expectAlpha = [&](uint32_t items, uint32_t tiles) {
    for (size_t v = 0; v < 3; ++v) {
      EXPECT_EQ(U32At(cmBuffer->data, v * 28 + 24), (items << 24) | 0xB25900u);
      EXPECT_EQ(U32At(mBuffer->data, v * 32 + 24), (items << 24) | 0x7F4000u);
      EXPECT_EQ(U32At(mBuffer->data, v * 32 + 28), (items << 24) | 0x333333u);
    }
    for (size_t v = 0; v < 4; ++v) EXPECT_EQ(U32At(sBuffer->data, v * 28 + 24), (items << 24) | 0x00B200u);
    for (size_t v = 0; v < 6; ++v) EXPECT_EQ(U32At(tBuffer->data, v * 24 + 12), (tiles << 24) | 0xCCCCCCu);
  };
  scene.SetAlpha(128);
  EXPECT_EQ(scene.alpha, 128u);
  expectAlpha(128, 255);
  scene.SetTransparencyMode(1);
  expectAlpha(255, 128);
  scene.SetTransparencyMode(0);
  scene.SetAlpha(20);
  expectAlpha(20, 255);
  // The stored blocks keep the alpha they were built with; positions and normals are untouched.
  EXPECT_EQ(U32At(cm->vertexData, 24), 0xFFB25900u);
  EXPECT_EQ(FloatAt(mBuffer->data, 20), FloatAt(m->triangleData, 20));
  EXPECT_EQ(cmBuffer->locks, 4);
  EXPECT_TRUE(unloaded->triangleData.empty());
}

}  // namespace
