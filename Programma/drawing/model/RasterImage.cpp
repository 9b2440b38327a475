// Raster images (kind 16): the record with its linked or embedded picture, the frame path and
// the drawing of the picture stretched into its frame.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "drawing/model/CadEntity.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Transform2D.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/BinaryStream.h"
#include "platform/FileLookup.h"
#include "shell/FileUtils.h"
#include "shell/FolderFunctions.h"
#include "shell/Globals.h"

using namespace platform;

namespace {

// Pictures of this many pixels or fewer on screen in both directions are not drawn.
constexpr int kSmallestDrawn = 10;

// The file's bytes when it is a plain file of at most the bound; false otherwise.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes) {
  // The error_code overloads report a missing or unreadable path as a plain failure instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // The bound is tested before the buffer is sized, so an oversized file costs no memory.
  if (ec || size > CRasterData::kMaxPictureFileBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  // A short read counts as failure, for example when the file shrank after its size was taken. The
  // buffer may then be partly filled and must not be used.
  return static_cast<uintmax_t>(in.gcount()) == size;
}

}  // namespace

// ---- CRasterData

CRasterData::CRasterData() = default;

CRasterData::~CRasterData() = default;

// The transform goes with the picture, while file name, size, centre and rotation stay. Validity
// is read before clearing, since the image can no longer tell afterwards.
int CRasterData::Release() {
  const int held = m_image.IsValid() ? 1 : 0;
  m_image.Clear();
  m_encoded.clear();
  m_Transform = CTransform2D();
  return held;
}

// The cast keeps the division from being done in integers: 800 by 600 pixels give 1.333, not 1.
void CRasterData::UpdateAspect() {
  if (m_image.IsValid() && m_image.GetWidth() > 0 && m_image.GetHeight() > 0)
    m_dAspect = static_cast<double>(m_image.GetWidth()) / m_image.GetHeight();
}

// On failure the picture is empty but m_encoded stays, so an embedded picture that cannot be
// decoded is still written back with its bytes.
bool CRasterData::DecodePicture() {
  m_image.Clear();
  if (m_encoded.empty() ||
      !m_image.LoadFromMemory(m_encoded.data(), m_encoded.size(), ImageTypeFromExtension(m_strFile)))
    return false;
  UpdateAspect();
  return true;
}

// m_bEmbedded must be set before the call, as it decides whether the bytes are kept. The old
// picture and bytes are dropped first, so a failed load does not leave the previous picture
// showing.
bool CRasterData::LoadPicture(const std::string& path) {
  m_image.Clear();
  m_encoded.clear();
  // The lookup ignores case and evens out separators, so a path stored in another spelling can
  // still be found.
  const std::string found = FindPathNoCase(NormalizeSeparators(path));
  const int type = ImageTypeFromExtension(found);
  if (found.empty() || type == 0) return false;
  std::vector<uint8_t> bytes;
  bool ok;
  if (type == IMAGE_FORMAT_TIF && !m_bEmbedded) {
    // A linked TIFF is read from its file; an embedded picture keeps the bytes it is decoded from.
    std::error_code ec;
    ok = std::filesystem::is_regular_file(found, ec) && m_image.Load(found, type);
  } else {
    ok = ReadPictureFile(found, bytes) && m_image.LoadFromMemory(bytes.data(), bytes.size(), type);
  }
  if (!ok) {
    m_image.Clear();
    return false;
  }
  // Linked pictures keep no bytes; they are loaded from their file again on each read.
  if (m_bEmbedded) m_encoded = std::move(bytes);
  UpdateAspect();
  return true;
}

// The byte count and the bytes are present only for embedded pictures, and the reader branches on
// the same field. The transform comes last in both cases.
void CRasterData::Write(CBinaryStream& file) const {
  WriteDouble(file, m_ptCenter.x);
  WriteDouble(file, m_ptCenter.y);
  WriteDouble(file, m_dWidth);
  WriteDouble(file, m_dHeight);
  WriteDouble(file, m_dRotation);
  WriteStringToFile(file, m_strFile);
  WriteUInt32(file, m_bEmbedded);
  WriteUInt32(file, m_nValue);
  if (m_bEmbedded) {
    std::vector<uint8_t> encoded;
    const std::vector<uint8_t>* bytes = &m_encoded;
    // Encoding is the fallback for a picture without stored bytes. If it yields nothing, a count
    // of 0 is written and the reader ends up with an empty picture.
    if (m_encoded.empty() && m_image.IsValid()) {
      m_image.Encode(ImageTypeFromExtension(m_strFile), encoded);
      bytes = &encoded;
    }
    WriteUInt32(file, static_cast<uint32_t>(bytes->size()));
    if (!bytes->empty()) file.Write(bytes->data(), bytes->size());
  }
  m_Transform.Write(file);
}

void CRasterData::Read(CBinaryStream& file) {
  // Clears what an earlier read left, so the record does not mix an old picture with new fields.
  Release();
  m_ptCenter.x = ReadDouble(file);
  m_ptCenter.y = ReadDouble(file);
  m_dWidth = ReadDouble(file);
  m_dHeight = ReadDouble(file);
  m_dRotation = ReadDouble(file);
  // The name must be read before the picture, embedded or not, because its extension selects the
  // decoder.
  m_strFile = ReadStringFromFile(file);
  m_bEmbedded = ReadUInt32(file);
  m_nValue = ReadUInt32(file);
  if (m_bEmbedded) {
    const uint32_t size = ReadUInt32(file);
    // Checked before anything is allocated for it.
    file.Require(size);
    m_encoded.resize(size);
    if (size) file.ReadExact(m_encoded.data(), size);
    // The result is ignored here and for a linked file: a picture that cannot be shown does not
    // fail the drawing's read, and the stream already stands at the transform.
    DecodePicture();
  } else {
    LoadPicture(m_strFile);
  }
  m_Transform.Read(file);
  UpdateAspect();
}

void CRasterData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WritePathOrOrigin(file);
  Write(file);
}

bool CRasterData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  owner.ReadPath(file);
  Read(file);
  return true;
}

// ---- The entity

CRasterData* CCadEntity::GetRasterData() { return KindData<CRasterData>({KIND_RASTER_IMAGE}); }
const CRasterData* CCadEntity::GetRasterData() const { return KindData<CRasterData>({KIND_RASTER_IMAGE}); }

void CCadEntity::SetRasterImage(const std::string& path, bool embedded, CPoint2D centre, double width,
                                double height, double rotation) {
  FreeGeometry();
  auto data = std::make_unique<CRasterData>();
  data->m_strFile = path;
  data->m_bEmbedded = embedded ? 1 : 0;
  data->m_ptCenter = centre;
  data->m_dWidth = width;
  data->m_dHeight = height;
  data->m_dRotation = rotation;
  // The result is not checked: without a picture the entity still exists and is drawn as its
  // frame.
  data->LoadPicture(path);
  m_pData = std::move(data);
  m_nKind = KIND_RASTER_IMAGE;
  // Needs the record and the kind set above, since it finds its data through them.
  RebuildRasterFrame();
  SetModified(true);
  InvalidateCaches();
}

int CCadEntity::RebuildRasterFrame() {
  CRasterData* data = GetRasterData();
  if (!data) return 0;
  FreeGeometry();
  // A zero side is raised to ten tolerances so that the frame does not collapse into a line. The
  // test uses the absolute value, so negative sizes pass unchanged.
  const double minimum = 10.0 * g_dDrawingTolerance;
  if (std::fabs(data->m_dWidth) < 1e-7) data->m_dWidth = minimum;
  if (std::fabs(data->m_dHeight) < 1e-7) data->m_dHeight = minimum;
  const double hw = data->m_dWidth / 2.0, hh = data->m_dHeight / 2.0;
  // The frame is built around the origin and closed by repeating its first corner, so rotation and
  // transform act about the picture's centre. Width 4 and height 2 start and end at (-2, 1).
  AddPoint(-hw, hh);
  AddPoint(hw, hh);
  AddPoint(hw, -hh);
  AddPoint(-hw, -hh);
  AddPoint(-hw, hh);
  if (std::fabs(data->m_dRotation) >= 1e-7) RotatePath(CPoint2D(0.0, 0.0), data->m_dRotation);
  // A copy, so that the move to the centre does not become part of the stored transform.
  CTransform2D place = data->m_Transform;
  place.Translate(data->m_ptCenter.x, data->m_ptCenter.y);
  place.TransformPath(m_pPath.get());
  RecalcPathBounds();
  return 1;
}

// The result is 1 in every case, also when there was nothing to draw on.
int CCadEntity::DrawRasterImage(CRenderContext& ctx) {
  const CRasterData* data = GetRasterData();
  if (!data || !ctx.m_pMapping || !ctx.m_pDC) return 1;
  const CWorldToPixel& map = *ctx.m_pMapping;
  const int hwp = map.LengthToPixelsX(data->m_dWidth / 2.0);
  const int hyp = map.LengthToPixelsY(data->m_dHeight / 2.0);
  CPixelRect rect{-hwp, hyp, hwp, -hyp};
  const bool transformed = std::fabs(data->m_dRotation) >= 1e-7 || !data->m_Transform.IsIdentity();
  // An upright picture has its rectangle moved to the centre's pixel: half sizes 40 by 30 at (200,
  // 150) span x from 160 to 240. Otherwise the rectangle stays around the origin and the painter's
  // transform places it.
  if (!transformed) {
    const int cx = map.ToPixelX(data->m_ptCenter.x), cy = map.ToPixelY(data->m_ptCenter.y);
    rect = CPixelRect{rect.left + cx, rect.top + cy, rect.right + cx, rect.bottom + cy};
  } else {
    CTransform2D world;
    world.Rotate(data->m_dRotation);
    world.Multiply(data->m_Transform);
    // The world step seen in the pixel frame, whose axes are scaled (y usually mirrored).
    const double sx = map.scaleX, sy = map.scaleY;
    // With X = sx * x and Y = sy * y, the mixed terms b and d take the ratio of the scales and the
    // shifts c and f one scale each, while a and e stay. For sx = 2 and sy = -2, b and d change
    // sign, which turns the rotation round for the mirrored axis.
    CTransform2D local;
    local.a = world.a;
    local.b = world.b * sx / sy;
    local.c = world.c * sx;
    local.d = world.d * sy / sx;
    local.e = world.e;
    local.f = world.f * sy;
    ctx.ApplyTransform(data->m_ptCenter.x, data->m_ptCenter.y, local);
  }
  const int width = std::abs(rect.right - rect.left), height = std::abs(rect.bottom - rect.top);
  // One side above the limit is enough: 200 by 4 pixels is drawn, 10 by 10 is not.
  const bool large = width > kSmallestDrawn || height > kSmallestDrawn;
  if (large) DrawRasterBitmap(*ctx.m_pDC, rect);
  const bool selected = IsSelected();
  if (selected) {
    // The pattern gets an ordered copy, as the mapping can leave left and right or top and bottom
    // reversed.
    CPixelRect r = rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    XorSelectionPattern(ctx, r, kNoColor);
  }
  // The frame path already contains the rotation and the transform, so the picture's own transform
  // must be gone before the path is drawn.
  if (transformed) ctx.ApplyViewRotation();
  // The frame stands in for a picture that is too small or absent, and marks a selected one.
  if (!large || selected || !data->m_image.IsValid()) DrawPathDirect(ctx, map);
  return 1;
}

bool CCadEntity::DrawRasterBitmap(QPainter& dc, const CPixelRect& rect) const {
  const CRasterData* data = GetRasterData();
  if (!data || !data->m_image.IsValid()) return false;
  const QImage& picture = data->m_image.GetQImage();
  // The corners are ordered here because QRect treats a negative size as empty.
  const QRect target(QPoint(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom)),
                     QSize(std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top)));
  if (target.isEmpty()) return false;
  // Saving the state keeps the smoothing hint set below from affecting later drawing.
  dc.save();
  if (data->m_image.IsTransparent()) {
    DrawTransparentBitmap(dc, picture, target);
  } else {
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    dc.drawImage(target, picture);
  }
  dc.restore();
  return true;
}

void DrawTransparentBitmap(QPainter& dc, const QImage& picture, const QRect& target) {
  // Nearest-pixel stretching keeps the transparent colour from blending into its neighbours. Drawn
  // straight into the target: a zoomed-in picture may cover far more pixels than any intermediate
  // bitmap could hold.
  const bool smooth = dc.testRenderHint(QPainter::SmoothPixmapTransform);
  dc.setRenderHint(QPainter::SmoothPixmapTransform, false);
  dc.drawImage(target, picture);
  dc.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
