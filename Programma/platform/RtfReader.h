// Our RTF reader for the subset the program's RTF texts use: the font and colour tables, the style
// sheet's paragraph styles, bold, italic, underline, strikethrough, super- and subscript, hidden
// text, background colours, font sizes, paragraph alignment, indents and styles, simple tables
// (rows of cells), paragraph and line breaks, tabs, "\'hh" (Windows-1252) and "\u" escapes; other
// destinations are skipped. It reads bytes from files, so
// it bounds the group depth and the length of control words and numbers, and refuses what it
// cannot follow. The result is a list of paragraphs of formatted runs, which BuildRtfTextDocument
// turns into a QTextDocument for layout and drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

namespace platform {

// Groups nested deeper than this are refused.
inline constexpr int kRtfMaxGroupDepth = 64;
// Control words longer than this (letters), and parameters of more digits, are refused.
inline constexpr int kRtfMaxWordLength = 32;
inline constexpr int kRtfMaxParamDigits = 10;

enum class ERtfStatus {
  ok,
  // The bytes do not start with "{\rtf".
  notRtf,
  tooDeep,
  // A control word or parameter beyond the bounds.
  wordTooLong,
  // A "}" without its "{", or groups still open at the end.
  unbalanced,
  // A table row with more than kRtfMaxCells cells.
  tooManyCells,
};

enum class ERtfScript { none, super, sub };

struct CRtfRun {
  // UTF-8.
  std::string text;
  // Empty when the font table does not name the run's font.
  std::string fontName;
  double pointSize = 12.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // 0x00RRGGBB; none for the automatic colour.
  bool hasColor = false;
  uint32_t color = 0;
  bool strike = false;
  ERtfScript script = ERtfScript::none;
  bool hidden = false;
  // 0x00RRGGBB of the character background; none for no background.
  bool hasBackground = false;
  uint32_t background = 0;
  // Whether the run has the same format (all but the text).
  bool SameFormat(const CRtfRun& other) const;
  bool operator==(const CRtfRun&) const = default;
};

enum class ERtfAlign { left, centre, right, justify };

// A named paragraph style of the style sheet: its number ("\sN"), name and formats.
struct CRtfStyle {
  int number = 0;
  std::string name;
  ERtfAlign align = ERtfAlign::left;
  // The character format (its text unused).
  CRtfRun format;
  bool operator==(const CRtfStyle&) const = default;
};

struct CRtfParagraph {
  ERtfAlign align = ERtfAlign::left;
  // Left, right and first-line indents in twips ("\li", "\ri", "\fi").
  int leftIndent = 0;
  int rightIndent = 0;
  int firstIndent = 0;
  // The paragraph style's number ("\sN"); 0 the normal style.
  int style = 0;
  // In a table: the row (from 0, counted in the table) and cell of the paragraph, and the right
  // edges of the row's cells in twips; -1 and none outside tables. Consecutive rows of the same
  // number of cells form one table.
  int tableRow = -1;
  int tableCell = -1;
  std::vector<int> cellRights;
  std::vector<CRtfRun> runs;
  // The paragraph's text, all runs together.
  std::string Text() const;
  bool operator==(const CRtfParagraph&) const = default;
};

struct CRtfDocument {
  std::vector<CRtfStyle> styles;
  std::vector<CRtfParagraph> paragraphs;
  bool operator==(const CRtfDocument&) const = default;
};

// Parses the RTF bytes; on a refusal `out` holds nothing.
ERtfStatus ParseRtf(std::string_view bytes, CRtfDocument& out);

// Indents read beyond this many twips (about 1.4 m) are clamped to it.
inline constexpr int kRtfMaxIndent = 80000;

// Rows with more cells than this are refused; cell edges are clamped to kRtfMaxIndent. Style sheet
// entries beyond kRtfMaxStyles are dropped.
inline constexpr int kRtfMaxCells = 64;
inline constexpr int kRtfMaxStyles = 1024;

// The character-format property (a user property of QTextFormat) that keeps a run's size in points
// beside its whole-pixel size, so that the size reads back exactly.
inline constexpr int kRtfPointSizeProperty = 0x100000 + 1;
// The character-format property of hidden text (shown with a dotted underline).
inline constexpr int kRtfHiddenProperty = 0x100000 + 2;
// The block-format property holding the paragraph style's number.
inline constexpr int kRtfStyleProperty = 0x100000 + 3;
// The table-format property holding the right edges of the cells in twips.
inline constexpr int kRtfCellRightsProperty = 0x100000 + 4;

// The character format of a run (only what the run sets) at pixelsPerPoint pixels per point.
QTextCharFormat RtfCharFormat(const CRtfRun& run, double pixelsPerPoint);
// The block format of a paragraph: alignment, indents and style number.
QTextBlockFormat RtfBlockFormat(const CRtfParagraph& paragraph, double pixelsPerPoint);

// Replaces the document's content by the paragraphs and runs (tables as QTextTable, one cell per
// (row, cell) pair; the style sheet is the caller's). Font sizes become pixel sizes of
// pixelsPerPoint each, so that the layout does not depend on the device's resolution.
void BuildRtfTextDocument(const CRtfDocument& rtf, QTextDocument& document, double pixelsPerPoint);

}  // namespace platform
