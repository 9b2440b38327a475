// CSymbol: the symbol record, its file, and the ways a symbol is drawn (thumbnails, centred on a
// device or a render context, into a keyed bitmap, and as shape records).
#include "drawing/model/Symbol.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/TableFile.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/FileLookup.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr double kTiny = 1e-7;
constexpr int kThumbnailSide = 32;
constexpr int kThumbnailMargin = 4;
constexpr size_t kChecksumBytes = 3267;
// Bitmaps of the off-screen rendering stay at most this many pixels from centre to edge.
constexpr int kMaxHalfBitmap = 500;

QColor ToQColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// World (0, 0) at pixel (x, y), s pixels per unit, y up.
CWorldToPixel MappingAt(double s, int x, int y) {
  CWorldToPixel map;
  map.scaleX = s;
  map.scaleY = -s;
  map.originX = -x / s;
  map.originY = y / s;
  return map;
}

// The red marker of the insertion point: 9 pixels across.
void DrawCross(QPainter& painter, int x, int y) {
  QPen pen(QColor(255, 0, 0));
  pen.setWidth(0);
  painter.save();
  painter.setPen(pen);
  painter.drawLine(x, y - 4, x, y + 4);
  painter.drawLine(x - 4, y, x + 4, y);
  painter.restore();
}

bool PaletteHolds(const IColorPalette* palette, uint32_t colour) {
  if (!palette) return false;
  for (int i = 0; i < 256; ++i)
    if (palette->GetColor(i) == colour) return true;
  return false;
}

// Points the context at the body's tables and a mapping for the time of a drawing, without
// culling, snap collection or print sheet (all in the caller's world).
class ContextSwap {
 public:
  ContextSwap(CRenderContext& ctx, CRBKCurves& body, CWorldToPixel* map)
      : m_ctx(ctx),
        m_map(ctx.m_pMapping),
        m_layers(ctx.m_pLayers),
        m_linetypes(ctx.m_pLinetypes),
        m_hatches(ctx.m_pHatchStyles),
        m_visible(ctx.m_pVisibleExtents),
        m_snaps(ctx.m_pSnapCandidates),
        m_sheet(ctx.m_bDrawPrintSheet) {
    ctx.m_pMapping = map;
    ctx.m_pLayers = body.GetLayerTable();
    ctx.m_pLinetypes = body.GetLinetypeTable();
    ctx.m_pHatchStyles = body.GetHatchStyleTable();
    ctx.m_pVisibleExtents = nullptr;
    ctx.m_pSnapCandidates = nullptr;
    ctx.m_bDrawPrintSheet = false;
  }
  ~ContextSwap() {
    m_ctx.m_pMapping = m_map;
    m_ctx.m_pLayers = m_layers;
    m_ctx.m_pLinetypes = m_linetypes;
    m_ctx.m_pHatchStyles = m_hatches;
    m_ctx.m_pVisibleExtents = m_visible;
    m_ctx.m_pSnapCandidates = m_snaps;
    m_ctx.m_bDrawPrintSheet = m_sheet;
  }
  ContextSwap(const ContextSwap&) = delete;
  ContextSwap& operator=(const ContextSwap&) = delete;

 private:
  CRenderContext& m_ctx;
  CWorldToPixel* m_map;
  CNameTable* m_layers;
  CLinetypeTable* m_linetypes;
  CHatchStyleTable* m_hatches;
  CExtents2D* m_visible;
  CRBKCurves* m_snaps;
  bool m_sheet;
};

// Every live entity of the body through the context, turned about the origin when asked.
void DrawBody(CRenderContext& ctx, CRBKCurves& body, double angle) {
  if (std::fabs(angle) > kTiny)
    body.DrawAllRotated(ctx, angle);
  else
    body.DrawAll(ctx);
}

}  // namespace

const char* GetSymbolFileExtension() { return ".tss"; }

CSymbol::CSymbol() = default;

CSymbol::CSymbol(std::string name) : m_strName(std::move(name)) {}

CSymbol::~CSymbol() = default;

CSymbol::CSymbol(const CSymbol& other) { *this = other; }

CSymbol& CSymbol::operator=(const CSymbol& other) {
  if (this == &other) return *this;
  m_strName = other.m_strName;
  m_Body.ReplaceWithCopiesOf(other.m_Body);
  m_Body.RecalcExtents(false);
  return *this;
}

bool CSymbol::AddEntity(const CCadEntity& entity) {
  if (!(kCurveKinds | CKindSet{KIND_REGION}).Contains(entity.m_nKind)) return false;
  // The copy is drawn solid; the caller's entity keeps its linetype.
  CCadEntity* copy = m_Body.GetAt(m_Body.AddCopy(entity, nullptr, CRBKCurves::kCurrentLayer));
  copy->m_nLinetype = LINETYPE_CONTINUOUS;
  if (copy->GetType() == KIND_REGION) {
    // Symbols are outlines: a region goes in opaque and without hatch.
    copy->SetRegionTransparency(0);
    copy->SetRegionHatchStyle(-1);
    copy->InvalidateCaches();
  }
  copy->FreeDashCaches();
  return true;
}

bool CSymbol::Write(CBinaryStream& file, bool inTable) const {
  WriteVersionTag(file);
  // Writing only reads the entities; the drawing takes its guard as any writer does.
  if (!const_cast<CRBKCurves&>(m_Body).Save(file, false, false)) return false;
  if (inTable) WriteStringToFile(file, m_strName);
  return true;
}

EReadStatus CSymbol::Read(CBinaryStream& file, bool inTable) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  m_Body.RemoveAll();
  const EReadStatus status = m_Body.Load(file, false, true, false, false);
  if (status != EReadStatus::ok) return status;
  if (inTable) m_strName = ReadStringFromFile(file);
  return EReadStatus::ok;
}

bool CSymbol::SaveToFile(const std::string& path) const {
  return WriteTableFile(path, [this, &path](CBinaryStream& file) {
    if (!Write(file, false)) throw CFileException(CFileException::genericException, path);
  });
}

bool CSymbol::LoadFromFile(const std::string& path) {
  m_strName = TableFileTitle(path);
  return LoadTableFile(path, [this](CBinaryStream& file) { return Read(file, false); });
}

std::string CSymbol::FileNameOf(const std::string& name) {
  const std::string bare = BareFileName(name);
  return bare.empty() ? std::string() : bare + GetSymbolFileExtension();
}

std::string CSymbol::GetFreeFilePath(const std::string& folder) const {
  std::string bare = BareFileName(m_strName);
  // A name that leaves no file name of its own is stored under the default name.
  if (bare.empty()) bare = CSymbol().m_strName;
  const std::string path = TableFolderPath(folder);
  // Files made on Windows may differ in case only; such a file is taken as existing.
  return path + FreeTableFileName(bare, GetSymbolFileExtension(), [&path](const std::string& name) {
           std::error_code ec;
           return std::filesystem::exists(FindPathNoCase(path + name), ec);
         });
}

double CSymbol::GetBodySize() {
  CExtents2D ext;
  m_Body.GetExtents(ext, false);
  return std::max(std::fabs(ext.Width()), std::fabs(ext.Height()));
}

bool CSymbol::MakePreview(QImage& bitmap, int width, int height, int margin) {
  bitmap = QImage();
  if (width <= 0 || height <= 0) return false;
  bitmap = QImage(width, height, QImage::Format_RGB32);
  if (bitmap.isNull()) return false;
  bitmap.fill(Qt::white);
  const int cx = width / 2, cy = height / 2;
  QPainter painter(&bitmap);
  CExtents2D ext;
  m_Body.GetExtents(ext, false);
  // The farthest reach from the insertion point on either side sets the scale, so that the
  // insertion point stays at the centre.
  const double reach = std::max({ext.right, ext.top, -ext.left, -ext.bottom, 0.0});
  const double scale = (width - 2.0 * margin) / (2.0 * reach);
  // An empty body, or a margin that leaves no room, shows the cross only.
  if (reach > kTiny && scale > 0.0) {
    CWorldToPixel map = MappingAt(scale, cx, cy);
    CRenderContext ctx;
    ctx.m_pDC = &painter;
    if (ctx.BeginDraw()) {
      ContextSwap swap(ctx, m_Body, &map);
      DrawBody(ctx, m_Body, 0.0);
    }
    ctx.EndDraw();
  }
  DrawCross(painter, cx, cy);
  return true;
}

uint32_t CSymbol::ThumbnailChecksum() {
  uint8_t bytes[kChecksumBytes] = {};
  QImage thumbnail;
  if (MakePreview(thumbnail, kThumbnailSide, kThumbnailSide, kThumbnailMargin))
    std::memcpy(bytes, thumbnail.constBits(),
                std::min(kChecksumBytes, static_cast<size_t>(thumbnail.sizeInBytes())));
  uint32_t sum = 0;
  for (size_t i = 0; i < kChecksumBytes; ++i) sum += bytes[i] * static_cast<uint32_t>(i % 9 + i % 8 + 2);
  return sum;
}

void CSymbol::DrawCentred(QPainter* dc, int x, int y, int size, double angle, bool cross) {
  const double side = GetBodySize();
  if (!dc || side < kTiny) return;
  if (size != 0) {
    CWorldToPixel map = MappingAt(size / side, x, y);
    CRenderContext ctx;
    ctx.m_pDC = dc;
    if (ctx.BeginDraw()) {
      ContextSwap swap(ctx, m_Body, &map);
      DrawBody(ctx, m_Body, angle);
    }
    ctx.EndDraw();
  }
  if (cross) DrawCross(*dc, x, y);
}

void CSymbol::DrawCentredOnContext(CRenderContext& ctx, int x, int y, int size, double angle) {
  const double side = GetBodySize();
  if (!ctx.m_pDC || side < kTiny || size == 0) return;
  CWorldToPixel map = MappingAt(size / side, x, y);
  ContextSwap swap(ctx, m_Body, &map);
  m_bBeingDrawn = true;
  ++ctx.m_nSymbolDepth;
  DrawBody(ctx, m_Body, angle);
  --ctx.m_nSymbolDepth;
  m_bBeingDrawn = false;
}

bool CSymbol::RenderToBitmap(CRenderContext& ctx, int halfSize, double angle, QImage& bitmap,
                             SBitmapRender& out) {
  out = SBitmapRender();
  bitmap = QImage();
  int n = halfSize;
  while (n > kMaxHalfBitmap) {
    n /= 2;
    out.zoom *= 2;
  }
  if (n <= 0) return false;
  bitmap = QImage(2 * n, 2 * n, QImage::Format_RGB32);
  if (bitmap.isNull()) return false;
  out.size = 2 * n;
  out.centreX = out.centreY = n;
  const IColorPalette* palette = ctx.m_pPalette ? ctx.m_pPalette : g_pColorTable;
  // A colour next to the background that the palette cannot produce, so that copying the
  // bitmap transparently leaves exactly the drawn pixels.
  uint32_t key = 0;
  if (IsDarkBackground(ctx.m_crBackground)) {
    for (key = 0x010000; key < 0xFFFFFF && PaletteHolds(palette, key); ++key) {
    }
  } else {
    for (key = 0xFEFFFF; key > 0 && PaletteHolds(palette, key); --key) {
    }
  }
  out.keyColor = key;
  bitmap.fill(ToQColor(key));
  // The caller's pass keeps its painter and pen state: the bitmap gets a pass of its own with
  // the caller's colours, palette, forced pen and units.
  QPainter painter(&bitmap);
  CRenderContext pass;
  pass.m_pDC = &painter;
  pass.m_pPalette = ctx.m_pPalette;
  pass.m_pLineweights = ctx.m_pLineweights;
  pass.m_crBackground = ctx.m_crBackground;
  pass.m_crForced = ctx.m_crForced;
  pass.m_nForcedWidth = ctx.m_nForcedWidth;
  pass.m_crEntity = ctx.m_crEntity;
  pass.m_bUseEntityColor = ctx.m_bUseEntityColor;
  pass.m_bPrinting = ctx.m_bPrinting;
  pass.m_bPrintPreview = ctx.m_bPrintPreview;
  pass.m_dMmPerUnit = ctx.m_dMmPerUnit;
  pass.m_dScale = ctx.m_dScale;
  pass.m_dDrawingFactor = ctx.m_dDrawingFactor;
  pass.m_nSymbolDepth = ctx.m_nSymbolDepth;
  if (pass.BeginDraw()) DrawCentredOnContext(pass, n, n, n, angle);
  pass.EndDraw();
  return true;
}

void CSymbol::AddScaledShapes(CShapeRecordList& list, double dx, double dy, double scale, double c, double s,
                              double px, double py) {
  if (std::fabs(scale) < kTiny) return;
  for (int i = 0; i < m_Body.GetSize(); ++i) {
    CCadEntity* entity = m_Body.GetAt(i);
    if (!entity->IsDeleted()) entity->AddTransformedShapes(list, dx, dy, scale, c, s, px, py);
  }
}

void CSymbol::AddFittedShapes(CShapeRecordList& list, double dx, double dy, double size, double c, double s,
                              double px, double py) {
  const double side = GetBodySize();
  if (std::fabs(size) < kTiny || side < kTiny) return;
  AddScaledShapes(list, dx, dy, size / side, c, s, px, py);
}

void CSymbol::AddFittedShapesRotated(CShapeRecordList& list, double dx, double dy, double size, double angle,
                                     double px, double py) {
  AddFittedShapes(list, dx, dy, size, std::cos(angle), std::sin(angle), px, py);
}
