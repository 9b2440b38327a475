// A symbol from the selection.
#include "cad/view/SymbolCommands.h"

#include <filesystem>
#include <vector>

#include "cad/dialogs/SymbolDlgs.h"
#include "cad/view/MyScrollView.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Symbol.h"

namespace fs = std::filesystem;

// Copies the selected entities of a drawing into a new symbol and installs it in the library. The
// name comes from the dialog first, then the file name is derived from it, and only then is the
// symbol built and saved. The library is loaded from the folder, so the reload comes last.
std::unique_ptr<CSymbol> BuildSymbolFromSelection(const CRBKCurves& drawing, double baseX, double baseY,
                                                  const std::string& name) {
  auto symbol = std::make_unique<CSymbol>(name);
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e || !e->IsSelected()) continue;
    CCadEntity copy;
    copy.CopyFrom(*e);
    // With the base at (10, 5), a copied point (12, 9) lands at (2, 4).
    copy.Move(-baseX, -baseY);
    symbol->AddEntity(copy);
  }
  return symbol;
}

bool MakeSymbolFromSelection(const CRBKCurves& drawing, double baseX, double baseY, QWidget* parent,
                             const std::string& folder, const std::function<bool(CNewSymbolDlg& dlg)>& run) {
  std::string name;
  {
    CCursorDrawingOff cursorOff;
    CNewSymbolDlg dlg(parent);
    const bool ok = run ? run(dlg) : dlg.exec() == QDialog::Accepted;
    if (!ok) return false;
    name = dlg.m_strSymbolName;
  }
  const std::string file = CSymbol::FileNameOf(name);
  if (file.empty()) return false;
  const std::unique_ptr<CSymbol> symbol = BuildSymbolFromSelection(drawing, baseX, baseY, name);
  // Folder and file are joined as plain text, so folder has to end with a separator.
  if (!symbol->SaveToFile(folder + file)) return false;
  // The symbol the user agreed to overwrite may sit in a file named in another case.
  std::error_code ec;
  // Paths are gathered first because removing entries during the walk leaves it unspecified what
  // the iterator still reports.
  std::vector<fs::path> replaced;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string other = it->path().filename().string();
    if (other != file && EqualNoCase(other, file) && it->is_regular_file()) replaced.push_back(it->path());
  }
  for (const fs::path& path : replaced) fs::remove(path, ec);
  g_SymbolLibrary.LoadFolder(folder);
  return true;
}
