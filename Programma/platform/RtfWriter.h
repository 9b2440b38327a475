// Our RTF writer for the subset that RtfReader.h reads, and the reading of a QTextDocument back
// into paragraphs and runs. What the writer writes the reader reads into the same paragraphs, and
// writing them again gives the same bytes.
#pragma once

#include <string>

#include "platform/RtfReader.h"

class QTextCharFormat;
class QTextDocument;

namespace platform {

// The RTF bytes of the document: a font table of the runs' fonts and a colour table of their
// colours, both in order of first use, then each paragraph with its alignment and indents and each
// run as one group with its font, size, styles and colour. Characters of Latin-1 are written as
// "\'hh", others beyond ASCII as "\uN?".
std::string WriteRtf(const CRtfDocument& rtf);

// The paragraphs and runs of a document built by BuildRtfTextDocument (or edited since) with the
// same pixelsPerPoint: sizes are read back to the nearest half point and indents to the twip.
// Adjacent runs of the same format are merged, as the reader merges them.
CRtfDocument ReadRtfTextDocument(const QTextDocument& document, double pixelsPerPoint);

// The point size of a character format as ReadRtfTextDocument reads it: the kept size in points
// while the pixel size still matches it, else the pixel size to the nearest half point, else 12.
double ReadRtfPointSize(const QTextCharFormat& format, double pixelsPerPoint);

}  // namespace platform
