// The 3D scene model: bounds, groups, vertex colours and normals, feature edges, and the .k3v
// stream in both forms with its embedded tile images and refused input.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "mesh/Scene3D.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "platform/Processes.h"
#include "platform/SharedMemory.h"
#include "platform/StringTable.h"
#include "shell/HandOff.h"
#include "support/MeshTestSupport.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ScratchFolder;
using testsupport::WriteBytes;

// The bytes are copied as they lie, so at needs no alignment, but at + 4 must not pass the end of
// b, as nothing here checks it. The value comes out in the host's byte order; the constants it is
// compared with below assume little endian.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}
float FloatAt(const std::vector<uint8_t>& b, size_t at) { return std::bit_cast<float>(U32At(b, at)); }

// Write works on the scene itself, dropping empty items from it, so a call can change what later
// checks see. The check is an EXPECT because an ASSERT can't be used in a function that returns a
// value.
std::vector<uint8_t> Bytes(CScene3D& scene, uint32_t form) {
  platform::CMemoryFile file;
  EXPECT_TRUE(scene.Write(&file, form));
  return file.GetData();
}

// Two faces sharing the edge (0,0,0)-(10,0,0), the second turned by degrees about it.
void AddHinge(CTriangleArray& t, double degrees) {
  // The second face runs along the shared edge the opposite way, so both are wound alike. Its
  // normal is (0, sin a, cos a) against (0, 0, 1) for the first: 0 degrees leaves the pair flat,
  // 90 stands the second face upright.
  const double a = degrees * M_PI / 180.0;
  t.Add(CPoint3D(0, 0, 0), CPoint3D(10, 0, 0), CPoint3D(5, 10, 0));
  t.Add(CPoint3D(10, 0, 0), CPoint3D(0, 0, 0), CPoint3D(5, -10 * std::cos(a), 10 * std::sin(a)));
}

// The record adds up as 4 + 5 bytes of tag, 9 floats of bounds (36) and a tail of 21, 66 in all.
// The last four bytes, from offset 62, are the group count, which other tests here replace or
// damage.
TEST(Scene3D, EmptySceneWritesTheSixtySixBytesOfItsRecord) {
  CScene3D scene;
  scene.ComputeBounds();
  const std::vector<uint8_t> b = Bytes(scene, 1);
  std::vector<uint8_t> expected = {5, 0, 0, 0, 'v', '2', '.', '0', '0'};
  // With nothing to measure, ComputeBounds gives 0 to 1000 on each axis and a centre of 500, so a
  // viewer gets a usable box even for an empty scene.
  for (float f : {0.f, 1000.f, 0.f, 1000.f, 0.f, 1000.f, 500.f, 500.f, 500.f}) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    // The low byte goes first, which spells out the stream's byte order instead of leaning on the
    // host's.
    for (int i = 0; i < 4; ++i) expected.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  const std::vector<uint8_t> tail = {255, 0,   0,   0,   0,   0,   0, 0, 5, 0, 0,
                                     0,   'v', '1', '.', '0', '0', 0, 0, 0, 0};
  expected.insert(expected.end(), tail.begin(), tail.end());
  ASSERT_EQ(expected.size(), 66u);
  EXPECT_EQ(b, expected);
}

TEST(Scene3D, BoundsPassesAndGroupNames) {
  CScene3D scene;
  // Names are matched with their case: the same spelling returns the same group, while "fuselage"
  // adds a second one. The later calls work on g, so the second group stays empty and must not
  // disturb the bounds.
  CSceneGroup* g = scene.groups.FindOrAdd("Fuselage");
  EXPECT_EQ(scene.groups.FindOrAdd("Fuselage"), g);
  EXPECT_NE(scene.groups.FindOrAdd("fuselage"), g);
  EXPECT_EQ(scene.groups.items.size(), 2u);
  CSceneMaterial* cm = g->AddColourMesh();
  EXPECT_EQ(cm->name, "Unnamed");
  cm->pass = 3;
  cm->triangles.Add(CPoint3D(-1, 2, 3), CPoint3D(4, 5, 6), CPoint3D(0, 0, 9));
  CSceneMesh* m = g->AddMesh();
  m->pass = 1;
  m->ownTriangles.Add(CPoint3D(10, -4, 0), CPoint3D(11, 0, 0), CPoint3D(10, 1, 1));
  // This pass is the highest number in the scene, yet maxPass is expected to be 3, from the
  // coloured mesh: an empty raster group does not raise it.
  g->AddRasterGroup()->pass = 5;
  scene.ComputeBounds();
  EXPECT_EQ(scene.maxPass, 3);
  EXPECT_FLOAT_EQ(scene.minX, -1);
  EXPECT_FLOAT_EQ(scene.maxX, 11);
  EXPECT_FLOAT_EQ(scene.minY, -4);
  EXPECT_FLOAT_EQ(scene.maxZ, 9);
  // The x range joins both kinds of mesh, -1 from the coloured one and 11 from the other, so the
  // centre is (-1 + 11) / 2 = 5.
  EXPECT_FLOAT_EQ(scene.centreX, 5);
}

// The bounds hold every solid and mesh where it is drawn: moved by its own transform, and its
// mirrored copy on the other side of y = 0.
TEST(Scene3D, BoundsFollowTransformsAndMirroredCopies) {
  const struct {
    const char* name;
    bool solid;
    bool mirror;
    double dx;
    float minX, maxX, minY, maxY;
  } cases[] = {
      {"mesh", false, false, 0, 0, 10, 5, 8},
      {"mesh moved", false, false, 100, 100, 110, 5, 8},
      {"mesh mirrored", false, true, 0, 0, 10, -8, 8},
      {"solid moved", true, false, -50, -50, -40, 5, 8},
      {"solid mirrored", true, true, 20, 20, 30, -8, 8},
  };
  // Each case uses the same triangle, x 0 to 10, y 5 to 8, z 0 to 2. The move shifts x alone. The
  // mirrored copy adds y -8 to -5, and since the original counts too, the range becomes -8 to 8.
  for (const auto& c : cases) {
    CScene3D scene;
    CSceneGroup* g = scene.groups.AddNew();
    CTransform3D move;
    move.Translate(c.dx, 0, 0, 0);
    if (c.solid) {
      CSolid3D* s = g->AddSolid();
      for (const CPoint3D& p : {CPoint3D(0, 5, 0), CPoint3D(10, 5, 0), CPoint3D(10, 8, 2)}) s->points.Add(p);
      s->transform = move;
      s->mirrorY = c.mirror;
    } else {
      CSceneMesh* m = g->AddMesh();
      m->ownTriangles.Add(CPoint3D(0, 5, 0), CPoint3D(10, 5, 0), CPoint3D(10, 8, 2));
      m->transform = move;
      m->mirrorY = c.mirror;
    }
    scene.ComputeBounds();
    // Exact comparison works because all the expected limits are small whole numbers, which float
    // holds without rounding.
    EXPECT_EQ(std::tuple(scene.minX, scene.maxX, scene.minY, scene.maxY, scene.minZ, scene.maxZ),
              std::tuple(c.minX, c.maxX, c.minY, c.maxY, 0.0f, 2.0f))
        << c.name;
  }
}

TEST(Scene3D, VertexColoursOfTheThreeLayouts) {
  CScene3D scene;
  CSceneGroup* g = scene.groups.AddNew();
  CSceneMaterial* cm = g->AddColourMesh();
  cm->colour = 0x0080FF;  // red 255, green 128, blue 0
  cm->triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  ASSERT_TRUE(cm->BuildVertexCache(255));
  // Three vertices of 28 bytes: position at 0, normal at 12, colour at 24. The colour is packed
  // with the opacity argument in the top byte, then red, green and blue, whereas the item's own
  // colour keeps red in the lowest byte.
  ASSERT_EQ(cm->vertexData.size(), 84u);
  // The expected channels are 0.7 of the item's colour with the fraction cut off: 255 gives 178.5,
  // so 178, and 128 gives 89.6, so 89.
  EXPECT_EQ(U32At(cm->vertexData, 24), 0xFFB25900u);  // (255, 178, 89, 0)

  CSceneMesh* m = g->AddMesh();
  m->colour = 0x0080FF;
  m->ownTriangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  ASSERT_TRUE(m->BuildTriangleCache(255));
  // Vertices of this layout take 32 bytes, as a second colour follows the first at offset 28. The
  // first is half the item's colour, 127.5 cut to 127 and 64; the second is a grey that doesn't
  // depend on it.
  ASSERT_EQ(m->triangleData.size(), 96u);
  EXPECT_EQ(U32At(m->triangleData, 24), 0xFF7F4000u);  // (255, 127, 64, 0)
  EXPECT_EQ(U32At(m->triangleData, 28), 0xFF333333u);  // (255, 51, 51, 51)

  CSceneTexture* tile = g->AddRasterGroup()->AddNew();
  tile->SetCorners(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(1, 1, 0), CPoint3D(0, 1, 0));
  const std::vector<uint8_t> v = tile->BuildVertices(128);
  // Two triangles make six vertices of 24 bytes: position at 0, colour at 12, image coordinates at
  // 16 and 20. There is no normal in this layout.
  ASSERT_EQ(v.size(), 144u);
  EXPECT_EQ(U32At(v, 12), 0x80CCCCCCu);  // (128, 204, 204, 204)
  // The image's lower left corner takes (0, 1), its upper left (0, 0).
  EXPECT_EQ(FloatAt(v, 16), 0.f);
  EXPECT_EQ(FloatAt(v, 20), 1.f);
  // Vertex 5, the last of the second triangle, starts at byte 120 and is the fourth corner given
  // to SetCorners, (0, 1, 0). Its y is therefore at 124 and its second image coordinate at 140.
  EXPECT_EQ(FloatAt(v, 5 * 24 + 4), 1.f);  // y of the upper left corner
  EXPECT_EQ(FloatAt(v, 5 * 24 + 20), 0.f);
}

TEST(Scene3D, FeatureEdgesOnlyWhereFacesMeetSteeply) {
  const struct {
    double degrees;
    int edges;
  } cases[] = {{0, 0}, {30, 0}, {45, 0}, {90, 1}};
  // The hinge is open, with four outer edges that belong to one face each. Those are not counted,
  // since the flat hinge must give 0 edges and the upright one exactly 1, the shared edge. The
  // limit lies above 45 degrees, at which no edge is drawn yet.
  for (const auto& c : cases) {
    CScene3D scene;
    CSceneMesh* m = scene.groups.AddNew()->AddMesh();
    CTriangleArray solid;
    AddHinge(solid, c.degrees);
    m->SetTriangles(solid, false);
    EXPECT_EQ(m->edgeStarts.GetSize(), c.edges) << c.degrees;
    if (c.edges == 1) {
      EXPECT_EQ(m->edgeStarts[0].x, 0);
      EXPECT_EQ(m->edgeEnds[0].x, 10);
      ASSERT_TRUE(m->BuildLineCache());
      // One edge is two positions of 12 bytes, so the x of its end is at offset 12.
      EXPECT_EQ(m->lineData.size(), 24u);
      EXPECT_EQ(FloatAt(m->lineData, 12), 10.f);
    }
  }
  CScene3D scene;
  CSceneMesh* bare = scene.groups.AddNew()->AddMesh();
  // Having no edges is not a failure: the call answers true and leaves the data empty.
  EXPECT_TRUE(bare->BuildLineCache());
  EXPECT_TRUE(bare->lineData.empty());
}

TEST(Scene3D, NormalsOfMeshesAndColouredMeshes) {
  // Mesh: faces 20 degrees apart blend, 30 degrees apart keep their own normal.
  for (const auto& [degrees, blends] : {std::pair{20.0, true}, std::pair{30.0, false}}) {
    CScene3D scene;
    CSceneMesh* m = scene.groups.AddNew()->AddMesh();
    CTriangleArray solid;
    // Face normals (0, -sin 25, cos 25) and (0, sin(d - 25), cos(d - 25)): d degrees apart, neither
    // perpendicular to an axis.
    const double t = 25 * M_PI / 180.0, p = (degrees - 25) * M_PI / 180.0;
    // Corner 0 of this face is the one read back below, and it lies on the shared edge, where
    // blending shows. The tilt of 25 degrees keeps the normal off the axes, so a wrong sign or
    // swapped component is noticed.
    solid.Add(CPoint3D(0, 0, 0), CPoint3D(10, 0, 0), CPoint3D(5, 10 * std::cos(t), 10 * std::sin(t)));
    solid.Add(CPoint3D(10, 0, 0), CPoint3D(0, 0, 0), CPoint3D(5, -10 * std::cos(p), 10 * std::sin(p)));
    m->SetTriangles(solid, false);
    ASSERT_TRUE(m->BuildTriangleCache(255));
    const CPoint3D nF = solid[0].GetNormal();
    const float ny = FloatAt(m->triangleData, 16), nz = FloatAt(m->triangleData, 20);
    // At 20 degrees the normals lean 25 and 5 degrees to the same side, and their mean leans 15.
    // At 30 the second leans 5 the other way; blending would give 10, so the expected 25 tells
    // clearly that the faces were kept apart.
    const double expectedAngle = blends ? (25.0 - (degrees - 25.0)) / 2.0 : 25.0;
    EXPECT_NEAR(ny, -std::sin(expectedAngle * M_PI / 180.0), 1e-6) << degrees;
    EXPECT_NEAR(nz, std::cos(expectedAngle * M_PI / 180.0), 1e-6) << degrees;
    EXPECT_NEAR(nF.y, -std::sin(t), 1e-9);
  }
  // Coloured mesh: a single triangle gets the opposite of its right-hand normal at every corner.
  CScene3D scene;
  CSceneMaterial* cm = scene.groups.AddNew()->AddColourMesh();
  cm->triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  cm->triangles.Add(CPoint3D(1, 0, 0), CPoint3D(0, 1, 0), CPoint3D(1, 1, 1));
  scene.SmoothMeshNormals();
  // Corner 0 at the origin belongs to the first triangle alone, whose right-hand normal is +z, so
  // the stored one is -z with nothing mixed in.
  EXPECT_DOUBLE_EQ(cm->triangles[0].CornerNormal(0).z, -1.0);
  EXPECT_DOUBLE_EQ(cm->triangles[0].CornerNormal(0).x, 0.0);
  // The shared corners sum both unit vectors; stored normals have length 1.
  const CPoint3D& shared = cm->triangles[0].CornerNormal(1);
  // The second triangle's right-hand normal is (1, 1, -1) / sqrt 3, its opposite (-r, -r, r).
  // Adding the first triangle's (0, 0, -1) gives (-r, -r, r - 1), about (-0.58, -0.58, -0.42).
  const double r = 1 / std::sqrt(3.0);
  EXPECT_NEAR(shared.x, -r, 1e-6);
  EXPECT_NEAR(shared.y, -r, 1e-6);
  EXPECT_NEAR(shared.z, r - 1, 1e-6);
  EXPECT_DOUBLE_EQ(cm->triangles[1].CornerNormal(0).x, shared.x);
  ASSERT_TRUE(cm->BuildVertexCache(255));
  // The sum kept at a shared corner is only about 0.92 long, so BuildVertexCache has to scale it
  // to length 1 when it writes the normal at offset 12 of each 28-byte vertex.
  for (int v = 0; v < 6; ++v) {
    const float x = FloatAt(cm->vertexData, v * 28 + 12), y = FloatAt(cm->vertexData, v * 28 + 16),
                z = FloatAt(cm->vertexData, v * 28 + 20);
    EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0, 1e-6);
  }
}

// A scene with a coloured mesh, a mesh with a transform and a feature edge, and an empty raster group.
void FillScene(CScene3D& scene) {
  CSceneGroup* g = scene.groups.FindOrAdd("Wing");
  CSceneMaterial* cm = g->AddColourMesh();
  cm->name = "Skin";
  cm->colour = 0x123456;
  cm->pass = 2;
  cm->triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  CSceneMesh* m = g->AddMesh();
  m->name = "Spar";
  m->colour = 0xFF;
  m->mirrorY = 1;
  m->transform.m[0][3] = 25;
  // This array is gone when FillScene returns, while the tests write the scene afterwards. They
  // rely on the mesh holding its triangles itself once SetTriangles has run.
  CTriangleArray solid;
  AddHinge(solid, 90);
  m->SetTriangles(solid, false);
  // A raster group without tiles survives writing, unlike a mesh without geometry, so the round
  // trips can look for it by name.
  g->AddRasterGroup()->name = "Plan";
  // The bounds are part of the written record and must be computed after the last item is added.
  scene.ComputeBounds();
}

TEST(Scene3D, GeometryFormRoundTrip) {
  CScene3D scene;
  FillScene(scene);
  const std::vector<uint8_t> b = Bytes(scene, 0);
  platform::CMemoryFile in(b);
  CScene3D back;
  ASSERT_TRUE(back.Read(&in));
  // Nothing left over shows that the reader took exactly what the writer put out, record by
  // record.
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_EQ(back.groups.items.size(), 1u);
  const CSceneGroup& g = *back.groups.items[0];
  EXPECT_EQ(g.name, "Wing");
  ASSERT_EQ(g.colourMeshes.size(), 1u);
  EXPECT_EQ(g.colourMeshes[0]->name, "Skin");
  EXPECT_EQ(g.colourMeshes[0]->colour, 0x123456u);
  EXPECT_EQ(g.colourMeshes[0]->pass, 2);
  EXPECT_EQ(g.colourMeshes[0]->triangles.GetSize(), 1);
  // Form 0 carries the triangles and no display vertices, so this cache is still empty after
  // reading.
  EXPECT_TRUE(g.colourMeshes[0]->vertexData.empty());
  ASSERT_EQ(g.meshes.size(), 1u);
  const CSceneMesh& m = *g.meshes[0];
  EXPECT_EQ(m.ownTriangles.GetSize(), 2);
  // The height 10 * sin(90 degrees) comes out as exactly 10 in double, and the geometry form keeps
  // it without rounding.
  EXPECT_EQ(m.ownTriangles[1].vertex[2].z, 10);
  EXPECT_EQ(m.transform.m[0][3], 25);
  EXPECT_EQ(m.mirrorY, 1);
  ASSERT_EQ(m.edgeStarts.GetSize(), 1);
  EXPECT_EQ(m.edgeEnds[0].x, 10);
  ASSERT_EQ(g.rasterGroups.size(), 1u);
  EXPECT_EQ(g.rasterGroups[0]->name, "Plan");
  EXPECT_EQ(back.maxPass, 2);
  // Written again, the same bytes.
  EXPECT_EQ(Bytes(back, 0), b);
}

TEST(Scene3D, DisplayFormRoundTripKeepsTheVertexBytes) {
  CScene3D scene;
  FillScene(scene);
  const std::vector<uint8_t> b = Bytes(scene, 1);
  // Copied after Bytes, so that it is the data the scene holds once the display form has been
  // written.
  const std::vector<uint8_t> meshData = scene.groups.items[0]->meshes[0]->triangleData;
  ASSERT_EQ(meshData.size(), 6u * 32);
  platform::CMemoryFile in(b);
  CScene3D back;
  ASSERT_TRUE(back.Read(&in));
  const CSceneGroup& g = *back.groups.items[0];
  // The display form carries finished vertices in place of triangles, so a scene read from it can
  // be drawn but has no geometry to rebuild from.
  EXPECT_TRUE(g.colourMeshes[0]->triangles.IsEmpty());
  EXPECT_EQ(g.colourMeshes[0]->vertexData.size(), 84u);
  EXPECT_TRUE(g.meshes[0]->ownTriangles.IsEmpty());
  EXPECT_EQ(g.meshes[0]->triangleData, meshData);
  EXPECT_EQ(g.meshes[0]->lineData.size(), 24u);
  // A mesh with display data alone must not count as empty, or the next write would prune it.
  EXPECT_FALSE(g.meshes[0]->IsEmpty());
  // Items without geometry stay in display form under form 0.
  EXPECT_EQ(Bytes(back, 0), b);
}

TEST(Scene3D, MeshCacheIsFilledOnceThenReadBack) {
  CScene3D scene;
  CSceneGroup* group = scene.groups.FindOrAdd("Parts");
  CTriangleArray box;
  // The box has 12 triangles and 12 edges. The diagonals that split its faces join coplanar
  // triangles and give no feature edge, hence 12 edge starts and 36 vertices below.
  meshtest::AddBox(box, 0, 10, 0, 20, 0, 30);
  platform::CMemoryFile cache;
  CSceneMesh* built = group->AddMesh();
  built->colour = 0x123456;
  ASSERT_TRUE(built->CacheInMemFile(box, cache));
  // A copy of the solid, so that the solid may go while the scene shows it.
  EXPECT_NE(built->source, &box);
  EXPECT_EQ(built->source->GetSize(), 12);
  EXPECT_EQ(built->edgeStarts.GetSize(), 12);
  EXPECT_EQ(built->triangleData.size(), 36u * CSceneMesh::kVertexSize);
  // The cache holds more than the triangle vertices: the colour and the line data are read back
  // from it too.
  ASSERT_GT(cache.GetLength(), built->triangleData.size());
  const std::vector<uint8_t> bytes = cache.GetData();

  CTriangleArray other;  // not read: the cache holds data
  CSceneMesh* loaded = group->AddMesh();
  ASSERT_TRUE(loaded->CacheInMemFile(other, cache));
  EXPECT_TRUE(loaded->source->IsEmpty());
  // This colour was not set on the loaded mesh, so it can only have come from the cache.
  EXPECT_EQ(loaded->colour, 0x123456u);
  EXPECT_EQ(loaded->triangleData, built->triangleData);
  EXPECT_EQ(loaded->lineData, built->lineData);
  EXPECT_EQ(cache.GetData(), bytes);

  // A damaged cache answers false and is emptied, so that the next call builds it again.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
  platform::CMemoryFile damaged(cut);
  EXPECT_FALSE(group->AddMesh()->CacheInMemFile(box, damaged));
  EXPECT_EQ(damaged.GetLength(), 0u);
  CSceneMesh* rebuilt = group->AddMesh();
  // The colour goes into the cached bytes, so it must be set before the build for the comparison
  // with the first cache to hold.
  rebuilt->colour = 0x123456;
  ASSERT_TRUE(rebuilt->CacheInMemFile(box, damaged));
  EXPECT_EQ(damaged.GetData(), bytes);
}

TEST(Scene3D, OlderRecordsAreRead) {
  // A "v1.00" group holding a "v1.00" coloured mesh: no name, visible or form, then its triangles.
  platform::CMemoryFile f;
  CScene3D empty;
  empty.ComputeBounds();
  std::vector<uint8_t> b = Bytes(empty, 0);
  // Cuts off the group count of 0, the last four bytes of an empty scene, so that a count of 1 and
  // a group written by hand can follow the valid header.
  b.resize(b.size() - 4);
  platform::CMemoryFile out;
  out.Write(b.data(), b.size());
  platform::WriteUInt32(out, 1);
  // A tag is its length as four bytes, then five characters without a closing zero.
  auto tag = [&](const char* t) {
    platform::WriteUInt32(out, 5);
    out.Write(t, 5);
  };
  tag("v1.00");
  platform::WriteUInt32(out, 4);
  out.Write("Tail", 4);
  platform::WriteUInt32(out, 0);  // hidden
  // The group's list of coloured meshes has a tag and a count of its own; the tag of the one item
  // follows the count.
  tag("v2.00");
  platform::WriteUInt32(out, 1);
  tag("v1.00");
  // The item's fields in order: colour, double-sided flag 0 and pass 1, with the triangles
  // straight after. Shifting any of them would misplace all that follows.
  platform::WriteUInt32(out, 0x00FF00);
  platform::WriteUInt32(out, 0);
  platform::WriteUInt32(out, 1);
  CTriangleArray t;
  t.Add(CPoint3D(1, 2, 3), CPoint3D(4, 5, 6), CPoint3D(7, 8, 9));
  t.Write(&out);
  tag("v2.00");
  platform::WriteUInt32(out, 0);  // solids
  platform::CMemoryFile in(out.GetData());
  CScene3D scene;
  ASSERT_TRUE(scene.Read(&in));
  // The record stops after the solids, so a reader that looked for lists of meshes or raster
  // groups in a "v1.00" group would run past the end.
  EXPECT_EQ(in.Remaining(), 0u);
  ASSERT_EQ(scene.groups.items.size(), 1u);
  EXPECT_EQ(scene.groups.items[0]->name, "Tail");
  EXPECT_EQ(scene.groups.items[0]->visible, 0);
  ASSERT_EQ(scene.groups.items[0]->colourMeshes.size(), 1u);
  const CSceneMaterial& cm = *scene.groups.items[0]->colourMeshes[0];
  EXPECT_EQ(cm.colour, 0x00FF00u);
  EXPECT_EQ(cm.doubleSided, 0);
  EXPECT_EQ(cm.pass, 1);
  // The old record has no name, so the item keeps the default one.
  EXPECT_EQ(cm.name, "Unnamed");
  ASSERT_EQ(cm.triangles.GetSize(), 1);
  EXPECT_EQ(cm.triangles[0].vertex[2].z, 9);
}

TEST(Scene3D, NewerTagsAreRefused) {
  CScene3D scene;
  FillScene(scene);
  std::vector<uint8_t> b = Bytes(scene, 0);
  {
    std::vector<uint8_t> newer = b;
    // The tag's characters follow its four length bytes, so offset 8 is the last digit of "v2.00".
    newer[8] = '1';  // "v2.01"
    platform::CMemoryFile in(newer);
    in.SetFileName("/tmp/a.k3v");
    platform::ScopedMessageRecorder recorder;
    EXPECT_FALSE(scene.Read(&in));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(recorder.messages[0].text.find("'/tmp/a.k3v' has an invalid format version"),
              std::string::npos);
    // The scene that was asked to read keeps its own content, as the tag is refused before
    // anything is replaced.
    EXPECT_EQ(scene.groups.items.size(), 1u);
    EXPECT_EQ(scene.groups.items[0]->meshes.size(), 1u);
  }
  // Two groups; the second tagged "v3.00": the first stays.
  scene.groups.FindOrAdd("Second");
  b = Bytes(scene, 0);
  const std::vector<uint8_t> first = Bytes(scene, 0);
  size_t at = 0;
  // The length is given because the text holds zero bytes, at which a plain string would end: 4 +
  // 5 + 4 + 6 = 19.
  const std::string needle = std::string("\x05\0\0\0v2.00\x06\0\0\0Second", 19);
  for (size_t i = 0; i + needle.size() <= b.size(); ++i)
    if (std::memcmp(&b[i], needle.data(), needle.size()) == 0) at = i;
  // Offset 0 can stand for "not found", since the stream begins with the scene's own tag, not a
  // group's.
  ASSERT_NE(at, 0u);
  // Past the four length bytes and the 'v', this is the major digit, so the tag becomes "v3.00".
  b[at + 5] = '3';
  platform::CMemoryFile in(b);
  platform::ScopedMessageRecorder recorder;
  CScene3D back;
  EXPECT_FALSE(back.Read(&in));
  EXPECT_EQ(recorder.messages.size(), 1u);
  // The refused group is already in the list when its tag is read, so two items remain although
  // the second was not loaded.
  ASSERT_EQ(back.groups.items.size(), 2u);
  EXPECT_EQ(back.groups.items[0]->name, "Wing");
  EXPECT_EQ(back.groups.items[0]->meshes.size(), 1u);
}

TEST(Scene3D, DamagedStreamsAreRefusedBeforeAllocating) {
  CScene3D scene;
  FillScene(scene);
  const std::vector<uint8_t> b = Bytes(scene, 1);
  // Every truncation ends in the file exception, never a misaligned read.
  for (size_t n = 0; n < b.size(); n += 7) {
    platform::CMemoryFile in(std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(n)));
    CScene3D back;
    EXPECT_THROW(back.Read(&in), platform::CFileException) << n;
  }
  // A group count of 2^32 - 1 fails on the count, not on memory.
  std::vector<uint8_t> huge = b;
  // Offset 62 is the group count, as in the 66-byte record of an empty scene. All bits set make it
  // 2^32 - 1, far more groups than the remaining bytes could hold.
  std::memset(&huge[62], 0xFF, 4);
  platform::CMemoryFile in(huge);
  CScene3D back;
  EXPECT_THROW(back.Read(&in), platform::CFileException);
  EXPECT_TRUE(back.groups.items.empty());
}

TEST(Scene3D, WritingPrunesEmptyItems) {
  CScene3D scene;
  CSceneGroup* g = scene.groups.AddNew();
  g->AddColourMesh();
  g->AddMesh();
  CSceneObjectArray* raster = g->AddRasterGroup();
  raster->AddNew();
  // Writing removes the empty items from the scene, not just from the stream, so pointers to them
  // must not be used afterwards. The raster group stays and loses its tile, which has neither
  // corners nor an image.
  Bytes(scene, 0);
  EXPECT_TRUE(g->colourMeshes.empty());
  EXPECT_TRUE(g->meshes.empty());
  ASSERT_EQ(g->rasterGroups.size(), 1u);
  EXPECT_TRUE(g->rasterGroups[0]->tiles.empty());
}

TEST(Scene3D, TileImagesTravelWithTheScene) {
  ScratchFolder source, raster;
  // The bytes only begin like a bitmap, which is enough because they are carried unchanged and not
  // decoded.
  const std::vector<uint8_t> image = {'B', 'M', 1, 2, 3, 4, 5};
  WriteBytes(source.File("Piano.bmp"), image);
  // The name is already taken in the target folder, so the unpacked image must go to "Piano1.bmp"
  // and leave this one-byte file as it is.
  WriteBytes(raster.File("Piano.bmp"), {9});
  std::vector<uint8_t> b;
  {
    CScene3D scene;
    CSceneTexture* tile = scene.groups.AddNew()->AddRasterGroup()->AddNew();
    tile->SetCorners(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(1, 1, 0), CPoint3D(0, 1, 0));
    tile->name = "Piano.bmp";
    tile->path = source.File("Piano.bmp");
    b = Bytes(scene, 1);
  }
  EXPECT_TRUE(std::filesystem::exists(source.File("Piano.bmp")));
  {
    CScene3D scene;
    // Set before Read, which unpacks the images into this folder while it goes through the stream.
    scene.rasterFolder = raster.Path();
    platform::CMemoryFile in(b);
    ASSERT_TRUE(scene.Read(&in));
    const CSceneTexture& tile = *scene.groups.items[0]->rasterGroups[0]->tiles[0];
    EXPECT_EQ(tile.path, raster.File("Piano1.bmp"));
    EXPECT_EQ(tile.temporary, 1);
    EXPECT_EQ(tile.vertexCount, 6);
    EXPECT_EQ(tile.triangles[1].vertex[2].y, 1);
    EXPECT_EQ(ReadBytes(raster.File("Piano1.bmp")), image);
  }
  // The tile was marked temporary on reading, so its file goes with the scene at the end of the
  // block. The source image above stayed, because its tile was not unpacked from a stream.
  EXPECT_FALSE(std::filesystem::exists(raster.File("Piano1.bmp")));
  EXPECT_EQ(ReadBytes(raster.File("Piano.bmp")), std::vector<uint8_t>{9});

  // Names that leave the folder write nothing; the stream goes on at the next record.
  for (const std::string& name : {std::string("../x.bmp"), source.File("y.bmp"), std::string("..")}) {
    std::vector<uint8_t> hostile(b.begin(), b.end());
    CScene3D scene;
    CSceneTexture* tile = scene.groups.AddNew()->AddRasterGroup()->AddNew();
    tile->SetCorners(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(1, 1, 0), CPoint3D(0, 1, 0));
    tile->name = name;
    // Name and path are set apart: the image is taken from path, while the stream carries name, so
    // each bad name arrives with valid image bytes behind it.
    tile->path = source.File("Piano.bmp");
    scene.groups.FindOrAdd("After");
    hostile = Bytes(scene, 1);
    CScene3D back;
    // The folder lies one level down, so "../x.bmp" would land in raster itself, where the check
    // below looks for it.
    back.rasterFolder = raster.Path() + "sub/";
    std::filesystem::create_directory(back.rasterFolder);
    platform::CMemoryFile in(hostile);
    ASSERT_TRUE(back.Read(&in)) << name;
    EXPECT_TRUE(back.groups.items[0]->rasterGroups[0]->tiles[0]->path.empty());
    // The group "After" is found only if the reader passed over the refused image's bytes exactly.
    EXPECT_EQ(back.groups.items.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(raster.File("x.bmp")));
    EXPECT_FALSE(std::filesystem::exists(source.File("y.bmp")));
    EXPECT_TRUE(std::filesystem::is_empty(back.rasterFolder));
  }
  EXPECT_EQ(NextFreeFileName(raster.Path() + "missing/", "a.bmp"), "");
}

}  // namespace

namespace {

// Records what the viewer hand-off receives.
class CRecordingHandOff : public platform::IViewerHandOff {
 public:
  bool Run3DViewer(platform::CMemoryFile& file, const std::string& mappingName,
                   const std::string& programName) override {
    // The bytes are kept in a member so that the test can compare them once CopyToViewer has
    // returned.
    data = file.Detach();
    mapping = mappingName;
    program = programName;
    return true;
  }
  std::vector<uint8_t> data;
  std::string mapping, program;
};

TEST(Scene3D, CopyToViewerHandsOverTheDisplayForm) {
  CScene3D scene;
  FillScene(scene);
  scene.displayForm = 0;
  CRecordingHandOff handOff;
  platform::SetViewerHandOff(&handOff);
  platform::ScopedMessageRecorder recorder;
  const bool started = scene.CopyToViewer();
  // Taken back before the checks: handOff is a local, and a pointer left registered would outlive
  // it.
  platform::SetViewerHandOff(nullptr);
  EXPECT_TRUE(started);
  EXPECT_EQ(handOff.mapping, "ClipboardKirrow3DView2");
  EXPECT_EQ(handOff.program, "Kirrow3DView.exe");
  EXPECT_EQ(scene.displayForm, 1u);
  EXPECT_EQ(handOff.data, Bytes(scene, 1));
  // One wait was begun, and it was ended again before CopyToViewer returned.
  EXPECT_EQ(recorder.m_nWaitDepth, 0);
  EXPECT_EQ(recorder.m_nWaitCount, 1);
}

TEST(Scene3D, CopyToViewerWithoutTheViewerProgram) {
  ScratchFolder install;
  // The install folder is empty, so the program can't be found and the message must name the full
  // path that was tried.
  CHandOffMappings mappings(install.Path());
  platform::SetViewerHandOff(&mappings);
  platform::ScopedMessageRecorder recorder;
  CScene3D scene;
  scene.ComputeBounds();
  const std::vector<uint8_t> record = Bytes(scene, 1);
  EXPECT_FALSE(scene.CopyToViewer());
  platform::SetViewerHandOff(nullptr);
  ASSERT_EQ(recorder.messages.size(), 1u);
  // The block name is the user's, shared with every other program run of the hand-off.
  if (recorder.messages[0].text == platform::LoadString(64630)) GTEST_SKIP() << "block held elsewhere";
  EXPECT_NE(recorder.messages[0].text.find(install.Path() + "Kirrow3DView.exe"), std::string::npos)
      << recorder.messages[0].text;
  // The block is kept all the same: [n + 4][scene], the reader giving back the count - 4 bytes.
  const auto payload = platform::ReadSharedMemoryData(CHandOffMappings::kViewerMapping);
  ASSERT_TRUE(payload.has_value());
  EXPECT_EQ(*payload, record);
  // Released only after the block has been read back, as the mapping object is what keeps it; left
  // in place, it could meet the next run that uses the same name.
  mappings.ReleaseMappings();
}

TEST(Scene3D, LoadAndSaveReportFailures) {
  ScratchFolder folder;
  CScene3D scene;
  FillScene(scene);
  platform::ScopedMessageRecorder recorder;
  ASSERT_TRUE(scene.Save(folder.File("a.k3v"), 0));
  CScene3D back;
  ASSERT_TRUE(back.Load(folder.File("a.k3v")));
  EXPECT_EQ(back.groups.items[0]->meshes[0]->ownTriangles.GetSize(), 2);
  EXPECT_TRUE(recorder.messages.empty());
  std::vector<uint8_t> b = ReadBytes(folder.File("a.k3v"));
  b.resize(b.size() / 2);
  WriteBytes(folder.File("short.k3v"), b);
  EXPECT_FALSE(back.Load(folder.File("short.k3v")));
  EXPECT_FALSE(back.Load(folder.File("missing.k3v")));
  EXPECT_FALSE(scene.Save(folder.File("no/such/folder.k3v"), 0));
  // Each of the three failures, a file cut in half, a missing file and a missing target folder,
  // gives one message, while the successful save and load gave none.
  ASSERT_EQ(recorder.messages.size(), 3u);
  EXPECT_NE(recorder.messages[0].text.find("Failure on " + folder.File("short.k3v")), std::string::npos);
}

// A scene file with a coordinate that is not finite (a corner of a triangle or of a tile, a vertex
// of the display form, the bounds) is refused with a message naming it, as the STL reader refuses
// such corners.
TEST(Scene3D, CoordinatesThatAreNotFiniteAreRefusedNamingTheFile) {
  CScene3D scene;
  FillScene(scene);
  CSceneGroup* g = scene.groups.items[0].get();
  // 777.25 and 555.5 are exact in both float and double and occur nowhere else in FillScene, so
  // their bytes can be searched for in either form.
  g->colourMeshes[0]->triangles.Add(CPoint3D(0, 0, 777.25), CPoint3D(1, 0, 777.25), CPoint3D(0, 1, 777.25));
  g->rasterGroups[0]->AddNew()->SetCorners(CPoint3D(555.5, 0, 0), CPoint3D(600, 0, 0), CPoint3D(600, 50, 0),
                                           CPoint3D(555.5, 50, 0));
  scene.ComputeBounds();
  // The type of value sets the width of the pattern: double for the geometry form, float for the
  // display form. bad must have the same size, or the copy would run into the next field. Only the
  // first match is changed.
  auto patched = [](std::vector<uint8_t> b, auto value, auto bad) {
    std::vector<uint8_t> pattern(sizeof value);
    std::memcpy(pattern.data(), &value, sizeof value);
    // After the scene's tag and bounds (9 + 36 bytes), which may hold the same value.
    const auto at = std::search(b.begin() + 45, b.end(), pattern.begin(), pattern.end());
    EXPECT_NE(at, b.end());
    if (at != b.end()) std::memcpy(&*at, &bad, sizeof bad);
    return b;
  };
  const std::vector<uint8_t> geometry = Bytes(scene, 0), display = Bytes(scene, 1);
  std::vector<uint8_t> bounds = geometry;
  const float nanF = std::nanf("");
  // Offset 9, straight after the tag, is the first float of the bounds.
  std::memcpy(&bounds[9], &nanF, 4);
  const struct {
    const char* label;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a coloured mesh's corner", patched(geometry, 777.25, std::nan(""))},
      {"a tile's corner", patched(geometry, 555.5, HUGE_VAL)},
      {"a display-form vertex", patched(display, 777.25f, nanF)},
      {"the bounds", bounds},
  };
  ScratchFolder folder;
  const std::string path = folder.File("scene.k3v");
  platform::ScopedMessageRecorder recorder;
  WriteBytes(path, geometry);
  CScene3D whole;
  // The unchanged file must load first, so that the refusals below can be put down to the changed
  // value alone.
  ASSERT_TRUE(whole.Load(path));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    recorder.messages.clear();
    WriteBytes(path, c.bytes);
    CScene3D back;
    EXPECT_FALSE(back.Load(path));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(recorder.messages[0].text.find(path), std::string::npos);
    EXPECT_NE(recorder.messages[0].text.find(platform::LoadString("ReadRefusedData")), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(Scene3D, TreeRowsAndChecks) {
  CScene3D scene;
  CSceneGroup* g = scene.groups.FindOrAdd("Body");
  g->AddColourMesh()->name = "A";
  g->AddColourMesh()->name = "B";
  g->AddMesh()->visible = 0;
  g->AddRasterGroup()->name = "Side";
  // A group's row carries the group's index. A child's row carries its list in the top byte and
  // its index below: 0x1000001 is item 1 of list 1, the coloured meshes; list 3 is the raster
  // groups and list 4 the meshes.
  std::vector<CSceneTreeRow> rows = scene.FillTree();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "Body");
  EXPECT_EQ(rows[0].data, 0u);
  EXPECT_EQ(rows[0].image, 0);
  ASSERT_EQ(rows[0].children.size(), 4u);
  const struct {
    std::string text;
    uint32_t data;
    int image;
    bool checked;
  } expected[] = {{"A", 0x1000000, 1, true},
                  {"B", 0x1000001, 1, true},
                  {"Side", 0x3000000, 2, true},
                  {"Unnamed", 0x4000000, 1, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[0].children[i].text, expected[i].text);
    EXPECT_EQ(rows[0].children[i].data, expected[i].data);
    EXPECT_EQ(rows[0].children[i].image, expected[i].image);
    EXPECT_EQ(rows[0].children[i].checked, expected[i].checked);
  }
  rows[0].checked = false;                                     // the group's own box is not read
  rows[0].children[1].checked = false;                         // B hidden
  rows[0].children[3].checked = true;                          // the mesh shown
  rows[0].children.push_back({"x", 1, 0x1000007, false, {}});  // out of range
  rows[0].children.push_back({"y", 1, 0x7000000, false, {}});  // no such list
  // Its child would name coloured mesh 0 if the group index were ignored or clamped, and would
  // hide "A"; the check that "A" is still visible catches that.
  rows.push_back({"Other", 0, 5, false, {{"z", 1, 0x1000000, false, {}}}});  // no such group
  scene.ReadTreeChecks(rows);
  // Still visible although its row was unchecked: ReadTreeChecks takes over the children's boxes
  // and leaves the group's own flag alone.
  EXPECT_EQ(g->visible, 1);
  EXPECT_EQ(g->colourMeshes[0]->visible, 1);
  EXPECT_EQ(g->colourMeshes[1]->visible, 0);
  EXPECT_EQ(g->meshes[0]->visible, 1);
  EXPECT_EQ(g->rasterGroups[0]->visible, 1);
}

}  // namespace
