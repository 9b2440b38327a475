// The widgets behind the CAD view's entity-command hooks: the object-properties dialog, the
// options sheet, the colour dialogs, and the options pushed into every CAD frame of the process.
#pragma once

#include <functional>

class CLineweightTable;
class CViewCad;
class IEmbeddedModel;
class QWidget;

// Sets the view's dialog hooks; parent owns the dialogs while they run.
void BindEntityCommandDialogs(CViewCad& view, QWidget* parent);
// Every CAD frame's view applies the options (each document's undo limit once) and every
// command-line panel of the process takes their colours and font.
void ApplyOptionsToCadFrames(bool maxUndoChanged);
// Runs the object-properties dialog on the model's selection (a CAM document's with camDocument);
// true when it changed something.
// Apart, because the dialog's property names and the undo record's share their spelling.
bool RunObjectPropertiesDialog(IEmbeddedModel& model, const CLineweightTable* lineweights, QWidget* parent,
                               const std::function<void()>& redraw, bool camDocument = false);
