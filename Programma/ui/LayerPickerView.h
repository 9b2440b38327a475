// What a layer picker needs of its view: the current layer and the actions of the icon strip.
#pragma once

#include "ui/ComboItemLayout.h"

class ILayerPickerView {
 public:
  virtual ~ILayerPickerView() = default;
  virtual int GetCurrentLayerIndex() const = 0;
  // Runs a click's action on a layer (toggles, colour, current layer; then the view's redraw).
  virtual void OnLayerPickerAction(int layerIndex, ui::LayerPickerAction action) = 0;
};
