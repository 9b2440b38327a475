// Our RTF writer for the subset that RtfReader.h reads, and the reading of a QTextDocument back
// into paragraphs and runs. What the writer writes the reader reads into the same paragraphs, and
// writing them again gives the same bytes.
#pragma once

#include <string>

#include "platform/RtfReader.h"

class QTextCharFormat;
class QTextDocument;

namespace platform {

// The RTF bytes of the document: a font table of the styles' and runs' fonts and a colour table of
// their colours, both in order of first use, the style sheet, then each paragraph with its style,
// alignment and indents (a table row's definition before the row's first paragraph) and each run
// as one group with its font, size, styles and colours. Characters of Latin-1 are written as
// "\'hh", others beyond ASCII as "\uN?".
std::string WriteRtf(const CRtfDocument& rtf);

// The paragraphs and runs of a document built by BuildRtfTextDocument (or edited since) with the
// same pixelsPerPoint: sizes are read back to the nearest half point and indents to the twip;
// paragraphs in table cells carry their row, cell and the table's cell edges (an inch per cell for
// a table made in the editor). The empty block Qt keeps between a table and the document's start,
// its end or another table is no paragraph. Adjacent runs of the same format are merged, as the
// reader merges them. The style sheet is the caller's.
CRtfDocument ReadRtfTextDocument(const QTextDocument& document, double pixelsPerPoint);

// The point size of a character format as ReadRtfTextDocument reads it: the kept size in points
// while the pixel size still matches it, else the pixel size to the nearest half point, else 12.
double ReadRtfPointSize(const QTextCharFormat& format, double pixelsPerPoint);

}  // namespace platform
