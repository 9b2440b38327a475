// The device side of the 3D scene over OpenGL's fixed-function pipeline. Matrices keep the row-vector,
// left-handed conventions of the scene (loaded as they stand: a row-major row-vector matrix is the
// column-major matrix OpenGL expects); projections get the depth range of OpenGL. Faces are culled by
// their winding on the screen, as the scene's cull modes mean: "counter-clockwise" culls the faces
// that turn counter-clockwise as seen, so mirroring transforms cull what they cull there.
#include "mesh/gui/SceneDrawing.h"

#include <QImage>
#include <QOpenGLFunctions_2_1>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "mesh/Scene3D.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

using platform::CMatrix4;

namespace {

constexpr float kAmbient = 10.0f / 255.0f;
constexpr int kLargeTexture = 1024;

// The 18 axes vertices before scaling: three shafts, then two head strokes per axis.
constexpr float kAxes[18][3] = {
    {0, 0, 0},     {0.5f, 0, 0},        {0, 0, 0},        {0, 0.5f, 0},      {0, 0, 0},      {0, 0, 0.5f},
    {0.5f, 0, 0},  {0.45f, -0.05f, 0},  {0.5f, 0, 0},     {0.45f, 0.05f, 0}, {0, 0.5f, 0},   {0.05f, 0.45f, 0},
    {0, 0.5f, 0},  {-0.05f, 0.45f, 0},  {0, 0, 0.5f},     {-0.05f, 0, 0.45f}, {0, 0, 0.5f},  {0.05f, 0, 0.45f},
};

void Set4(float* out, float r, float g, float b, float a) {
  out[0] = r, out[1] = g, out[2] = b, out[3] = a;
}

CSceneLightMaterial ColouredMaterial(uint32_t colourRef, double emissiveFactor) {
  CSceneLightMaterial m;
  Set4(m.diffuse, 0, 1, 1, 1);
  Set4(m.ambient, 0, 1, 1, 1);
  Set4(m.specular, 0.7f, 0.7f, 0.7f, 1);
  const auto channel = [&](int shift) { return static_cast<float>(((colourRef >> shift) & 0xFF) * emissiveFactor); };
  Set4(m.emissive, channel(0), channel(8), channel(16), 1);
  m.power = 25;
  return m;
}

// Shown once per program run.
bool g_textureNoticeShown = false;
bool g_fontNoticeShown = false;

}  // namespace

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

float AxisLengthOf(const CScene3D& scene) {
  const float extent = std::max({scene.maxX - scene.minX, scene.maxY - scene.minY, scene.maxZ - scene.minZ});
  return std::max(20.0f, static_cast<float>(extent * 0.06666666666666667));
}

CMatrix4 MeshTransformMatrix(const CSceneMesh& mesh) {
  CMatrix4 t;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 4; ++k) t.m[k][c] = static_cast<float>(mesh.transform.m[c][k]);
  return t;
}

void ReleaseVertexData(CSceneMaterial& item) {
  if (item.triangles.IsEmpty()) return;
  item.vertexData.clear();
  item.vertexData.shrink_to_fit();
  item.triangleCount = 0;
}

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

// ---- device objects ------------------------------------------------------------------------

// An item's buffers: vertex bytes in the scene's layouts with colours in OpenGL's byte order
// (red, green, blue, alpha), the alpha last written into them and a tile's texture.
struct CSceneDevice::CBuffer {
  std::vector<uint8_t> triangles;
  std::vector<uint8_t> lines;
  unsigned stride = 0;
  uint32_t vertexCount = 0;
  uint32_t lineCount = 0;
  uint32_t alpha = 255;
  unsigned texture = 0;
};

namespace {

// Colours are stored as 32-bit words with alpha in the top byte and blue in the low byte; OpenGL
// reads four bytes red, green, blue, alpha.
void ToGlColour(uint8_t* p) {
  std::swap(p[0], p[2]);
}

void PutGlColour(uint8_t* p, uint32_t argb) {
  p[0] = static_cast<uint8_t>(argb >> 16);
  p[1] = static_cast<uint8_t>(argb >> 8);
  p[2] = static_cast<uint8_t>(argb);
  p[3] = static_cast<uint8_t>(argb >> 24);
}

}  // namespace

CSceneDevice::CSceneDevice() = default;
CSceneDevice::~CSceneDevice() = default;

CSceneDevice::CBuffer* CSceneDevice::Find(const void* item) {
  auto it = m_buffers.find(item);
  return it == m_buffers.end() ? nullptr : &it->second;
}

void CSceneDevice::Release(QOpenGLFunctions_2_1* gl, const void* item) {
  auto it = m_buffers.find(item);
  if (it == m_buffers.end()) return;
  if (gl && it->second.texture) gl->glDeleteTextures(1, &it->second.texture);
  m_buffers.erase(it);
}

bool CSceneDevice::CreateDeviceObjects(QOpenGLFunctions_2_1& gl, CSceneMaterial& item, uint32_t alpha) {
  Release(&gl, &item);
  const uint64_t size = uint64_t{item.triangleCount} * 3 * CSceneMaterial::kVertexSize;
  if (item.triangleCount == 0 && item.triangles.IsEmpty()) return true;
  if (item.vertexData.empty() || item.vertexData.size() != size) {
    if (!item.BuildVertexCache(alpha)) return false;
  }
  CBuffer buffer;
  buffer.triangles = item.vertexData;
  buffer.stride = CSceneMaterial::kVertexSize;
  buffer.vertexCount = item.triangleCount * 3;
  buffer.alpha = alpha;
  for (uint32_t v = 0; v < buffer.vertexCount; ++v) ToGlColour(&buffer.triangles[v * buffer.stride + 24]);
  m_buffers[&item] = std::move(buffer);
  return true;
}

bool CSceneDevice::CreateDeviceObjects(CSceneMesh& item, uint32_t alpha) {
  m_buffers.erase(&item);
  if (item.triangleVertexCount == 0 && item.IsEmpty()) return true;
  const uint64_t size = uint64_t{item.triangleVertexCount} * CSceneMesh::kVertexSize;
  if (item.triangleData.empty() || item.triangleData.size() != size) {
    if (!item.BuildTriangleCache(alpha)) return false;
  }
  CBuffer buffer;
  buffer.triangles = item.triangleData;
  buffer.stride = CSceneMesh::kVertexSize;
  buffer.vertexCount = item.triangleVertexCount;
  buffer.alpha = alpha;
  // ApplyColour: the colours of the item's current colour and alpha.
  for (uint32_t v = 0; v < buffer.vertexCount; ++v) {
    PutGlColour(&buffer.triangles[v * buffer.stride + 24], item.DiffuseColour(alpha));
    PutGlColour(&buffer.triangles[v * buffer.stride + 28], item.SpecularColour(alpha));
  }
  if (item.showEdges) {
    if (item.lineData.empty() || item.lineData.size() != uint64_t{item.lineCount} * 2 * CSceneMesh::kLineVertexSize) {
      if (!item.BuildLineCache()) {
        m_buffers[&item] = std::move(buffer);
        return false;
      }
    }
    if (item.lineCount != 0) {
      buffer.lines = item.lineData;
      buffer.lineCount = item.lineCount;
    }
  }
  m_buffers[&item] = std::move(buffer);
  return true;
}

bool CSceneDevice::CreateDeviceObjects(QOpenGLFunctions_2_1& gl, CSceneTexture& item, uint32_t alpha) {
  Release(&gl, &item);
  if (item.vertexCount == 0) return true;
  GLint largest = 0;
  gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest < kLargeTexture) {
    if (TakeTextureSizeNotice())
      platform::MessageBox(platform::LoadString("TEXTURE_1024_UNSUPPORTED"), platform::MsgIcon::Information);
    return true;
  }
  std::error_code ec;
  if (item.vertexCount != 6 || item.path.empty() || !std::filesystem::exists(item.path, ec)) return true;
  CBuffer buffer;
  const QImage image = QImage(QString::fromStdString(item.path)).convertToFormat(QImage::Format_RGBA8888);
  if (!image.isNull()) {
    gl.glGenTextures(1, &buffer.texture);
    gl.glBindTexture(GL_TEXTURE_2D, buffer.texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.constBits());
    gl.glBindTexture(GL_TEXTURE_2D, 0);
  }
  buffer.triangles = item.BuildVertices(alpha);
  buffer.stride = CSceneTexture::kVertexSize;
  buffer.vertexCount = 6;
  buffer.alpha = alpha;
  for (uint32_t v = 0; v < 6; ++v) ToGlColour(&buffer.triangles[v * buffer.stride + 12]);
  m_buffers[&item] = std::move(buffer);
  return true;
}

bool CSceneDevice::RestoreDeviceObjects(QOpenGLFunctions_2_1& gl, CScene3D& scene) {
  InvalidateDeviceObjects(&gl, scene);
  // CreateAxes.
  axisLength = AxisLengthOf(scene);
  m_axes.clear();
  for (const auto& v : kAxes)
    for (float c : v) m_axes.push_back(c * 2 * axisLength);
  m_hasAxes = true;
  const uint32_t alpha = scene.alpha;
  for (auto& group : scene.groups.items) {
    bool ok = true;
    for (auto& item : group->colourMeshes)
      if (!(ok = CreateDeviceObjects(gl, *item, alpha))) break;
    for (auto& raster : group->rasterGroups) {
      if (!ok) break;
      for (auto& tile : raster->tiles)
        if (!(ok = CreateDeviceObjects(gl, *tile, alpha))) break;
    }
    for (auto& item : group->meshes) {
      if (!ok) break;
      ok = CreateDeviceObjects(*item, alpha);
    }
    if (!ok) return false;
  }
  return true;
}

void CSceneDevice::InvalidateDeviceObjects(QOpenGLFunctions_2_1* gl, CScene3D& scene) {
  for (auto& group : scene.groups.items) {
    for (auto& item : group->colourMeshes) ReleaseVertexData(*item);
    for (auto& item : group->meshes) ReleaseVertexData(*item);
  }
  if (gl)
    for (auto& [item, buffer] : m_buffers)
      if (buffer.texture) gl->glDeleteTextures(1, &buffer.texture);
  m_buffers.clear();
  m_axes.clear();
  m_hasAxes = false;
  worldMatrix = projectionMatrix = viewMatrix = CMatrix4{};
  scene.title.clear();
}

void CSceneDevice::SetAlpha(const CScene3D& scene) {
  const uint32_t meshAlpha = scene.transparencyMode == 0 ? scene.alpha : 255;
  const uint32_t tileAlpha = scene.transparencyMode == 0 ? 255 : scene.alpha;
  for (const auto& group : scene.groups.items) {
    for (const auto& item : group->colourMeshes)
      if (CBuffer* b = Find(item.get()); b && b->alpha != meshAlpha) {
        for (uint32_t v = 0; v < b->vertexCount; ++v)
          PutGlColour(&b->triangles[v * b->stride + 24], item->DiffuseColour(meshAlpha));
        b->alpha = meshAlpha;
      }
    for (const auto& item : group->meshes)
      if (CBuffer* b = Find(item.get()); b && b->alpha != meshAlpha) {
        for (uint32_t v = 0; v < b->vertexCount; ++v) {
          b->triangles[v * b->stride + 27] = static_cast<uint8_t>(meshAlpha);
          b->triangles[v * b->stride + 31] = static_cast<uint8_t>(meshAlpha);
        }
        b->alpha = meshAlpha;
      }
    for (const auto& raster : group->rasterGroups)
      for (const auto& tile : raster->tiles)
        if (CBuffer* b = Find(tile.get()); b && b->texture && b->alpha != tileAlpha) {
          for (uint32_t v = 0; v < b->vertexCount; ++v)
            PutGlColour(&b->triangles[v * b->stride + 12], tile->TileColour(tileAlpha));
          b->alpha = tileAlpha;
        }
  }
}

// ---- drawing -------------------------------------------------------------------------------

// The render states that persist from one item to the next, as the scene's items leave them.
struct CSceneDevice::CDrawState {
  CSceneLightMaterial material;
  bool specular = true;
};

namespace {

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

void BlendOn(QOpenGLFunctions_2_1& gl) {
  gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.glBlendEquation(GL_FUNC_ADD);
  gl.glEnable(GL_BLEND);
}

void DrawLit(QOpenGLFunctions_2_1& gl, const std::vector<uint8_t>& bytes, unsigned stride, uint32_t vertices) {
  const uint8_t* p = bytes.data();
  gl.glEnableClientState(GL_VERTEX_ARRAY);
  gl.glEnableClientState(GL_NORMAL_ARRAY);
  gl.glEnableClientState(GL_COLOR_ARRAY);
  gl.glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), p);
  gl.glNormalPointer(GL_FLOAT, static_cast<GLsizei>(stride), p + 12);
  gl.glColorPointer(4, GL_UNSIGNED_BYTE, static_cast<GLsizei>(stride), p + 24);
  gl.glEnable(GL_COLOR_MATERIAL);
  gl.glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices));
  gl.glDisable(GL_COLOR_MATERIAL);
  gl.glDisableClientState(GL_NORMAL_ARRAY);
  gl.glDisableClientState(GL_COLOR_ARRAY);
  gl.glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawLines(QOpenGLFunctions_2_1& gl, const float* points, unsigned stride, uint32_t lines) {
  gl.glEnableClientState(GL_VERTEX_ARRAY);
  gl.glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(stride), points);
  gl.glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines * 2));
  gl.glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

void CSceneDevice::SetWorld(QOpenGLFunctions_2_1& gl, const CMatrix4& world) const {
  gl.glMatrixMode(GL_MODELVIEW);
  const CMatrix4 m = platform::MatrixMultiply(world, viewMatrix);
  gl.glLoadMatrixf(&m.m[0][0]);
}

void CSceneDevice::RenderItem(QOpenGLFunctions_2_1& gl, CSceneMaterial& item, uint32_t alpha, CDrawState& state) {
  CBuffer* b = Find(&item);
  if (!item.visible || !b || b->vertexCount == 0) return;
  state.material = ColourMeshMaterial(item.colour, item.emissiveFactor);
  SetLighting(gl);
  state.specular = false;
  ApplyMaterial(gl, state.material, state.specular);
  if (alpha < 255) BlendOn(gl);
  SetCull(gl, item.doubleSided ? ECull::None : ECull::CounterClockwise);
  gl.glDisable(GL_NORMALIZE);
  SetWorld(gl, worldMatrix);
  DrawLit(gl, b->triangles, b->stride, b->vertexCount);
  gl.glDisable(GL_BLEND);
}

void CSceneDevice::RenderItem(QOpenGLFunctions_2_1& gl, CSceneMesh& item, uint32_t alpha, CDrawState& state) {
  if (!item.visible) return;
  CBuffer* b = Find(&item);
  if (!b) {
    CreateDeviceObjects(item, alpha);
    b = Find(&item);
  }
  if (!b || b->vertexCount == 0) return;
  state.material = MeshSurfaceMaterial(item.colour, item.emissiveFactor);
  SetLighting(gl);
  state.specular = true;
  ApplyMaterial(gl, state.material, state.specular);
  gl.glEnable(GL_NORMALIZE);
  if (alpha < 255) BlendOn(gl);
  if (item.doubleSided && alpha == 255)
    SetCull(gl, ECull::None);
  else
    SetCull(gl, item.frontClockwise ? ECull::CounterClockwise : ECull::Clockwise);
  gl.glEnable(GL_POLYGON_OFFSET_FILL);
  gl.glEnable(GL_POLYGON_OFFSET_LINE);
  gl.glPolygonOffset(1.0f, 0.0f);
  const CMatrix4 transform = MeshTransformMatrix(item);
  const CMatrix4 mirror = platform::MatrixMultiply(platform::MatrixScaling(1, -1, 1), worldMatrix);
  SetWorld(gl, platform::MatrixMultiply(transform, worldMatrix));
  DrawLit(gl, b->triangles, b->stride, b->vertexCount / 3 * 3);
  if (item.mirrorY) {
    SetWorld(gl, platform::MatrixMultiply(transform, mirror));
    DrawLit(gl, b->triangles, b->stride, b->vertexCount / 3 * 3);
  }
  SetWorld(gl, worldMatrix);
  if (!b->lines.empty()) {
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDisable(GL_TEXTURE_2D);
    state.material = MeshEdgeMaterial();
    SetUnlitColour(gl, state.material);
    SetCull(gl, ECull::None);
    gl.glPolygonOffset(0.0f, 0.0f);
    const auto* points = reinterpret_cast<const float*>(b->lines.data());
    SetWorld(gl, platform::MatrixMultiply(transform, worldMatrix));
    DrawLines(gl, points, CSceneMesh::kLineVertexSize, b->lineCount);
    if (item.mirrorY) {
      SetWorld(gl, platform::MatrixMultiply(transform, mirror));
      DrawLines(gl, points, CSceneMesh::kLineVertexSize, b->lineCount);
    }
    SetWorld(gl, worldMatrix);
    gl.glEnable(GL_LIGHTING);
  }
  gl.glDisable(GL_POLYGON_OFFSET_FILL);
  gl.glDisable(GL_POLYGON_OFFSET_LINE);
  gl.glDisable(GL_BLEND);
}

void CSceneDevice::RenderItem(QOpenGLFunctions_2_1& gl, CSceneTexture& item, uint32_t alpha, CDrawState& state) {
  CBuffer* b = Find(&item);
  if (item.vertexCount == 0 || !b || !b->texture) return;
  state.material = TileMaterial();
  if (alpha < 255) BlendOn(gl);
  SetCull(gl, ECull::None);
  // Tile vertices carry no normal: emissive white times the texture, the alpha of the vertices.
  gl.glDisable(GL_LIGHTING);
  gl.glDisable(GL_COLOR_MATERIAL);
  gl.glEnable(GL_TEXTURE_2D);
  gl.glBindTexture(GL_TEXTURE_2D, b->texture);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl.glColor4ub(255, 255, 255, b->triangles[15]);
  SetWorld(gl, worldMatrix);
  const uint8_t* p = b->triangles.data();
  gl.glEnableClientState(GL_VERTEX_ARRAY);
  gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(b->stride), p);
  gl.glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(b->stride), p + 16);
  gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b->vertexCount / 3 * 3));
  gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.glDisableClientState(GL_VERTEX_ARRAY);
  gl.glBindTexture(GL_TEXTURE_2D, 0);
  gl.glDisable(GL_TEXTURE_2D);
  gl.glEnable(GL_LIGHTING);
}

void CSceneDevice::DrawGroups(QOpenGLFunctions_2_1& gl, CScene3D& scene, int pass, CDrawState& state) {
  const bool reverse = scene.transparencyMode != 0;
  const uint32_t meshAlpha = reverse ? 255 : scene.alpha;
  const uint32_t rasterAlpha = reverse ? scene.alpha : 255;
  auto& groups = scene.groups.items;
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
      colourMeshes();
    } else {
      colourMeshes();
      meshes();
    }
    rasters();
  });
}

void CSceneDevice::Render(QOpenGLFunctions_2_1& gl, CScene3D& scene, const platform::CViewport&) {
  if (!m_hasAxes) return;
  gl.glBindTexture(GL_TEXTURE_2D, 0);
  gl.glDisable(GL_TEXTURE_2D);
  gl.glMatrixMode(GL_PROJECTION);
  const CMatrix4 projection = platform::ToGlClipSpace(projectionMatrix);
  gl.glLoadMatrixf(&projection.m[0][0]);
  CDrawState state;
  for (int pass = 0; pass <= scene.maxPass; ++pass) DrawGroups(gl, scene, pass, state);
  // Axes over everything.
  state.material = AxesMaterial();
  SetUnlitColour(gl, state.material);
  gl.glDisable(GL_DEPTH_TEST);
  SetWorld(gl, worldMatrix);
  DrawLines(gl, m_axes.data(), 12, 9);
  gl.glEnable(GL_DEPTH_TEST);
  gl.glEnable(GL_LIGHTING);
}

void CSceneDevice::DrawLabels(QPainter& painter, const CScene3D& scene, const platform::CViewport& viewport) const {
  if (!m_hasAxes) return;
  painter.setPen(QColor(255, 0, 0));
  const auto draw = [&](int x, int y, const std::string& text) {
    painter.drawText(QRect(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(text));
  };
  if (!scene.title.empty()) draw(10, 10, scene.title);
  const float at = 1.1f * axisLength;
  const platform::CVec3 ends[3] = {{at, 0, 0}, {0, at, 0}, {0, 0, at}};
  const char* names[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    const platform::CVec3 p = platform::Vec3Project(ends[k], viewport, projectionMatrix, viewMatrix, worldMatrix);
    draw(static_cast<int>(p.x), static_cast<int>(p.y - 5), names[k]);
  }
}

bool TakeTextureSizeNotice() { return !std::exchange(g_textureNoticeShown, true); }
bool TakeLabelFontNotice() { return !std::exchange(g_fontNoticeShown, true); }
