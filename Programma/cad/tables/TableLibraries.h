// The process-wide library tables, filled at start-up from the user's table folders: line
// patterns, hatch styles, text styles, dimension styles and symbols.
#pragma once

#include "cad/model/StyleTables.h"
#include "cad/model/Symbol.h"

extern CLinetypeTable g_LinetypeLibrary;
extern CHatchStyleTable g_HatchStyleLibrary;
extern CTextStyleTable g_TextStyleLibrary;
extern CDimStyleTable g_DimStyleLibrary;
extern CSymbolArray g_SymbolLibrary;
