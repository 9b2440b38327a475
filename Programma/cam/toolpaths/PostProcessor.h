// CCamPostProcessor: one post-processor description file (".con": keyword values, move templates,
// blocks and the variable table) and, while machining code is written, the output file and the
// machine state (current tool, current and last written position).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cam/toolpaths/CamTool.h"
#include "cam/toolpaths/PostVariables.h"

namespace platform {
class CDiskFile;
}

class CCamPostProcessor {
 public:
  // "None" for the last written and current coordinates; a value is known below kKnownLimit.
  static constexpr double kNone = 1e30;
  static constexpr double kKnownLimit = 1e29;
  static constexpr double kMmToInch = 0.03937007874015748;
  // Arcs shorter than this (millimetres) are written as one straight move.
  static constexpr double kMinArcLengthMm = 0.01;

  // Built reset, for a drawing in inches or millimetres.
  explicit CCamPostProcessor(bool documentInInches);
  virtual ~CCamPostProcessor();
  CCamPostProcessor(const CCamPostProcessor&) = delete;
  CCamPostProcessor& operator=(const CCamPostProcessor&) = delete;

  // Every keyword value back to its default and the 74 default variables; the document flag, the
  // current tool and the output are left as they are.
  void Reset();
  // Reads a description file (from a reset). 1 when it was read and holds DESCRIPTION,
  // FILE_EXTENSION and FEED_RATE_MOVE; 0 after the file error report (unreadable file, the object
  // stays reset) or message 64353 for the first required keyword missing (what was read stays).
  // A number out of its bounds (a keyword value beyond kMaxPostNumber or not finite ("nan" too), a
  // multiplier of FORMAT or of a template group beyond kMaxPostMultiplier or nearer to 0 than
  // kMinPostMultiplier) gives 0 with the message naming the keyword and the file; the object is
  // then reset. So does a written template or block line with a '[' that no ']' closes or naming a
  // variable the table does not hold (after every FORMAT line): one message, naming the keyword.
  int LoadFile(const std::string& path);
  // 25.4 for a drawing in inches, else 1, times 0.03937007874015748 for an inch machine.
  void UpdateUnitFactor();

  // ---- Writing (lengths in drawing units) ----

  // Closes an open output, sets the file variables and creates the file: a temporary file beside
  // it that CloseOutput renames over the target, so a failed export leaves an existing file
  // untouched. 0 with message 64354 when it cannot be created.
  int OpenOutput(const std::string& path);
  // Closes the output: true when every line was written and the file closed and put in place;
  // false (the target untouched, the temporary file removed) otherwise. True without an output.
  bool CloseOutput();
  // Drops an open output: the temporary file is removed and the target left as it was.
  void AbortOutput();
  bool IsOutputOpen() const { return m_pOutput != nullptr; }
  // False once a write to the output failed (the later lines are then not written).
  bool OutputFailed() const { return m_bOutputFailed; }
  // A variable whose value is not finite or beyond kMaxPostValue was not written: the output
  // fails (CloseOutput leaves no file) and the first such variable is named.
  void RefuseValue(const std::string& name);
  const std::string& GetRefusedValue() const { return m_strRefusedValue; }
  // A feed rate of 0 was written: FC, FP, or F while it holds one of them (a rapid's F is the
  // machine's own). The toolpath being written (TOOLPATHNAME) is noted once. The toolpaths noted
  // since the output was opened, in order.
  void NoteZeroFeed(bool f);
  const std::vector<std::string>& GetZeroFeedToolpaths() const { return m_ZeroFeedToolpaths; }

  // Header variables: XMIN, YMIN, XMAX, YMAX from the rectangle (left, bottom, right, top), ZMIN,
  // ZMAX, the sizes and ZMATERIAL, converted. Nothing written.
  void SetMaterialBox(double left, double bottom, double right, double top, double zMin, double zMax);
  void SetToolpathVariables(double homeX, double homeY, double homeZ, double safeZ, const std::string& name);
  // FP, FC (per minute, per inch on an inch machine), S, T, TOOLDESC and TOOLDESCU.
  void SetToolVariables(const CCamTool& tool);
  // Start of the program: tool variables, START block, current position from what START wrote
  // (else the home position).
  void Begin(const CCamTool& tool);
  // The TOOLCHANGE block (TP = the previous T) when the tool differs from the current one.
  void ToolChange(const CCamTool& tool);
  void RapidXY(double x, double y, bool first);
  void FeedXY(double x, double y, bool first);
  void RapidZ(double z, bool first);
  void FeedZ(double z, bool first);
  // An arc from the current position; angles in radians, a negative direction clockwise. Shorter
  // than kMinArcLengthMm: one straight first move to the end. Without the template of its
  // direction: straight moves within the chord tolerance. An arc of more than half a turn is
  // written as two halves, so that controllers reading the radius get the same arc as those
  // reading the centre.
  void ArcXY(double cx, double cy, double radius, double startAngle, double sweep, int direction, double endX,
             double endY, double chordTolerance, bool first);
  void End();
  // Resolves and writes one template (nothing for an empty one); N advances for every non-empty
  // template, with or without an output.
  void WriteLine(const std::string& tpl);
  void WriteLines(const std::vector<std::string>& block);

  // ---- Fields ----
  int m_bDocumentInches = 0;
  double m_dUnitFactor = 1.0;
  // Last values written for X/XH, Y/YH, Z/ZH and F, machine units.
  double m_dLastX = kNone, m_dLastY = kNone, m_dLastZ = kNone;
  // The tool position, drawing units.
  double m_dCurrentX = kNone, m_dCurrentY = kNone, m_dCurrentZ = kNone;
  double m_dLastF = kNone;
  CCamTool m_CurrentTool;
  // UTF-8: they name the file type and extension in the export dialog.
  std::string m_strDescription;
  std::string m_strFileExtension;
  int m_bInchMachine = 0;
  double m_dLineNumStart = 10.0;
  double m_dLineNumIncrement = 2.0;
  double m_dLineNumMaximum = 999999.0;
  double m_dRapidFeedRate = -1.0;
  // Templates and blocks keep the file's 8-bit text, as it is written to the code file.
  std::string m_strEndOfLine;
  std::vector<std::string> m_Start;
  std::string m_strFeedRateMove, m_strFirstFeedRateMove, m_strRapidRateMove, m_strFirstRapidRateMove,
      m_strFirstPlungeRateMove, m_strPlungeRateMove, m_strRetractMove, m_strCwArcMove, m_strFirstCwArcMove,
      m_strCcwArcMove, m_strFirstCcwArcMove, m_strFeedRateChange;
  std::vector<std::string> m_ToolChange;
  std::vector<std::string> m_End;
  int m_nMaxSegmentLines = 1000000;
  double m_dMinArcLength = 0.01;
  std::vector<std::string> m_DrillBankOn, m_DrillBankOff, m_DrillList, m_DrillChange, m_DrillChangeX,
      m_DrillChangeY, m_RotaryAIndex;
  std::string m_strCCompLeft, m_strCCompRight, m_strCCompOff;
  CCamPostVariables m_Variables;

 private:
  // The variables every move sets, found once per generation of the table.
  struct SMoveVariables {
    uint64_t generation = ~uint64_t(0);
    CCamPostVariable *x, *y, *z, *f, *fr, *fc, *fp, *n;
    CCamPostVariable *ia, *ja, *i, *j, *radius, *arcStartX, *arcStartY, *arcMidX, *arcMidY;
  };
  SMoveVariables& MoveVariables();
  // A length in drawing units into a number variable, in machine units.
  void SetLength(CCamPostVariable* variable, double value) const;
  // Offers the line to the keyword readers in the file's order; the first that takes it ends it.
  void ParseLine(std::string_view line);
  void FillEmptyTemplates();
  // Whether every written template and block line can be written as it stands; otherwise one
  // message naming the keyword, the file and the fault.
  bool CheckTemplates(const std::string& path) const;
  // X = current X and Y = current Y, each when known.
  void SetCurrentXY();
  // X, Y and F = FR (rapid) or FC, then the first or later template of the kind.
  void MoveXY(double x, double y, bool first, bool rapid);
  // F takes the rate (FR, FC or FP) as CopyValue would give it.
  void SetFeedRate(const CCamPostVariable* rate);
  void WriteArc(double cx, double cy, double radius, double startAngle, double sweep, bool clockwise,
                double endX, double endY, bool first);
  void WriteArcAsLines(double cx, double cy, double radius, double startAngle, double sweep, bool clockwise,
                       double chordTolerance, bool first);
  void FlushOutput();

  std::unique_ptr<platform::CDiskFile> m_pOutput;
  std::string m_strOutputPath;
  SPostText m_outBuffer;
  SPostText m_line;
  bool m_bOutputFailed = false;
  std::string m_strRefusedValue;
  std::vector<std::string> m_ZeroFeedToolpaths;
  // F holds FR, the rate of rapid moves.
  bool m_bRapidFeed = false;
  // F has been given a rate by a move of the output: before that (a header printing [F]) it holds
  // no rate of the program, and a 0 there stalls nothing.
  bool m_bFeedSet = false;
  // The first keyword of the file being read whose number is out of bounds.
  std::string m_strRefusedKeyword;
  SMoveVariables m_moveVariables;
};
