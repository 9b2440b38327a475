// CTer: the program's RTF control, a QTextEdit that takes and hands out RTF text blocks (our RTF
// reader and writer), stores its text in archives and carries out the editor's command codes,
// keeping the text's named paragraph styles.
#pragma once

#include <QTextEdit>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RtfReader.h"

class QPrinter;
class QTextTable;

namespace platform {
class CBinaryStream;
}  // namespace platform

// A text block: the RTF bytes of one text, owned by whoever holds the handle; null for none.
using HTextBlock = std::unique_ptr<std::string>;

class CTer : public QTextEdit {
  Q_OBJECT

 public:
  // The style of a control window the class creates itself.
  static constexpr unsigned kDefaultControlStyle = 0x508004E9;
  // Archives are written and read in pieces of at most this many bytes.
  static constexpr size_t kSerializePiece = 16384;
  // Files opened into the control are refused beyond this size.
  static constexpr uint64_t kMaxFileSize = 64u << 20;
  // The notification messages of the control to its host.
  static constexpr int kNotifyMessageBox = 0xAA6;
  static constexpr int kNotifyEvent = 0xAAB;
  // Events of kNotifyEvent.
  static constexpr int kEventHeaderFooter = 9;
  static constexpr int kEventStyle = 5;
  static constexpr int kEventFont = 7;

  // Command codes of the control.
  enum ECommand : int {
    CMD_BEGIN_LINE = 0x262,
    CMD_END_LINE = 0x263,
    CMD_BEGIN_FILE = 0x264,
    CMD_END_FILE = 0x265,
    CMD_INSERT_LINE_AFTER = 0x267,
    CMD_INSERT_LINE_BEFORE = 0x268,
    CMD_DELETE_LINE = 0x269,
    CMD_SPLIT_LINE = 0x26A,
    CMD_JOIN_LINE = 0x26B,
    CMD_NEXT_WORD = 0x26C,
    CMD_PREV_WORD = 0x26D,
    CMD_COPY_LINE_BLOCK = 0x26F,
    CMD_MOVE_LINE_BLOCK = 0x270,
    CMD_SELECT_ALL = 0x271,
    CMD_NEW = 0x272,
    CMD_OPEN = 0x273,
    CMD_CUT = 0x274,
    CMD_COPY = 0x275,
    CMD_PASTE = 0x276,
    CMD_PASTE_SPECIAL = 0x277,
    CMD_PICTURE = 0x278,
    CMD_SEARCH = 0x279,
    CMD_SEARCH_FORWARD = 0x27A,
    CMD_SEARCH_BACKWARD = 0x27B,
    CMD_REPLACE = 0x27C,
    CMD_UNDO = 0x27E,
    CMD_SAVE_AS = 0x281,
    CMD_PRINT = 0x283,
    CMD_PAGE_SETUP = 0x284,
    CMD_JUMP = 0x286,
    CMD_CHAR_NORMAL = 0x287,
    CMD_BOLD = 0x288,
    CMD_UNDERLINE = 0x289,
    CMD_ITALIC = 0x28A,
    CMD_STRIKE = 0x28B,
    CMD_SUPERSCRIPT = 0x28C,
    CMD_SUBSCRIPT = 0x28D,
    CMD_COLOR = 0x28E,
    CMD_FONTS = 0x28F,
    CMD_PARA_NORMAL = 0x290,
    CMD_CENTER = 0x291,
    CMD_RIGHT_JUSTIFY = 0x292,
    CMD_INDENT_LEFT = 0x293,
    CMD_INDENT_RIGHT = 0x294,
    CMD_DOUBLE_SPACE = 0x295,
    CMD_HANGING_INDENT = 0x296,
    CMD_JUSTIFY_BOTH = 0x297,
    CMD_PAGE_MODE = 0x2A2,
    CMD_HEADER_FOOTER_EDIT = 0x2A5,
    CMD_RULER = 0x2A8,
    CMD_STATUS_BAR = 0x2AA,
    CMD_HIDDEN = 0x2AF,
    CMD_PARAGRAPH_MARKER = 0x2B4,
    CMD_INSERT_TABLE = 0x2B6,
    CMD_INSERT_TABLE_ROW = 0x2B7,
    CMD_DELETE_CELLS = 0x2BA,
    CMD_TABLE_GRID = 0x2BB,
    CMD_BACKGROUND_COLOR = 0x2C7,
    CMD_PRINT_PREVIEW = 0x2CD,
    CMD_REDO = 0x2EB,
  };

  explicit CTer(QWidget* parent);
  ~CTer() override;

  virtual unsigned GetControlStyle() const { return kDefaultControlStyle; }
  // A text of one carriage return becomes the text.
  virtual void ResetText();
  // The archive form: a 32-bit length n and n bytes of RTF. Storing writes the control's text in
  // pieces of at most kSerializePiece bytes and clears the modified flag. Loading checks n against
  // the bytes left before it allocates; a length beyond them, a short piece or RTF the reader
  // refuses throws CFileException (endOfFile, invalidFile) with the control's text unchanged.
  virtual void Serialize(platform::CBinaryStream& ar, bool storing);

  // Whether the command can be carried out now; commands the control does not offer never can.
  bool IsCommandEnabled(int command) const;
  // Whether the command's state is on (styles at the caret, alignment, paragraph marks).
  bool IsCommandChecked(int command) const;
  // Carries the command out when it is enabled.
  void SendCommand(int command);

  // A new block with the whole text as RTF; *length (when given) receives its length.
  HTextBlock GetTextBlock(uint32_t* length) const;
  // Replaces the whole text by the first `length` bytes of the block: RTF, or plain Windows-1252
  // text when the bytes do not start with "{\rtf" (a zero byte ends it). False, the text unchanged,
  // when the reader refuses the RTF. The loaded text counts as not modified.
  bool SetTextBlock(const std::string& block, uint32_t length, const std::string& name, bool flag);
  bool IsModified() const;
  void SetModified(bool modified);
  // Loads the file into the control; a file that cannot be read or is refused leaves the text as
  // it was and asks the host to show why (false).
  bool OpenFile(const std::string& path);
  // Lets the user choose a file and loads it.
  void OpenWithDialog();
  // The display zoom in percent (10 to 400); the text and its modified flag stay, the undo
  // history is cleared.
  void SetZoom(int percent);
  int GetZoom() const { return m_nZoom; }
  // The number of named styles of the text's style sheet; *name (when given) receives the name of
  // the style at the index (empty beyond them).
  int GetStyle(int index, std::string* name) const;
  // The style's paragraph format and character format on the paragraphs of the selection; nothing
  // for an index beyond the styles.
  void ApplyStyle(int index);
  // The index of the caret paragraph's style in the style sheet; -1 when the sheet lacks it.
  int GetCurrentStyle() const;
  void SetPointSize(int size);
  void SetTypeface(const std::string& name);
  // The typeface and point size at the caret.
  void GetCurrentFont(std::string* typeface, int* pointSize) const;
  // Selection highlight (blue) and the frame around the page (light grey), as 0x00BBGGRR.
  void SetColours();
  void MoveWindow(int x, int y, int width, int height);

  // Takes a new text block from the control into the member; returns its length.
  uint32_t GetText();
  // Gives the control a copy of the caller's block (its whole size as length); the block stays
  // the caller's.
  bool SetTextFromBlock(const std::string& block);
  // Frees the block the handle holds and stores a new block with the control's text in it.
  void HandOutText(HTextBlock& handle);

  // The text's size in pixels per point at the current zoom.
  double PixelsPerPoint() const;

  // Choosers of the file to open and of the file to save as; empty answers cancel. They default
  // to the platform's file dialogs.
  std::function<std::string()> m_chooseOpenFile;
  std::function<std::string()> m_chooseSaveFile;
  // Chooser of a text or background colour from the current one (invalid: cancelled), and of the
  // rows and columns of a new table (false: cancelled). They default to the platform's dialogs.
  std::function<QColor(const QColor&)> m_chooseColor;
  std::function<bool(int& rows, int& columns)> m_chooseTableSize;

 signals:
  // The control asks its host to show a message (kNotifyMessageBox).
  void MessageBoxRequest(const QString& text, const QString& caption);
  // The caret moved or the format at it changed (kNotifyEvent, kEventFont), with the caret's point.
  void ControlEvent(int event, const QPoint& point);

 private:
  // The parsed RTF text, or the plain text when rtf is null; the result counts as not modified.
  void LoadDocument(const platform::CRtfDocument* rtf, const QString& plainText);
  void ApplyDefaultFont();
  void MergeFormat(const QTextCharFormat& format);
  void SetAlignment(Qt::Alignment align);
  // Adds twips to the indents of the paragraphs of the selection.
  void AddIndents(int left, int right, int first);
  bool Find(bool backward);
  void Search();
  void Replace();
  void Jump();
  void SaveAs();
  void Print();
  void PageSetup();
  void PrintPreview();
  void ChooseFont();
  // The text colour, or the background colour.
  void ChooseColor(bool background);
  // The whole text as our RTF form, with its style sheet.
  platform::CRtfDocument ReadDocument() const;
  void InsertTable();
  void InsertTableRow();
  // The rows of the selected cells.
  void DeleteCells();
  void SetTableGrid(bool shown);
  void ToggleHidden();
  QTextTable* CurrentTable() const;
  void LineCommand(int command);
  QPrinter& Printer();

  HTextBlock m_hText;
  uint32_t m_nTextLength = 0;
  int m_nZoom = 100;
  bool m_bShowMarks = false;
  bool m_bShowGrid = true;
  std::vector<platform::CRtfStyle> m_Styles;
  std::string m_strSearch;
  std::unique_ptr<QPrinter> m_pPrinter;
};
