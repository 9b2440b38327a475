// The object-properties dialog of the CAD view's PROPERTY command.
#include "cad/dialogs/ObjectPropertiesDlg.h"
#include "cad/view/EntityCommandsBinding.h"

bool RunObjectPropertiesDialog(IEmbeddedModel& model, const CLineweightTable* lineweights, QWidget* parent,
                               const std::function<void()>& redraw, bool camDocument) {
  CObjectPropertiesDlg dialog(model, lineweights, camDocument, parent);
  dialog.SetViewRedraw(redraw);
  dialog.exec();
  return dialog.IsModified();
}
