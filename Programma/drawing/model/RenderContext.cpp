// CRenderContext: the drawing pass over QPainter, the resolution of entity colours, linetypes and
// lineweights, the pen, brush and font caches and the painter's world transforms.
#include "drawing/model/RenderContext.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/FontSizeTable.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/Transform2D.h"
#include "drawing/model/WorldToPixel.h"
#include "shell/Globals.h"

// Runs one drawing pass over a borrowed QPainter: BeginDraw saves the caller's state and resets
// the per-pass defaults, and EndDraw puts that state back. In between, an entity's colour,
// linetype and lineweight are worked out from the forced settings, its own value, its layer or the
// enclosing block. The resolvers share m_nCurColor and m_pCurLinetype, so colour and linetype must
// be resolved before the lineweight that may depend on them. Pens, brushes and fonts are rebuilt
// when their key changes. World points pass through m_pMapping to pixels, and the painter's world
// transform adds view rotation or a local placement.
IColorPalette* g_pColorTable = nullptr;

namespace {

// Colours are packed with red in the lowest byte, so 0x0000FF is pure red and 0xFF0000 pure blue.
// QRgb holds red and blue the other way round, hence the conversions in both directions.
QColor ToQColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

uint32_t FromQRgb(QRgb c) {
  return static_cast<uint32_t>(qRed(c)) | (static_cast<uint32_t>(qGreen(c)) << 8) |
         (static_cast<uint32_t>(qBlue(c)) << 16);
}

// GDI weights 0..1000 (0 = don't care) to Qt's 1..1000 scale.
QFont::Weight ToQtWeight(int weight) {
  // Zero has to be caught before the clamp, which would otherwise turn "don't care" into 1, the
  // thinnest weight.
  if (weight <= 0) return QFont::Normal;
  return static_cast<QFont::Weight>(std::clamp(weight, 1, 1000));
}

// QTransform takes its matrix column by column, so d comes before b. The mapping is x' = a*x + b*y
// + c and y' = d*x + e*y + f.
QTransform ToQTransform(const CTransform2D& t) { return QTransform(t.a, t.d, t.b, t.e, t.c, t.f); }

}  // namespace

// The limit is half of the largest channel sum, 3 * 255 = 765. Grey 127 sums to 381 and counts as
// dark, grey 128 sums to 384 and counts as light.
bool IsDarkBackground(uint32_t c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) <= 382; }

// Gives the lineweight in hundredths of a millimetre. Negative units follow m_bInches, 0 means
// millimetres and a positive value means inches.
int CLineweightSettings::FromLength(double length, int units) const {
  const bool inches = units < 0 ? m_bInches : units != 0;
  // The 0.49 makes the truncating cast round to nearest: 0.25 mm gives 25.49 and so 25, and 0.01
  // inch gives 25.89 and so also 25.
  const double code = length * (inches ? 2540.0 : 100.0) + 0.49;
  // A length that is not a number or that no int holds answers -1, which no table takes.
  return std::isfinite(code) && std::fabs(code) <= INT_MAX ? static_cast<int>(code) : -1;
}

int16_t CLineweightSettings::LineweightOfColor(int index) const {
  return index >= 0 && index < 256 ? m_nColorLineweights[static_cast<size_t>(index)] : 0;
}

CRenderContext::CRenderContext() = default;
CRenderContext::~CRenderContext() = default;

// Answers 0 and changes nothing when a pass is already open or no painter is set. Passes do not
// nest.
int CRenderContext::BeginDraw() {
  if (m_bInPass || !m_pDC) return 0;
  m_bInPass = true;
  m_bDarkBackground = IsDarkBackground(m_crBackground);
  if (m_bDarkBackground) {
    m_crContrast = 0xFFFFFF - (m_crBackground & 0xFFFFFF);
    m_crForeground = 0xFFFFFF;
  } else {
    m_crContrast = m_crBackground;
    m_crForeground = 0;
  }
  // The fallback to the global table is stored in the member, so it stays in use until another
  // palette is set.
  if (!m_pPalette) m_pPalette = g_pColorTable;
  m_pDC->setBackground(QBrush(ToQColor(m_crBackground)));
  m_pDC->setBackgroundMode(Qt::TransparentMode);
  m_pOldBrush.reset();
  m_pOldFont.reset();
  // Layers are dropped at the start of each pass, so SetDrawingTables has to run after BeginDraw
  // for layer colours, linetypes and lineweights to resolve.
  m_pLayers = nullptr;
  // Taken before the pass's own pen is set and before save(), because the saved state will hold
  // the new pen and not the caller's.
  m_pOldPen = std::make_unique<QPen>(m_pDC->pen());
  m_pPen.reset();
  // The pen key is set directly so that the first SelectPen of the pass compares against it.
  m_nPenStyle = PS_SOLID;
  m_nPenWidth = 0;
  m_crPen = 0;
  m_pPen = std::make_unique<QPen>(QColor(0, 0, 0));
  m_pPen->setWidth(0);
  ++m_nPensMade;
  m_pDC->setPen(*m_pPen);
  if (m_pPalette) m_pPalette->SetBackgroundWhite(m_bDarkBackground);
  m_crConstruction = static_cast<uint32_t>(g_Options.m_crConstructionLine);
  // A forced width of 0 overrides the width in both GetEntityLineweightPixels and SelectPen, so
  // lines come out as hairlines.
  if (m_pLineweights && !m_pLineweights->m_bDisplay) m_nForcedWidth = 0;
  m_pCurLinetype = nullptr;
  m_nCurColor = 0;
  m_nBlockColor = 7;
  m_nBlockLinetype = LINETYPE_CONTINUOUS;
  m_nBlockLineweight = 0;
  m_bInBlock = false;
  m_nXrefDepth = 0;
  // This level keeps the caller's clip and transform. It must be pushed before the clip and the
  // view rotation below change them.
  m_pDC->save();
  m_nSavedDC = 1;
  // A QRect built from two points includes both corners, so 1 is taken off the exclusive right and
  // bottom: 0 to 100 covers pixels 0 to 99. An existing clip is intersected so that the pass
  // cannot draw outside it. The clip is set before ApplyViewRotation so that the rectangle does
  // not turn with the view.
  if (m_pClipRect)
    m_pDC->setClipRect(QRect(QPoint(m_pClipRect->left, m_pClipRect->top),
                             QPoint(m_pClipRect->right - 1, m_pClipRect->bottom - 1)),
                       m_pDC->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  ApplyViewRotation();
  return 1;
}

// Pops the one level BeginDraw pushed, so every SaveDC within the pass needs its RestoreDC first.
// m_nSavedDC guards against an unmatched restore when no pass was begun.
void CRenderContext::EndDraw() {
  m_bInPass = false;
  // The saved state holds the pass's first pen: restore it before the caller's pen goes back.
  if (m_nSavedDC && m_pDC) m_pDC->restore();
  m_nSavedDC = 0;
  if (m_pDC && m_pOldPen) m_pDC->setPen(*m_pOldPen);
  m_pPen.reset();
  m_pOldPen.reset();
  m_pCurLinetype = nullptr;
  m_nCurColor = 0;
  if (m_pOldBrush && m_pDC) m_pDC->setBrush(*m_pOldBrush);
  m_pOldBrush.reset();
  m_pBrush.reset();
  m_pBrush2.reset();
  if (m_pFont) {
    if (m_pOldFont && m_pDC) m_pDC->setFont(*m_pOldFont);
    m_pFont.reset();
    m_pOldFont.reset();
    // Clearing the description along with the font keeps the next pass from starting with the
    // attributes of this one.
    m_lf = SLogFont();
  }
}

// Besides returning the packed colour, leaves the resolved index in m_nCurColor, which LW_BYCOLOR
// lineweights read afterwards. An index of -2 takes the block's colour, -1 the layer's.
uint32_t CRenderContext::GetEntityColor(const CCadEntity& e) {
  int c = e.m_nColor;
  m_nCurColor = c;
  if (c == -2) {
    // The block's own value can again be -2 or -1. There is no further block to ask, so -2 ends at
    // 7, and -1 goes to the block's layer, or to 7 when not inside a block.
    const int b = m_nBlockColor;
    if (b == -2)
      c = 7;
    else if (b == -1)
      c = (m_pBlockLayer && m_bInBlock) ? m_pBlockLayer->m_nColor : 7;
    else
      c = b;
    m_nCurColor = c;
  } else if (c == -1) {
    if (m_bUseEntityColor) return m_crEntity;
    const CLayer* layer = m_pLayers ? m_pLayers->Find(e.m_nLayer) : nullptr;
    m_nCurColor = layer ? layer->m_nColor : 7;
  }
  // Checked after the index is resolved, so that a forced colour still leaves m_nCurColor right
  // for lineweights by colour.
  if (m_crForced != kNoColor) return m_crForced;
  if (!m_pPalette) return 0;
  return m_pPalette->GetColor(m_nCurColor);
}

int16_t CRenderContext::ResolveLinetype(const CCadEntity& e) const {
  // 0xFFFF means nothing is forced. The result is an index only: GetLinetype must still be called
  // with it to set m_pCurLinetype.
  if (m_nForcedLinetype != 0xFFFF) return static_cast<int16_t>(m_nForcedLinetype);
  const int16_t t = e.m_nLinetype;
  if (t == -2) {
    const int16_t b = m_nBlockLinetype;
    if (b == -2) return LINETYPE_CONTINUOUS;
    if (b == -1) return (m_pBlockLayer && m_bInBlock) ? m_pBlockLayer->m_nLinetype : LINETYPE_CONTINUOUS;
    return b;
  }
  if (t == -1) {
    if (!m_pLayers) return LINETYPE_CONTINUOUS;
    // An index past the table reads the table's first record, as the layer lookup does.
    return m_pLayers->GetAt(e.m_nLayer)->m_nLinetype;
  }
  return t;
}

// Remembers the linetype for LW_BYLINETYPE. Continuous yields null, and clearing the member first
// keeps the previous entity's linetype from leaking into this one.
CLinetypeDef* CRenderContext::GetLinetype(int16_t index) {
  m_pCurLinetype = nullptr;
  if (index == LINETYPE_CONTINUOUS) return nullptr;
  if (m_pLinetypes) m_pCurLinetype = m_pLinetypes->GetAt(index);
  return m_pCurLinetype;
}

CHatchStyle* CRenderContext::GetHatchStyle(int16_t index) {
  m_pCurHatchStyle = nullptr;
  if (index >= 0 && m_pHatchStyles && index < m_pHatchStyles->GetCount())
    m_pCurHatchStyle = m_pHatchStyles->GetAt(index);
  return m_pCurHatchStyle;
}

// The drawing's own symbols come first, so a symbol there hides one of the same name in the shared
// library.
CSymbol* CRenderContext::FindSymbol(const std::string& name) const {
  if (m_pSymbols)
    if (CSymbol* symbol = m_pSymbols->FindByName(name)) return symbol;
  return g_SymbolLibrary.FindByName(name);
}

int32_t CRenderContext::LineweightToPixels(int16_t w) const {
  if (!m_pMapping) return 0;
  // Hundredths of a millimetre become drawing units, then scaled pixels: w = 50 with 2 mm per unit
  // and scale 1 is a length of 0.25 units. m_dMmPerUnit must not be 0.
  int p = m_pMapping->LengthToPixelsX(w * 0.01 / m_dMmPerUnit * m_dScale);
  // The cap of 20 pixels holds on screen only; printing and its preview keep the full width.
  if (!m_bPrinting && !m_bPrintPreview && p > 20) p = 20;
  return p;
}

// Needs m_nCurColor from GetEntityColor for LW_BYCOLOR and m_pCurLinetype from GetLinetype for
// LW_BYLINETYPE, both for this same entity.
int32_t CRenderContext::GetEntityLineweightPixels(const CCadEntity& e) {
  if (m_nForcedWidth != -1) return m_nForcedWidth;
  int w = e.m_nLineweight;
  // Printing by colour replaces whatever lineweight the entity carries, including an explicit one.
  if ((m_bPrinting || m_bPrintPreview) && m_pLineweights && m_pLineweights->m_bPrintByColor) w = LW_BYCOLOR;
  switch (w) {
    case LW_BYCOLOR:
      return LineweightToPixels(m_pLineweights ? m_pLineweights->LineweightOfColor(m_nCurColor) : 0);
    case LW_BYLINETYPE:
      if (m_pCurLinetype && m_pLineweights)
        return LineweightToPixels(static_cast<int16_t>(m_pCurLinetype->m_dWidth * 100.0 + 0.49));
      return LineweightToPixels(0);
    case LW_DEFAULT:
      return LineweightToPixels(m_pLineweights ? m_pLineweights->m_nDefaultLineweight : 0);
    case LW_BYBLOCK: {
      // Resolved like the block colour: -2 has nothing further to ask and gives 0, -1 goes to the
      // block's layer, and other values are hundredths of a millimetre.
      const int16_t b = m_nBlockLineweight;
      if (b == -2) return LineweightToPixels(0);
      if (b == -1) return LineweightToPixels(m_pBlockLayer && m_bInBlock ? m_pBlockLayer->m_nLineweight : 0);
      return LineweightToPixels(b);
    }
    case LW_BYLAYER:
      if (!m_pLayers) return 0;
      return LineweightToPixels(m_pLayers->GetAt(e.m_nLayer)->m_nLineweight);
    default:
      return LineweightToPixels(static_cast<int16_t>(w));
  }
}

void CRenderContext::SelectEntityPen(const CCadEntity& e) {
  // Kept as a separate statement because the lineweight may read the m_nCurColor set here, and C++
  // does not fix the order in which call arguments are evaluated.
  const uint32_t colour = GetEntityColor(e);
  SelectPen(PS_SOLID, GetEntityLineweightPixels(e), colour);
}

void CRenderContext::SelectPen(int32_t style, int32_t width, uint32_t colour) {
  if (m_nForcedWidth != -1) width = m_nForcedWidth;
  if (m_nForcedStyle != -1) style = m_nForcedStyle;
  // Dotted mode comes last and so wins over the forced width and style too.
  if (m_bDotted) {
    style = PS_DOT;
    width = 0;
  }
  // The key is compared after the overrides, so requests that differ only in a forced value share
  // one pen.
  if (m_pPen && style == m_nPenStyle && width == m_nPenWidth && colour == m_crPen) return;
  m_nPenStyle = style;
  m_nPenWidth = width;
  m_crPen = colour;
  auto pen = std::make_unique<QPen>(ToQColor(colour));
  pen->setWidth(std::max(0, width));
  // Screen pixels whatever the world transform, round ends and joins like the wide pens of GDI.
  pen->setCosmetic(true);
  pen->setCapStyle(Qt::RoundCap);
  pen->setJoinStyle(Qt::RoundJoin);
  if (style == PS_DOT)
    pen->setStyle(Qt::DotLine);
  else if (style == PS_DASH)
    pen->setStyle(Qt::DashLine);
  ++m_nPensMade;
  if (m_pDC) m_pDC->setPen(*pen);
  m_pPen = std::move(pen);
}

// The key means something only while the slot holds a brush. A hit still sets the brush on the
// painter, since the other slot may have been selected in between; only the construction is
// spared.
void CRenderContext::SelectBrushSlot(std::unique_ptr<QBrush>& slot, uint32_t& key, uint32_t colour) {
  if (slot && key == colour) {
    if (m_pDC) m_pDC->setBrush(*slot);
    return;
  }
  key = colour;
  auto brush = std::make_unique<QBrush>(ToQColor(colour));
  ++m_nBrushesMade;
  if (m_pDC) {
    // Both slots share this one copy, taken at the first brush made in the pass, so it holds the
    // caller's brush and not one of ours.
    if (!m_pOldBrush) m_pOldBrush = std::make_unique<QBrush>(m_pDC->brush());
    m_pDC->setBrush(*brush);
  }
  slot = std::move(brush);
}

void CRenderContext::SelectBrush(uint32_t colour) { SelectBrushSlot(m_pBrush, m_crBrush, colour); }
void CRenderContext::SelectBrush2(uint32_t colour) { SelectBrushSlot(m_pBrush2, m_crBrush2, colour); }

void CRenderContext::MakeFont() {
  auto font = std::make_unique<QFont>(QString::fromStdString(m_lf.faceName));
  // Heights may be negative, and Qt needs a pixel size above 0: -14 gives 14 and 0 gives 1.
  font->setPixelSize(std::max(1, std::abs(m_lf.height)));
  font->setWeight(ToQtWeight(m_lf.weight));
  font->setItalic(m_lf.italic != 0);
  font->setUnderline(m_lf.underline != 0);
  ++m_nFontsMade;
  if (m_pDC) {
    if (m_pOldFont) m_pDC->setFont(*m_pOldFont);
    if (!m_pOldFont) m_pOldFont = std::make_unique<QFont>(m_pDC->font());
    m_pDC->setFont(*font);
  }
  m_pFont = std::move(font);
}

// Answers 1 when the font is selected. Without a mapping, or beyond 10000 pixels, it answers 0 and
// leaves the current font in place.
int CRenderContext::SelectTextFont(const CTextStyle& style) {
  if (!m_pMapping) return 0;
  const double factor = g_FontSizeTable.GetFactor(style.m_strFontName);
  const double pixels = m_pMapping->LengthToPixelsX(style.m_fHeight * factor);
  if (std::fabs(pixels) > 10000.0) return 0;
  // A negative height is the GDI form for character height without internal leading; MakeFont
  // takes the absolute value.
  const int h = -static_cast<int>(pixels);
  // Font style 1 is bold, 2 italic and 3 both.
  const uint8_t italic = (style.m_nFontStyle == 2 || style.m_nFontStyle == 3) ? 1 : 0;
  const int weight = (style.m_nFontStyle == 1 || style.m_nFontStyle == 3) ? 900 : 0;
  if (m_pFont && m_lf.faceName == style.m_strFontName && m_lf.weight == weight && m_lf.height == h &&
      m_lf.italic == italic)
    return 1;
  // Starting from a fresh description discards an earlier underline, so SetFontUnderline belongs
  // after this call.
  m_lf = SLogFont();
  m_lf.faceName = style.m_strFontName;
  m_lf.italic = italic;
  m_lf.weight = weight;
  m_lf.height = h;
  m_lf.charSet = 1;
  MakeFont();
  return 1;
}

void CRenderContext::SetFontUnderline(uint8_t underline) {
  m_lf.underline = underline;
  MakeFont();
}

// Places text drawn around the local origin at a world point. The matrix starts with the style's
// width factor, slant and mirroring; rotation and position follow.
void CRenderContext::ApplyTextTransform(double x, double y, double angle) {
  if (!m_pTextStyle || !m_pMapping || !m_pDC) return;
  CTransform2D t;
  t.a = m_pTextStyle->m_bBackwards ? -m_pTextStyle->m_fWidthFactor : m_pTextStyle->m_fWidthFactor;
  t.b = std::tan(m_pTextStyle->m_fObliqueAngle);
  t.e = m_pTextStyle->m_bUpsideDown ? -1.0 : 1.0;
  t.c = t.d = t.f = 0.0;
  const double px = m_pMapping->ToPixelX(x), py = m_pMapping->ToPixelY(y);
  if (!m_bRotate && std::fabs(angle) <= 1e-7) {
    t.Translate(px, py);
  } else {
    // Pixel rows grow downward, so a counter-clockwise world angle turns the other way on screen.
    t.Rotate(-(angle + m_dRotation));
    t.Translate(m_rotOffsetX, m_rotOffsetY);
    const double r = m_dRotation;
    // The anchor pixel is turned by -r by hand, so that it lands where ApplyViewRotation would put
    // it. With r at 90 degrees, pixel (10, 0) goes to (0, -10), upward on screen. This branch also
    // serves turned text in an unrotated view, where m_dRotation and the offsets still enter the
    // sums.
    t.Translate(std::cos(-r) * px - std::sin(-r) * py, std::cos(-r) * py + std::sin(-r) * px);
  }
  // Replaces the painter's transform and does not add to it. ApplyViewRotation has to be called
  // before drawing in plain view pixels again.
  m_pDC->setWorldTransform(ToQTransform(t));
}

// Same placement as for text, but with a caller's matrix in place of the text style and with no
// angle beyond that of the view.
void CRenderContext::ApplyTransform(double x, double y, const CTransform2D& local) {
  if (!m_pMapping || !m_pDC) return;
  CTransform2D t = local;
  const double px = m_pMapping->ToPixelX(x), py = m_pMapping->ToPixelY(y);
  if (m_bRotate) {
    const double r = m_dRotation;
    t.Rotate(-r);
    t.Translate(m_rotOffsetX, m_rotOffsetY);
    t.Translate(std::cos(-r) * px - std::sin(-r) * py, std::cos(-r) * py + std::sin(-r) * px);
  } else {
    t.Translate(px, py);
  }
  m_pDC->setWorldTransform(ToQTransform(t));
}

void CRenderContext::ApplyViewRotation() {
  if (!m_pDC) return;
  CTransform2D t;
  if (m_bRotate) {
    t.Rotate(-m_dRotation);
    t.Translate(m_rotOffsetX, m_rotOffsetY);
  }
  m_pDC->setWorldTransform(ToQTransform(t));
}

void CRenderContext::MoveTo(int x, int y) {
  if (m_pRecording) m_pRecording->moveTo(x, y);
  m_curX = x;
  m_curY = y;
}

// While a path is being recorded the segment goes into it and nothing is drawn. The current point
// advances either way.
void CRenderContext::LineTo(int x, int y) {
  if (m_pRecording)
    m_pRecording->lineTo(x, y);
  else if (m_pDC)
    m_pDC->drawLine(m_curX, m_curY, x, y);
  m_curX = x;
  m_curY = y;
}

void CRenderContext::SetPixel(int x, int y, uint32_t colour) {
  if (m_pDC) m_pDC->fillRect(QRect(x, y, 1, 1), ToQColor(colour));
}

// Null unless the painter draws on a QImage, so GetPixel and FloodFill have no effect on other
// devices. The image still belongs to the painter's owner.
QImage* CRenderContext::GetImage() const {
  if (!m_pDC || !m_pDC->device() || m_pDC->device()->devType() != QInternal::Image) return nullptr;
  return static_cast<QImage*>(m_pDC->device());
}

bool CRenderContext::ToImagePixel(int& x, int& y) const {
  // A scroll origin shifts the painter's window; anything beyond a shift has no single pixel.
  const QTransform t = m_pDC->combinedTransform();
  if (t.type() > QTransform::TxTranslate) return false;
  const QPoint p = t.map(QPoint(x, y));
  x = p.x(), y = p.y();
  return true;
}

// kNoColor stands for every failure: no image, a transform beyond a shift, or a point outside the
// image.
uint32_t CRenderContext::GetPixel(int x, int y) const {
  const QImage* image = GetImage();
  if (!image || !ToImagePixel(x, y) || !image->valid(x, y)) return kNoColor;
  return FromQRgb(image->pixel(x, y));
}

void CRenderContext::Rectangle(int left, int top, int right, int bottom) {
  // GDI rectangles exclude their right and bottom edges.
  if (m_pDC) m_pDC->drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

// The corners may come in either order; sorting them first makes sure the 1 comes off the larger
// side.
void CRenderContext::Ellipse(int left, int top, int right, int bottom) {
  if (m_pDC)
    m_pDC->drawEllipse(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                             QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1)));
}

// The count is in points, so xy must hold 2 * count values, x before y.
void CRenderContext::Polygon(const int* xy, int count) {
  if (!m_pDC || count < 2) return;
  QPolygon polygon(count);
  for (int i = 0; i < count; ++i) polygon.setPoint(i, xy[2 * i], xy[2 * i + 1]);
  m_pDC->drawPolygon(polygon);
}

void CRenderContext::TextOut(int x, int y, const std::string& text) {
  if (!m_pDC) return;
  // The text colour goes through the painter's pen. Putting the old pen back keeps the painter in
  // step with the key that SelectPen compares.
  const QPen pen = m_pDC->pen();
  m_pDC->setPen(ToQColor(m_crText));
  const QFontMetrics metrics(m_pDC->font());
  // Qt draws from the baseline while y is the top of the text, hence the added ascent.
  m_pDC->drawText(QPoint(x, y + metrics.ascent()), QString::fromStdString(text));
  m_pDC->setPen(pen);
}

// Fills outward from the seed until the border colour, writing straight into the image, so the
// painter's clip and brush play no part.
void CRenderContext::FloodFill(int x, int y, uint32_t border, uint32_t colour) {
  QImage* image = GetImage();
  if (!image || !ToImagePixel(x, y) || !image->valid(x, y)) return;
  const QRgb fill = ToQColor(colour).rgb(), stop = ToQColor(border).rgb();
  if ((image->pixel(x, y) & 0xFFFFFF) == (stop & 0xFFFFFF) || image->pixel(x, y) == fill) return;
  // Scanline fill with an explicit stack: drawings can hold large areas.
  std::vector<QPoint> stack{QPoint(x, y)};
  const int w = image->width(), h = image->height();
  // Filled pixels count as closed, which is what keeps the fill from visiting them again and lets
  // it end.
  auto open = [&](int px, int py) {
    const QRgb p = image->pixel(px, py);
    return (p & 0xFFFFFF) != (stop & 0xFFFFFF) && p != fill;
  };
  while (!stack.empty()) {
    QPoint p = stack.back();
    stack.pop_back();
    int lx = p.x();
    // A point can be filled from another row while it waits on the stack, so it is tested again
    // here.
    if (!open(lx, p.y())) continue;
    while (lx > 0 && open(lx - 1, p.y())) --lx;
    // These flags push one seed per open run in the neighbouring row. If the row above is open at
    // 3 to 5 and 8 to 9, only 3 and 8 are pushed.
    bool up = false, down = false;
    for (int px = lx; px < w && open(px, p.y()); ++px) {
      image->setPixel(px, p.y(), fill);
      if (p.y() > 0) {
        const bool o = open(px, p.y() - 1);
        if (o && !up) stack.emplace_back(px, p.y() - 1);
        up = o;
      }
      if (p.y() + 1 < h) {
        const bool o = open(px, p.y() + 1);
        if (o && !down) stack.emplace_back(px, p.y() + 1);
        down = o;
      }
    }
  }
}

// Any mode other than plain source-over counts as XOR here.
bool CRenderContext::IsXorMode() const {
  return m_pDC && m_pDC->compositionMode() != QPainter::CompositionMode_SourceOver;
}

// Call MoveTo next: a new QPainterPath starts at (0, 0) and does not pick up the current point.
// With the odd-even rule, a closed outline inside another makes a hole.
void CRenderContext::BeginPath() {
  m_pRecording = std::make_unique<QPainterPath>();
  m_pRecording->setFillRule(Qt::OddEvenFill);
}

// Handing the path over also ends the recording, so LineTo draws on the painter again.
void CRenderContext::EndPath() { m_pEndedPath = std::move(m_pRecording); }

void CRenderContext::SelectClipPath(int mode) {
  // The ended path is used up by this call even when the mode is not handled, so each clip needs
  // its own BeginPath and EndPath.
  std::unique_ptr<QPainterPath> path = std::move(m_pEndedPath);
  if (!m_pDC || !path) return;
  switch (mode) {
    case RGN_COPY:
      m_pDC->setClipPath(*path, Qt::ReplaceClip);
      break;
    case RGN_AND:
      m_pDC->setClipPath(*path, Qt::IntersectClip);
      break;
    case RGN_DIFF: {
      // Qt clips by union and intersection only: the difference is made of the current clip.
      QPainterPath current;
      if (m_pDC->hasClipping()) {
        current = m_pDC->clipPath();
      } else {
        // With no clip set, the whole viewport is the area to subtract from. It is in device
        // pixels, so it is mapped back through the world transform, which setClipPath will apply
        // again.
        const QRect device = m_pDC->viewport();
        current.addRect(m_pDC->worldTransform().inverted().mapRect(QRectF(device)));
      }
      m_pDC->setClipPath(current.subtracted(*path), Qt::ReplaceClip);
      break;
    }
    default:
      break;
  }
}

void CRenderContext::IntersectPixelClipRect(const CPixelRect& rect) {
  if (!m_pDC) return;
  const QTransform world = m_pDC->worldTransform();
  // The rectangle is in pixels, so the world transform is lifted while the clip is set. The clip
  // keeps its place on the device when the transform returns.
  m_pDC->setWorldTransform(QTransform());
  m_pDC->setClipRect(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)),
                     Qt::IntersectClip);
  m_pDC->setWorldTransform(world);
}

void CRenderContext::SaveDC() {
  if (m_pDC) m_pDC->save();
}

void CRenderContext::RestoreDC() {
  if (m_pDC) m_pDC->restore();
}

// Keeps pointers into the drawing and the other arguments, which must outlive their use here. The
// palette replaces BeginDraw's fallback even when null, and GetEntityColor then answers 0 unless a
// forced or entity colour applies.
void CRenderContext::SetDrawingTables(CRBKCurves& drawing, CSymbolArray* symbols, IColorPalette* palette,
                                      CLineweightSettings* lineweights) {
  m_pSymbols = symbols;
  m_pLinetypes = drawing.GetLinetypeTable();
  m_pHatchStyles = drawing.GetHatchStyleTable();
  m_pPalette = palette;
  m_pLineweights = lineweights;
  m_pLayers = drawing.GetLayerTable();
  m_dDrawingFactor = drawing.m_dDrawingFactor;
  m_dMmPerUnit = drawing.m_dMmPerUnit;
  m_dScale = drawing.m_dScale;
}

// Here y is the baseline, unlike in TextOut, where it is the top of the text.
void DrawHaloText(CRenderContext& ctx, int x, int y, const std::string& text, const SLogFont& font,
                  uint32_t colour, uint32_t halo) {
  if (!ctx.m_pDC || text.empty()) return;
  QFont qfont(QString::fromStdString(font.faceName));
  qfont.setPixelSize(std::max(1, std::abs(font.height)));
  qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  QPainterPath path;
  path.addText(QPointF(x, y), qfont, QString::fromStdString(text));
  QPainterPathStroker stroker;
  stroker.setWidth(3.0);
  QPainter& dc = *ctx.m_pDC;
  dc.save();
  // The 3 pixel stroke is centred on the glyph outline, so the halo reaches 1.5 pixels outward. It
  // is filled first, and the text then covers its inner part.
  dc.fillPath(stroker.createStroke(path).united(path), ToQColor(halo));
  dc.fillPath(path, ToQColor(colour));
  dc.restore();
}
