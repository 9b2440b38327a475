// The linetype, hatch style, text style and dimension style tables of a drawing, as far as the
// drawing container creates, empties and destroys them. Their records, lookups and streams are
// added by the drawing tables.
#pragma once

#include "drawing/model/DimStyle.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/TextStyleTable.h"
