// The widgets behind the CAM view's action hooks: the object-properties dialog, the colour
// dialog, the CAM options sheet and the two bridge dialogs, and the options pushed into every CAM
// frame of the process.
#pragma once

class CViewCam;
class QWidget;

// Sets the view's dialog hooks; parent owns the dialogs while they run.
void BindCamActionDialogs(CViewCam& view, QWidget* parent);
// Every CAM frame's view applies the options.
void ApplyOptionsToCamFrames(bool maxUndoChanged);
