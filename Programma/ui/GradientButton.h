// Owner-drawn buttons and the link label: the push or toggle button with a bitmap and caption
// (CGradientButton), the three-frame bitmap button with a tooltip (CHoverButton) and the coloured
// static text with link behaviour (CHyperLinkStatic).
#pragma once

#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <cstdint>

namespace ui {

// The bitmap with every pixel of the transparent colour (0x00BBGGRR) made fully transparent.
QImage MaskTransparentColor(const QImage& bitmap, uint32_t transparent);
// The disabled look of a bitmap on a face of the given colour: the dark pixels (neither the
// transparent colour nor lighter than mid grey) in the highlight colour one pixel right and down,
// then in the shadow colour in place; everything else the face colour.
QImage EmbossBitmap(const QImage& bitmap, uint32_t transparent, QRgb face, QRgb highlight, QRgb shadow);
// A bitmap's 3D colours (black, dark grey, light grey, white) replaced by the palette's button
// text, shadow, face and highlight colours.
QImage MapSystemColors(const QImage& bitmap, const QPalette& palette);

}  // namespace ui

class CGradientButton : public QPushButton {
  Q_OBJECT

 public:
  static constexpr int kPushButton = 1;
  static constexpr int kToggleButton = 7;
  static constexpr int kCaptionLeft = 1;
  static constexpr int kCaptionCentred = 2;

  explicit CGradientButton(QWidget* parent = nullptr);

  // kPushButton or kToggleButton; any style but the toggle clears the checked state.
  void SetButtonStyle(int style);
  int GetButtonStyle() const { return m_nButtonStyle; }
  // kCaptionLeft or kCaptionCentred.
  void SetGradientMode(int mode);
  // The bitmap (none when null) and its transparent colour (0x00BBGGRR).
  void SetColors(const QImage& bitmap, uint32_t transparent = 0xFF00FF);
  // Toggle buttons only; other styles ignore it.
  void SetCheck(bool check);
  bool GetCheck() const { return m_bChecked; }
  uint32_t GetTextColor() const { return m_crText; }
  void SetTextColor(uint32_t color) {
    m_crText = color;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int m_nButtonStyle = kPushButton;
  int m_nGradientMode = kCaptionCentred;
  uint32_t m_crText;
  QImage m_bitmap;
  uint32_t m_crTransparent = 0xFF00FF;
  bool m_bChecked = false;
};

class CHoverButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CHoverButton(QWidget* parent = nullptr);

  // Takes the bitmap with its 3D colours mapped to the system's; a frame is a third of its width
  // (leftover columns unused). The button becomes one frame large where it stands. 0 for a null
  // bitmap.
  int LoadBitmap(const QImage& bitmap);
  void SetToolTipText(const QString& text, bool activate);
  bool IsHover() const { return m_bHover; }
  QSize GetFrameSize() const { return {m_nFrameWidth, m_nFrameHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void OnMouseHover();

  bool m_bHover = false;
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  QImage m_bitmap;
  bool m_bTracking = false;
  QString m_strToolTip;
};

class CHyperLinkStatic : public QLabel {
  Q_OBJECT

 public:
  explicit CHyperLinkStatic(QWidget* parent = nullptr);

  // With the link flag off clicks no longer reach the parent.
  void SetLink(bool link);
  bool GetLink() const { return m_bLink; }
  // 0x00BBGGRR; redraws at once.
  void SetTextColor(uint32_t color);
  uint32_t GetTextColor() const { return m_crText; }
  void SetLinkCursor(const QCursor& cursor);

 signals:
  // The click notification of a link.
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplyColors();

  uint32_t m_crText;
  bool m_bLink = true;
};
