// The RTF subset reader and its QTextDocument form.
#include "platform/RtfReader.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/TextEncoding.h"

namespace platform {

namespace {

// Where the text of the current group goes. It is part of the group's state, so the closing brace
// brings back the outer group's destination without further work.
enum class EDest { text, skip, fontTable, colorTable, styleSheet };

// The formatting in force at one point of the input. An opening brace saves a copy and the closing
// brace restores it, so a change made inside a group ends with that group. The initial values are
// also what the word "plain" falls back to; size 24 is 12 points.
struct SState {
  EDest dest = EDest::text;
  int font = 0;
  // Half points.
  int size = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int color = 0;
  bool strike = false;
  ERtfScript script = ERtfScript::none;
  bool hidden = false;
  // Colour table index of the background; 0 none.
  int background = 0;
  // How many bytes after a "u" word are its plain-text fallback and must be dropped.
  int ucSkip = 1;
  ERtfAlign align = ERtfAlign::left;
  int leftIndent = 0;
  int rightIndent = 0;
  int firstIndent = 0;
  // In running text this is the paragraph's style number; inside a style sheet entry it is the
  // number of the style being defined.
  int style = 0;
  bool inTable = false;
};

// Destinations whose text is never shown.
bool IsSkippedDestination(std::string_view word) {
  // One space-separated list searched for " word ". The spaces on both sides force a whole-word
  // match, so "head" does not match "header"; each continued literal must therefore start with a
  // space and the last one must end with one.
  static constexpr std::string_view kSkipped =
      " info pict header headerl headerr headerf footer footerl footerr footerf listtable"
      " listoverridetable revtbl rsidtbl generator xmlnstbl themedata colorschememapping latentstyles"
      " datastore object fldinst filetbl pntext pntxta pntxtb footnote annotation bkmkstart bkmkend"
      " nonshppict shp template userprops docvar ";
  return kSkipped.find(" " + std::string(word) + " ") != std::string_view::npos;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Control words that set a character or paragraph format (also inside style sheet entries).
bool IsFormatWord(std::string_view word) {
  // Same layout and whole-word search as the list of skipped destinations.
  static constexpr std::string_view kFormats =
      " b i ul uld uldb ulw uldash ulth ulnone strike striked super sub nosupersub v chcbpat cb highlight"
      " fs f cf ql qc qr qj li ri fi ";
  return kFormats.find(" " + std::string(word) + " ") != std::string_view::npos;
}

// A single-pass parser for one document. It holds a view of the input and moves its results out at
// the end, so an object serves for one Run.
class CRtfParser {
 public:
  explicit CRtfParser(std::string_view bytes) : m_in(bytes) {}

  // Reads until the outermost group closes and ignores whatever follows it. On an error return
  // before that point out is not touched; ParseRtf has already emptied it.
  ERtfStatus Run(CRtfDocument& out) {
    // Only the prefix is tested, nothing is consumed: the loop then reads this brace as an
    // ordinary group, which gives the stack its first entry.
    if (m_in.substr(0, 5) != "{\\rtf") return ERtfStatus::notRtf;
    while (m_pos < m_in.size()) {
      const char c = m_in[m_pos++];
      if (c == '{') {
        if (static_cast<int>(m_stack.size()) >= kRtfMaxGroupDepth) return ERtfStatus::tooDeep;
        m_stack.push_back(m_state);
        m_groupStart = true;
        // A fallback count left over from a "u" word does not reach across a brace, in either
        // direction.
        m_pendingSkip = 0;
        continue;
      }
      if (c == '}') {
        if (m_stack.empty()) return ERtfStatus::unbalanced;
        // This must come before the state is restored, because it looks at the destination of the
        // group that is closing.
        EndGroup();
        m_state = m_stack.back();
        m_stack.pop_back();
        m_groupStart = false;
        m_pendingSkip = 0;
        if (m_stack.empty()) {
          Finish(out);
          // The last paragraph can still overflow its row.
          if (m_status != ERtfStatus::ok) out = CRtfDocument();
          return m_status;
        }
        continue;
      }
      if (c == '\\') {
        const ERtfStatus status = Control();
        if (status != ERtfStatus::ok) return status;
        continue;
      }
      // Plain input ends the start of a group, so a destination word after it no longer changes
      // the destination.
      m_groupStart = false;
      // Bare line breaks only wrap the source; paragraphs come from "par" or from a backslash
      // before the line break.
      if (c == '\r' || c == '\n') continue;
      Byte(static_cast<unsigned char>(c));
    }
    return ERtfStatus::unbalanced;
  }

 private:
  // Handles what follows a backslash, with m_pos already past it. A non-letter is a one-character
  // symbol; letters form a word with an optional number, which goes to Word unless it opens a
  // destination.
  ERtfStatus Control() {
    if (m_pos >= m_in.size()) return ERtfStatus::unbalanced;
    const char c = m_in[m_pos];
    if (!IsLetter(c)) {
      ++m_pos;
      const bool groupStart = m_groupStart;
      m_groupStart = false;
      switch (c) {
        case '\'': {
          const int hi = m_pos < m_in.size() ? HexValue(m_in[m_pos]) : -1;
          const int lo = m_pos + 1 < m_in.size() ? HexValue(m_in[m_pos + 1]) : -1;
          // Without two hex digits nothing more is consumed, so the characters after the quote are
          // read again as ordinary input.
          if (hi < 0 || lo < 0) return ERtfStatus::ok;
          m_pos += 2;
          // For example the digits "e9" give 14 * 16 + 9 = 233, which Byte converts from
          // Windows-1252 to an e with acute accent.
          Byte(static_cast<unsigned char>(hi * 16 + lo));
          break;
        }
        case '*':
          // The star marks an optional destination. The whole group is dropped, including its
          // nested groups, since they inherit the skip destination and cannot leave it.
          if (groupStart) m_state.dest = EDest::skip;
          break;
        case '\\':
        case '{':
        case '}':
          // Escaped characters pass through Byte, so they can also be consumed as the fallback of
          // a "u" word.
          Byte(static_cast<unsigned char>(c));
          break;
        case '~':
          Char(0xA0);
          break;
        case '_':
          Char('-');
          break;
        case '\r':
        case '\n':
          Word("par", false, 0);
          break;
        default:
          break;
      }
      return ERtfStatus::ok;
    }
    const size_t start = m_pos;
    while (m_pos < m_in.size() && IsLetter(m_in[m_pos])) {
      if (static_cast<int>(m_pos - start) >= kRtfMaxWordLength) return ERtfStatus::wordTooLong;
      ++m_pos;
    }
    const std::string_view word = m_in.substr(start, m_pos - start);
    bool hasParam = false;
    bool negative = false;
    long long param = 0;
    // A minus sign belongs to the number only when a digit follows; otherwise it stays in the
    // input and is read as text.
    if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() && IsDigit(m_in[m_pos + 1])) {
      negative = true;
      ++m_pos;
    }
    const size_t digits = m_pos;
    while (m_pos < m_in.size() && IsDigit(m_in[m_pos])) {
      // The limit on digits stops the accumulated number from growing with the length of the
      // input.
      if (static_cast<int>(m_pos - digits) >= kRtfMaxParamDigits) return ERtfStatus::wordTooLong;
      param = param * 10 + (m_in[m_pos] - '0');
      hasParam = true;
      ++m_pos;
    }
    // One space after a word is its delimiter and not text. A second space would be shown.
    if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;
    const bool groupStart = m_groupStart;
    m_groupStart = false;
    // A destination counts only as the first word of its group. It changes the copy of the state
    // that belongs to this group, so the closing brace undoes it.
    if (groupStart && m_state.dest != EDest::skip) {
      if (word == "fonttbl") {
        m_state.dest = EDest::fontTable;
        return ERtfStatus::ok;
      }
      if (word == "stylesheet") {
        m_state.dest = EDest::styleSheet;
        return ERtfStatus::ok;
      }
      if (word == "colortbl") {
        m_state.dest = EDest::colorTable;
        m_color = 0;
        return ERtfStatus::ok;
      }
      if (IsSkippedDestination(word)) {
        m_state.dest = EDest::skip;
        return ERtfStatus::ok;
      }
    }
    // Word and EndParagraph return nothing and report a row with too many cells through m_status,
    // which is passed on here so that Run stops.
    Word(word, hasParam, static_cast<long>(negative ? -param : param));
    return m_status;
  }

  void Word(std::string_view w, bool hasParam, long p) {
    // A toggle without a number or with a non-zero one switches on: "b" and "b1" set bold, "b0"
    // clears it.
    const bool on = !hasParam || p != 0;
    switch (m_state.dest) {
      case EDest::skip:
        return;
      case EDest::fontTable:
        // The font number opens an entry; the text that follows, up to the semicolon, is collected
        // as its name.
        if (w == "f" && hasParam) {
          m_fontNumber = static_cast<int>(p);
          m_fontName.clear();
        }
        return;
      case EDest::colorTable:
        // Each component replaces its own byte of 0xRRGGBB, so their order does not matter: red
        // 255, green 128, blue 0 give 0xFF8000.
        if (w == "red") m_color = (m_color & 0x00FFFF) | (static_cast<uint32_t>(p & 0xFF) << 16);
        if (w == "green") m_color = (m_color & 0xFF00FF) | (static_cast<uint32_t>(p & 0xFF) << 8);
        if (w == "blue") m_color = (m_color & 0xFFFF00) | static_cast<uint32_t>(p & 0xFF);
        // This tells an explicit black, whose value is also 0, from an entry without components,
        // which means the automatic colour.
        if (w == "red" || w == "green" || w == "blue") m_colorSet = true;
        return;
      case EDest::styleSheet:
        // An entry's number and formats; its name is its text.
        if (w != "s" && w != "pard" && w != "plain" && !IsFormatWord(w)) return;
        break;
      case EDest::text:
        break;
    }
    // Any other word ends the fallback of the last "u" early; "u" itself sets the count again
    // below.
    if (w != "u") m_pendingSkip = 0;
    if (w == "par") {
      EndParagraph();
    } else if (w == "pard") {
      m_state.align = ERtfAlign::left;
      m_state.leftIndent = m_state.rightIndent = m_state.firstIndent = 0;
      m_state.style = 0;
      m_state.inTable = false;
    } else if (w == "s" && hasParam) {
      m_state.style = static_cast<int>(std::clamp<long>(p, 0, 32767));
    } else if (w == "intbl") {
      m_state.inTable = true;
    } else if (w == "trowd") {
      m_rowCells.clear();
    } else if (w == "cellx" && hasParam) {
      if (static_cast<int>(m_rowCells.size()) >= kRtfMaxCells) {
        m_status = ERtfStatus::tooManyCells;
        return;
      }
      // The right edge of one cell in twips, limited in both directions so that later arithmetic
      // on it stays small.
      m_rowCells.push_back(static_cast<int>(std::clamp<long>(p, -kRtfMaxIndent, kRtfMaxIndent)));
    } else if (w == "cell") {
      // The end of a cell implies a table even when "intbl" is missing. The paragraph must be
      // stored before the cell number advances, or it would land in the next cell.
      m_state.inTable = true;
      EndParagraph();
      ++m_cell;
    } else if (w == "row") {
      // The number of edges is kept so that EndParagraph can tell whether the next row still
      // belongs to the same table.
      m_lastRowCells = m_rowCells.size();
      m_rowOpen = false;
      ++m_row;
      m_cell = 0;
    } else if ((w == "li" || w == "ri" || w == "fi") && hasParam) {
      const int twips = static_cast<int>(std::clamp<long>(p, -kRtfMaxIndent, kRtfMaxIndent));
      (w == "li" ? m_state.leftIndent : w == "ri" ? m_state.rightIndent : m_state.firstIndent) = twips;
    } else if (w == "ql") {
      m_state.align = ERtfAlign::left;
    } else if (w == "qc") {
      m_state.align = ERtfAlign::centre;
    } else if (w == "qr") {
      m_state.align = ERtfAlign::right;
    } else if (w == "qj") {
      m_state.align = ERtfAlign::justify;
    } else if (w == "plain") {
      // Resets the character format only. Paragraph format, fallback count and destination
      // survive; without the destination, "plain" in a style sheet entry would send the style's
      // name into the document text.
      const SState keep = m_state;
      m_state = SState();
      m_state.dest = keep.dest;
      m_state.ucSkip = keep.ucSkip;
      m_state.align = keep.align;
      m_state.leftIndent = keep.leftIndent;
      m_state.rightIndent = keep.rightIndent;
      m_state.firstIndent = keep.firstIndent;
      m_state.style = keep.style;
      m_state.inTable = keep.inTable;
      m_state.font = m_defaultFont;
    } else if (w == "b") {
      m_state.bold = on;
    } else if (w == "i") {
      m_state.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth") {
      m_state.underline = on;
    } else if (w == "ulnone") {
      m_state.underline = false;
    } else if (w == "strike" || w == "striked") {
      m_state.strike = on;
    } else if (w == "super") {
      m_state.script = ERtfScript::super;
    } else if (w == "sub") {
      m_state.script = ERtfScript::sub;
    } else if (w == "nosupersub") {
      m_state.script = ERtfScript::none;
    } else if (w == "v") {
      m_state.hidden = on;
    } else if ((w == "chcbpat" || w == "cb" || w == "highlight") && hasParam) {
      // Three words share this field, so the last one read wins. A negative index becomes 0, no
      // background.
      m_state.background = static_cast<int>(std::max<long>(p, 0));
    } else if (w == "fs" && hasParam && p > 0) {
      m_state.size = static_cast<int>(std::min<long>(p, 3276));
    } else if (w == "f" && hasParam) {
      m_state.font = static_cast<int>(p);
    } else if (w == "deff" && hasParam) {
      // Also sets the current font, so text before the first "f" word already uses the default.
      m_defaultFont = m_state.font = static_cast<int>(p);
    } else if (w == "cf" && hasParam) {
      m_state.color = static_cast<int>(p);
    } else if (w == "uc" && hasParam) {
      m_state.ucSkip = static_cast<int>(std::clamp<long>(p, 0, 16));
    } else if (w == "u" && hasParam) {
      // The number is a signed 16-bit value, so units above 32767 arrive negative: -3913 becomes
      // 65536 - 3913 = 61623, which is 0xF0B7.
      Unicode(static_cast<uint32_t>(p < 0 ? p + 65536 : p) & 0xFFFF);
      m_pendingSkip = m_state.ucSkip;
    } else if (w == "line") {
      // The Unicode line separator breaks the line but stays inside the paragraph, so no new block
      // begins.
      Char(0x2028);
    } else if (w == "tab") {
      Char('\t');
    } else if (w == "emdash") {
      Char(0x2014);
    } else if (w == "endash") {
      Char(0x2013);
    } else if (w == "bullet") {
      Char(0x2022);
    } else if (w == "lquote") {
      Char(0x2018);
    } else if (w == "rquote") {
      Char(0x2019);
    } else if (w == "ldblquote") {
      Char(0x201C);
    } else if (w == "rdblquote") {
      Char(0x201D);
    } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
      Char(' ');
    }
  }

  // Takes one UTF-16 unit. A high surrogate is held until its partner comes: 0xD83D followed by
  // 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A low surrogate without a stored high one
  // becomes U+FFFD.
  void Unicode(uint32_t unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      m_highSurrogate = unit;
      return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      const uint32_t high = m_highSurrogate;
      m_highSurrogate = 0;
      Char(high ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD);
      return;
    }
    Char(unit);
  }

  // One byte of text (Windows-1252).
  void Byte(unsigned char b) {
    // Dropped bytes return before reaching Text, so the fallback character between two halves of a
    // surrogate pair does not clear the stored high half.
    if (m_pendingSkip > 0) {
      --m_pendingSkip;
      return;
    }
    switch (m_state.dest) {
      case EDest::skip:
        return;
      case EDest::fontTable:
        if (b == ';') {
          // A later entry with the same number replaces the earlier one.
          m_fonts[m_fontNumber] = Trimmed(m_fontName);
          m_fontName.clear();
        } else if (m_fontName.size() < 256) {
          m_fontName += Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
        }
        return;
      case EDest::colorTable:
        if (b == ';') {
          // The position in the vector is the colour index. A table starting with a lone semicolon
          // and then red 255 with its semicolon gives -1 at index 0 and 0xFF0000 at index 1.
          m_colors.push_back(m_colorSet ? static_cast<int64_t>(m_color) : -1);
          m_color = 0;
          m_colorSet = false;
        }
        return;
      case EDest::styleSheet:
        if (b == ';') {
          AddStyle();
        } else if (m_styleName.size() < 256) {
          m_styleName += Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
        }
        return;
      case EDest::text:
        break;
    }
    if (b < 0x80)
      Char(b);
    else
      Text(Cp1252ToUtf8(std::string(1, static_cast<char>(b))));
  }

  void Char(uint32_t cp) {
    // Special characters inside font, colour and style tables are discarded here and do not become
    // part of a name.
    if (m_state.dest != EDest::text) return;
    std::string s;
    AppendUtf8(s, cp);
    Text(s);
  }

  void Text(const std::string& utf8) {
    if (m_state.dest != EDest::text) return;
    // A high surrogate not followed directly by its low half is dropped once other text arrives.
    m_highSurrogate = 0;
    CRtfRun run = CurrentFormat();
    std::vector<CRtfRun>& runs = m_paragraph.runs;
    // Text arrives about one character at a time; joining it to the last run while the format is
    // equal avoids a run per character.
    if (!runs.empty() && runs.back().SameFormat(run)) {
      runs.back().text += utf8;
      return;
    }
    run.text = utf8;
    runs.push_back(std::move(run));
  }

  // The colour of a colour table index; false for 0, the automatic colour or an index beyond it.
  bool TableColor(int index, uint32_t* color) const {
    if (index <= 0 || index >= static_cast<int>(m_colors.size()) || m_colors[size_t(index)] < 0) return false;
    *color = static_cast<uint32_t>(m_colors[size_t(index)]);
    return true;
  }

  // The character format of the state, without text.
  CRtfRun CurrentFormat() const {
    // Numbers are resolved against the font and colour tables as they stand now, so the tables
    // must come before the text that uses them. An unknown font number leaves the name as a new
    // run has it. A size of 21 half points gives 10.5.
    CRtfRun run;
    const auto font = m_fonts.find(m_state.font);
    if (font != m_fonts.end()) run.fontName = font->second;
    run.pointSize = m_state.size / 2.0;
    run.bold = m_state.bold;
    run.italic = m_state.italic;
    run.underline = m_state.underline;
    run.hasColor = TableColor(m_state.color, &run.color);
    run.strike = m_state.strike;
    run.script = m_state.script;
    run.hidden = m_state.hidden;
    run.hasBackground = TableColor(m_state.background, &run.background);
    return run;
  }

  // A style sheet entry ends with ";": its number, name and the formats set in its group.
  void AddStyle() {
    CRtfStyle style;
    // An entry without an "s" word keeps number 0.
    style.number = m_state.style;
    style.name = Trimmed(m_styleName);
    style.align = m_state.align;
    style.format = CurrentFormat();
    m_styleName.clear();
    // Entries beyond the limit are dropped and parsing goes on, whereas too many cells end it with
    // an error.
    if (m_doc.styles.size() < static_cast<size_t>(kRtfMaxStyles)) m_doc.styles.push_back(std::move(style));
  }

  void EndGroup() {
    // A font entry without its closing ";".
    if (m_state.dest == EDest::fontTable && !m_fontName.empty()) {
      m_fonts[m_fontNumber] = Trimmed(m_fontName);
      m_fontName.clear();
    }
  }

  void EndParagraph() {
    // The paragraph takes the format in force at its end, so a word such as "qc" works anywhere
    // before the "par".
    m_paragraph.align = m_state.align;
    m_paragraph.leftIndent = m_state.leftIndent;
    m_paragraph.rightIndent = m_state.rightIndent;
    m_paragraph.firstIndent = m_state.firstIndent;
    m_paragraph.style = m_state.style;
    if (m_state.inTable) {
      if (m_cell >= kRtfMaxCells) {
        m_status = ERtfStatus::tooManyCells;
        return;
      }
      // A row of another number of cells starts a new table.
      if (!m_rowOpen && m_row > 0 && m_rowCells.size() != m_lastRowCells) m_row = 0;
      // Set at the first paragraph of a row, so the comparison of cell counts above is made once
      // per row. After a row of three cells, a row with two edges restarts at row 0, which
      // StartsTable later recognises.
      m_rowOpen = true;
      m_paragraph.tableRow = m_row;
      m_paragraph.tableCell = m_cell;
      m_paragraph.cellRights = m_rowCells;
    } else {
      // A paragraph outside a table ends it, and the next table counts from row 0 again.
      m_row = m_cell = 0;
      m_rowOpen = false;
    }
    m_doc.paragraphs.push_back(std::move(m_paragraph));
    // The moved-from object has unspecified content, so a fresh one is needed for the next
    // paragraph.
    m_paragraph = CRtfParagraph();
  }

  void Finish(CRtfDocument& out) {
    // After a closing "par" no runs are pending, and no extra empty paragraph is added.
    if (!m_paragraph.runs.empty()) EndParagraph();
    out = std::move(m_doc);
  }

  static std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    // Needed because substr throws when its start is npos; a name of spaces becomes empty.
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
  }

  // Not owned: the caller's bytes must stay alive until Run returns.
  std::string_view m_in;
  size_t m_pos = 0;
  SState m_state;
  std::vector<SState> m_stack;
  // True only from an opening brace to the next item read.
  bool m_groupStart = false;
  int m_pendingSkip = 0;
  uint32_t m_highSurrogate = 0;
  int m_defaultFont = 0;
  std::map<int, std::string> m_fonts;
  int m_fontNumber = 0;
  std::string m_fontName;
  // -1 for the automatic colour.
  std::vector<int64_t> m_colors;
  uint32_t m_color = 0;
  bool m_colorSet = false;
  std::string m_styleName;
  // The current row's cell edges, the cell count of the last row ended, and the row and cell.
  std::vector<int> m_rowCells;
  size_t m_lastRowCells = 0;
  bool m_rowOpen = false;
  int m_row = 0;
  int m_cell = 0;
  ERtfStatus m_status = ERtfStatus::ok;
  CRtfParagraph m_paragraph;
  CRtfDocument m_doc;
};

}  // namespace

// Compares everything but the text. A format field added to the run must be added here too, or the
// parser would merge runs that differ in it.
bool CRtfRun::SameFormat(const CRtfRun& o) const {
  return fontName == o.fontName && pointSize == o.pointSize && bold == o.bold && italic == o.italic &&
         underline == o.underline && hasColor == o.hasColor && color == o.color && strike == o.strike &&
         script == o.script && hidden == o.hidden && hasBackground == o.hasBackground &&
         background == o.background;
}

// Hidden runs are included.
std::string CRtfParagraph::Text() const {
  std::string text;
  for (const CRtfRun& run : runs) text += run.text;
  return text;
}

ERtfStatus ParseRtf(std::string_view bytes, CRtfDocument& out) {
  // Cleared first, so a failed parse leaves an empty document and not the caller's earlier
  // content.
  out = CRtfDocument();
  return CRtfParser(bytes).Run(out);
}

QTextCharFormat RtfCharFormat(const CRtfRun& run, double pixelsPerPoint) {
  QFont font;
  if (!run.fontName.empty()) font.setFamilies({QString::fromStdString(run.fontName)});
  // Qt needs a whole pixel size above zero. At 1.25 pixels per point, 10.5 points are 13.125 and
  // become 13.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(run.pointSize * pixelsPerPoint))));
  font.setBold(run.bold);
  font.setItalic(run.italic);
  font.setUnderline(run.underline);
  font.setStrikeOut(run.strike);
  QTextCharFormat format;
  // Only what the run sets: a run without a font name takes the document's default font.
  format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
  // Keeps the exact size, which cannot be recovered from the rounded pixel size.
  format.setProperty(kRtfPointSizeProperty, run.pointSize);
  if (run.hasColor)
    format.setForeground(QColor((run.color >> 16) & 0xFF, (run.color >> 8) & 0xFF, run.color & 0xFF));
  if (run.hasBackground)
    format.setBackground(
        QColor((run.background >> 16) & 0xFF, (run.background >> 8) & 0xFF, run.background & 0xFF));
  format.setVerticalAlignment(run.script == ERtfScript::super ? QTextCharFormat::AlignSuperScript
                              : run.script == ERtfScript::sub ? QTextCharFormat::AlignSubScript
                                                              : QTextCharFormat::AlignNormal);
  // The text stays in the document and visible; the property only marks it as hidden.
  format.setProperty(kRtfHiddenProperty, run.hidden);
  // Hidden text is marked by a dotted underline unless it is underlined.
  if (run.hidden && !run.underline) format.setUnderlineStyle(QTextCharFormat::DotLine);
  return format;
}

QTextBlockFormat RtfBlockFormat(const CRtfParagraph& paragraph, double pixelsPerPoint) {
  QTextBlockFormat block;
  switch (paragraph.align) {
    case ERtfAlign::left:
      block.setAlignment(Qt::AlignLeft);
      break;
    case ERtfAlign::centre:
      block.setAlignment(Qt::AlignHCenter);
      break;
    case ERtfAlign::right:
      block.setAlignment(Qt::AlignRight);
      break;
    case ERtfAlign::justify:
      block.setAlignment(Qt::AlignJustify);
      break;
  }
  // A twip is a twentieth of a point, so an indent of 720 is 36 points.
  const double pixelsPerTwip = pixelsPerPoint / 20.0;
  block.setLeftMargin(paragraph.leftIndent * pixelsPerTwip);
  block.setRightMargin(paragraph.rightIndent * pixelsPerTwip);
  // Measured from the left margin; a negative value gives a hanging indent.
  block.setTextIndent(paragraph.firstIndent * pixelsPerTwip);
  if (paragraph.style != 0) block.setProperty(kRtfStyleProperty, paragraph.style);
  return block;
}

namespace {

// The paragraph's format on the cursor's block (or on a new block after it), then its runs.
void InsertParagraph(QTextCursor& cursor, const CRtfParagraph& paragraph, bool newBlock,
                     double pixelsPerPoint) {
  const QTextBlockFormat block = RtfBlockFormat(paragraph, pixelsPerPoint);
  if (newBlock)
    cursor.insertBlock(block);
  else
    cursor.setBlockFormat(block);
  // An empty paragraph has no runs and leaves an empty block with its format.
  for (const CRtfRun& run : paragraph.runs)
    cursor.insertText(QString::fromStdString(run.text), RtfCharFormat(run, pixelsPerPoint));
}

// Whether the paragraph starts a new table after the previous one: rows and cells only grow
// inside a table.
bool StartsTable(const CRtfParagraph& paragraph, const CRtfParagraph* previous) {
  // A negative row means the paragraph is outside a table.
  if (paragraph.tableRow < 0) return false;
  if (!previous || previous->tableRow < 0) return true;
  // Equal row and cell mean a further paragraph of the same cell, not a new table. Going from row
  // 1, cell 2 to row 0, cell 0 starts one.
  return paragraph.tableRow < previous->tableRow ||
         (paragraph.tableRow == previous->tableRow && paragraph.tableCell < previous->tableCell);
}

// The table of the paragraphs [first, last): rows and columns enough for every cell, the columns
// as wide as the first row's cell edges say.
void InsertTable(QTextCursor& cursor, const std::vector<CRtfParagraph>& paragraphs, size_t first, size_t last,
                 double pixelsPerPoint) {
  int rows = 1, columns = 1;
  std::vector<int> rights;
  for (size_t i = first; i < last; ++i) {
    rows = std::max(rows, paragraphs[i].tableRow + 1);
    columns = std::max(columns, paragraphs[i].tableCell + 1);
    if (rights.empty()) rights = paragraphs[i].cellRights;
  }
  // A row definition can name more edges than there are filled cells; those columns are created
  // too.
  columns = std::max(columns, static_cast<int>(rights.size()));
  QTextTableFormat format;
  format.setBorder(1);
  format.setCellSpacing(0);
  format.setCellPadding(2);
  QList<int> edges;
  QList<QTextLength> widths;
  int left = 0;
  for (const int right : rights) {
    edges.append(right);
    // Edges are absolute, so a width is the distance from the previous edge: edges 1440 and 4320
    // give 1440 and 2880 twips, or 72 and 144 points. The minimum of 1 covers edges that do not
    // increase.
    widths.append(QTextLength(QTextLength::FixedLength, std::max(1, right - left) * pixelsPerPoint / 20.0));
    left = right;
  }
  format.setProperty(kRtfCellRightsProperty, QVariant::fromValue(edges));
  // Qt expects one constraint per column. With more cells than edges the widths are left to its
  // automatic layout.
  if (widths.size() == columns) format.setColumnWidthConstraints(widths);
  QTextTable* table = cursor.insertTable(rows, columns, format);
  int row = -1, cell = -1;
  for (size_t i = first; i < last; ++i) {
    const CRtfParagraph& p = paragraphs[i];
    const bool sameCell = p.tableRow == row && p.tableCell == cell;
    // A new cell already holds one empty block, which its first paragraph fills. A further
    // paragraph goes to the cell's end and needs a new block, so sameCell is also passed as
    // newBlock.
    QTextCursor at = sameCell ? table->cellAt(row, cell).lastCursorPosition()
                              : table->cellAt(p.tableRow, p.tableCell).firstCursorPosition();
    InsertParagraph(at, p, sameCell, pixelsPerPoint);
    row = p.tableRow;
    cell = p.tableCell;
  }
  // Moves past the table's end into the block that Qt keeps after it, where the next paragraph or
  // table goes.
  cursor.setPosition(table->lastPosition() + 1);
}

}  // namespace

void BuildRtfTextDocument(const CRtfDocument& rtf, QTextDocument& document, double pixelsPerPoint) {
  document.clear();
  // Otherwise Qt's default margin would be added around the text, on top of the paragraph indents.
  document.setDocumentMargin(0.0);
  QTextCursor cursor(&document);
  // The first paragraph, and the first after a table, use the block the cursor stands in.
  bool newBlock = false;
  const std::vector<CRtfParagraph>& paragraphs = rtf.paragraphs;
  for (size_t i = 0; i < paragraphs.size();) {
    if (paragraphs[i].tableRow >= 0) {
      // Collects the longest stretch that forms one table, since its size must be known before it
      // is inserted.
      size_t end = i + 1;
      while (end < paragraphs.size() && paragraphs[end].tableRow >= 0 &&
             !StartsTable(paragraphs[end], &paragraphs[end - 1]))
        ++end;
      InsertTable(cursor, paragraphs, i, end, pixelsPerPoint);
      newBlock = false;
      i = end;
      continue;
    }
    InsertParagraph(cursor, paragraphs[i], newBlock, pixelsPerPoint);
    newBlock = true;
    ++i;
  }
}

}  // namespace platform
