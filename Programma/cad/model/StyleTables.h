// The linetype, hatch style, text style and dimension style tables of a drawing, as far as the
// drawing container creates, empties and destroys them. Their records, lookups and streams are
// added by the drawing tables.
#pragma once

#include "cad/model/DimStyle.h"
#include "cad/model/Linetype.h"
#include "cad/model/TextStyleTable.h"

class CHatchStyle;

class CHatchStyleTable {
 public:
  int GetCount() const { return 0; }
  CHatchStyle* GetAt(int) const { return nullptr; }
  void RemoveAll() {}
};
