// The RTF subset writer and the reading of a QTextDocument into paragraphs and runs.
#include "platform/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/TextEncoding.h"

namespace platform {

namespace {

// The next code point of the UTF-8 text at *pos; an invalid sequence gives U+FFFD for one byte.
uint32_t NextCodePoint(std::string_view text, size_t* pos) {
  // The cast to unsigned keeps bytes from 0x80 up from turning negative where char is signed, so
  // the mask tests below see the plain bit pattern.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*pos);
  int length = 0;
  uint32_t cp = 0;
  if (lead < 0x80) {
    ++*pos;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  }
  // Length 0 means a stray continuation byte or a lead no sequence starts with; the other test
  // catches a sequence cut off by the end. Only one byte is consumed, so the position always
  // advances and the next byte is judged afresh: a text ending in E2 82 gives U+FFFD twice.
  if (length == 0 || *pos + length > text.size()) {
    ++*pos;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    if ((byte(*pos + i) & 0xC0) != 0x80) {
      ++*pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(*pos + i) & 0x3F);
  }
  *pos += length;
  // Four bytes can encode more than Unicode holds: F4 90 80 80 decodes to 0x110000 and becomes a
  // single U+FFFD, here with all four bytes consumed.
  return cp > 0x10FFFF ? 0xFFFD : cp;
}

void AppendHexByte(std::string& out, unsigned char b) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\'%02x", b);
  out += hex;
}

void AppendUnicodeUnit(std::string& out, uint32_t unit) {
  const int value = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
  out += "\\u" + std::to_string(value) + "?";
}

void AppendText(std::string& out, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const uint32_t cp = NextCodePoint(text, &pos);
    // These three characters are RTF syntax and would open groups or control words if written
    // bare.
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\t') {
      // The blank ends the control word and belongs to it; without it a following letter would be
      // read as part of the word.
      out += "\\tab ";
    } else if (cp == 0x2028) {
      // U+2028 is how Qt stores a line break inside a block, so it must not end the paragraph.
      out += "\\line ";
    } else if (cp < 0x20) {
      AppendHexByte(out, static_cast<unsigned char>(cp));
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp >= 0xA0 && cp <= 0xFF) {
      AppendHexByte(out, static_cast<unsigned char>(cp));
    } else if (cp >= 0x10000) {
      AppendUnicodeUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
      AppendUnicodeUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      AppendUnicodeUnit(out, cp);
    }
  }
}

// A font name as the reader reads it back: Windows-1252, without the entry terminator ";" and
// the surrounding blanks the reader trims.
void AppendFontName(std::string& out, const std::string& name) {
  std::string bytes = Utf8ToCp1252(name);
  bytes.erase(std::remove(bytes.begin(), bytes.end(), ';'), bytes.end());
  const size_t first = bytes.find_first_not_of(' ');
  // A name of blanks only, or one empty after the removal, has no first character; substr would
  // throw on npos, so it becomes an empty name.
  bytes = first == std::string::npos ? std::string()
                                     : bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b >= 0x80) {
      // Bytes from 0x80 up are hex-escaped too, which keeps the output pure ASCII.
      AppendHexByte(out, b);
    } else {
      out += c;
    }
  }
}

// "\fs" counts half points: 12 becomes 24, and 10.25 rounds to 21. NaN and infinity have no
// defined rounding, so they take the 12-point default; the clamp keeps the result at 1 or more, so
// no size is written as zero or negative.
int HalfPoints(double pointSize) {
  if (!std::isfinite(pointSize)) return 24;
  return static_cast<int>(std::clamp<long>(std::lround(pointSize * 2.0), 1, 3276));
}

// Gives the position of the value in the list, appending it when absent. Positions never change
// once given, so they can serve as the table numbers written into the RTF.
template <class T>
int IndexOf(std::vector<T>& list, const T& value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) return static_cast<int>(it - list.begin());
  list.push_back(value);
  return static_cast<int>(list.size()) - 1;
}

// The font and colour tables' indexes of the run's format are made when new.
void AppendRunFormat(std::string& out, const CRtfRun& run, std::vector<std::string>& fonts,
                     std::vector<uint32_t>& colors) {
  // Only attributes that are set are written. Each caller puts them inside a group of its own, and
  // closing the group restores the earlier state, so no word is needed to switch bold or the
  // others off again.
  out += "\\f" + std::to_string(IndexOf(fonts, run.fontName)) + "\\fs" +
         std::to_string(HalfPoints(run.pointSize));
  if (run.bold) out += "\\b";
  if (run.italic) out += "\\i";
  if (run.underline) out += "\\ul";
  if (run.strike) out += "\\strike";
  if (run.script == ERtfScript::super) out += "\\super";
  if (run.script == ERtfScript::sub) out += "\\sub";
  if (run.hidden) out += "\\v";
  // Colour numbers are one higher than list positions, because entry 0 of the colour table is the
  // automatic colour: the first colour collected is "\cf1". The mask must match the one in
  // CollectTables, or the lookup would miss the entry and append a new one.
  if (run.hasColor) out += "\\cf" + std::to_string(IndexOf(colors, run.color & 0xFFFFFFu) + 1);
  if (run.hasBackground) out += "\\chcbpat" + std::to_string(IndexOf(colors, run.background & 0xFFFFFFu) + 1);
}

void AppendAlignment(std::string& out, ERtfAlign align) {
  switch (align) {
    case ERtfAlign::left:
      // Left is the default after "\pard" and in a fresh style entry, so it needs no word.
      break;
    case ERtfAlign::centre:
      out += "\\qc";
      break;
    case ERtfAlign::right:
      out += "\\qr";
      break;
    case ERtfAlign::justify:
      out += "\\qj";
      break;
  }
}

// Registers the same fonts and masked colours that AppendRunFormat looks up later. It must run for
// every format before the tables are written; an entry first made by AppendRunFormat would get a
// number that the finished table lacks.
void CollectTables(const CRtfRun& run, std::vector<std::string>& fonts, std::vector<uint32_t>& colors) {
  IndexOf(fonts, run.fontName);
  if (run.hasColor) IndexOf(colors, run.color & 0xFFFFFFu);
  if (run.hasBackground) IndexOf(colors, run.background & 0xFFFFFFu);
}

// The words that end paragraph i: par outside tables and between the paragraphs of one cell, cell
// at a cell's end, cell and row at a row's end.
std::string ParagraphEnd(const std::vector<CRtfParagraph>& paragraphs, size_t i) {
  // Decides by looking one paragraph ahead. Paragraphs in cells 0, 0 and 1 of one row end with
  // "\par", "\cell" and "\cell\row". A following paragraph with the same row number but a lower
  // cell starts another row, as when two tables of one row each follow one another; WriteRtf uses
  // the same rule for "\trowd".
  const CRtfParagraph& p = paragraphs[i];
  if (p.tableRow < 0) return "\\par";
  const CRtfParagraph* next = i + 1 < paragraphs.size() ? &paragraphs[i + 1] : nullptr;
  if (next && next->tableRow == p.tableRow && next->tableCell == p.tableCell) return "\\par";
  if (next && next->tableRow == p.tableRow && next->tableCell > p.tableCell) return "\\cell";
  return "\\cell\\row";
}

}  // namespace

std::string WriteRtf(const CRtfDocument& rtf) {
  std::vector<std::string> fonts;
  std::vector<uint32_t> colors;
  // A first pass fills both lists, styles before paragraphs, because the tables stand ahead of the
  // text that refers to them by number.
  for (const CRtfStyle& style : rtf.styles) CollectTables(style.format, fonts, colors);
  for (const CRtfParagraph& paragraph : rtf.paragraphs)
    for (const CRtfRun& run : paragraph.runs) CollectTables(run, fonts, colors);
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + " ";
    AppendFontName(out, fonts[i]);
    out += ";}";
  }
  // The lone ";" is the empty entry 0, the automatic colour, which shifts all listed colours up by
  // one.
  out += "}\n{\\colortbl ;";
  for (const uint32_t color : colors) {
    // The colour is split from 0x00RRGGBB: 0x3366CC gives "\red51\green102\blue204;".
    out += "\\red" + std::to_string((color >> 16) & 0xFF) + "\\green" + std::to_string((color >> 8) & 0xFF) +
           "\\blue" + std::to_string(color & 0xFF) + ";";
  }
  out += "}\n";
  if (!rtf.styles.empty()) {
    out += "{\\stylesheet";
    for (const CRtfStyle& style : rtf.styles) {
      out += "{\\s" + std::to_string(style.number);
      AppendAlignment(out, style.align);
      AppendRunFormat(out, style.format, fonts, colors);
      // The blank ends the last control word; a name directly after it would be read as more
      // letters or digits of that word.
      out += ' ';
      AppendFontName(out, style.name);
      out += ";}";
    }
    out += "}\n";
  }
  for (size_t i = 0; i < rtf.paragraphs.size(); ++i) {
    const CRtfParagraph& paragraph = rtf.paragraphs[i];
    const CRtfParagraph* previous = i > 0 ? &rtf.paragraphs[i - 1] : nullptr;
    // A row's definition before its first paragraph.
    if (paragraph.tableRow >= 0 && (!previous || previous->tableRow != paragraph.tableRow ||
                                    previous->tableCell > paragraph.tableCell)) {
      // A row begins when the row number changes or the cell number falls back. This mirrors
      // ParagraphEnd, so each "\trowd" pairs with one "\row".
      out += "\\trowd";
      for (const int right : paragraph.cellRights)
        out += "\\cellx" + std::to_string(std::clamp(right, -kRtfMaxIndent, kRtfMaxIndent));
      out += '\n';
    }
    // "\pard" clears what the previous paragraph set, which is why style 0, left alignment and
    // zero indents can be left out below.
    out += "\\pard";
    if (paragraph.style != 0) out += "\\s" + std::to_string(paragraph.style);
    if (paragraph.tableRow >= 0) out += "\\intbl";
    AppendAlignment(out, paragraph.align);
    const auto indent = [&](const char* word, int twips) {
      twips = std::clamp(twips, -kRtfMaxIndent, kRtfMaxIndent);
      if (twips != 0) out += std::string("\\") + word + std::to_string(twips);
    };
    indent("li", paragraph.leftIndent);
    indent("ri", paragraph.rightIndent);
    indent("fi", paragraph.firstIndent);
    for (const CRtfRun& run : paragraph.runs) {
      if (run.text.empty()) continue;
      out += '{';
      AppendRunFormat(out, run, fonts, colors);
      // Needed as a delimiter: the text "12" straight after "\fs24" would read as the size 2412.
      out += ' ';
      AppendText(out, run.text);
      out += '}';
    }
    // The line break ends the last control word and is otherwise ignored by RTF readers, so it
    // adds nothing to the text.
    out += ParagraphEnd(rtf.paragraphs, i) + "\n";
  }
  out += "}\n";
  return out;
}

double ReadRtfPointSize(const QTextCharFormat& format, double pixelsPerPoint) {
  const int pixelSize = format.intProperty(QTextFormat::FontPixelSize);
  const double pointSize = format.doubleProperty(kRtfPointSizeProperty);
  // The kept size counts only while it still yields the pixel size in the format. At 1 pixel per
  // point 10.5 points become 11 pixels, and the pixels alone would read back as 11. If an edit
  // then sets 20 pixels, the kept 10.5 no longer matches and 20 is returned.
  if (pointSize > 0 && pixelSize == std::max(1, static_cast<int>(std::lround(pointSize * pixelsPerPoint))))
    return pointSize;
  if (pixelSize > 0) return std::round(pixelSize / pixelsPerPoint * 2.0) / 2.0;
  // Reached only without a pixel size, as in text whose format carries a point size instead.
  if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
    return std::round(format.fontPointSize() * 2.0) / 2.0;
  return 12.0;
}

CRtfDocument ReadRtfTextDocument(const QTextDocument& document, double pixelsPerPoint) {
  CRtfDocument rtf;
  // A point has 20 twips; at 2 pixels per point a margin of 72 pixels reads as 720 twips.
  const double pixelsPerTwip = pixelsPerPoint / 20.0;
  const auto twips = [&](double pixels) {
    const double value = std::round(pixels / pixelsPerTwip);
    // A zero scale makes the division infinite or NaN, which cannot be converted to int, so such
    // values become 0. Clamping happens while the value is still a double, before the conversion
    // could overflow.
    return std::isfinite(value) ? static_cast<int>(std::clamp<double>(value, -kRtfMaxIndent, kRtfMaxIndent))
                                : 0;
  };
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextTable* table = QTextCursor(block).currentTable();
    // A table wider than a row the reader takes (pasted from elsewhere) keeps its text as plain
    // paragraphs.
    if (table && table->columns() > kRtfMaxCells) table = nullptr;
    // The empty block Qt keeps between a table and the document's start, its end or another table.
    if (!table && block.length() <= 1) {
      const QTextBlock previous = block.previous(), next = block.next();
      const bool tableBefore = previous.isValid() && QTextCursor(previous).currentTable();
      const bool tableAfter = next.isValid() && QTextCursor(next).currentTable();
      // The empty block is dropped only if each side is a table or the document's edge, and at
      // least one side is a table. A blank line between a table and ordinary text stays, and so
      // does the single block of an empty document.
      if ((tableBefore || tableAfter) && (tableBefore || !previous.isValid()) &&
          (tableAfter || !next.isValid()))
        continue;
    }
    CRtfParagraph paragraph;
    if (table) {
      const QTextTableCell cell = table->cellAt(block.position());
      paragraph.tableRow = cell.row();
      paragraph.tableCell = cell.column();
      for (const QVariant& edge : table->format().property(kRtfCellRightsProperty).toList())
        paragraph.cellRights.push_back(std::clamp(edge.toInt(), -kRtfMaxIndent, kRtfMaxIndent));
      // A table made in the editor: an inch per cell.
      if (static_cast<int>(paragraph.cellRights.size()) != table->columns()) {
        // Also taken when the stored edges no longer match after a column was added or removed, so
        // the old ones are discarded first. 1440 twips are an inch: three columns get 1440, 2880
        // and 4320.
        paragraph.cellRights.clear();
        for (int c = 1; c <= table->columns(); ++c) paragraph.cellRights.push_back(1440 * c);
      }
    }
    const QTextBlockFormat blockFormat = block.blockFormat();
    // The mask drops the vertical flags; an alignment that matches none of the tests keeps the
    // default, left.
    const Qt::Alignment align = blockFormat.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
      paragraph.align = ERtfAlign::centre;
    else if (align & Qt::AlignRight)
      paragraph.align = ERtfAlign::right;
    else if (align & Qt::AlignJustify)
      paragraph.align = ERtfAlign::justify;
    paragraph.leftIndent = twips(blockFormat.leftMargin());
    paragraph.rightIndent = twips(blockFormat.rightMargin());
    paragraph.firstIndent = twips(blockFormat.textIndent());
    // A missing property reads as 0, the normal style.
    paragraph.style = std::clamp(blockFormat.intProperty(kRtfStyleProperty), 0, 32767);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QString text = fragment.text();
      // Qt puts this character where an image or other object sits. It has no place in a run's
      // text, and a fragment holding nothing else is skipped.
      text.remove(QChar::ObjectReplacementCharacter);
      if (text.isEmpty()) continue;
      const QTextCharFormat format = fragment.charFormat();
      CRtfRun run;
      run.text = text.toStdString();
      const QStringList families = format.fontFamilies().toStringList();
      // Only the first family is kept, since a run has room for one name; fallback families are
      // lost.
      if (!families.isEmpty()) run.fontName = families.front().toStdString();
      run.pointSize = ReadRtfPointSize(format, pixelsPerPoint);
      // Any weight above normal counts as bold, so medium and semi-bold read back as plain bold.
      run.bold = format.fontWeight() > QFont::Normal;
      run.italic = format.fontItalic();
      run.underline = format.fontUnderline();
      // Without a foreground brush the run keeps the automatic colour, which differs from an
      // explicit black. The mask below drops the alpha byte.
      if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        run.hasColor = true;
        run.color = format.foreground().color().rgb() & 0xFFFFFFu;
      }
      run.strike = format.fontStrikeOut();
      run.script = format.verticalAlignment() == QTextCharFormat::AlignSuperScript ? ERtfScript::super
                   : format.verticalAlignment() == QTextCharFormat::AlignSubScript ? ERtfScript::sub
                                                                                   : ERtfScript::none;
      run.hidden = format.boolProperty(kRtfHiddenProperty);
      if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush) {
        run.hasBackground = true;
        run.background = format.background().color().rgb() & 0xFFFFFFu;
      }
      // Qt also splits fragments on properties that CRtfRun does not carry, so neighbours can come
      // out with equal formats; joining them keeps the run list independent of such splits.
      if (!paragraph.runs.empty() && paragraph.runs.back().SameFormat(run))
        paragraph.runs.back().text += run.text;
      else
        paragraph.runs.push_back(std::move(run));
    }
    rtf.paragraphs.push_back(std::move(paragraph));
  }
  return rtf;
}

}  // namespace platform
