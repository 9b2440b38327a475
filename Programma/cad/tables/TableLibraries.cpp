// The process-wide library tables.
#include "cad/tables/TableLibraries.h"

// Defines the shared library objects that the header declares to the program.
CLinetypeTable g_LinetypeLibrary;
CHatchStyleTable g_HatchStyleLibrary;
CTextStyleTable g_TextStyleLibrary;
CDimStyleTable g_DimStyleLibrary;
CSymbolArray g_SymbolLibrary;
