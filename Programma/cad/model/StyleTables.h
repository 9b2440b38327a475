// The linetype, hatch style, text style and dimension style tables of a drawing, as far as the
// drawing container creates, empties and destroys them. Their records, lookups and streams are
// added by the drawing tables.
#pragma once

#include "cad/model/DimStyle.h"
#include "cad/model/HatchStyle.h"
#include "cad/model/Linetype.h"
#include "cad/model/TextStyleTable.h"
