// Sample pictures of the drawing tables' records (linetypes, hatch styles, text styles) and of
// lineweights for the pickers and managers, and the display names of linetype indexes.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "drawing/model/ColorPalette.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/LineweightTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsSolidLine = 63231;

// A new RGB32 picture filled with the colour (0x00BBGGRR); false when it cannot be made.
bool NewPicture(QImage& bitmap, int width, int height, uint32_t colour) {
  bitmap = QImage();
  if (width <= 0 || height <= 0) return false;
  bitmap = QImage(width, height, QImage::Format_RGB32);
  if (bitmap.isNull()) return false;
  bitmap.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  return true;
}

// One pixel per unit, y up, world y = 0 on row originRow.
CWorldToPixel PixelMapping(int originRow) {
  CWorldToPixel map;
  map.scaleX = 1.0;
  map.scaleY = -1.0;
  map.originX = 0.0;
  map.originY = originRow;
  return map;
}

}  // namespace

namespace {

// The entities that build adds drawn with the linetype (alone in the sample's own table, at index 0
// whatever its name) in black, one pixel per unit, on the window colour.
template <class Build>
bool DrawWithLinetype(const CLinetypeDef& linetype, QImage& bitmap, int width, int height, Build build) {
  if (!NewPicture(bitmap, width, height, kWindowColor)) return false;
  CRBKCurves drawing;
  CLinetypeTable& linetypes = *drawing.GetLinetypeTable();
  CLinetypeDef copy = linetype;
  copy.m_strName.clear();
  linetypes.Add(copy);
  build(drawing);
  QPainter painter(&bitmap);
  CWorldToPixel map = PixelMapping(height);
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_pLinetypes = &linetypes;
  // Colour index 0: black on the light window colour.
  ctx.m_crForced = 0x000000;
  if (ctx.BeginDraw()) {
    ctx.m_pLayers = drawing.GetLayerTable();
    for (int i = 0; i < drawing.GetSize(); ++i) {
      CCadEntity& e = *drawing.GetAt(i);
      e.m_nLinetype = 0;
      e.Draw(ctx);
    }
  }
  ctx.EndDraw();
  return true;
}

}  // namespace

bool CLinetypeDef::DrawPreview(QImage& bitmap, int width, int height) const {
  return DrawWithLinetype(*this, bitmap, width, height, [&](CRBKCurves& drawing) {
    CCadEntity* line = drawing.AddNew(nullptr);
    line->SetLinePath(0, height / 2, width, height / 2);
    line->m_nKind = KIND_LINE;
  });
}

bool CLinetypeDef::DrawPreviewFigure(QImage& bitmap, int width, int height) const {
  return DrawWithLinetype(*this, bitmap, width, height, [&](CRBKCurves& drawing) {
    // Three columns of a third of the width each, inside a margin.
    const double m = 6.0, third = width / 3.0, top = height - m, bottom = m;
    // An arc: the upper half of a circle standing on the bottom margin.
    const double r = std::max(1.0, std::min(third / 2 - m, top - bottom));
    CCadEntity* arc = drawing.AddNew(nullptr);
    arc->SetArcFromAngles(third / 2, bottom, r, 0.0, std::numbers::pi);
    arc->m_nKind = KIND_ARC;
    // A path of straight and arc pieces: up, over a half circle, down, and along the bottom.
    const double left = third + m, right = 2 * third - m, half = (right - left) / 2;
    const double rise = std::max(bottom, top - half);
    CCadEntity* path = drawing.AddNew(nullptr);
    path->SetPath(nullptr, false, KIND_POLYLINE);
    path->AddPoint(left, bottom);
    path->AddPoint(left, rise);
    path->AddArc(left + half, rise, half, std::numbers::pi, -std::numbers::pi, false);
    path->AddPoint(right, bottom);
    path->AddPoint(left + half, bottom);
    path->m_nKind = KIND_POLYLINE;
    // A straight line across the last column.
    CCadEntity* line = drawing.AddNew(nullptr);
    line->SetLinePath(2 * third + m, height / 2.0, width - m, height / 2.0);
    line->m_nKind = KIND_LINE;
  });
}

std::string CLinetypeTable::GetDisplayName(int index) const {
  if (index == -3) return platform::LoadString(kIdsSolidLine);
  if (index == -2) return g_strCaptionByBlock;
  if (index == -1) return g_strCaptionByLayer;
  const CLinetypeDef* linetype = GetAt(index);
  return linetype ? linetype->m_strName : std::string();
}

bool CHatchStyle::DrawThumbnail(QImage& bitmap, int width, int height, int margin, IColorPalette* colorTable,
                                bool whiteBackground) const {
  if (!NewPicture(bitmap, width, height, whiteBackground ? 0xFFFFFF : kWindowColor)) return false;
  CRBKCurves drawing;
  CHatchStyleTable& styles = *drawing.GetHatchStyleTable();
  CHatchStyle copy = *this;
  copy.m_strName.clear();
  styles.Add(copy);
  // The region: the rectangle inside the margin, hatched with style 0, in colour 7.
  const double left = margin, bottom = margin;
  const double right = width - margin - 1.0, top = height - margin - 1.0;
  GkEdge* contour = NewPolylinePath(left, bottom);
  PathAddLine(contour, right, bottom);
  PathAddLine(contour, right, top);
  PathAddLine(contour, left, top);
  PathAddLine(contour, left, bottom);
  CCadEntity* region = drawing.AddNew(nullptr);
  region->SetPath(contour, false, KIND_REGION);
  region->SetColor(7);
  QPainter painter(&bitmap);
  CWorldToPixel map = PixelMapping(height - 1);
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_pHatchStyles = &styles;
  ctx.m_pLinetypes = drawing.GetLinetypeTable();
  ctx.m_pPalette = colorTable;
  if (ctx.BeginDraw()) {
    ctx.m_pLayers = drawing.GetLayerTable();
    region->Draw(ctx);
  }
  ctx.EndDraw();
  return true;
}

std::string CTextStyle::PreviewSample(int width) { return width <= 70 ? "Aa%%uBb" : "Aa%%uBbCc%%uDc"; }

bool CTextStyle::MakePreview(QImage& bitmap, int width, int height, bool whiteBackground) const {
  if (!NewPicture(bitmap, width, height, whiteBackground ? 0xFFFFFF : kWindowColor)) return false;
  // The sample as a text entity of this style, laid out at height 100, then fitted with equal
  // scales into the picture with 10 % free at each side and centred.
  CRBKCurves drawing;
  CCadEntity* text = drawing.AddNew(nullptr);
  const std::string sample = PreviewSample(width);
  text->SetText(sample, CPoint2D(0.0, 0.0), 0.0, 0.0, 100.0, 2, *this);
  const CExtents2D laid = text->GetExtents();
  if (!(laid.Width() > 0.0) || !(laid.Height() > 0.0)) return true;
  const double scale = std::min(width / (laid.Width() * 1.2), height / (laid.Height() * 1.2));
  const double cx = (laid.left + laid.right) / 2.0 * scale, cy = (laid.bottom + laid.top) / 2.0 * scale;
  text->SetText(sample, CPoint2D(width / 2.0 - cx, height / 2.0 - cy), 0.0, 0.0, 100.0 * scale, 2, *this);
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  CWorldToPixel map = PixelMapping(height);
  DrawTextSample(painter, map, drawing, *text);
  return true;
}

void DrawTextSample(QPainter& painter, CWorldToPixel& map, const CRBKCurves& drawing, CCadEntity& text) {
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_crForced = 0x000000;
  ctx.m_nMinTextPixels = 1;
  if (ctx.BeginDraw()) {
    ctx.m_pLayers = drawing.GetLayerTable();
    text.Draw(ctx);
  }
  ctx.EndDraw();
}

bool CLineweightTable::DrawSample(int code, QImage& bitmap, int width, int height) const {
  if (!NewPicture(bitmap, width, height, kWindowColor)) return false;
  // 1 mm of lineweight is drawn 5 pixels wide.
  constexpr double kPixelsPerMm = 5.0;
  CRBKCurves drawing;
  CCadEntity* line = drawing.AddNew(nullptr);
  line->SetLinePath(0, height / 2, width, height / 2);
  line->m_nKind = KIND_LINE;
  line->m_nLinetype = LINETYPE_CONTINUOUS;
  line->m_nLineweight = static_cast<int16_t>(code);
  CLineweightSettings settings = *this;
  QPainter painter(&bitmap);
  CWorldToPixel map = PixelMapping(height);
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_pLinetypes = drawing.GetLinetypeTable();
  ctx.m_pLineweights = &settings;
  ctx.m_dMmPerUnit = 1.0 / kPixelsPerMm;
  ctx.m_crForced = 0x000000;
  if (ctx.BeginDraw()) {
    ctx.m_pLayers = drawing.GetLayerTable();
    line->Draw(ctx);
  }
  ctx.EndDraw();
  return true;
}
