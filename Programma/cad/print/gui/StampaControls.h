// Small helpers of the print settings pages: string-table texts and controls keyed by their ids.
#pragma once

#include <QString>

#include "platform/StringTable.h"
#include "ui/ContextHelp.h"

namespace stampa {

inline QString Text(const char* id) { return QString::fromStdString(platform::LoadString(id)); }

// The widget with its dialog control id set.
template <class W>
W* Control(W* widget, int id) {
  SetControlId(widget, id);
  return widget;
}

}  // namespace stampa
