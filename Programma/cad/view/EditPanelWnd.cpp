// The command-line widget over the panel's text logic.
#include "cad/view/EditPanelWnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>

#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

// The face-name field of a font holds 31 characters.
constexpr size_t kFaceNameLength = 31;

// The low byte is red and the third is blue, so 0x000080FF gives red 255, green 128, blue 0; the
// top byte is ignored.
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// Call it once per widget: every call adds another textChanged connection, and the filter would
// then run more than once per edit. The panel's callback keeps a plain pointer to this widget, so
// the widget must outlive the panel's use of it.
void CEditPanelWnd::BindPanel(CViewCad_EditPanel& panel, uint32_t textColor, uint32_t backgroundColor) {
  m_pPanel = &panel;
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ApplyStyle(textColor, backgroundColor);
  panel.m_fnShowText = [this](const std::string& text) {
    QString t = QString::fromStdString(text);
    t.replace("\r\n", "\n");
    // setPlainText emits textChanged before it returns; without the flag the panel's own text
    // would come back through the change filter as a user edit.
    m_bShowing = true;
    if (toPlainText() != t) setPlainText(t);
    m_bShowing = false;
    setFocus();
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
  };
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (m_bShowing || !m_pPanel) return;
    QString t = toPlainText();
    // The panel keeps CR LF and the editor single line feeds, so "a\nb" goes back as "a\r\nb".
    t.replace("\n", "\r\n");
    const bool mouse =
        (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::MiddleButton)) != Qt::NoButton;
    m_pPanel->OnTextChanged(t.toStdString(), mouse);
  });
}

void CEditPanelWnd::ApplyStyle(uint32_t textColor, uint32_t backgroundColor) {
  QPalette p = palette();
  p.setColor(QPalette::Base, FromColorRef(backgroundColor));
  p.setColor(QPalette::Text, FromColorRef(textColor));
  setPalette(p);
  const COptionsData& o = g_Options;
  QFont font(QString::fromStdString(o.m_strEditViewFontName.substr(0, kFaceNameLength)));
  font.setStyleHint(QFont::Monospace);
  // Heights under 6, zero and negative ones included, become 6, since Qt needs a positive pixel
  // size.
  font.setPixelSize(std::max(6, o.m_nEditViewTextHeight));
  font.setBold(o.m_nEditViewTextStyle == 1 || o.m_nEditViewTextStyle == 3);
  font.setItalic(o.m_nEditViewTextStyle == 2 || o.m_nEditViewTextStyle == 3);
  setFont(font);
}

void CEditPanelWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace && m_pPanel) {
    // The editor counts UTF-16 units with one per line break, the panel bytes with CR LF, so no
    // position is passed on: npos stands for the end, 0 for anywhere before it.
    const bool atEnd = textCursor().selectionEnd() >= toPlainText().size();
    m_pPanel->OnBackspace(atEnd ? std::string::npos : 0);
    event->accept();
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if ((enter || event->key() == Qt::Key_Escape) && m_fnViewCommand) {
    m_fnViewCommand(enter ? ID_ENTER : ID_ESCAPE);
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}
