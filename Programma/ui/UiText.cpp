// The string table's texts as QStrings.
#include "ui/UiText.h"

#include "platform/StringTable.h"

namespace ui {

QString Text(std::string_view key) { return QString::fromStdString(platform::LoadString(key)); }

QString Text(unsigned id) { return QString::fromStdString(platform::LoadString(id)); }

}  // namespace ui
