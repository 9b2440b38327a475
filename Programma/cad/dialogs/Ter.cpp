// The RTF control: text blocks in and out, the archive form, named styles and the editor's commands.
#include "cad/dialogs/Ter.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cmath>

#include "platform/BinaryStream.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// Half an inch, the step of the indent commands.
constexpr int kIndentStep = 720;
// In points; ApplyDefaultFont turns it into pixels for the current zoom.
constexpr double kDefaultPointSize = 12.0;

// A block shorter than five bytes, even an empty one, just compares unequal and is taken as plain
// text.
bool IsRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

// Plain Windows-1252 text up to its first zero byte, with CR, LF and CR LF as paragraph breaks and
// without the one break that ends it.
QString PlainText(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  QString text = QString::fromStdString(platform::Cp1252ToUtf8(bytes));
  // The pair goes first, or each CR LF would turn into two breaks. "a\r\nb\r" becomes "a\nb\n" and
  // then "a\nb".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  if (text.endsWith(QChar('\n'))) text.chop(1);
  return text;
}

}  // namespace

CTer::CTer(QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("TER13Class"));
  // Qt then takes pasted rich text as plain text, so HTML formats from other programs do not get
  // into the document that way.
  setAcceptRichText(false);
  ApplyDefaultFont();
  document()->setModified(false);
  // A new caret position can lie in another font and another paragraph style, so listeners get
  // both events.
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
    emit ControlEvent(kEventFont, cursorRect().center());
    emit ControlEvent(kEventStyle, cursorRect().center());
  });
  // The format can also change while the caret stands still, as when bold is switched on before
  // typing.
  connect(this, &QTextEdit::currentCharFormatChanged, this,
          [this] { emit ControlEvent(kEventFont, cursorRect().center()); });
}

CTer::~CTer() = default;

// The document holds its sizes in pixels at this scale. At zoom 100 and 96 dpi the result is
// 1.333, so 12 points are 16 pixels; at zoom 200 they are 32. A change of zoom therefore means
// building the document again, as SetZoom does.
double CTer::PixelsPerPoint() const { return m_nZoom / 100.0 * logicalDpiY() / 72.0; }

void CTer::ApplyDefaultFont() {
  QFont font = document()->defaultFont();
  // QFont does not accept a pixel size of zero, hence the lower bound of 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(kDefaultPointSize * PixelsPerPoint()))));
  document()->setDefaultFont(font);
}

// A lone CR is plain text whose one break PlainText removes, which leaves an empty document. Going
// through SetTextBlock also clears the styles, the undo history and the modified flag.
void CTer::ResetText() { SetTextBlock(std::string(1, '\r'), 1, std::string(), true); }

// Replaces the whole content, from parsed RTF when rtf is given and from plainText otherwise.
// Opening, New and zooming all end up here, so they all lose the undo history and come out
// unmodified; a caller that wants the modified flag kept must restore it, as SetZoom does.
void CTer::LoadDocument(const platform::CRtfDocument* rtf, const QString& plainText) {
  // Switching undo off empties Qt's undo stack, so that Undo cannot step back into the previous
  // document.
  document()->setUndoRedoEnabled(false);
  m_Styles.clear();
  if (rtf) {
    platform::BuildRtfTextDocument(*rtf, *document(), PixelsPerPoint());
    m_Styles = rtf->styles;
  } else {
    document()->clear();
    setPlainText(plainText);
  }
  // The grid is a setting of this control, so the tables just built must be given the current one.
  SetTableGrid(m_bShowGrid);
  ApplyDefaultFont();
  document()->setDocumentMargin(4.0);
  document()->setUndoRedoEnabled(true);
  moveCursor(QTextCursor::Start);
  // This comes last because building the text and setting table borders count as changes to the
  // document.
  document()->setModified(false);
}

bool CTer::SetTextBlock(const std::string& block, uint32_t length, const std::string& name, bool flag) {
  (void)name;
  (void)flag;
  // substr stops at the end of the block, so a length that is too large takes what there is.
  const std::string_view bytes = std::string_view(block).substr(0, length);
  if (!IsRtf(bytes)) {
    LoadDocument(nullptr, PlainText(bytes));
    return true;
  }
  // Refused RTF leaves the text as it was.
  platform::CRtfDocument rtf;
  if (platform::ParseRtf(bytes, rtf) != platform::ERtfStatus::ok) return false;
  LoadDocument(&rtf, QString());
  return true;
}

platform::CRtfDocument CTer::ReadDocument() const {
  platform::CRtfDocument rtf = platform::ReadRtfTextDocument(*document(), PixelsPerPoint());
  // The text document holds just a style number per paragraph. The styles themselves live in
  // m_Styles and would be missing from the written RTF without this line.
  rtf.styles = m_Styles;
  return rtf;
}

HTextBlock CTer::GetTextBlock(uint32_t* length) const {
  auto block = std::make_unique<std::string>(platform::WriteRtf(ReadDocument()));
  if (length) *length = static_cast<uint32_t>(block->size());
  return block;
}

bool CTer::IsModified() const { return document()->isModified(); }
void CTer::SetModified(bool modified) { document()->setModified(modified); }

// Keeps the written RTF in m_hText and its size in m_nTextLength until a user such as Serialize
// releases them.
uint32_t CTer::GetText() {
  m_hText = GetTextBlock(&m_nTextLength);
  return m_nTextLength;
}

bool CTer::SetTextFromBlock(const std::string& block) {
  GetText();
  m_hText.reset();
  m_nTextLength = 0;
  // A block beyond the 32-bit range is cut at the limit; a plain cast would wrap to a small,
  // arbitrary length.
  return SetTextBlock(block, static_cast<uint32_t>(std::min<size_t>(block.size(), UINT32_MAX)), std::string(),
                      true);
}

void CTer::HandOutText(HTextBlock& handle) {
  // The old text is released before the new one is written, so a large document is not held in
  // both forms at once.
  handle.reset();
  handle = GetTextBlock(nullptr);
}

// The archive form is a 32-bit byte count followed by that many bytes of text. Both directions
// move the bytes in pieces of at most kSerializePiece; a text of two and a half pieces takes three
// calls, the last one half full.
void CTer::Serialize(platform::CBinaryStream& ar, bool storing) {
  if (storing) {
    GetText();
    platform::WriteUInt32(ar, m_nTextLength);
    for (size_t offset = 0; offset < m_nTextLength; offset += kSerializePiece)
      ar.Write(m_hText->data() + offset, std::min<size_t>(kSerializePiece, m_nTextLength - offset));
    m_hText.reset();
    m_nTextLength = 0;
    // Storing into the archive counts as saving, so the text is no longer modified.
    SetModified(false);
    return;
  }
  const uint32_t length = platform::ReadUInt32(ar);
  // The length is checked in 64 bits against what remains, before anything is allocated.
  ar.Require(length);
  // The buffer has one zero byte more than the text. SetTextBlock gets the length without it, so
  // it does not become part of the text.
  std::string block(static_cast<size_t>(length) + 1, '\0');
  for (size_t offset = 0; offset < length; offset += kSerializePiece) {
    const size_t piece = std::min<size_t>(kSerializePiece, length - offset);
    // A short read throws before SetTextBlock is reached, so the text on screen stays as it was.
    if (ar.Read(block.data() + offset, piece) != piece)
      throw platform::CFileException(platform::CFileException::endOfFile, ar.GetFileName());
  }
  if (!SetTextBlock(block, length, std::string(), true))
    throw platform::CFileException(platform::CFileException::invalidFile, ar.GetFileName());
}

bool CTer::OpenFile(const std::string& path) {
  platform::CDiskFile file;
  std::string bytes;
  // The size is checked before the buffer is allocated, so an oversized file is refused without
  // using memory for it.
  bool read = file.Open(path, platform::CDiskFile::modeRead) && file.GetLength() <= kMaxFileSize;
  if (read) {
    bytes.resize(static_cast<size_t>(file.GetLength()));
    read = file.Read(bytes.data(), bytes.size()) == bytes.size();
  }
  // A file that cannot be read and RTF that is refused end in the same message, and in both cases
  // the current text stays.
  if (!read || !SetTextBlock(bytes, static_cast<uint32_t>(bytes.size()), path, true)) {
    emit MessageBoxRequest(QString::fromStdString(platform::FormatWithPath("RTF_OPEN_FAILED", path)),
                           Text("DLG488_CAPTION"));
    return false;
  }
  return true;
}

void CTer::OpenWithDialog() { SendCommand(CMD_OPEN); }

// Takes the text out in sizes that do not depend on zoom and builds it again at the new scale. The
// caret and modified flag are carried over by hand; the undo history is lost in LoadDocument.
void CTer::SetZoom(int percent) {
  percent = std::clamp(percent, 10, 400);
  if (percent == m_nZoom) return;
  // This must run before m_nZoom changes, because pixel sizes are read back with the current
  // scale. At 96 dpi, 16 pixels are 12 points at zoom 100, but would be read as 6 points if the
  // zoom were already 200.
  const platform::CRtfDocument text = ReadDocument();
  const bool modified = IsModified();
  const int position = textCursor().position();
  m_nZoom = percent;
  LoadDocument(&text, QString());
  QTextCursor cursor(document());
  // characterCount includes the final paragraph separator, so the last valid caret position is one
  // less.
  cursor.setPosition(std::min(position, document()->characterCount() - 1));
  setTextCursor(cursor);
  // Zooming is no edit, so the flag that LoadDocument cleared gets its earlier value back.
  SetModified(modified);
}

// Returns the number of styles whatever the index, so a caller can ask for the count with a null
// name and then go through the names. An index out of range gives an empty name.
int CTer::GetStyle(int index, std::string* name) const {
  if (name)
    *name = index >= 0 && index < static_cast<int>(m_Styles.size()) ? m_Styles[size_t(index)].name
                                                                    : std::string();
  return static_cast<int>(m_Styles.size());
}

// Styles the paragraphs that the selection touches, or the caret's own when nothing is selected.
// An index out of range does nothing.
void CTer::ApplyStyle(int index) {
  if (index < 0 || index >= static_cast<int>(m_Styles.size())) return;
  const platform::CRtfStyle& style = m_Styles[size_t(index)];
  // This paragraph exists to let RtfBlockFormat translate the style's alignment into Qt's. Nothing
  // else is taken from the result, so indents stay as they are.
  platform::CRtfParagraph paragraph;
  paragraph.align = style.align;
  const QTextBlockFormat styled = platform::RtfBlockFormat(paragraph, PixelsPerPoint());
  QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart(), end = cursor.selectionEnd();
  // The edit block makes the whole change one undo step, however many paragraphs it covers.
  cursor.beginEditBlock();
  // A paragraph that starts exactly at the selection's end is included. With paragraphs at 0 and
  // 6, a selection from 0 to 6 styles both.
  for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
       block = block.next()) {
    QTextCursor at(block);
    QTextBlockFormat format = block.blockFormat();
    // The style's RTF number is stored, not its index in m_Styles; GetCurrentStyle searches by
    // that number.
    format.setProperty(platform::kRtfStyleProperty, style.number);
    format.setAlignment(styled.alignment());
    at.setBlockFormat(format);
    at.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    at.mergeCharFormat(platform::RtfCharFormat(style.format, PixelsPerPoint()));
  }
  cursor.endEditBlock();
  // An empty paragraph has no characters to format, so text typed next needs the style set at the
  // caret too.
  mergeCurrentCharFormat(platform::RtfCharFormat(style.format, PixelsPerPoint()));
}

int CTer::GetCurrentStyle() const {
  // A paragraph without the property reads as 0, so it matches a style numbered 0 if there is one
  // and gives -1 otherwise.
  const int number = textCursor().blockFormat().intProperty(platform::kRtfStyleProperty);
  for (size_t i = 0; i < m_Styles.size(); ++i)
    if (m_Styles[i].number == number) return static_cast<int>(i);
  return -1;
}

QTextTable* CTer::CurrentTable() const { return textCursor().currentTable(); }

void CTer::SetTableGrid(bool shown) {
  m_bShowGrid = shown;
  // Only direct children of the root frame are visited, which is enough as long as InsertTable is
  // disabled inside a table.
  for (QTextFrame* frame : document()->rootFrame()->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
      QTextTableFormat format = table->format();
      format.setBorder(shown ? 1 : 0);
      table->setFormat(format);
    }
  }
}

void CTer::InsertTable() {
  int rows = 2, columns = 2;
  // When the callback is set it replaces both questions, and false from it means cancelled.
  if (m_chooseTableSize) {
    if (!m_chooseTableSize(rows, columns)) return;
  } else {
    bool ok = false;
    rows = QInputDialog::getInt(this, Text("DLG488_CAPTION"), Text("RTF_TABLE_ROWS"), 2, 1, 100, 1, &ok);
    // Cancelling the first question skips the second, and the single test of ok below covers both.
    if (ok)
      columns = QInputDialog::getInt(this, Text("DLG488_CAPTION"), Text("RTF_TABLE_COLUMNS"), 2, 1,
                                     platform::kRtfMaxCells, 1, &ok);
    if (!ok) return;
  }
  // The dialogs keep to these limits themselves, but sizes from the callback have not been checked
  // yet.
  rows = std::clamp(rows, 1, 100);
  columns = std::clamp(columns, 1, platform::kRtfMaxCells);
  QTextTableFormat format;
  format.setBorder(m_bShowGrid ? 1 : 0);
  format.setCellSpacing(0);
  format.setCellPadding(2);
  QList<int> edges;
  // Right edges are measured from the table's left side, so they add up: three columns get 1440,
  // 2880 and 4320, one inch each.
  for (int c = 1; c <= columns; ++c) edges.append(kIndentStep * 2 * c);
  format.setProperty(platform::kRtfCellRightsProperty, QVariant::fromValue(edges));
  // The caret goes into the first cell.
  QTextCursor cursor = textCursor();
  cursor.insertTable(rows, columns, format);
  setTextCursor(cursor);
}

void CTer::InsertTableRow() {
  QTextTable* table = CurrentTable();
  if (!table) return;
  // The new row goes in above the caret's row.
  table->insertRows(table->cellAt(textCursor()).row(), 1);
}

// Removes whole rows, from the one where the selection starts to the one where it ends.
void CTer::DeleteCells() {
  QTextTable* table = CurrentTable();
  if (!table) return;
  const QTextCursor cursor = textCursor();
  int first = table->cellAt(cursor.selectionStart()).row();
  int last = table->cellAt(cursor.selectionEnd()).row();
  // A selection end outside the table gives an invalid cell, whose row is -1. The caret's own row
  // is used then, since CurrentTable found the table through the caret.
  if (first < 0 || last < 0) first = last = table->cellAt(cursor).row();
  // The last row goes with its table.
  if (first == 0 && last == table->rows() - 1) {
    QTextCursor whole = table->firstCursorPosition();
    // One position beyond each end takes in the markers that bound the table's frame. A selection
    // inside them would empty the cells and leave the table standing.
    whole.setPosition(table->firstPosition() - 1);
    whole.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
    whole.removeSelectedText();
    return;
  }
  // Rows 1 to 3 give a count of 3 - 1 + 1 = 3.
  table->removeRows(first, last - first + 1);
}

void CTer::ToggleHidden() {
  const QTextCharFormat current = currentCharFormat();
  const bool hidden = !current.boolProperty(platform::kRtfHiddenProperty);
  QTextCharFormat format;
  format.setProperty(platform::kRtfHiddenProperty, hidden);
  // The dotted underline that marks hidden text, unless the text is underlined.
  if (hidden && !current.fontUnderline()) format.setUnderlineStyle(QTextCharFormat::DotLine);
  // Just the dotted mark is removed, so a real underline survives hiding and showing the text.
  if (!hidden && current.underlineStyle() == QTextCharFormat::DotLine)
    format.setUnderlineStyle(QTextCharFormat::NoUnderline);
  MergeFormat(format);
}

// Adds the given properties and leaves the others as they are. Without a selection the word under
// the caret is changed; this is done on a copy of the cursor, so the user sees no selection
// appear.
void CTer::MergeFormat(const QTextCharFormat& format) {
  QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  if (cursor.hasSelection()) cursor.mergeCharFormat(format);
  // Sets the format for text typed next, which is the sole effect when the caret touches no word.
  mergeCurrentCharFormat(format);
}

void CTer::SetPointSize(int size) {
  if (size <= 0) return;
  QTextCharFormat format;
  format.setProperty(QTextFormat::FontPixelSize,
                     std::max(1, static_cast<int>(std::lround(size * PixelsPerPoint()))));
  // The pixel size is rounded and cannot give the point size back: at 1.333 pixels per point, 11
  // points become 15 pixels, which would read as 11.25. The exact size is therefore kept beside
  // it.
  format.setProperty(platform::kRtfPointSizeProperty, static_cast<double>(size));
  MergeFormat(format);
}

void CTer::SetTypeface(const std::string& name) {
  QTextCharFormat format;
  format.setFontFamilies(QStringList{QString::fromStdString(name)});
  MergeFormat(format);
}

// Either pointer may be null. Text with no family of its own reports the document's default one.
void CTer::GetCurrentFont(std::string* typeface, int* pointSize) const {
  const QTextCharFormat format = currentCharFormat();
  const QStringList families = format.fontFamilies().toStringList();
  if (typeface)
    *typeface = (families.isEmpty() ? document()->defaultFont().family() : families.front()).toStdString();
  if (pointSize)
    *pointSize = static_cast<int>(std::lround(platform::ReadRtfPointSize(format, PixelsPerPoint())));
}

void CTer::SetColours() {
  QPalette colours = palette();
  colours.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0xFF));
  colours.setColor(QPalette::Window, QColor(0xC8, 0xC8, 0xC8));
  setPalette(colours);
}

void CTer::MoveWindow(int x, int y, int width, int height) {
  setGeometry(x, y, width, height);
  update();
}

// SendCommand drops whatever this refuses, so a new command needs a case here as well as there.
// Without one it falls to the default and does nothing.
bool CTer::IsCommandEnabled(int command) const {
  switch (command) {
    case CMD_UNDO:
      return document()->isUndoAvailable();
    case CMD_REDO:
      return document()->isRedoAvailable();
    case CMD_CUT:
    case CMD_COPY:
      return textCursor().hasSelection();
    case CMD_PASTE:
    case CMD_PASTE_SPECIAL:
      return canPaste();
    case CMD_SEARCH_FORWARD:
    case CMD_SEARCH_BACKWARD:
      // Repeating a search needs a text that Search or Replace has stored earlier.
      return !m_strSearch.empty();
    case CMD_BEGIN_LINE:
    case CMD_END_LINE:
    case CMD_BEGIN_FILE:
    case CMD_END_FILE:
    case CMD_INSERT_LINE_AFTER:
    case CMD_INSERT_LINE_BEFORE:
    case CMD_DELETE_LINE:
    case CMD_SPLIT_LINE:
    case CMD_JOIN_LINE:
    case CMD_NEXT_WORD:
    case CMD_PREV_WORD:
    case CMD_SELECT_ALL:
    case CMD_NEW:
    case CMD_OPEN:
    case CMD_SEARCH:
    case CMD_REPLACE:
    case CMD_SAVE_AS:
    case CMD_PRINT:
    case CMD_PAGE_SETUP:
    case CMD_JUMP:
    case CMD_CHAR_NORMAL:
    case CMD_BOLD:
    case CMD_UNDERLINE:
    case CMD_ITALIC:
    case CMD_COLOR:
    case CMD_FONTS:
    case CMD_PARA_NORMAL:
    case CMD_CENTER:
    case CMD_RIGHT_JUSTIFY:
    case CMD_INDENT_LEFT:
    case CMD_INDENT_RIGHT:
    case CMD_HANGING_INDENT:
    case CMD_JUSTIFY_BOTH:
    case CMD_PARAGRAPH_MARKER:
    case CMD_PRINT_PREVIEW:
    case CMD_STRIKE:
    case CMD_SUPERSCRIPT:
    case CMD_SUBSCRIPT:
    case CMD_HIDDEN:
    case CMD_BACKGROUND_COLOR:
    case CMD_TABLE_GRID:
      return true;
    case CMD_INSERT_TABLE:
      // Tables do not nest.
      return !CurrentTable();
    case CMD_INSERT_TABLE_ROW:
    case CMD_DELETE_CELLS:
      return CurrentTable() != nullptr;
    default:
      // Pictures, objects, frames, sections, page mode, headers and footers, protection, merged
      // cells, cell borders and shading, and the style editor.
      return false;
  }
}

bool CTer::IsCommandChecked(int command) const {
  const QTextCharFormat format = currentCharFormat();
  // Vertical alignment bits are masked off so that the tests below see the horizontal ones alone.
  const Qt::Alignment align = alignment() & Qt::AlignHorizontal_Mask;
  switch (command) {
    case CMD_BOLD:
      // Any weight above normal counts as bold, the same test SendCommand uses to decide which way
      // to toggle.
      return format.fontWeight() > QFont::Normal;
    case CMD_ITALIC:
      return format.fontItalic();
    case CMD_UNDERLINE:
      return format.fontUnderline();
    case CMD_PARA_NORMAL:
      // Normal means none of the other three, so a paragraph with no explicit alignment also shows
      // as checked.
      return !(align & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify));
    case CMD_CENTER:
      return (align & Qt::AlignHCenter) != 0;
    case CMD_RIGHT_JUSTIFY:
      return (align & Qt::AlignRight) != 0;
    case CMD_JUSTIFY_BOTH:
      return (align & Qt::AlignJustify) != 0;
    case CMD_PARAGRAPH_MARKER:
      return m_bShowMarks;
    case CMD_STRIKE:
      return format.fontStrikeOut();
    case CMD_SUPERSCRIPT:
      return format.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    case CMD_SUBSCRIPT:
      return format.verticalAlignment() == QTextCharFormat::AlignSubScript;
    case CMD_HIDDEN:
      return format.boolProperty(platform::kRtfHiddenProperty);
    case CMD_TABLE_GRID:
      return m_bShowGrid;
    default:
      return false;
  }
}

void CTer::SetAlignment(Qt::Alignment align) { setAlignment(align); }

// Amounts are in twips, 20 to a point. At 96 dpi and zoom 100, a step of 720 is 720 * 1.333 / 20 =
// 48 pixels. left and right are added to the present margins, which stop at zero.
void CTer::AddIndents(int left, int right, int first) {
  const double pixelsPerTwip = PixelsPerPoint() / 20.0;
  QTextCursor cursor = textCursor();
  const int end = cursor.selectionEnd();
  QTextCursor each(document()->findBlock(cursor.selectionStart()));
  each.beginEditBlock();
  // As in ApplyStyle, a paragraph that begins right at the selection's end is included.
  for (QTextBlock block = each.block(); block.isValid() && block.position() <= end; block = block.next()) {
    QTextCursor at(block);
    QTextBlockFormat format = block.blockFormat();
    format.setLeftMargin(std::max(0.0, format.leftMargin() + left * pixelsPerTwip));
    format.setRightMargin(std::max(0.0, format.rightMargin() + right * pixelsPerTwip));
    // The first-line indent is replaced, not added to, and 0 leaves it alone. For a hanging indent
    // the left margin grows by 48 pixels and the first line gets -48, so it starts at the old
    // margin; repeating the command moves the margin but keeps -48.
    if (first != 0) format.setTextIndent(first * pixelsPerTwip);
    at.setBlockFormat(format);
  }
  each.endEditBlock();
}

// A line here is a whole paragraph, not a row of wrapped text. The edit block makes the command
// one undo step, and the caret is placed where the working cursor ends.
void CTer::LineCommand(int command) {
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  switch (command) {
    case CMD_INSERT_LINE_AFTER:
      cursor.movePosition(QTextCursor::EndOfBlock);
      cursor.insertBlock();
      break;
    case CMD_INSERT_LINE_BEFORE:
      cursor.movePosition(QTextCursor::StartOfBlock);
      cursor.insertBlock();
      // insertBlock pushes the old text down and the cursor goes with it; this step brings the
      // caret back up to the new empty line.
      cursor.movePosition(QTextCursor::PreviousBlock);
      break;
    case CMD_DELETE_LINE:
      cursor.movePosition(QTextCursor::StartOfBlock);
      // Selecting up to the start of the next paragraph takes the text and its break. The move
      // fails on the last paragraph, which has no next one.
      if (!cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor)) {
        // The last line: its text and the break before it.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        if (cursor.block().previous().isValid()) {
          const int end = cursor.position();
          // A block's length counts its separator, so this is the position just before the
          // previous break. With "abc" at 0 and "de" at 4 it is 0 + 4 - 1 = 3, and removing 3 to 6
          // leaves "abc". A document of one line has no previous block and just becomes empty.
          cursor.setPosition(cursor.block().previous().position() + cursor.block().previous().length() - 1);
          cursor.setPosition(end, QTextCursor::KeepAnchor);
        }
      }
      cursor.removeSelectedText();
      break;
    case CMD_SPLIT_LINE:
      cursor.insertBlock();
      break;
    case CMD_JOIN_LINE:
      cursor.movePosition(QTextCursor::EndOfBlock);
      // At the end of a paragraph the next character is its separator, and deleting it joins the
      // two. The last paragraph has nothing to join.
      if (cursor.block().next().isValid()) cursor.deleteChar();
      break;
    default:
      break;
  }
  cursor.endEditBlock();
  setTextCursor(cursor);
}

// Searches from the caret and does not wrap around; a miss leaves the caret in place and is
// reported.
bool CTer::Find(bool backward) {
  if (m_strSearch.empty()) return false;
  const bool found = find(QString::fromStdString(m_strSearch),
                          backward ? QTextDocument::FindBackward : QTextDocument::FindFlags());
  if (!found) emit MessageBoxRequest(Text("RTF_NOT_FOUND"), Text("DLG488_CAPTION"));
  return found;
}

void CTer::Search() {
  bool ok = false;
  const QString text = QInputDialog::getText(this, Text("DLG488_CAPTION"), Text("RTF_SEARCH_PROMPT"),
                                             QLineEdit::Normal, QString::fromStdString(m_strSearch), &ok);
  if (!ok || text.isEmpty()) return;
  // Storing the text is what enables the search forward and backward commands later.
  m_strSearch = text.toStdString();
  Find(false);
}

// Replaces all matches from the start of the document, wherever the caret is. An empty replacement
// is accepted and deletes them.
void CTer::Replace() {
  bool ok = false;
  const QString what = QInputDialog::getText(this, Text("DLG488_CAPTION"), Text("RTF_SEARCH_PROMPT"),
                                             QLineEdit::Normal, QString::fromStdString(m_strSearch), &ok);
  if (!ok || what.isEmpty()) return;
  const QString with = QInputDialog::getText(this, Text("DLG488_CAPTION"), Text("RTF_REPLACE_PROMPT"),
                                             QLineEdit::Normal, {}, &ok);
  if (!ok) return;
  m_strSearch = what.toStdString();
  // This cursor serves to group the replacements into one undo step; the edits are made through
  // the cursors that find returns.
  QTextCursor edit(document());
  edit.beginEditBlock();
  int count = 0;
  // The next search starts after the inserted text, so the loop ends even when the replacement
  // contains the text sought, as with "a" replaced by "aa".
  for (QTextCursor at = document()->find(what); !at.isNull(); at = document()->find(what, at)) {
    at.insertText(with);
    ++count;
  }
  edit.endEditBlock();
  if (count == 0) emit MessageBoxRequest(Text("RTF_NOT_FOUND"), Text("DLG488_CAPTION"));
}

void CTer::Jump() {
  bool ok = false;
  // The user counts paragraphs from 1 and Qt from 0. The limits of the input keep line - 1 on an
  // existing block.
  const int line = QInputDialog::getInt(this, Text("DLG488_CAPTION"), Text("RTF_JUMP_PROMPT"),
                                        textCursor().blockNumber() + 1, 1, document()->blockCount(), 1, &ok);
  if (!ok) return;
  setTextCursor(QTextCursor(document()->findBlockByNumber(line - 1)));
}

void CTer::SaveAs() {
  const std::string path =
      m_chooseSaveFile ? m_chooseSaveFile()
                       : QFileDialog::getSaveFileName(this, {}, {}, Text("RTF_FILE_FILTER")).toStdString();
  // An empty path means that the choice was cancelled.
  if (path.empty()) return;
  // The RTF is written in memory before the file is opened, so the target is not touched until its
  // full content is ready.
  const HTextBlock block = GetTextBlock(nullptr);
  platform::CDiskFile file;
  bool written = file.Open(path, platform::CDiskFile::modeWrite);
  if (written) {
    try {
      file.Write(block->data(), block->size());
      // Closing stands inside the try because an error can still surface here, and it must count
      // as a failed save.
      file.Close();
    } catch (const platform::CFileException&) {
      file.Abort();
      written = false;
    }
  }
  if (!written)
    emit MessageBoxRequest(QString::fromStdString(platform::FormatWithPath("RTF_SAVE_FAILED", path)),
                           Text("DLG488_CAPTION"));
}

// The printer is created on first use and then kept, so choices made in page setup still hold for
// printing and preview.
QPrinter& CTer::Printer() {
  if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *m_pPrinter;
}

void CTer::Print() {
  QPrintDialog dialog(&Printer(), this);
  if (dialog.exec() == QDialog::Accepted) document()->print(&Printer());
}

void CTer::PageSetup() {
  QPageSetupDialog dialog(&Printer(), this);
  dialog.exec();
}

void CTer::PrintPreview() {
  QPrintPreviewDialog dialog(&Printer(), this);
  // The preview asks for its pages again when its settings change and passes the printer to draw
  // on, so the handler uses that one.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { document()->print(printer); });
  dialog.exec();
}

void CTer::ChooseFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, currentCharFormat().font(), this);
  if (!ok) return;
  QTextCharFormat format;
  format.setFontFamilies(QStringList{font.family()});
  format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
  format.setFontItalic(font.italic());
  format.setFontUnderline(font.underline());
  MergeFormat(format);
  // The size goes through SetPointSize so that the pixel and point sizes are stored together. A
  // font defined in pixels reports -1 here, and the text then keeps its size.
  if (font.pointSizeF() > 0) SetPointSize(static_cast<int>(std::lround(font.pointSizeF())));
}

void CTer::ChooseColor(bool background) {
  const QTextCharFormat current = currentCharFormat();
  const QColor was = background ? current.background().color() : current.foreground().color();
  const QColor colour = m_chooseColor ? m_chooseColor(was) : QColorDialog::getColor(was, this);
  // An invalid colour is how a cancelled choice comes back.
  if (!colour.isValid()) return;
  QTextCharFormat format;
  if (background)
    format.setBackground(colour);
  else
    format.setForeground(colour);
  MergeFormat(format);
}

// Single entry for the editor's commands. Toggles read the state at the caret and apply its
// opposite to the whole selection, so mixed text ends up uniform. format starts empty and receives
// just the properties a command changes, since MergeFormat leaves the rest alone.
void CTer::SendCommand(int command) {
  if (!IsCommandEnabled(command)) return;
  const QTextCharFormat current = currentCharFormat();
  QTextCharFormat format;
  switch (command) {
    case CMD_BEGIN_LINE:
      moveCursor(QTextCursor::StartOfLine);
      break;
    case CMD_END_LINE:
      moveCursor(QTextCursor::EndOfLine);
      break;
    case CMD_BEGIN_FILE:
      moveCursor(QTextCursor::Start);
      break;
    case CMD_END_FILE:
      moveCursor(QTextCursor::End);
      break;
    case CMD_NEXT_WORD:
      moveCursor(QTextCursor::NextWord);
      break;
    case CMD_PREV_WORD:
      moveCursor(QTextCursor::PreviousWord);
      break;
    case CMD_INSERT_LINE_AFTER:
    case CMD_INSERT_LINE_BEFORE:
    case CMD_DELETE_LINE:
    case CMD_SPLIT_LINE:
    case CMD_JOIN_LINE:
      LineCommand(command);
      break;
    case CMD_SELECT_ALL:
      selectAll();
      break;
    case CMD_NEW:
      // The text, its styles and the undo history go at once, without a question about unsaved
      // changes.
      LoadDocument(nullptr, QString());
      break;
    case CMD_OPEN: {
      const std::string path =
          m_chooseOpenFile
              ? m_chooseOpenFile()
              : QFileDialog::getOpenFileName(
                    this, {}, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                    Text("RTF_FILE_FILTER"))
                    .toStdString();
      if (!path.empty()) OpenFile(path);
      break;
    }
    case CMD_CUT:
      cut();
      break;
    case CMD_COPY:
      copy();
      break;
    case CMD_PASTE:
      paste();
      break;
    case CMD_PASTE_SPECIAL:
      // The clipboard's plain text, without its formats.
      if (const QMimeData* data = QApplication::clipboard()->mimeData(); data && data->hasText())
        insertPlainText(data->text());
      break;
    case CMD_SEARCH:
      Search();
      break;
    case CMD_SEARCH_FORWARD:
      Find(false);
      break;
    case CMD_SEARCH_BACKWARD:
      Find(true);
      break;
    case CMD_REPLACE:
      Replace();
      break;
    case CMD_UNDO:
      undo();
      break;
    case CMD_REDO:
      redo();
      break;
    case CMD_SAVE_AS:
      SaveAs();
      break;
    case CMD_PRINT:
      Print();
      break;
    case CMD_PAGE_SETUP:
      PageSetup();
      break;
    case CMD_PRINT_PREVIEW:
      PrintPreview();
      break;
    case CMD_JUMP:
      Jump();
      break;
    case CMD_CHAR_NORMAL:
      // Merging cannot remove a property, so each one is set to its plain value; one left out
      // would keep its effect. Typeface, size and text colour are not reset.
      format.setFontWeight(QFont::Normal);
      format.setFontItalic(false);
      format.setUnderlineStyle(QTextCharFormat::NoUnderline);
      format.setFontStrikeOut(false);
      format.setVerticalAlignment(QTextCharFormat::AlignNormal);
      format.setProperty(platform::kRtfHiddenProperty, false);
      format.setBackground(Qt::NoBrush);
      MergeFormat(format);
      break;
    case CMD_STRIKE:
      format.setFontStrikeOut(!current.fontStrikeOut());
      MergeFormat(format);
      break;
    case CMD_SUPERSCRIPT:
    case CMD_SUBSCRIPT: {
      const auto align =
          command == CMD_SUPERSCRIPT ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript;
      // Repeating the command returns the text to the normal line, while the other of the two
      // replaces the first.
      format.setVerticalAlignment(current.verticalAlignment() == align ? QTextCharFormat::AlignNormal
                                                                       : align);
      MergeFormat(format);
      break;
    }
    case CMD_HIDDEN:
      ToggleHidden();
      break;
    case CMD_BACKGROUND_COLOR:
      ChooseColor(true);
      break;
    case CMD_INSERT_TABLE:
      InsertTable();
      break;
    case CMD_INSERT_TABLE_ROW:
      InsertTableRow();
      break;
    case CMD_DELETE_CELLS:
      DeleteCells();
      break;
    case CMD_TABLE_GRID:
      SetTableGrid(!m_bShowGrid);
      break;
    case CMD_BOLD:
      format.setFontWeight(current.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
      MergeFormat(format);
      break;
    case CMD_ITALIC:
      format.setFontItalic(!current.fontItalic());
      MergeFormat(format);
      break;
    case CMD_UNDERLINE:
      format.setFontUnderline(!current.fontUnderline());
      MergeFormat(format);
      break;
    case CMD_COLOR:
      ChooseColor(false);
      break;
    case CMD_FONTS:
      ChooseFont();
      break;
    case CMD_PARA_NORMAL:
      SetAlignment(Qt::AlignLeft);
      break;
    case CMD_CENTER:
      SetAlignment(Qt::AlignHCenter);
      break;
    case CMD_RIGHT_JUSTIFY:
      SetAlignment(Qt::AlignRight);
      break;
    case CMD_JUSTIFY_BOTH:
      SetAlignment(Qt::AlignJustify);
      break;
    case CMD_INDENT_LEFT:
      AddIndents(kIndentStep, 0, 0);
      break;
    case CMD_INDENT_RIGHT:
      AddIndents(0, kIndentStep, 0);
      break;
    case CMD_HANGING_INDENT:
      // Moves the left margin in by one step and sets the first line back by the same amount.
      AddIndents(kIndentStep, 0, -kIndentStep);
      break;
    case CMD_PARAGRAPH_MARKER: {
      m_bShowMarks = !m_bShowMarks;
      QTextOption option = document()->defaultTextOption();
      option.setFlags(m_bShowMarks
                          ? QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators
                          : QTextOption::Flags());
      // The option is a copy, so the new flags take effect when it is handed back to the document.
      document()->setDefaultTextOption(option);
      break;
    }
    default:
      break;
  }
}
