/*
 * Paints the icons of the layer lists and builds the layer picker's entries from them. Each icon
 * is drawn on a magenta 48 x 16 image by a shape helper chosen by its bitmap number, and the
 * magenta is then made transparent. The Append functions add pictures in a fixed order, so that a
 * picture's place can be computed from a state or a colour. The picker's strips set the same icons
 * side by side, followed by the colour swatch and the current-layer marker.
 */
#include "ui/LayerListImages.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "drawing/model/ColorPalette.h"
#include "drawing/model/ColorTable.h"
#include "drawing/model/NameTable.h"
#include "platform/StringTable.h"
#include "ui/ComboBoxSuper.h"
#include "ui/GradientButton.h"
#include "ui/SelectColorDlg.h"

namespace {

// The opaque form of the 0xFF00FF that DrawListBitmap masks out at its end; the two must stay
// equal, and a shape painted in this colour would vanish.
constexpr QRgb kMaskColor = 0xFFFF00FF;
constexpr int kWidth = 48;
constexpr int kHeight = 16;
// Pictures are drawn into the middle 16 x 16 square.
constexpr int kLeft = (kWidth - 16) / 2;

const QColor kOutline(40, 40, 40);
const QColor kGrey(150, 150, 150);
const QColor kGreyFill(215, 215, 215);

void Bulb(QPainter& p, bool on) {
  p.setPen(on ? kOutline : kGrey);
  p.setBrush(on ? QColor(255, 220, 40) : kGreyFill);
  p.drawEllipse(QRect(kLeft + 3, 1, 10, 10));
  p.setBrush(on ? QColor(120, 120, 120) : kGreyFill);
  p.drawRect(QRect(kLeft + 5, 11, 6, 3));
}

void Plus(QPainter& p, bool on) {
  p.setPen(Qt::NoPen);
  p.setBrush(on ? QColor(30, 150, 40) : kGrey);
  p.drawRect(QRect(kLeft + 6, 2, 4, 12));
  p.drawRect(QRect(kLeft + 2, 6, 12, 4));
}

void Padlock(QPainter& p, bool locked) {
  p.setPen(QPen(locked ? kOutline : kGrey, 2));
  p.setBrush(Qt::NoBrush);
  // QPainter counts angles in sixteenths of a degree, so 180 * 16 is the upper half of the
  // ellipse. The open shackle is the same arc moved 4 pixels right and 1 up.
  if (locked)
    p.drawArc(QRect(kLeft + 4, 1, 8, 10), 0, 180 * 16);
  else
    p.drawArc(QRect(kLeft + 8, 0, 8, 10), 0, 180 * 16);
  p.setPen(locked ? kOutline : kGrey);
  p.setBrush(locked ? QColor(220, 170, 30) : kGreyFill);
  p.drawRect(QRect(kLeft + 2, 7, 11, 8));
}

void Arrow(QPainter& p, bool on) {
  const QPolygon arrow({QPoint(kLeft + 3, 1), QPoint(kLeft + 3, 14), QPoint(kLeft + 6, 11),
                        QPoint(kLeft + 9, 15), QPoint(kLeft + 11, 14), QPoint(kLeft + 8, 10),
                        QPoint(kLeft + 12, 10)});
  p.setPen(on ? kOutline : kGrey);
  p.setBrush(on ? QColor(255, 255, 255) : kGreyFill);
  p.drawPolygon(arrow);
}

void Target(QPainter& p, bool on) {
  const QColor c = on ? QColor(200, 30, 30) : kGrey;
  p.setPen(c);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRect(kLeft + 2, 2, 11, 11));
  p.drawLine(kLeft + 7, 0, kLeft + 7, 15);
  p.drawLine(kLeft, 7, kLeft + 15, 7);
  p.setBrush(c);
  p.drawRect(QRect(kLeft + 6, 6, 2, 2));
}

void Printer(QPainter& p, bool on) {
  p.setPen(on ? kOutline : kGrey);
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(QRect(kLeft + 4, 1, 8, 5));
  p.setBrush(on ? QColor(90, 110, 160) : kGreyFill);
  p.drawRect(QRect(kLeft + 1, 6, 14, 6));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(QRect(kLeft + 4, 11, 8, 4));
  if (!on) {
    p.setPen(QPen(QColor(200, 30, 30), 2));
    p.drawLine(kLeft + 2, 14, kLeft + 14, 2);
  }
}

// Two stacked sheets; mark 0 none, 1 a green tick, 2 the letter X, 3 a chain link.
void Sheets(QPainter& p, const QColor& fill, int mark) {
  p.setPen(kOutline);
  p.setBrush(fill.lighter(130));
  p.drawPolygon(
      QPolygon({QPoint(kLeft + 4, 3), QPoint(kLeft + 15, 3), QPoint(kLeft + 11, 8), QPoint(kLeft, 8)}));
  p.setBrush(fill);
  p.drawPolygon(
      QPolygon({QPoint(kLeft + 4, 8), QPoint(kLeft + 15, 8), QPoint(kLeft + 11, 13), QPoint(kLeft, 13)}));
  if (mark == 1) {
    p.setPen(QPen(QColor(20, 160, 20), 2));
    p.drawLine(kLeft + 9, 11, kLeft + 11, 14);
    p.drawLine(kLeft + 11, 14, kLeft + 15, 8);
  } else if (mark == 2) {
    p.setPen(QPen(QColor(180, 30, 30), 2));
    p.drawLine(kLeft + 10, 9, kLeft + 15, 15);
    p.drawLine(kLeft + 15, 9, kLeft + 10, 15);
  } else if (mark == 3) {
    p.setPen(QPen(QColor(30, 30, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(kLeft + 9, 10, 4, 4));
    p.drawEllipse(QRect(kLeft + 11, 11, 4, 4));
  }
}

void Tag(QPainter& p) {
  p.setPen(kOutline);
  p.setBrush(QColor(240, 160, 60));
  p.drawPolygon(QPolygon({QPoint(kLeft + 1, 3), QPoint(kLeft + 10, 3), QPoint(kLeft + 15, 8),
                          QPoint(kLeft + 10, 13), QPoint(kLeft + 1, 13)}));
  p.setBrush(QColor(255, 255, 255));
  p.drawEllipse(QRect(kLeft + 9, 7, 2, 2));
}

}  // namespace

namespace ui {

QPixmap DrawListBitmap(int id) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kMaskColor);
  {
    // The painter has its own block so that it is finished with the image before the masking reads
    // it.
    QPainter p(&image);
    // Smoothed edges would mix the shape's colour with the magenta; such pixels no longer equal
    // the mask colour and would stay as a pink fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (id) {
      case 332:
      case 333:
        Bulb(p, id == 333);
        break;
      case 334:
      case 335:
        Plus(p, id == 335);
        break;
      case 375:
      case 376:
        Padlock(p, id == 376);
        break;
      case 338:
      case 339:
        Arrow(p, id == 338);
        break;
      case 336:
      case 337:
        Target(p, id == 336);
        break;
      case 340:
      case 341:
        Printer(p, id == 340);
        break;
      case 374:
        Sheets(p, QColor(90, 140, 220), 0);
        break;
      case 331:
        Sheets(p, QColor(90, 140, 220), 1);
        break;
      case 454:
        Sheets(p, QColor(170, 170, 170), 2);
        break;
      case 455:
        Sheets(p, QColor(170, 170, 170), 3);
        break;
      case 461:
        Tag(p);
        break;
      default:
        return QPixmap();
    }
  }
  return QPixmap::fromImage(ui::MaskTransparentColor(image, 0xFF00FF));
}

void AppendStateIcons(std::vector<QPixmap>& images) {
  // Each pair is off, then on, so flag k in state s is entry 2 * k + s: Lock (k = 2) switched on
  // gives entry 5, picture 376. The last three pairs run downwards because their on picture has
  // the lower number.
  static constexpr int kIds[12] = {332, 333, 334, 335, 375, 376, 339, 338, 337, 336, 341, 340};
  for (int id : kIds) images.push_back(DrawListBitmap(id));
}

void AppendColorSwatches(std::vector<QPixmap>& images, const CSelectColorDlg& colors) {
  // Colour i lands i - 1 places after the first swatch: when that one is image 16, colour 7 is
  // image 22.
  for (int i = 1; i <= 255; ++i)
    images.push_back(QPixmap::fromImage(colors.CreateColorBitmap(i, kWidth, kHeight, 2, true)));
}

std::string StateText(int state) {
  if (state == -1) return std::string();
  return state == 0 ? "Off" : "On";
}

QImage MakeStatusBitmap(const CLayer& layer, const CColorTable& colors, int width, int height, bool current) {
  // Off and on icons of each flag, in strip order.
  static constexpr int kIcons[6][2] = {{332, 333}, {334, 335}, {375, 376},
                                       {339, 338}, {337, 336}, {341, 340}};
  constexpr int kCell = 20;
  QImage image(width, height, QImage::Format_RGB32);
  const uint32_t w = kWindowColor;
  // The constant holds red in its lowest byte, the reverse of QRgb, so the bytes are taken apart
  // here: 0x0000FF would be pure red.
  const QColor window(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
  image.fill(window);
  QPainter p(&image);
  const uint32_t flags[6] = {layer.m_bOn,     layer.m_bAdd,  layer.m_bLock,
                             layer.m_bSelect, layer.m_bSnap, layer.m_bPrint};
  // k indexes both arrays, so the order of flags must match the rows of kIcons. Any nonzero flag
  // counts as on.
  for (int k = 0; k < 6; ++k)
    p.drawPixmap(QRect(k * kCell, 0, kCell, kCell), DrawListBitmap(kIcons[k][flags[k] ? 1 : 0]));
  p.drawImage(
      6 * kCell, 0,
      colors.CreateColorBitmap(static_cast<int>(layer.m_nColor), kCell, kCell, 3, false, window.rgb()));
  // Cell 7 ends at x = 160, so a narrower image cuts the marker off; for other layers the cell
  // keeps the window colour.
  if (current) p.drawPixmap(QRect(7 * kCell, 0, kCell, kCell), DrawListBitmap(331));
  return image;
}

void FillLayerCombo(const CNameTable& table, CComboBoxLayer& combo, const CColorTable& colors) {
  constexpr unsigned kIdsLayerManager = 63278;
  std::vector<QPixmap>& images = combo.GetImageList();
  images.clear();
  combo.clear();
  auto add = [&combo](const std::string& text, int value, int image) {
    combo.addItem(QString::fromStdString("  " + text));
    const int index = combo.count() - 1;
    combo.SetItemValue(index, value);
    combo.SetItemImage(index, image);
  };
  for (int i = 0; i < table.GetCount(); ++i) {
    const CLayer* layer = table.Find(i);
    // Unnamed entries are skipped, so image numbers and table indices can differ: if entry 1 of 0
    // to 2 has no name, layer 2 gets value 2 but image 1.
    if (!layer || layer->m_strName.empty()) continue;
    images.push_back(QPixmap::fromImage(MakeStatusBitmap(*layer, colors, 160, 20, i == table.GetCurrent())));
    add(layer->m_strName, i, static_cast<int>(images.size()) - 1);
  }
  // The value -1 cannot be a table index, which tells this entry from a layer; no strip was pushed
  // for it, so its image is -1 too.
  add(platform::LoadString(kIdsLayerManager), -1, -1);
  // The selection comes last because clear() dropped the earlier entries, and the new ones must
  // exist with their values first.
  combo.SelectCurrentLayer();
}

}  // namespace ui
