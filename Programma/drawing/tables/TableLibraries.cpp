// The process-wide library tables.
#include "drawing/tables/TableLibraries.h"

#include "shell/Globals.h"

// Holds four shared style tables; the symbol merge supplies the global library and folder, so
// callers pass just their symbols.
CLinetypeTable g_LinetypeLibrary;
CHatchStyleTable g_HatchStyleLibrary;
CTextStyleTable g_TextStyleLibrary;
CDimStyleTable g_DimStyleLibrary;

int MergeIntoSymbolLibrary(CSymbolArray& documentSymbols) {
  return documentSymbols.MergeIntoLibrary(g_SymbolLibrary, g_strSymbolsFolder);
}
