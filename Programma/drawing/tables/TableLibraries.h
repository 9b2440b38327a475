// The process-wide library tables, filled at start-up from the user's table folders: line
// patterns, hatch styles, text styles, dimension styles and symbols (g_SymbolLibrary, declared
// with the symbols since drawing passes reach it).
#pragma once

#include "drawing/model/StyleTables.h"
#include "drawing/model/Symbol.h"

extern CLinetypeTable g_LinetypeLibrary;
extern CHatchStyleTable g_HatchStyleLibrary;
extern CTextStyleTable g_TextStyleLibrary;
extern CDimStyleTable g_DimStyleLibrary;

// Offers a document's symbols to the library and its folder, the user's symbol folder
// (CSymbolArray::MergeIntoLibrary); the count of new or changed symbols met.
int MergeIntoSymbolLibrary(CSymbolArray& documentSymbols);
