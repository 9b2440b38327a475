// A label painted in a font of its own (CFontLabel) and the percentage combo filler.
#pragma once

#include <QLabel>
#include <string>

class QComboBox;

class CFontLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CFontLabel(QWidget* parent = nullptr);

  // Face, height, text colour (0x00BBGGRR) and style flags: 1 bold, 2 italic, 4 underline,
  // 8 strike-out, 16 antialiased; 32 centres, else flags below 128 align left, else right.
  void SetLabelFont(const std::string& faceName, int height, unsigned textColor, int flags);
  void SetCustomBackground(unsigned color);

  bool IsBold() const { return m_bBold; }
  bool IsItalic() const { return m_bItalic; }
  Qt::Alignment GetTextAlignment() const;
  // The font a paint uses.
  QFont MakeFont() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_bBold = false, m_bItalic = false, m_bUnderline = false, m_bStrikeOut = false;
  bool m_bAntialiased = false;
  bool m_bCustomBackground = false;
  bool m_bCentre = false, m_bLeft = true, m_bRight = false;
  std::string m_strFaceName = "MS Sans Serif";
  unsigned m_crText = 0;
  unsigned m_crBackground = 0;
  int m_nHeight = 8;
};

// Empties the combo and fills it with "0%" ... "85%" by 5 and "90%" ... "100%" by 1, each with
// its percentage as item data; then selects the first item beginning with the text that was
// selected before.
void FillPercentCombo(QComboBox* combo);
