// The device side of the 3D scene over OpenGL's fixed-function pipeline. Matrices keep the row-vector,
// left-handed conventions of the scene (loaded as they stand: a row-major row-vector matrix is the
// column-major matrix OpenGL expects); projections get the depth range of OpenGL. Faces are culled by
// their winding on the screen, as the scene's cull modes mean: "counter-clockwise" culls the faces
// that turn counter-clockwise as seen; a mirrored copy culls the faces of the original it culls.
#include "mesh/gui/SceneDrawing.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "mesh/Scene3D.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

using platform::CMatrix4;

namespace {

// About 0.039. The same value feeds the light model in SetLighting and the sum in SetUnlitColour,
// so lit faces and unlit lines get equal ambient light; change it here and both follow.
constexpr float kAmbient = 10.0f / 255.0f;
// A context whose GL_MAX_TEXTURE_SIZE is below this gets no tile images: the limit is tested
// before a tile file is read.
constexpr int kLargeTexture = 1024;

// The 18 axes vertices before scaling: three shafts, then two head strokes per axis.
constexpr float kAxes[18][3] = {
    {0, 0, 0},    {0.5f, 0, 0},       {0, 0, 0},    {0, 0.5f, 0},       {0, 0, 0},    {0, 0, 0.5f},
    {0.5f, 0, 0}, {0.45f, -0.05f, 0}, {0.5f, 0, 0}, {0.45f, 0.05f, 0},  {0, 0.5f, 0}, {0.05f, 0.45f, 0},
    {0, 0.5f, 0}, {-0.05f, 0.45f, 0}, {0, 0, 0.5f}, {-0.05f, 0, 0.45f}, {0, 0, 0.5f}, {0.05f, 0, 0.45f},
};

void Set4(float* out, float r, float g, float b, float a) { out[0] = r, out[1] = g, out[2] = b, out[3] = a; }

// The colour has red in the low byte, then green, then blue. Channels are not divided by 255 here,
// so the factor carries that scale: a channel of 255 with a factor of 1/255 gives an emission of
// 1.0, and a larger factor exceeds 1.
CSceneLightMaterial ColouredMaterial(uint32_t colourRef, double emissiveFactor) {
  CSceneLightMaterial m;
  Set4(m.diffuse, 0, 1, 1, 1);
  Set4(m.ambient, 0, 1, 1, 1);
  Set4(m.specular, 0.7f, 0.7f, 0.7f, 1);
  const auto channel = [&](int shift) {
    return static_cast<float>(((colourRef >> shift) & 0xFF) * emissiveFactor);
  };
  Set4(m.emissive, channel(0), channel(8), channel(16), 1);
  m.power = 25;
  return m;
}

// Shown once per program run.
bool g_textureNoticeShown = false;
bool g_fontNoticeShown = false;

}  // namespace

// The axes are drawn unlit, so what shows is emission plus a little ambient: red 1, green 1 after
// clamping, and blue 0 + 1 * 0.039, which is yellow.
CSceneLightMaterial AxesMaterial() {
  CSceneLightMaterial m;
  Set4(m.diffuse, 0, 1, 1, 1);
  Set4(m.ambient, 0, 1, 1, 1);
  Set4(m.specular, 1, 1, 0, 1);
  Set4(m.emissive, 1, 1, 0, 1);
  return m;
}

CSceneLightMaterial ColourMeshMaterial(uint32_t colourRef, double emissiveFactor) {
  return ColouredMaterial(colourRef, emissiveFactor);
}

CSceneLightMaterial MeshSurfaceMaterial(uint32_t colourRef, double emissiveFactor) {
  return ColouredMaterial(colourRef, emissiveFactor);
}

CSceneLightMaterial MeshEdgeMaterial() {
  CSceneLightMaterial m;
  Set4(m.specular, 0, 0, 0, 1);
  Set4(m.emissive, 0, 0, 0, 1);
  return m;
}

CSceneLightMaterial TileMaterial() {
  CSceneLightMaterial m;
  Set4(m.diffuse, 1, 1, 1, 1);
  Set4(m.ambient, 1, 1, 1, 1);
  Set4(m.specular, 0.7f, 0.7f, 0.7f, 1);
  Set4(m.emissive, 1, 1, 1, 1);
  m.power = 25;
  return m;
}

// One fifteenth of the largest extent, but at least 20 units. A scene 600 wide gets 40; one 150
// wide would get 10 and is raised to 20, as is an empty extent.
float AxisLengthOf(const CScene3D& scene) {
  const float extent = std::max({scene.maxX - scene.minX, scene.maxY - scene.minY, scene.maxZ - scene.minZ});
  return std::max(20.0f, static_cast<float>(extent * 0.06666666666666667));
}

// The source holds three rows of four for column vectors, the result is for row vectors, so the
// indices are swapped. The translation in m[0..2][3] lands in the last row, t.m[3][0..2]; the
// fourth column keeps what CMatrix4 starts with.
CMatrix4 TransformMatrix(const CTransform3D& transform) {
  CMatrix4 t;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 4; ++k) t.m[k][c] = static_cast<float>(transform.m[c][k]);
  return t;
}

CMatrix4 MeshTransformMatrix(const CSceneMesh& mesh) { return TransformMatrix(mesh.transform); }

CSceneLightMaterial SolidMaterial(uint32_t colourRef, double emissiveFactor) {
  return ColouredMaterial(colourRef, emissiveFactor);
}

// The cache is dropped when there are source triangles to build it from again. Without them the
// cached bytes are the sole copy of the geometry and must stay. The zeroed count does not make the
// item look empty to CreateDeviceObjects, which also looks at the triangles.
void ReleaseVertexData(CSceneMaterial& item) {
  if (item.triangles.IsEmpty()) return;
  item.vertexData.clear();
  item.vertexData.shrink_to_fit();
  item.triangleCount = 0;
}

// CheckSource runs before source is dereferenced. As with the colour meshes, an empty source keeps
// the caches; otherwise both counts go to 0 together with the data, so a stale count cannot be
// matched against an empty vector.
void ReleaseVertexData(CSceneMesh& item) {
  item.CheckSource();
  if (item.source->IsEmpty()) return;
  item.triangleData.clear();
  item.triangleData.shrink_to_fit();
  item.lineData.clear();
  item.lineData.shrink_to_fit();
  item.triangleVertexCount = 0;
  item.lineCount = 0;
}

// A solid without points keeps its vertex and edge data, since there is nothing here to rebuild
// them from.
void ReleaseVertexData(CSolid3D& item) {
  if (item.points.IsEmpty()) return;
  item.ResetDeviceState();
  item.vertexData.shrink_to_fit();
  item.edgeData.shrink_to_fit();
}

// ---- device objects ------------------------------------------------------------------------

namespace {

// Client-side vertex memory in the scene's layouts. The colour words (alpha in the top byte, blue in
// the low byte) are kept in OpenGL's byte order red, green, blue, alpha for drawing, and handed to a
// lock in the scene's order.
class CGlVertexBuffer final : public CSceneVertexBuffer {
 public:
  // The bytes come in the scene's colour order and are swapped at once. From then on the rule is:
  // drawing order while unlocked, scene order while locked.
  CGlVertexBuffer(std::vector<uint8_t> bytes, unsigned stride, std::vector<unsigned> colourOffsets)
      : m_bytes(std::move(bytes)), m_stride(stride), m_colourOffsets(std::move(colourOffsets)) {
    SwapRedBlue();
  }
  // Locks are not counted. A second Lock before Unlock returns the same memory without swapping
  // again, and the first Unlock ends the lock. Do not draw from Bytes() in between, as red and
  // blue are exchanged there.
  uint8_t* Lock() override {
    if (!m_locked) SwapRedBlue();
    m_locked = true;
    return m_bytes.data();
  }
  void Unlock() override {
    if (m_locked) SwapRedBlue();
    m_locked = false;
  }
  size_t GetSize() const override { return m_bytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  uint32_t VertexCount() const { return static_cast<uint32_t>(m_bytes.size() / m_stride); }

 private:
  // The swap is its own inverse, so one routine serves both directions. The colour 0xFF112233 lies
  // in little-endian memory as 33 22 11 FF and becomes 11 22 33 FF. An incomplete vertex at the
  // end is left as it is.
  void SwapRedBlue() {
    for (size_t v = 0; v + m_stride <= m_bytes.size(); v += m_stride)
      for (unsigned offset : m_colourOffsets) std::swap(m_bytes[v + offset], m_bytes[v + offset + 2]);
  }
  std::vector<uint8_t> m_bytes;
  unsigned m_stride;
  std::vector<unsigned> m_colourOffsets;
  bool m_locked = false;
};

// A tile's image in the context that made it; freed there when that context is current (a context
// that is gone took its textures with it).
class CGlTexture final : public CSceneDeviceTexture {
 public:
  // Needs a current context, both to create the texture name and to remember where it belongs. The
  // QPointer turns null when that context is destroyed, which keeps the destructor from using a
  // dead pointer.
  explicit CGlTexture(QOpenGLFunctions_2_1& gl) : m_context(QOpenGLContext::currentContext()) {
    gl.glGenTextures(1, &id);
  }
  ~CGlTexture() override {
    if (m_context && QOpenGLContext::currentContext() == m_context)
      m_context->functions()->glDeleteTextures(1, &id);
  }
  GLuint id = 0;

 private:
  QPointer<QOpenGLContext> m_context;
};

// Gives null for an empty pointer as well as for a buffer of another class, so callers test the
// result once and skip the drawing.
const CGlVertexBuffer* GlBuffer(const std::unique_ptr<CSceneVertexBuffer>& buffer) {
  return dynamic_cast<const CGlVertexBuffer*>(buffer.get());
}

std::unique_ptr<CSceneVertexBuffer> MakeBuffer(const std::vector<uint8_t>& bytes, unsigned stride,
                                               std::vector<unsigned> colourOffsets = {}) {
  // The bytes are copied, so the red and blue swap inside the buffer leaves the item's own cache
  // in scene order, and releasing that cache does not affect the buffer.
  return std::make_unique<CGlVertexBuffer>(bytes, stride, std::move(colourOffsets));
}

// Writes colour at offset into every vertex of a locked buffer.
void PutColour(CSceneVertexBuffer& buffer, unsigned stride, unsigned offset, uint32_t colour) {
  // The lock puts the bytes into scene order, so the colour word can be copied in unchanged;
  // Unlock converts it for drawing. memcpy makes no demand on the alignment of the offset.
  uint8_t* bytes = buffer.Lock();
  for (size_t v = 0; bytes && v + stride <= buffer.GetSize(); v += stride)
    std::memcpy(bytes + v + offset, &colour, 4);
  buffer.Unlock();
}

}  // namespace

CSceneDevice::CSceneDevice() = default;
CSceneDevice::~CSceneDevice() = default;

// True means nothing failed, not that a buffer exists: an empty item also returns true, with a
// null buffer that RenderItem skips. False comes from a failed cache build.
bool CSceneDevice::CreateDeviceObjects(CSceneMaterial& item, uint32_t alpha) {
  item.vertexBuffer.reset();
  // The product is formed in 64 bits, so a large triangle count cannot wrap round and match a
  // cache of the wrong size by accident.
  const uint64_t size = uint64_t{item.triangleCount} * 3 * CSceneMaterial::kVertexSize;
  if (item.triangleCount == 0 && item.triangles.IsEmpty()) return true;
  // A cache of the right size is used as it stands, with the alpha it was built with. The alpha
  // argument takes effect when the cache is built anew, which RestoreDeviceObjects brings about by
  // releasing the caches first.
  if (item.vertexData.empty() || item.vertexData.size() != size) {
    if (!item.BuildVertexCache(alpha)) return false;
  }
  item.vertexBuffer = MakeBuffer(item.vertexData, CSceneMaterial::kVertexSize, {24});
  return true;
}

bool CSceneDevice::CreateDeviceObjects(CSolid3D& item, uint32_t alpha) {
  item.vertexBuffer.reset();
  item.edgeBuffer.reset();
  // A stored count wins; zero means it is not known yet and the number of points stands in. The
  // edges below follow the same pattern.
  const uint32_t vertices =
      item.vertexCount ? item.vertexCount : static_cast<uint32_t>(item.points.GetSize());
  if (vertices == 0) return true;
  if (item.vertexData.size() != uint64_t{vertices} * CSolid3D::kVertexSize) {
    if (!item.BuildVertexData(alpha)) return false;
  }
  item.vertexBuffer = MakeBuffer(item.vertexData, CSolid3D::kVertexSize, {24});
  const uint32_t edges = item.edgeCount ? item.edgeCount : static_cast<uint32_t>(item.edgeStarts.GetSize());
  // A solid without edges is complete with its faces alone. If the edge data cannot be built, the
  // result is false although the vertex buffer has already been made.
  if (edges == 0) return true;
  if (item.edgeData.size() != uint64_t{edges} * 2 * CSolid3D::kEdgeVertexSize) {
    if (!item.BuildEdgeData()) return false;
  }
  item.edgeBuffer = MakeBuffer(item.edgeData, CSolid3D::kEdgeVertexSize);
  return true;
}

bool CSceneDevice::CreateDeviceObjects(CSceneMesh& item, uint32_t alpha) {
  item.triangleBuffer.reset();
  item.lineBuffer.reset();
  if (item.triangleVertexCount == 0 && item.IsEmpty()) return true;
  const uint64_t size = uint64_t{item.triangleVertexCount} * CSceneMesh::kVertexSize;
  if (item.triangleData.empty() || item.triangleData.size() != size) {
    if (!item.BuildTriangleCache(alpha)) return false;
  }
  // Offsets 24 and 28 are the diffuse and specular colour words behind position and normal. Both
  // are overwritten right after, so a cache kept from an earlier colour or alpha still shows the
  // present one.
  item.triangleBuffer = MakeBuffer(item.triangleData, CSceneMesh::kVertexSize, {24, 28});
  // ApplyColour: the colours of the item's current colour and alpha.
  PutColour(*item.triangleBuffer, CSceneMesh::kVertexSize, 24, item.DiffuseColour(alpha));
  PutColour(*item.triangleBuffer, CSceneMesh::kVertexSize, 28, item.SpecularColour(alpha));
  // The line buffer exists just when showEdges was set at this moment, and RenderItem draws edges
  // by the buffer and not by the flag. Changing the flag therefore shows once the device objects
  // are made again.
  if (item.showEdges) {
    if (item.lineData.empty() ||
        item.lineData.size() != uint64_t{item.lineCount} * 2 * CSceneMesh::kLineVertexSize) {
      if (!item.BuildLineCache()) return false;
    }
    // The count is tested after the build, because a mesh may turn out to have no lines; then
    // there is no buffer and no edge drawing.
    if (item.lineCount != 0) item.lineBuffer = MakeBuffer(item.lineData, CSceneMesh::kLineVertexSize);
  }
  return true;
}

// The context must be current here, as a texture is created and filled. An unusable tile is no
// error: the call returns true and the tile stays undrawn, so one bad image does not stop the
// scene from loading.
bool CSceneDevice::CreateDeviceObjects(QOpenGLFunctions_2_1& gl, CSceneTexture& item, uint32_t alpha) {
  item.vertexBuffer.reset();
  item.texture.reset();
  if (item.vertexCount == 0) return true;
  GLint largest = 0;
  gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest < kLargeTexture) {
    if (TakeTextureSizeNotice())
      platform::MessageBox(platform::LoadString("TEXTURE_1024_UNSUPPORTED"), platform::MsgIcon::Information);
    return true;
  }
  std::error_code ec;
  // Six vertices are the two triangles of one tile. The error_code form of exists reports an
  // unreadable path as false instead of throwing.
  if (item.vertexCount != 6 || item.path.empty() || !std::filesystem::exists(item.path, ec)) return true;
  // This format stores the bytes red, green, blue, alpha, as the upload below expects. At four
  // bytes a pixel, rows are multiples of four, which suits the unpack alignment of 4. A file that
  // cannot be decoded stays a null image.
  const QImage image = QImage(QString::fromStdString(item.path)).convertToFormat(QImage::Format_RGBA8888);
  if (!image.isNull()) {
    auto texture = std::make_unique<CGlTexture>(gl);
    gl.glBindTexture(GL_TEXTURE_2D, texture->id);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.constBits());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    item.texture = std::move(texture);
  }
  // The buffer is made even if the image was null. RenderItem asks for the texture as well, so
  // such a tile is skipped there.
  item.vertexBuffer = MakeBuffer(item.BuildVertices(alpha), CSceneTexture::kVertexSize, {12});
  return true;
}

// Stops at the first item that fails and returns false, but keeps what was made so far. The axes
// are made before the items, so Render can still draw them and the finished buffers after a
// failure.
bool CSceneDevice::RestoreDeviceObjects(QOpenGLFunctions_2_1& gl, CScene3D& scene) {
  InvalidateDeviceObjects(scene);
  // CreateAxes.
  axisLength = AxisLengthOf(scene);
  // The longest coordinate in the table is 0.5 and is doubled, so a shaft is exactly axisLength
  // long: with 40, 0.5 * 2 * 40 = 40, and the arrow strokes start back from the tip at 0.45 * 2 *
  // 40 = 36.
  m_axes.clear();
  for (const auto& v : kAxes)
    for (float c : v) m_axes.push_back(c * 2 * axisLength);
  m_hasAxes = true;
  const uint32_t alpha = scene.alpha;
  const auto createAll = [&](auto& list) {
    for (auto& item : list)
      if (!CreateDeviceObjects(*item, alpha)) return false;
    return true;
  };
  for (auto& group : scene.groups.items) {
    // The && skips the solids after a failed colour mesh, and the loop below then leaves before
    // any tile is tried. The meshes come last in the group.
    bool ok = createAll(group->colourMeshes) && createAll(group->solids);
    for (auto& raster : group->rasterGroups) {
      if (!ok) break;
      for (auto& tile : raster->tiles)
        if (!(ok = CreateDeviceObjects(gl, *tile, alpha))) break;
    }
    if (!ok || !createAll(group->meshes)) return false;
  }
  return true;
}

// Call this with the textures' context current, or their names are not deleted here. Afterwards
// Render and DrawLabels do nothing until RestoreDeviceObjects has run, and the three matrices must
// be set again by the caller, since they are reset too.
void CSceneDevice::InvalidateDeviceObjects(CScene3D& scene) {
  for (auto& group : scene.groups.items) {
    for (auto& item : group->colourMeshes) {
      item->vertexBuffer.reset();
      ReleaseVertexData(*item);
    }
    for (auto& item : group->solids) {
      item->vertexBuffer.reset();
      item->edgeBuffer.reset();
      ReleaseVertexData(*item);
    }
    for (auto& item : group->meshes) {
      item->triangleBuffer.reset();
      item->lineBuffer.reset();
      ReleaseVertexData(*item);
    }
    for (auto& raster : group->rasterGroups)
      for (auto& tile : raster->tiles) {
        tile->vertexBuffer.reset();
        tile->texture.reset();
      }
  }
  m_axes.clear();
  m_hasAxes = false;
  worldMatrix = projectionMatrix = viewMatrix = CMatrix4{};
  scene.title.clear();
}

// ---- drawing -------------------------------------------------------------------------------

// The render states that persist from one item to the next, as the scene's items leave them.
struct CSceneDevice::CDrawState {
  CSceneLightMaterial material;
  bool specular = true;
};

namespace {

// Names the winding that is thrown away, not the one that is kept: CounterClockwise makes GL_CW
// the front, so the counter-clockwise faces become back faces and are dropped.
enum class ECull { None, Clockwise, CounterClockwise };

void SetCull(QOpenGLFunctions_2_1& gl, ECull cull) {
  if (cull == ECull::None) {
    gl.glDisable(GL_CULL_FACE);
    return;
  }
  gl.glEnable(GL_CULL_FACE);
  gl.glCullFace(GL_BACK);
  // The faces that are kept are the front faces.
  gl.glFrontFace(cull == ECull::CounterClockwise ? GL_CW : GL_CCW);
}

// Without specular the highlight colour is black, while the rest of the lighting still works. The
// exponent is clamped because OpenGL rejects values outside 0 to 128 and would keep the previous
// item's exponent.
void ApplyMaterial(QOpenGLFunctions_2_1& gl, const CSceneLightMaterial& m, bool specular) {
  static const float kNone[4] = {0, 0, 0, 1};
  gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient);
  gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse);
  gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? m.specular : kNone);
  gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emissive);
  gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));
}

// Vertices without normals are lit by the emissive and the ambient light only.
void SetUnlitColour(QOpenGLFunctions_2_1& gl, const CSceneLightMaterial& m) {
  // With lighting off the colour is computed here once for all vertices. Callers switch
  // GL_LIGHTING on again when they are done. The colour is set explicitly since a draw with a
  // colour array leaves the current colour undefined.
  gl.glDisable(GL_LIGHTING);
  gl.glDisable(GL_COLOR_MATERIAL);
  gl.glColor4f(std::min(1.0f, m.emissive[0] + m.ambient[0] * kAmbient),
               std::min(1.0f, m.emissive[1] + m.ambient[1] * kAmbient),
               std::min(1.0f, m.emissive[2] + m.ambient[2] * kAmbient), m.diffuse[3]);
}

void SetLighting(QOpenGLFunctions_2_1& gl) {
  static const float kAmbientLight[4] = {kAmbient, kAmbient, kAmbient, 1};
  gl.glEnable(GL_LIGHTING);
  gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmbientLight);
}

// The new colour is weighted by its alpha and the picture by the remainder: at alpha 128 about
// half of each. The result depends on the drawing order, which DrawGroups sets.
void BlendOn(QOpenGLFunctions_2_1& gl) {
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.glBlendEquation(GL_FUNC_ADD);
  gl.glEnable(GL_BLEND);
}

// Lighting with the item's material, blending below alpha 255, the cull mode and, for faces, the
// depth bias that keeps their edges in front.
void BeginLit(QOpenGLFunctions_2_1& gl, const CSceneLightMaterial& material, bool specular, uint32_t alpha,
              ECull cull, bool normalize, bool depthBias) {
  SetLighting(gl);
  ApplyMaterial(gl, material, specular);
  // Normals pass through the modelview matrix, so a scaling in an item's transform would change
  // their length and with it the brightness. Meshes ask for normalizing; colour meshes and solids
  // do not.
  if (normalize)
    gl.glEnable(GL_NORMALIZE);
  else
    gl.glDisable(GL_NORMALIZE);
  if (alpha < 255) BlendOn(gl);
  SetCull(gl, cull);
  if (!depthBias) return;
  // The line variant is needed too: in wireframe, polygons are rasterized as lines and the fill
  // offset does not apply to them.
  gl.glEnable(GL_POLYGON_OFFSET_FILL);
  gl.glEnable(GL_POLYGON_OFFSET_LINE);
  // The bias is the depth slope of the face times 1 with no constant part, so steep faces are
  // pushed back further and a face parallel to the screen is not moved.
  gl.glPolygonOffset(1.0f, 0.0f);
}

// Undoes the offset and the blending. Culling, material and lighting stay as the item left them;
// the next item sets its own.
void EndLit(QOpenGLFunctions_2_1& gl) {
  gl.glDisable(GL_POLYGON_OFFSET_FILL);
  gl.glDisable(GL_POLYGON_OFFSET_LINE);
  gl.glDisable(GL_BLEND);
}

void DrawLit(QOpenGLFunctions_2_1& gl, const std::vector<uint8_t>& bytes, unsigned stride, uint32_t vertices,
             GLenum mode = GL_TRIANGLES) {
  // The pointers address client memory, so no array buffer may be bound, or OpenGL would read them
  // as offsets into it. The bytes must stay unchanged until glDrawArrays returns. The layout is
  // position at 0, normal at 12, colour at 24.
  const uint8_t* p = bytes.data();
  gl.glEnableClientState(GL_VERTEX_ARRAY);
  gl.glEnableClientState(GL_NORMAL_ARRAY);
  gl.glEnableClientState(GL_COLOR_ARRAY);
  gl.glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), p);
  gl.glNormalPointer(GL_FLOAT, static_cast<GLsizei>(stride), p + 12);
  // The vertex colours drive the diffuse part of the material, so the diffuse value set by
  // ApplyMaterial does not show here. Their alpha is also the alpha that blending uses.
  gl.glColorPointer(4, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), p + 24);
  gl.glEnable(GL_COLOR_MATERIAL);
  gl.glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  gl.glDrawArrays(mode, 0, static_cast<GLsizei>(vertices));
  gl.glDisable(GL_COLOR_MATERIAL);
  gl.glDisableClientState(GL_NORMAL_ARRAY);
  gl.glDisableClientState(GL_COLOR_ARRAY);
  gl.glDisableClientState(GL_VERTEX_ARRAY);
}

// Takes the number of segments, not of vertices: 9 lines read 18 vertices, each starting stride
// bytes after the one before.
void DrawLines(QOpenGLFunctions_2_1& gl, const float* points, unsigned stride, uint32_t lines) {
  gl.glEnableClientState(GL_VERTEX_ARRAY);
  gl.glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), points);
  gl.glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines * 2));
  gl.glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

void CSceneDevice::SetWorld(QOpenGLFunctions_2_1& gl, const CMatrix4& world) const {
  gl.glMatrixMode(GL_MODELVIEW);
  // With row vectors the left matrix acts first: the vertex goes to world space, then to view
  // space. viewMatrix must be set before any drawing.
  const CMatrix4 m = platform::MatrixMultiply(world, viewMatrix);
  gl.glLoadMatrixf(&m.m[0][0]);
}

void CSceneDevice::DrawPlaced(QOpenGLFunctions_2_1& gl, const std::vector<uint8_t>& bytes, unsigned stride,
                              unsigned mode, uint32_t vertices, const CMatrix4& own, bool mirrorY) const {
  // The item's own transform acts before the world matrix of the whole scene.
  SetWorld(gl, platform::MatrixMultiply(own, worldMatrix));
  DrawLit(gl, bytes, stride, vertices, mode);
  if (mirrorY) {
    // The mirror sits between the item's placement and the world matrix, so it reflects in the
    // scene's XZ plane and not in the item's own: a point placed at (3, 4, 5) is drawn again at
    // (3, -4, 5).
    const CMatrix4 mirror = platform::MatrixMultiply(platform::MatrixScaling(1, -1, 1), worldMatrix);
    SetWorld(gl, platform::MatrixMultiply(own, mirror));
    // The mirror turns every face's winding: the copy culls the faces the original culls.
    GLint front = GL_CCW;
    gl.glGetIntegerv(GL_FRONT_FACE, &front);
    gl.glFrontFace(front == GL_CCW ? GL_CW : GL_CCW);
    DrawLit(gl, bytes, stride, vertices, mode);
    gl.glFrontFace(static_cast<GLenum>(front));
  }
  // Leaves the plain scene matrix loaded, without the item's placement or mirror.
  SetWorld(gl, worldMatrix);
}

// Call it after the faces of the item: it switches blending and culling off and clears the offset,
// and BeginLit sets these up again for the next item.
void CSceneDevice::DrawEdges(QOpenGLFunctions_2_1& gl, const std::vector<uint8_t>& bytes, uint32_t lines,
                             const CMatrix4& own, bool mirrorY, CDrawState& state) const {
  gl.glBindTexture(GL_TEXTURE_2D, 0);
  gl.glDisable(GL_TEXTURE_2D);
  state.material = MeshEdgeMaterial();
  SetUnlitColour(gl, state.material);
  // Edges are drawn opaque, also where the faces under them are blended.
  gl.glDisable(GL_BLEND);
  SetCull(gl, ECull::None);
  gl.glPolygonOffset(0.0f, 0.0f);
  const auto* points = reinterpret_cast<const float*>(bytes.data());
  // Edges of solids pass through here too, so CSolid3D::kEdgeVertexSize and
  // CSceneMesh::kLineVertexSize must be equal, or both this count and the stride would be wrong
  // for them.
  const auto stored = static_cast<uint32_t>(bytes.size() / (2 * CSceneMesh::kLineVertexSize));
  // A count of 0 means draw what is stored. A larger count than stored is cut down to stay inside
  // the buffer: 120 asked with 100 stored draws 100.
  lines = lines ? std::min(lines, stored) : stored;
  SetWorld(gl, platform::MatrixMultiply(own, worldMatrix));
  DrawLines(gl, points, CSceneMesh::kLineVertexSize, lines);
  if (mirrorY) {
    const CMatrix4 mirror = platform::MatrixMultiply(platform::MatrixScaling(1, -1, 1), worldMatrix);
    SetWorld(gl, platform::MatrixMultiply(own, mirror));
    DrawLines(gl, points, CSceneMesh::kLineVertexSize, lines);
  }
  SetWorld(gl, worldMatrix);
  // SetUnlitColour turned lighting off; later code expects it on.
  gl.glEnable(GL_LIGHTING);
}

void CSceneDevice::RenderItem(QOpenGLFunctions_2_1& gl, CSceneMaterial& item, uint32_t alpha,
                              CDrawState& state) {
  // Nothing is built here: a colour mesh without a buffer is passed over until the device objects
  // are created.
  const CGlVertexBuffer* b = GlBuffer(item.vertexBuffer);
  if (!item.visible || !b || b->VertexCount() == 0) return;
  state.material = ColourMeshMaterial(item.colour, item.emissiveFactor);
  state.specular = false;
  BeginLit(gl, state.material, state.specular, alpha,
           item.doubleSided ? ECull::None : ECull::CounterClockwise, false, false);
  // Colour meshes have no transform of their own and no mirrored copy, so the world matrix is
  // enough.
  SetWorld(gl, worldMatrix);
  // Rounded down to whole triangles: 8 vertices draw 6.
  DrawLit(gl, b->Bytes(), CSceneMaterial::kVertexSize, b->VertexCount() / 3 * 3);
  EndLit(gl);
}

void CSceneDevice::RenderItem(QOpenGLFunctions_2_1& gl, CSolid3D& item, uint32_t alpha, CDrawState& state) {
  const CGlVertexBuffer* b = GlBuffer(item.vertexBuffer);
  if (!item.visible || !b) return;
  const uint32_t vertices =
      item.vertexCount ? std::min(item.vertexCount, b->VertexCount()) : b->VertexCount();
  GLenum mode = GL_TRIANGLES;
  // Lists need a multiple of three. Strips and fans take each vertex, but need at least three: 8
  // vertices are 2 triangles as a list and 6 as a strip. An unknown kind draws no faces, though
  // its edges are still drawn.
  uint32_t drawn = vertices / 3 * 3;
  if (item.primitiveKind == CSolid3D::kFlatStrip || item.primitiveKind == CSolid3D::kSmoothStrip)
    mode = GL_TRIANGLE_STRIP, drawn = vertices >= 3 ? vertices : 0;
  else if (item.primitiveKind == CSolid3D::kFlatFan)
    mode = GL_TRIANGLE_FAN, drawn = vertices >= 3 ? vertices : 0;
  else if (item.primitiveKind != CSolid3D::kTriangleList)
    drawn = 0;
  state.material = SolidMaterial(item.colour, item.emissiveFactor);
  state.specular = false;
  // Opaque solids are never culled.
  const ECull cull = item.twoSided || alpha == 255 ? ECull::None
                     : item.cullCounterClockwise   ? ECull::CounterClockwise
                                                   : ECull::Clockwise;
  BeginLit(gl, state.material, state.specular, alpha, cull, false, true);
  const CMatrix4 own = TransformMatrix(item.transform);
  if (drawn) DrawPlaced(gl, b->Bytes(), CSolid3D::kVertexSize, mode, drawn, own, item.mirrorY != 0);
  // The edges get the same transform and mirror as the faces, so they lie on them in both copies.
  if (const CGlVertexBuffer* edges = GlBuffer(item.edgeBuffer))
    DrawEdges(gl, edges->Bytes(), item.edgeCount, own, item.mirrorY != 0, state);
  EndLit(gl);
}

void CSceneDevice::RenderItem(QOpenGLFunctions_2_1& gl, CSceneMesh& item, uint32_t alpha, CDrawState& state) {
  if (!item.visible) return;
  // A mesh without a buffer gets it at its first frame, unlike colour meshes and solids. The
  // result needs no check, as a failed build leaves the buffer null and the next test returns.
  if (!item.triangleBuffer) CreateDeviceObjects(item, alpha);
  const CGlVertexBuffer* b = GlBuffer(item.triangleBuffer);
  if (!b || b->VertexCount() == 0) return;
  state.material = MeshSurfaceMaterial(item.colour, item.emissiveFactor);
  // Double-sided meshes go uncuffed by culling just at alpha 255; below that they are culled like
  // single-sided ones, by frontClockwise.
  state.specular = true;
  // A mesh's front faces are those the scene calls clockwise: the outward faces of an STL mesh,
  // which turn counter-clockwise on this device's screen. The faces turning the other way go.
  const ECull cull = item.doubleSided && alpha == 255 ? ECull::None
                     : item.frontClockwise            ? ECull::Clockwise
                                                      : ECull::CounterClockwise;
  BeginLit(gl, state.material, state.specular, alpha, cull, true, true);
  const CMatrix4 own = MeshTransformMatrix(item);
  DrawPlaced(gl, b->Bytes(), CSceneMesh::kVertexSize, GL_TRIANGLES, b->VertexCount() / 3 * 3, own,
             item.mirrorY != 0);
  if (const CGlVertexBuffer* lines = GlBuffer(item.lineBuffer))
    DrawEdges(gl, lines->Bytes(), item.lineCount, own, item.mirrorY != 0, state);
  EndLit(gl);
}

void CSceneDevice::RenderItem(QOpenGLFunctions_2_1& gl, CSceneTexture& item, uint32_t alpha,
                              CDrawState& state) {
  const CGlVertexBuffer* b = GlBuffer(item.vertexBuffer);
  const auto* texture = dynamic_cast<const CGlTexture*>(item.texture.get());
  // Needs both the vertices and an image; a tile whose file could not be loaded ends here.
  if (item.vertexCount == 0 || !b || !texture) return;
  state.material = TileMaterial();
  if (alpha < 255) BlendOn(gl);
  SetCull(gl, ECull::None);
  // Tile vertices carry no normal: emissive white times the texture, the alpha of the vertices.
  gl.glDisable(GL_LIGHTING);
  gl.glDisable(GL_COLOR_MATERIAL);
  gl.glEnable(GL_TEXTURE_2D);
  gl.glBindTexture(GL_TEXTURE_2D, texture->id);
  // Just one image level is uploaded, while OpenGL's default minifying filter wants mipmaps.
  // Without this line the texture would be incomplete and would not be applied.
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  const uint8_t* p = b->Bytes().data();
  // The colour word starts at byte 12, so byte 15 is the alpha of the first vertex, and it stands
  // for the whole tile. GL_MODULATE multiplies it with the image's alpha: 200 in the image and 128
  // here give about 100.
  gl.glColor4ub(255, 255, 255, p[15]);
  SetWorld(gl, worldMatrix);
  gl.glEnableClientState(GL_VERTEX_ARRAY);
  gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.glVertexPointer(3, GL_FLOAT, CSceneTexture::kVertexSize, p);
  gl.glTexCoordPointer(2, GL_FLOAT, CSceneTexture::kVertexSize, p + 16);
  gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b->VertexCount() / 3 * 3));
  gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.glDisableClientState(GL_VERTEX_ARRAY);
  gl.glBindTexture(GL_TEXTURE_2D, 0);
  gl.glDisable(GL_TEXTURE_2D);
  gl.glEnable(GL_LIGHTING);
}

// One flag decides both who is translucent and the order. With scene.alpha 128, mode 0 passes 128
// to the meshes and solids and 255 to the tiles; any other mode swaps the two and runs the groups,
// their items and the kinds of item backwards.
void CSceneDevice::DrawGroups(QOpenGLFunctions_2_1& gl, CScene3D& scene, int pass, CDrawState& state) {
  const bool reverse = scene.transparencyMode != 0;
  const uint32_t meshAlpha = reverse ? 255 : scene.alpha;
  const uint32_t rasterAlpha = reverse ? scene.alpha : 255;
  auto& groups = scene.groups.items;
  // Used for groups and for the items inside them, so both levels turn round together. The tiles
  // within one raster group keep their order.
  const auto each = [reverse](auto& list, auto&& f) {
    if (reverse)
      for (auto it = list.rbegin(); it != list.rend(); ++it) f(**it);
    else
      for (auto& item : list) f(*item);
  };
  each(groups, [&](CSceneGroup& g) {
    if (!g.visible) return;
    const auto colourMeshes = [&] {
      each(g.colourMeshes, [&](CSceneMaterial& m) {
        if (m.pass == pass) RenderItem(gl, m, meshAlpha, state);
      });
    };
    const auto solids = [&] {
      each(g.solids, [&](CSolid3D& m) {
        if (m.pass == pass) RenderItem(gl, m, meshAlpha, state);
      });
    };
    const auto meshes = [&] {
      each(g.meshes, [&](CSceneMesh& m) {
        if (m.pass == pass) RenderItem(gl, m, meshAlpha, state);
      });
    };
    const auto rasters = [&] {
      each(g.rasterGroups, [&](CSceneObjectArray& r) {
        if (r.pass != pass || r.pass > scene.maxPass || !r.visible) return;
        for (auto& tile : r.tiles) RenderItem(gl, *tile, rasterAlpha, state);
      });
    };
    if (reverse) {
      meshes();
      solids();
      colourMeshes();
    } else {
      colourMeshes();
      solids();
      meshes();
    }
    // Tiles come last in the group in either order, so a translucent tile blends over the group's
    // meshes already drawn in this pass.
    rasters();
  });
}

// The caller sets the three matrices and makes the context current first. Before
// RestoreDeviceObjects, or after InvalidateDeviceObjects, the call returns without drawing.
void CSceneDevice::Render(QOpenGLFunctions_2_1& gl, CScene3D& scene, const platform::CViewport&) {
  if (!m_hasAxes) return;
  gl.glBindTexture(GL_TEXTURE_2D, 0);
  gl.glDisable(GL_TEXTURE_2D);
  gl.glMatrixMode(GL_PROJECTION);
  // Just the copy handed to OpenGL is converted. projectionMatrix itself stays in the scene's
  // convention, which DrawLabels passes on to Vec3Project.
  const CMatrix4 projection = platform::ToGlClipSpace(projectionMatrix);
  gl.glLoadMatrixf(&projection.m[0][0]);
  CDrawState state;
  // The last pass is included: a maxPass of 2 walks the groups three times. An item whose pass
  // number is above maxPass is not drawn.
  for (int pass = 0; pass <= scene.maxPass; ++pass) DrawGroups(gl, scene, pass, state);
  // Axes over everything.
  state.material = AxesMaterial();
  SetUnlitColour(gl, state.material);
  // With the test off the axes also write no depth, so the depth buffer still holds just the
  // scene.
  gl.glDisable(GL_DEPTH_TEST);
  SetWorld(gl, worldMatrix);
  // Twelve bytes are three tightly packed floats, and nine lines are the 18 vertices of kAxes.
  // Adding strokes to the table means raising this count.
  DrawLines(gl, m_axes.data(), 12, 9);
  gl.glEnable(GL_DEPTH_TEST);
  gl.glEnable(GL_LIGHTING);
}

void CSceneDevice::DrawLabels(QPainter& painter, const CScene3D& scene,
                              const platform::CViewport& viewport) const {
  if (!m_hasAxes) return;
  painter.setPen(QColor(255, 0, 0));
  const auto draw = [&](int x, int y, const std::string& text) {
    // The rectangle has no size and just marks the top left corner; TextDontClip lets the whole
    // text show beyond it.
    painter.drawText(QRect(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromStdString(text));
  };
  if (!scene.title.empty()) draw(10, 10, scene.title);
  // A tenth beyond the tip: with axisLength 40 the letters stand at 44.
  const float at = 1.1f * axisLength;
  const platform::CVec3 ends[3] = {{at, 0, 0}, {0, at, 0}, {0, 0, at}};
  const char* names[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    // Uses the same matrices as Render, so the labels follow the axes as long as the matrices are
    // not changed between the two calls.
    const platform::CVec3 p =
        platform::Vec3Project(ends[k], viewport, projectionMatrix, viewMatrix, worldMatrix);
    draw(static_cast<int>(p.x), static_cast<int>(p.y - 5), names[k]);
  }
}

// exchange returns the old flag and sets it, so the first call gives true and later ones false.
// Asking uses the notice up; call it just where the message is then shown.
bool TakeTextureSizeNotice() { return !std::exchange(g_textureNoticeShown, true); }
bool TakeLabelFontNotice() { return !std::exchange(g_fontNoticeShown, true); }
