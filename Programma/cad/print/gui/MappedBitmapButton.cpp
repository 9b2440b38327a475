// The four-face bitmap button and the preview toolbar's bitmaps.
#include "cad/print/gui/MappedBitmapButton.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygon>

namespace {

// Draws button pictures in code and shows them on a button. LoadButtonBitmap paints a strip of
// faces in four fixed greys, MapButtonColours swaps those greys for palette colours, and
// LoadBitmap cuts the result into the images that paintEvent chooses from. The look is settled at
// load time, so a palette change repeats the load, while a change of state only picks another
// face. Drawing and mapping depend on the same four constants: a pixel is recoloured only when it
// equals one of them exactly.
constexpr int kFace = 16;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kShadow = 0xFF808080;
constexpr QRgb kButtonFace = 0xFFC0C0C0;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The glyph of a bitmap in a 16 x 16 face, in the colour given (grey for the disabled face).
void DrawGlyph(QPainter& p, int bitmapId, const QColor& ink, bool disabled) {
  // A disabled glyph uses a single ink, so each pass of the embossing has one colour. The blue
  // accent is none of the mapped greys and therefore stays the same under every palette.
  const QColor accent = disabled ? ink : QColor(0, 0, 160);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // The upright edge stands at baseX and the tip at tipX, so their order gives the direction: (5,
  // 11) points left, (10, 4) points right.
  const auto triangle = [&](int tipX, int baseX) {
    p.drawPolygon(QPolygon({QPoint(baseX, 3), QPoint(baseX, 12), QPoint(tipX, 8)}));
  };
  switch (bitmapId) {
    case 317:  // first page: bar and triangle to the left
      p.drawRect(QRect(3, 3, 2, 10));
      p.setBrush(accent);
      triangle(5, 11);
      break;
    case 318:  // previous page
      p.setBrush(accent);
      triangle(5, 11);
      break;
    case 319:  // next page
      p.setBrush(accent);
      triangle(10, 4);
      break;
    case 320:  // last page: triangle to the right and bar
      p.setBrush(accent);
      triangle(10, 4);
      p.setBrush(ink);
      p.drawRect(QRect(11, 3, 2, 10));
      break;
    case 321:  // print: paper over a printer body
      p.setPen(ink);
      // In the disabled face the paper takes the button colour, leaving the outlines to carry the
      // embossing.
      p.setBrush(QColor(disabled ? kButtonFace : kWhite));
      p.drawRect(QRect(4, 1, 7, 5));
      p.setBrush(disabled ? QColor(kButtonFace) : accent);
      p.drawRect(QRect(1, 6, 13, 5));
      p.setBrush(QColor(disabled ? kButtonFace : kWhite));
      p.drawRect(QRect(4, 10, 7, 4));
      break;
    case 316:    // zoom in: magnifier with a plus
    case 493: {  // zoom out: magnifier with a minus
      p.setPen(QPen(ink, 1));
      p.setBrush(QColor(disabled ? kButtonFace : kWhite));
      p.drawEllipse(QRect(1, 1, 9, 9));
      p.setPen(QPen(ink, 2));
      p.drawLine(9, 9, 13, 13);
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      // The bar is centred on (5, 5), the middle of the lens. The upright bar added for 316
      // crosses it there and makes the plus.
      p.drawRect(QRect(3, 5, 5, 1));
      if (bitmapId == 316) p.drawRect(QRect(5, 3, 1, 5));
      break;
    }
    default:
      break;
  }
}

// One face: the raised or sunken button frame, then the glyph (moved by one pixel when pressed,
// embossed when disabled, framed by a dotted line when focused).
void DrawFace(QPainter& p, int bitmapId, int face) {
  p.fillRect(QRect(0, 0, kFace, kFace), QColor(kButtonFace));
  const bool sunken = face == CMappedBitmapButton::FACE_SELECTED;
  // Light comes from the top left: a raised face has white there and black opposite, a sunken one
  // the reverse. The first pair of lines stops at 14, so the corner pixels at 15 belong to the
  // second pair.
  p.setPen(QColor(sunken ? kBlack : kWhite));
  p.drawLine(0, 0, kFace - 2, 0);
  p.drawLine(0, 0, 0, kFace - 2);
  p.setPen(QColor(sunken ? kWhite : kBlack));
  p.drawLine(0, kFace - 1, kFace - 1, kFace - 1);
  p.drawLine(kFace - 1, 0, kFace - 1, kFace - 1);
  // The grey line lies one pixel inside the black edges, so it changes sides with them.
  p.setPen(QColor(kShadow));
  if (sunken) {
    p.drawLine(1, 1, kFace - 3, 1);
    p.drawLine(1, 1, 1, kFace - 3);
  } else {
    p.drawLine(1, kFace - 2, kFace - 2, kFace - 2);
    p.drawLine(kFace - 2, 1, kFace - 2, kFace - 2);
  }
  if (face == CMappedBitmapButton::FACE_DISABLED) {
    p.save();
    // The white copy, one pixel down and right, must come first: the grey glyph then covers it and
    // leaves a light rim.
    p.translate(1, 1);
    DrawGlyph(p, bitmapId, QColor(kWhite), true);
    p.restore();
    DrawGlyph(p, bitmapId, QColor(kShadow), true);
    return;
  }
  p.save();
  if (sunken) p.translate(1, 1);
  DrawGlyph(p, bitmapId, QColor(kBlack), false);
  p.restore();
  if (face == CMappedBitmapButton::FACE_FOCUSED) {
    p.setPen(QPen(QColor(kBlack), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen the outline reaches one pixel past the given size: 10 spans pixels 2 to
    // 12, inside the button frame.
    p.drawRect(QRect(2, 2, kFace - 6, kFace - 6));
  }
}

bool IsButtonBitmap(int bitmapId) { return (bitmapId >= 316 && bitmapId <= 321) || bitmapId == 493; }

}  // namespace

QImage LoadButtonBitmap(int bitmapId) {
  if (!IsButtonBitmap(bitmapId)) return QImage();
  QImage strip(kFace * CMappedBitmapButton::FACE_COUNT, kFace, QImage::Format_RGB32);
  strip.fill(kButtonFace);
  QPainter p(&strip);
  for (int face = 0; face < CMappedBitmapButton::FACE_COUNT; ++face) {
    // Each face is drawn as if it started at (0, 0). Without the restore the offsets would add up,
    // and the clip keeps a glyph out of the neighbouring face.
    p.save();
    p.translate(face * kFace, 0);
    p.setClipRect(QRect(0, 0, kFace, kFace));
    DrawFace(p, bitmapId, face);
    p.restore();
  }
  return strip;
}

QImage MapButtonColours(const QImage& bitmap, const QPalette& palette) {
  // Works on a converted copy, so the argument is untouched. RGB32 pixels from the strip carry
  // 0xFF in the top byte, as the constants do, which the comparison below needs.
  QImage mapped = bitmap.convertToFormat(QImage::Format_RGB32);
  const struct {
    QRgb from;
    QRgb to;
  } map[] = {
      {kBlack, palette.color(QPalette::ButtonText).rgb()},
      {kShadow, palette.color(QPalette::Dark).rgb()},
      {kButtonFace, palette.color(QPalette::Button).rgb()},
      {kWhite, palette.color(QPalette::Light).rgb()},
  };
  for (int y = 0; y < mapped.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(mapped.scanLine(y));
    for (int x = 0; x < mapped.width(); ++x) {
      // The search stops at the first match. Otherwise a new colour could be mapped again: black
      // turned into a text colour of 0x808080 would next become the shadow colour.
      for (const auto& m : map) {
        if (line[x] == m.from) {
          line[x] = m.to;
          break;
        }
      }
    }
  }
  return mapped;
}

CMappedBitmapButton::CMappedBitmapButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

CMappedBitmapButton::~CMappedBitmapButton() = default;

bool CMappedBitmapButton::Create(int controlId, int bitmapId) {
  // The id is stored as text in the object name, where CMultiPagePreviewView::GetButton looks for
  // it. It is set even if the bitmap then fails to load.
  setObjectName(QString::number(controlId));
  if (!LoadBitmap(bitmapId)) return false;
  SizeToContent();
  return true;
}

bool CMappedBitmapButton::LoadBitmap(int bitmapId) {
  // Old faces go first, so a failed load leaves an empty button with id -1: paintEvent draws
  // nothing and sizeHint falls back to 16 x 16.
  m_Faces.clear();
  m_nBitmapId = -1;
  const QImage strip = LoadButtonBitmap(bitmapId);
  if (strip.isNull() || strip.width() % FACE_COUNT != 0 || strip.width() < FACE_COUNT) return false;
  const QImage mapped = MapButtonColours(strip, palette());
  const int width = mapped.width() / FACE_COUNT;
  for (int face = 0; face < FACE_COUNT; ++face)
    m_Faces.push_back(mapped.copy(face * width, 0, width, mapped.height()));
  m_nBitmapId = bitmapId;
  update();
  return true;
}

void CMappedBitmapButton::SizeToContent() {
  if (!m_Faces.empty()) setFixedSize(m_Faces.front().size());
}

QImage CMappedBitmapButton::GetFace(int index) const {
  return index >= 0 && index < GetFaceCount() ? m_Faces[size_t(index)] : QImage();
}

int CMappedBitmapButton::GetCurrentFace() const {
  // A pressed button often has the focus as well, so this test must come first or the sunken face
  // would not appear.
  if (isDown()) return FACE_SELECTED;
  if (hasFocus()) return FACE_FOCUSED;
  if (!isEnabled()) return FACE_DISABLED;
  return FACE_NORMAL;
}

QSize CMappedBitmapButton::sizeHint() const {
  return m_Faces.empty() ? QSize(kFace, kFace) : m_Faces.front().size();
}

void CMappedBitmapButton::paintEvent(QPaintEvent*) {
  const QImage face = GetFace(GetCurrentFace());
  if (face.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), face);
}

// The face count test keeps a palette change that arrives before the first load from loading id
// -1.
void CMappedBitmapButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  // New system colours: the faces are mapped again.
  if (event->type() == QEvent::PaletteChange && GetFaceCount() == FACE_COUNT) LoadBitmap(m_nBitmapId);
  // The disabled face already exists, so a repaint is enough.
  if (event->type() == QEvent::EnabledChange) update();
}
