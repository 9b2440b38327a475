// Our RTF reader for the subset the program's RTF texts use: the font and colour tables, bold,
// italic, underline, font sizes, paragraph alignment and indents, paragraph and line breaks, tabs, "\'hh"
// (Windows-1252) and "\u" escapes; other destinations are skipped. It reads bytes from files, so
// it bounds the group depth and the length of control words and numbers, and refuses what it
// cannot follow. The result is a list of paragraphs of formatted runs, which BuildRtfTextDocument
// turns into a QTextDocument for layout and drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
};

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
  bool operator==(const CRtfRun&) const = default;
};

enum class ERtfAlign { left, centre, right, justify };

struct CRtfParagraph {
  ERtfAlign align = ERtfAlign::left;
  // Left, right and first-line indents in twips ("\li", "\ri", "\fi").
  int leftIndent = 0;
  int rightIndent = 0;
  int firstIndent = 0;
  std::vector<CRtfRun> runs;
  // The paragraph's text, all runs together.
  std::string Text() const;
  bool operator==(const CRtfParagraph&) const = default;
};

struct CRtfDocument {
  std::vector<CRtfParagraph> paragraphs;
  bool operator==(const CRtfDocument&) const = default;
};

// Parses the RTF bytes; on a refusal `out` holds nothing.
ERtfStatus ParseRtf(std::string_view bytes, CRtfDocument& out);

// Indents read beyond this many twips (about 1.4 m) are clamped to it.
inline constexpr int kRtfMaxIndent = 80000;

// The character-format property (a user property of QTextFormat) that keeps a run's size in points
// beside its whole-pixel size, so that the size reads back exactly.
inline constexpr int kRtfPointSizeProperty = 0x100000 + 1;

// Replaces the document's content by the paragraphs and runs. Font sizes become pixel sizes of
// pixelsPerPoint each, so that the layout does not depend on the device's resolution.
void BuildRtfTextDocument(const CRtfDocument& rtf, QTextDocument& document, double pixelsPerPoint);

}  // namespace platform
