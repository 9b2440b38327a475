// Writing machining code through a post processor: the output file, lines and blocks, the header,
// toolpath and tool variables, and the moves.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cam/toolpaths/PostProcessor.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsCannotCreate = 64354;
// N grows by repeated addition, so a fractional increment can leave it a rounding error above the
// maximum; within this slack it still counts as not exceeding it.
constexpr double kLineNumberSlack = 1e-7;
// Feed rates are kept per second; the code writes them per minute (per inch on an inch machine).
constexpr double kPerMinute = 60.0;
// For rates in millimetres per second: 10 mm/s gives 600 mm/min, or about 23.6 inches per minute
// with this factor.
constexpr double kInchPerMinute = 60.0 / 25.4;
// Output is handed to the file in blocks of about this size.
constexpr size_t kOutputBlock = 1 << 16;

// A text variable and its upper-case twin ("...U").
void SetTextAndUpper(CCamPostVariables& variables, const char* name, const std::string& text) {
  variables.SetText(name, text);
  // Taken back from the table because SetText has converted the text to Cp1252, where each
  // character is one byte and can be folded byte by byte.
  std::string upper = variables.Find(name, true)->m_strText;
  for (char& c : upper) c = static_cast<char>(platform::FoldUpperCp1252(static_cast<unsigned char>(c)));
  CCamPostVariable* u = variables.Find(std::string(name) + "U", true);
  // Stored directly: the text is already Cp1252, and SetText would convert it from UTF-8 a second
  // time.
  u->m_strText = std::move(upper);
  u->m_bText = 1;
}

}  // namespace

// The file variables come from splitting the path at its last slash and the name at its last dot:
// "/jobs/part.v2.nc" gives FILENAME "part.v2.nc", FILEDIRECTORY "/jobs/" and FILEEXTENSION ".nc".
// Without a slash the directory is empty, without a dot the extension is.
int CCamPostProcessor::OpenOutput(const std::string& path) {
  CloseOutput();
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // Searched in the name alone, so that a dot in a folder name is not taken for an extension.
  const size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  SetTextAndUpper(m_Variables, "PATHNAME", path);
  SetTextAndUpper(m_Variables, "FILENAME", name);
  SetTextAndUpper(m_Variables, "FILEDIRECTORY", folder);
  SetTextAndUpper(m_Variables, "FILEEXTENSION", extension);
  auto file = std::make_unique<platform::CDiskFile>();
  if (!file->Open(path, platform::CDiskFile::modeWrite)) {
    platform::MessageBox(platform::FormatWithPath(kIdsCannotCreate, path), platform::MsgIcon::Stop);
    return 0;
  }
  // The member takes the file only once it is open, so after a failure IsOutputOpen stays false.
  m_pOutput = std::move(file);
  m_strOutputPath = path;
  m_bOutputFailed = false;
  m_strRefusedValue.clear();
  m_ZeroFeedToolpaths.clear();
  m_bFeedSet = false;
  m_outBuffer.used = 0;
  // WriteLine flushes only after a whole line, so the buffer needs room beyond the block for the
  // line that crosses the limit.
  m_outBuffer.Reserve(kOutputBlock + 1024);
  return 1;
}

// Reached from the table while a template is being resolved. The failed flag makes WriteLine
// resolve later lines into m_line, FlushOutput discard what is buffered and CloseOutput abort the
// file.
void CCamPostProcessor::RefuseValue(const std::string& name) {
  m_bOutputFailed = true;
  if (m_strRefusedValue.empty()) m_strRefusedValue = name;
}

void CCamPostProcessor::NoteZeroFeed(bool f) {
  // f tells that the variable written is F itself. FC and FP are noted whatever F holds at the
  // time.
  if (f && (m_bRapidFeed || !m_bFeedSet)) return;
  // Looked up without creating it: a new variable would raise the table's generation and force
  // every template to be compiled again.
  const CCamPostVariable* name = m_Variables.Find("TOOLPATHNAME", false);
  const std::string toolpath = name ? platform::Cp1252ToUtf8(name->m_strText) : std::string();
  if (std::find(m_ZeroFeedToolpaths.begin(), m_ZeroFeedToolpaths.end(), toolpath) ==
      m_ZeroFeedToolpaths.end())
    m_ZeroFeedToolpaths.push_back(toolpath);
}

void CCamPostProcessor::FlushOutput() {
  if (!m_pOutput || m_outBuffer.used == 0) return;
  if (!m_bOutputFailed) {
    try {
      m_pOutput->Write(m_outBuffer.bytes.data(), m_outBuffer.used);
    } catch (const platform::CFileException&) {
      // The exception becomes a flag here, so the move methods need no handling of their own; the
      // failure shows in OutputFailed and CloseOutput.
      m_bOutputFailed = true;
    }
  }
  // Emptied after a failure too; the text is then dropped.
  m_outBuffer.used = 0;
}

bool CCamPostProcessor::CloseOutput() {
  if (!m_pOutput) return true;
  // Flushed before the flag is read, since this last write can itself fail.
  FlushOutput();
  bool ok = !m_bOutputFailed;
  if (ok) {
    try {
      m_pOutput->Close();
    } catch (const platform::CFileException&) {
      ok = false;
    }
  } else {
    m_pOutput->Abort();
  }
  m_pOutput.reset();
  // Kept after the file object is gone, so OutputFailed still gives the result of the closed
  // output.
  m_bOutputFailed = !ok;
  return ok;
}

// Text still in m_outBuffer is never written; the next OpenOutput empties the buffer.
void CCamPostProcessor::AbortOutput() {
  if (m_pOutput) m_pOutput->Abort();
  m_pOutput.reset();
}

CCamPostProcessor::SMoveVariables& CCamPostProcessor::MoveVariables() {
  SMoveVariables& v = m_moveVariables;
  // Clear destroys the variables and raises the generation, so pointers noted before it are looked
  // up again rather than used.
  if (v.generation != m_Variables.GetGeneration()) {
    v.x = m_Variables.Find("X", true);
    v.y = m_Variables.Find("Y", true);
    v.z = m_Variables.Find("Z", true);
    v.f = m_Variables.Find("F", true);
    v.fr = m_Variables.Find("FR", true);
    v.fc = m_Variables.Find("FC", true);
    v.fp = m_Variables.Find("FP", true);
    v.n = m_Variables.Find("N", true);
    v.ia = m_Variables.Find("IA", true);
    v.ja = m_Variables.Find("JA", true);
    v.i = m_Variables.Find("I", true);
    v.j = m_Variables.Find("J", true);
    v.radius = m_Variables.Find("Radius", true);
    v.arcStartX = m_Variables.Find("ArcStartX", true);
    v.arcStartY = m_Variables.Find("ArcStartY", true);
    v.arcMidX = m_Variables.Find("ArcMidX", true);
    v.arcMidY = m_Variables.Find("ArcMidY", true);
    // Read after the lookups, because a Find that creates a variable raises the generation; an
    // earlier reading would be out of date at once.
    v.generation = m_Variables.GetGeneration();
  }
  return v;
}

// With a millimetre drawing and an inch machine, 25.4 becomes 1.0. A variable that held text
// becomes a number.
void CCamPostProcessor::SetLength(CCamPostVariable* variable, double value) const {
  variable->m_dValue = value * m_dUnitFactor;
  variable->m_bText = 0;
}

void CCamPostProcessor::WriteLine(const std::string& tpl) {
  if (tpl.empty()) return;
  if (m_pOutput && !m_bOutputFailed) {
    m_Variables.ResolveTemplate(tpl, m_outBuffer);
    m_outBuffer.Append(m_strEndOfLine);
    if (m_outBuffer.used >= kOutputBlock) FlushOutput();
  } else {
    // Resolved even though nothing is kept: this records the last X, Y, Z and F and reports
    // unknown variables just as a written line does.
    m_line.used = 0;
    m_Variables.ResolveTemplate(tpl, m_line);
  }
  // Advanced after the line is resolved, so the line shows the value N had before. With start 10,
  // increment 2 and maximum 999999, the line after 999998 is numbered 10 again.
  CCamPostVariable* n = MoveVariables().n;
  n->m_dValue += m_dLineNumIncrement;
  if (n->m_dValue > m_dLineNumMaximum + kLineNumberSlack) n->m_dValue = m_dLineNumStart;
}

void CCamPostProcessor::WriteLines(const std::vector<std::string>& block) {
  for (const std::string& line : block) WriteLine(line);
}

void CCamPostProcessor::SetMaterialBox(double left, double bottom, double right, double top, double zMin,
                                       double zMax) {
  m_Variables.SetNumber("XMIN", left, true);
  m_Variables.SetNumber("YMIN", bottom, true);
  m_Variables.SetNumber("XMAX", right, true);
  m_Variables.SetNumber("YMAX", top, true);
  m_Variables.SetNumber("ZMIN", zMin, true);
  m_Variables.SetNumber("ZMAX", zMax, true);
  m_Variables.SetNumber("XSIZE", right - left, true);
  m_Variables.SetNumber("YSIZE", top - bottom, true);
  m_Variables.SetNumber("ZSIZE", zMax - zMin, true);
  m_Variables.SetNumber("ZMATERIAL", zMax - zMin, true);
}

// XH, YH and ZH are also where Begin takes the position from when START writes none, so they must
// be set before it. NoteZeroFeed reads TOOLPATHNAME.
void CCamPostProcessor::SetToolpathVariables(double homeX, double homeY, double homeZ, double safeZ,
                                             const std::string& name) {
  m_Variables.SetNumber("XH", homeX, true);
  m_Variables.SetNumber("YH", homeY, true);
  m_Variables.SetNumber("ZH", homeZ, true);
  m_Variables.SetNumber("SZ", safeZ, true);
  SetTextAndUpper(m_Variables, "TOOLPATHNAME", name);
}

// The rates are not passed through the unit factor, which depends on the drawing's unit; k alone
// turns them into the machine's.
void CCamPostProcessor::SetToolVariables(const CCamTool& tool) {
  const double k = m_bInchMachine ? kInchPerMinute : kPerMinute;
  m_Variables.SetNumber("FP", k * tool.m_dPlungeRate, false);
  m_Variables.SetNumber("FC", k * tool.m_dFeedRate, false);
  m_Variables.SetNumber("S", tool.m_dSpindleSpeed, false);
  m_Variables.SetNumber("T", tool.m_nToolNumber, false);
  SetTextAndUpper(m_Variables, "TOOLDESC", tool.m_strName);
}

void CCamPostProcessor::Begin(const CCamTool& tool) {
  SetToolVariables(tool);
  m_CurrentTool = tool;
  WriteLines(m_Start);
  // The last values are machine units recorded before the variable's multiplier, so dividing by
  // the unit factor alone gives drawing units: 1 on an inch machine with a millimetre drawing
  // becomes 25.4.
  const auto position = [this](double last, const char* home) {
    const double value = last < kKnownLimit ? last : m_Variables.Find(home, true)->m_dValue;
    return value / m_dUnitFactor;
  };
  m_dCurrentX = position(m_dLastX, "XH");
  m_dCurrentY = position(m_dLastY, "YH");
  m_dCurrentZ = position(m_dLastZ, "ZH");
}

void CCamPostProcessor::ToolChange(const CCamTool& tool) {
  if (tool.IsEqual(m_CurrentTool)) return;
  m_CurrentTool = tool;
  // Must come before SetToolVariables, which overwrites T with the new tool's number.
  m_Variables.CopyValue("TP", "T");
  SetToolVariables(tool);
  WriteLines(m_ToolChange);
}

// Called before Z moves, whose templates may print X and Y too. An unknown coordinate leaves its
// variable as it was.
void CCamPostProcessor::SetCurrentXY() {
  SMoveVariables& v = MoveVariables();
  if (m_dCurrentX < kKnownLimit) SetLength(v.x, m_dCurrentX);
  if (m_dCurrentY < kKnownLimit) SetLength(v.y, m_dCurrentY);
}

void CCamPostProcessor::SetFeedRate(const CCamPostVariable* rate) {
  // Compared by address: callers pass pointers from MoveVariables, so this holds only for FR
  // itself, whatever the values. NoteZeroFeed reads the flag.
  m_bRapidFeed = rate == MoveVariables().fr;
  m_bFeedSet = true;
  CCamPostVariable* f = MoveVariables().f;
  if (f->m_bText)
    f->m_strText = rate->m_strText;
  else
    f->m_dValue = rate->m_dValue;
}

// All variables are set before the first WriteLine, since the feed rate change line may print them
// as well as the move.
void CCamPostProcessor::MoveXY(double x, double y, bool first, bool rapid) {
  SMoveVariables& v = MoveVariables();
  SetLength(v.x, x);
  SetLength(v.y, y);
  SetFeedRate(rapid ? v.fr : v.fc);
  if (first) WriteLine(m_strFeedRateChange);
  WriteLine(rapid ? (first ? m_strFirstRapidRateMove : m_strRapidRateMove)
                  : (first ? m_strFirstFeedRateMove : m_strFeedRateMove));
  m_dCurrentX = x;
  m_dCurrentY = y;
}

void CCamPostProcessor::RapidXY(double x, double y, bool first) { MoveXY(x, y, first, true); }

void CCamPostProcessor::FeedXY(double x, double y, bool first) { MoveXY(x, y, first, false); }

void CCamPostProcessor::RapidZ(double z, bool first) {
  SetCurrentXY();
  SetLength(MoveVariables().z, z);
  SetFeedRate(MoveVariables().fr);
  if (first) {
    WriteLine(m_strFeedRateChange);
    // An unknown height is 1e30, which no target exceeds, so such a move takes the first rapid
    // template.
    WriteLine(z > m_dCurrentZ ? m_strRetractMove : m_strFirstRapidRateMove);
  } else {
    WriteLine(m_strRapidRateMove);
  }
  m_dCurrentZ = z;
}

// F takes the plunge rate upward as well; the direction only selects the template. From an unknown
// height (1e30) the move counts as downward, and one to the same height does not.
void CCamPostProcessor::FeedZ(double z, bool first) {
  SetCurrentXY();
  SetLength(MoveVariables().z, z);
  SetFeedRate(MoveVariables().fp);
  const bool down = z < m_dCurrentZ;
  if (first) {
    WriteLine(m_strFeedRateChange);
    WriteLine(down ? m_strFirstPlungeRateMove : m_strFirstFeedRateMove);
  } else {
    WriteLine(down ? m_strPlungeRateMove : m_strFeedRateMove);
  }
  m_dCurrentZ = z;
}

void CCamPostProcessor::ArcXY(double cx, double cy, double radius, double startAngle, double sweep,
                              int direction, double endX, double endY, double chordTolerance, bool first) {
  const double lengthMm = std::fabs(radius * sweep) * (m_bDocumentInches ? 25.4 : 1.0);
  // Written as a negated comparison so that a NaN length also takes the straight move. A radius of
  // 0.005 mm over 1 radian is 0.005 mm long and falls below the limit.
  if (!(lengthMm >= kMinArcLengthMm)) {
    FeedXY(endX, endY, true);
    return;
  }
  const bool clockwise = direction < 0;
  // The direction alone decides the sign; the sign sweep came with is ignored.
  const double signedSweep = clockwise ? -std::fabs(sweep) : std::fabs(sweep);
  if ((clockwise ? m_strCwArcMove : m_strCcwArcMove).empty())
    WriteArcAsLines(cx, cy, radius, startAngle, signedSweep, clockwise, chordTolerance, first);
  else
    WriteArc(cx, cy, radius, startAngle, signedSweep, clockwise, endX, endY, first);
  m_dCurrentX = endX;
  m_dCurrentY = endY;
}

void CCamPostProcessor::WriteArc(double cx, double cy, double radius, double startAngle, double sweep,
                                 bool clockwise, double endX, double endY, bool first) {
  if (std::fabs(sweep) > std::numbers::pi) {
    // A controller reading R takes the shorter of the two arcs: more than half a turn goes as
    // two halves, which both readings give alike.
    const double half = sweep / 2.0;
    // From 0 over 270 degrees, the halves meet at 135 degrees. A full circle gives two arcs of
    // exactly half a turn, which are not split again.
    const double a = startAngle + half;
    const double midX = cx + radius * std::cos(a), midY = cy + radius * std::sin(a);
    // This half must be written first: it moves the current position to the middle point, from
    // which the second half takes its I, J and arc start.
    WriteArc(cx, cy, radius, startAngle, half, clockwise, midX, midY, first);
    WriteArc(cx, cy, radius, a, half, clockwise, endX, endY, false);
    return;
  }
  const double m = startAngle + sweep / 2.0;
  SMoveVariables& v = MoveVariables();
  SetLength(v.ia, cx);
  SetLength(v.ja, cy);
  SetLength(v.i, cx - m_dCurrentX);
  SetLength(v.j, cy - m_dCurrentY);
  SetLength(v.radius, radius);
  SetLength(v.x, endX);
  SetLength(v.y, endY);
  SetLength(v.arcStartX, m_dCurrentX);
  SetLength(v.arcStartY, m_dCurrentY);
  // The point halfway along the arc: radius 10 around (0, 0) from 0 to 90 degrees gives about
  // (7.07, 7.07).
  SetLength(v.arcMidX, cx + radius * std::cos(m));
  SetLength(v.arcMidY, cy + radius * std::sin(m));
  SetFeedRate(v.fc);
  if (first) {
    WriteLine(m_strFeedRateChange);
    WriteLine(clockwise ? m_strFirstCwArcMove : m_strFirstCcwArcMove);
  } else {
    WriteLine(clockwise ? m_strCwArcMove : m_strCcwArcMove);
  }
  m_dCurrentX = endX;
  m_dCurrentY = endY;
}

void CCamPostProcessor::WriteArcAsLines(double cx, double cy, double radius, double startAngle, double sweep,
                                        bool clockwise, double chordTolerance, bool first) {
  SetFeedRate(MoveVariables().fc);
  CCadEntity arc(-1);
  MakeArcOrPolyline(arc, CPoint2D(cx, cy), radius, startAngle, sweep, clockwise ? -1 : 1);
  // A toolpath without a tolerance of its own flattens at the drawing tolerance.
  const double tolerance =
      chordTolerance > 0.0 && std::isfinite(chordTolerance) ? chordTolerance : g_dDrawingTolerance;
  std::vector<GkPoint> points;
  if (!CurveToPoints(arc.GetPath(1), tolerance, &points)) return;
  // Point 0 is the start of the arc, where the tool already stands. Only the first chord can take
  // the first-move template.
  for (size_t i = 1; i < points.size(); ++i) FeedXY(points[i].x, points[i].y, first && i == 1);
}

// The output stays open and these lines may still be in the buffer until CloseOutput is called.
void CCamPostProcessor::End() { WriteLines(m_End); }
