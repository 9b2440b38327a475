// The one table between the settings of a CAD dimension style and the DXF dimension variables,
// used by the dimension style import, the dimension overrides of the entity import and the export.
#pragma once

#include "documents/dxf/DxfDrawing.h"

class CDimStyle;
class CArrowheadStyles;

// The style's strings, dimension-line colour, arrowhead keywords and variables into the record
// (name and text style id are the caller's). Lineweights go out as drawing codes: the writer
// divides the positive ones by 5.
void DimStyleToDxf(const CDimStyle& style, DxfDimStyleRec& record);
// The same into the override part of a DIMENSION.
void DimStyleToDxf(const CDimStyle& style, DxfDimension& dimension);
// The record's strings, colour and variables into the style. Colours of 256 and above become by
// layer (-1), flags 1 when positive, positive lineweights times 5, DIMTIH the inverse of "text aligned".
void DxfToDimStyle(const DxfDimStyleRec& record, CDimStyle& style);
// The override part of a DIMENSION into a style copy: only the rows whose presence byte is set;
// DIMTAD becomes a flag and the decimal separator is never set.
void DxfOverridesToDimStyle(const DxfDimension& dimension, CDimStyle& style);
