// Floating text labels that canvases draw, the screen-depth bitmap of off-screen drawing and the
// items of the percentage combo. No widgets.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

class QPaintDevice;
class QPainter;

class CTextLabel {
 public:
  CTextLabel();
  virtual ~CTextLabel() = default;

  // Replaces the font: the face, height in pixels, weight (1..1000, 400 normal) and italic.
  void SetFont(const std::string& faceName, int height, int weight, bool italic);
  const QFont& GetFont() const { return m_font; }

  // The label's rectangle at its position: the widest line plus two margins, and the sum of the
  // line heights each with twice the half line gap. No lines: empty at the position. device
  // (may be null) gives the font's resolution.
  QRect GetExtent(QPaintDevice* device = nullptr) const;

  std::vector<std::string> m_lines;
  int m_nUser1 = 0;
  unsigned m_crBackground = 0xE1FFFF;
  int m_nUser2 = 0;
  int m_x = 0;
  int m_y = 0;
  int m_nFlag = 1;
  int m_nMargin = 5;
  int m_nHalfLineGap = 1;

 private:
  QFont m_font;
};

// A bitmap at the colour depth of a device, remade on request.
class CCompatibleBitmap {
 public:
  // Drops the current bitmap and makes one of the size at the device's depth (24 bits when no
  // device is given). False when that fails.
  bool CreateForDC(QPaintDevice* device, int width, int height);
  QImage& GetImage() { return m_image; }
  bool IsNull() const { return m_image.isNull(); }

 private:
  QImage m_image;
};

namespace ui {
// Windows font weight (100..900) to Qt's.
QFont::Weight FontWeight(int weight);
// The percentages of the percentage combo: 0 to 85 by 5, then 90 to 100 by 1.
std::vector<int> PercentComboValues();
// Kind 1: background 0xffff80; any other kind keeps the label's default.
void StyleTipLabel(CTextLabel& label, int kind);
// Draws a tip label at its position: its extent filled with its background, a frame, the lines in black.
void DrawTipLabel(QPainter& dc, const CTextLabel& label);
}  // namespace ui
