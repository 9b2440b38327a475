/*
 * Paints and runs two kinds of button and a clickable label, with three image helpers that return
 * new pictures and leave their input as it was. Setters store state and ask for a repaint, and the
 * paint handlers work out the look from that state and from Qt's own pressed and enabled flags.
 * Colours are kept as 0x00BBGGRR and converted to Qt's order where they are used. Mouse handlers
 * change the state and also call the base class, so Qt's usual button and label handling still
 * runs.
 */
#include "ui/GradientButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTimer>

#include "ui/DibSection.h"

namespace ui {

// The comparison ignores alpha, and a match is written as 0, which is colourless as well as
// transparent. Writing through scanLine detaches the copy, so a caller's image sharing the same
// data stays unchanged.
QImage MaskTransparentColor(const QImage& bitmap, uint32_t transparent) {
  QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ColorRefToRgb(transparent) & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

// Works in three passes whose order matters: face, highlight, shadow. With dark pixels at (0,0)
// and (1,1), the highlight of the first lands on (1,1) and the shadow of the second then covers
// it, so the shape stays whole and only its lower right edge is lit. The extra row and column stay
// transparent except where a highlight falls.
QImage EmbossBitmap(const QImage& bitmap, uint32_t transparent, QRgb face, QRgb highlight, QRgb shadow) {
  const QImage src = bitmap.convertToFormat(QImage::Format_RGB32);
  const QRgb key = ColorRefToRgb(transparent) & 0xFFFFFF;
  const auto dark = [&](int x, int y) {
    const QRgb p = src.pixel(x, y);
    return (p & 0xFFFFFF) != key && qGray(p) < 128;
  };
  // One pixel wider and taller: the highlight falls one pixel right and down.
  QImage out(src.width() + 1, src.height() + 1, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) out.setPixel(x, y, face | 0xFF000000);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (dark(x, y)) out.setPixel(x + 1, y + 1, highlight | 0xFF000000);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (dark(x, y)) out.setPixel(x, y, shadow | 0xFF000000);
  return out;
}

// Only fully opaque pixels that equal one of the four colours exactly are replaced; near shades
// and translucent pixels stay.
QImage MapSystemColors(const QImage& bitmap, const QPalette& palette) {
  QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
  const std::pair<QRgb, QRgb> map[] = {
      {qRgb(0, 0, 0), palette.color(QPalette::ButtonText).rgb()},
      {qRgb(128, 128, 128), palette.color(QPalette::Dark).rgb()},
      {qRgb(192, 192, 192), palette.color(QPalette::Button).rgb()},
      {qRgb(255, 255, 255), palette.color(QPalette::Light).rgb()},
  };
  for (int y = 0; y < out.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      for (const auto& [from, to] : map)
        if (line[x] == (from | 0xFF000000)) {
          // Stopping at the first match keeps a replaced pixel from being mapped again, for
          // example black turned into a white button text colour and then taken for white.
          line[x] = to | 0xFF000000;
          break;
        }
  }
  return out;
}

}  // namespace ui

CGradientButton::CGradientButton(QWidget* parent)
    : QPushButton(parent), m_crText(ui::RgbToColorRef(palette().color(QPalette::ButtonText).rgb())) {}

void CGradientButton::SetButtonStyle(int style) {
  m_nButtonStyle = style;
  if (style != kToggleButton) m_bChecked = false;
  update();
}

void CGradientButton::SetGradientMode(int mode) {
  m_nGradientMode = mode;
  update();
}

void CGradientButton::SetColors(const QImage& bitmap, uint32_t transparent) {
  m_bitmap = bitmap;
  m_crTransparent = transparent;
  update();
}

void CGradientButton::SetCheck(bool check) {
  if (m_nButtonStyle != kToggleButton) return;
  m_bChecked = check;
  update();
}

// Paints in layers: the bevel from the widget style, then the bitmap, then the caption. Pressing
// moves bitmap and caption one pixel right and down, while a checked toggle that is not held down
// only gets the sunken bevel and a heavier font.
void CGradientButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool selected = isDown();
  const bool enabled = isEnabled();
  const bool checked = m_nButtonStyle == kToggleButton && m_bChecked;
  // The system colours of the face; only the greyed caption takes the disabled group.
  const QPalette& pal = palette();

  QStyleOptionButton face;
  initStyleOption(&face);
  // The sunken, on and focus states are dropped first, so the bevel depends only on the checked
  // and pressed values worked out above.
  face.state &= ~(QStyle::State_Sunken | QStyle::State_On | QStyle::State_HasFocus);
  if (checked)
    face.state |= QStyle::State_On | QStyle::State_Sunken;
  else if (selected)
    face.state |= QStyle::State_Sunken;
  // Text and icon are emptied so that the style draws none of its own beneath those painted below.
  face.text.clear();
  face.icon = QIcon();
  style()->drawControl(QStyle::CE_PushButtonBevel, &face, &p, this);

  int captionLeft = 0;
  if (!m_bitmap.isNull()) {
    const int x = 5, y = (height() - m_bitmap.height()) / 2;
    const QPoint at = selected ? QPoint(x + 1, y + 1) : QPoint(x, y);
    if (enabled)
      p.drawImage(at, ui::MaskTransparentColor(m_bitmap, m_crTransparent));
    else
      p.drawImage(
          at, ui::EmbossBitmap(m_bitmap, m_crTransparent, pal.color(QPalette::Active, QPalette::Button).rgb(),
                               pal.color(QPalette::Active, QPalette::Light).rgb(),
                               pal.color(QPalette::Active, QPalette::Dark).rgb()));
    // The caption space begins where the bitmap ends: a bitmap 16 wide gives 21, and the left
    // caption mode adds 5 more for 26. The pressed offset is left out, so the caption is cut at
    // the same length in both states.
    captionLeft = x + m_bitmap.width();
  }
  if (m_nGradientMode == kCaptionLeft) captionLeft += 5;
  if (width() - captionLeft <= 0) return;

  QFont font = this->font();
  if (checked) font.setWeight(QFont::Black);
  p.setFont(font);
  const QFontMetrics metrics(font);
  const int textHeight = metrics.height();
  QRect space(captionLeft, (height() - textHeight) / 2, width() - captionLeft, textHeight);
  const QString caption = metrics.elidedText(text(), Qt::ElideRight, space.width());
  const int align = (m_nGradientMode == kCaptionLeft ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
  if (selected) space.translate(1, 1);
  if (enabled) {
    p.setPen(QColor(ui::ColorRefToRgb(m_crText)));
  } else {
    // A disabled caption is drawn twice, a light copy one pixel right and down and then the
    // disabled colour over it, which gives an engraved look.
    p.setPen(pal.color(QPalette::Active, QPalette::Light));
    p.drawText(space.translated(1, 1), align | Qt::TextSingleLine, caption);
    p.setPen(pal.color(QPalette::Disabled, QPalette::ButtonText));
  }
  p.drawText(space, align | Qt::TextSingleLine, caption);
}

// The check is flipped before the base handler runs, because that handler emits clicked() and a
// slot calling GetCheck() then sees the new state. A release outside the button changes nothing.
void CGradientButton::mouseReleaseEvent(QMouseEvent* event) {
  if (m_nButtonStyle == kToggleButton && event->button() == Qt::LeftButton &&
      rect().contains(event->position().toPoint()))
    SetCheck(!m_bChecked);
  QPushButton::mouseReleaseEvent(event);
  update();
}

// Without tracking, Qt sends move events only while a mouse button is held, and the hover state
// would not start on plain movement.
CHoverButton::CHoverButton(QWidget* parent) : QPushButton(parent) { setMouseTracking(true); }

// The colours are mapped once, with the palette in force at the call. A null bitmap leaves the
// earlier picture and size in place.
int CHoverButton::LoadBitmap(const QImage& bitmap) {
  if (bitmap.isNull()) return 0;
  m_bitmap = ui::MapSystemColors(bitmap, palette());
  m_nFrameWidth = m_bitmap.width() / 3;
  m_nFrameHeight = m_bitmap.height();
  resize(m_nFrameWidth, m_nFrameHeight);
  update();
  return 1;
}

// The text is remembered even when not activated; an empty tooltip makes Qt show none.
void CHoverButton::SetToolTipText(const QString& text, bool activate) {
  m_strToolTip = text;
  setToolTip(activate ? m_strToolTip : QString());
}

void CHoverButton::paintEvent(QPaintEvent*) {
  if (m_bitmap.isNull()) return;
  // The frames lie side by side as normal, pressed and hover, and pressed wins over hover. With a
  // bitmap 48 wide the hover frame starts at 32.
  const int frame = isDown() ? 1 : m_bHover ? 2 : 0;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), m_bitmap, QRect(frame * m_nFrameWidth, 0, m_nFrameWidth, m_nFrameHeight));
}

void CHoverButton::mouseMoveEvent(QMouseEvent* event) {
  if (!m_bTracking) {
    // Hover after 1 ms at rest; the leave event ends it.
    m_bTracking = true;
    // The tracking flag lets only the first move after entering start a timer. Passing this as
    // context makes Qt drop the call if the button is destroyed first.
    QTimer::singleShot(1, this, &CHoverButton::OnMouseHover);
  }
  QPushButton::mouseMoveEvent(event);
}

void CHoverButton::OnMouseHover() {
  // The pointer may have left before the timer fired; without this test the hover picture would
  // stay on after the leave event.
  if (!m_bTracking) return;
  m_bHover = true;
  update();
}

void CHoverButton::leaveEvent(QEvent* event) {
  m_bTracking = false;
  m_bHover = false;
  update();
  QPushButton::leaveEvent(event);
}

CHyperLinkStatic::CHyperLinkStatic(QWidget* parent)
    : QLabel(parent), m_crText(ui::RgbToColorRef(palette().color(QPalette::WindowText).rgb())) {
  setFont(QApplication::font());
  setAutoFillBackground(true);
  ApplyColors();
}

// The label's background takes the button colour, which shows because the constructor turned on
// automatic filling. Call this after each change of m_crText, as the palette holds its own copy.
void CHyperLinkStatic::ApplyColors() {
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(ui::ColorRefToRgb(m_crText)));
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
}

void CHyperLinkStatic::SetLink(bool link) { m_bLink = link; }

void CHyperLinkStatic::SetTextColor(uint32_t color) {
  m_crText = color;
  ApplyColors();
  if (isVisible()) repaint();
}

void CHyperLinkStatic::SetLinkCursor(const QCursor& cursor) { setCursor(cursor); }

void CHyperLinkStatic::mouseReleaseEvent(QMouseEvent* event) {
  if (m_bLink && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
  QLabel::mouseReleaseEvent(event);
}
