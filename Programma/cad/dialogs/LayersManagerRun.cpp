/*
 * Opens the layers manager on objects that stay the caller's, lending it their addresses for one
 * modal run and binding its hooks to choosers parented to the dialog.
 */
#include "cad/dialogs/LayersManagerRun.h"

#include "cad/dialogs/ComboChooserDlg.h"
#include "cad/dialogs/LayersDlg.h"
#include "cad/dialogs/SymbolDlgs.h"

bool RunLayersManager(QWidget* parent, CRBKCurves& drawing, CRenderContext& context,
                      CRecordTableList& categories, CSelectColorDlg& colors, CLineweightTable* lineweights) {
  CLayersDlg dlg(parent);
  dlg.m_pDrawing = &drawing;
  dlg.m_pContext = &context;
  dlg.m_pCategories = &categories;
  dlg.m_pColorDlg = &colors;
  dlg.m_pLineweights = lineweights;
  dlg.m_chooseItem = [&dlg](const std::vector<std::string>& items, int current, const QRect& cell) {
    // The chooser takes the current item's text, so an index of -1 or past the end becomes an
    // empty string.
    const bool listed = current >= 0 && current < static_cast<int>(items.size());
    return RunComboChooser(items, listed ? items[current] : std::string(), cell, &dlg);
  };
  dlg.m_chooseSymbol = [&dlg](std::string& name) {
    CSelectSymbolDlg chooser(&dlg);
    if (chooser.exec() != QDialog::Accepted || chooser.m_strSymbolName.empty()) return false;
    name = chooser.m_strSymbolName;
    return true;
  };
  return dlg.exec() == QDialog::Accepted;
}
