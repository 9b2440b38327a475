// Making a library symbol from the selected entities of a drawing: the name asked with the
// new-symbol dialog, the symbol saved into the symbol folder and the library reloaded.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CNewSymbolDlg;
class CRBKCurves;
class CSymbol;
class QWidget;

// A symbol named name holding copies of the drawing's selected entities moved by (-baseX, -baseY),
// so that the base point becomes its insertion point (kinds a symbol refuses are left out).
std::unique_ptr<CSymbol> BuildSymbolFromSelection(const CRBKCurves& drawing, double baseX, double baseY,
                                                  const std::string& name);

// Runs the new-symbol dialog (through run when given, else modally over parent) with the cursor
// drawing off; on OK saves the symbol as folder + name + ".tss", replacing a file whose name
// differs only in case (the user agreed to overwrite it), and reloads the library from folder.
// True when the symbol was saved.
bool MakeSymbolFromSelection(const CRBKCurves& drawing, double baseX, double baseY, QWidget* parent,
                             const std::string& folder,
                             const std::function<bool(CNewSymbolDlg& dlg)>& run = nullptr);
