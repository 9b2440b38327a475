// A small helper of the print settings pages: controls keyed by their ids.
#pragma once

#include "ui/ContextHelp.h"

namespace stampa {

// The widget with its dialog control id set.
template <class W>
W* Control(W* widget, int id) {
  SetControlId(widget, id);
  return widget;
}

}  // namespace stampa
