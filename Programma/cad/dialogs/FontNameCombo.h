// CFontNameCombo: a drop-down list of the scalable (TrueType) typefaces, each drawn in its own face.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QFont>

class CFontNameCombo : public QComboBox {
  Q_OBJECT

 public:
  // The height of an item and the point size its typeface is drawn in.
  static constexpr int kItemHeight = 15;
  static constexpr int kItemPointSize = 9;

  explicit CFontNameCombo(QWidget* parent);

  // Empties the list and adds every scalable typeface, sorted; then the combo counts as filled.
  // Creating the combo posts this to itself.
  void Fill();
  bool IsFilled() const { return m_bFilled; }
  // The colours of the selected item.
  void SetSelectedColours(const QColor& background, const QColor& text);
  const QColor& GetSelectedBackground() const { return m_selectedBackground; }
  const QColor& GetSelectedText() const { return m_selectedText; }
  // The selected item's font (its typeface at kItemPointSize) and its index; -1 when none.
  int GetSelectedLogFont(QFont* font) const;

 private:
  bool m_bFilled = false;
  QColor m_selectedBackground;
  QColor m_selectedText;
};
