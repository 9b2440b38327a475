// CMappedBitmapButton: a button drawn from a strip of four faces (normal, pressed, focused,
// disabled) whose greys follow the palette's button colours; and the preview toolbar's button
// bitmaps, drawn by the program.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <vector>

class CMappedBitmapButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum EFace : int {
    FACE_NORMAL = 0,
    FACE_SELECTED = 1,
    FACE_FOCUSED = 2,
    FACE_DISABLED = 3,
    FACE_COUNT = 4
  };

  explicit CMappedBitmapButton(QWidget* parent);
  ~CMappedBitmapButton() override;

  // Takes the control's id as object name, loads the bitmap and sizes the button to one face;
  // false when a step fails.
  bool Create(int controlId, int bitmapId);
  // Replaces the faces by the bitmap's strip, its colours mapped to the palette; false (no faces)
  // for an unknown id or a strip that does not split into four faces.
  bool LoadBitmap(int bitmapId);
  // The button takes the size of face 0.
  void SizeToContent();
  // -1 before a bitmap is loaded.
  int GetBitmapId() const { return m_nBitmapId; }
  int GetFaceCount() const { return static_cast<int>(m_Faces.size()); }
  QImage GetFace(int index) const;
  // The face drawn now: pressed, else focused, else disabled, else normal.
  int GetCurrentFace() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int m_nBitmapId = -1;
  std::vector<QImage> m_Faces;
};

// Bitmaps of the preview toolbar: 316 zoom in, 317 first page, 318 previous, 319 next, 320 last
// page, 321 print, 493 zoom out. Each is a strip of four 16 x 16 faces in the standard button
// greys (black, 0x808080, 0xC0C0C0, white) with coloured glyphs; a null image for another id.
QImage LoadButtonBitmap(int bitmapId);

// The standard greys of a button bitmap replaced by the palette's text, shadow, face and light
// colours; other colours stay.
QImage MapButtonColours(const QImage& bitmap, const QPalette& palette);
