// The string table's texts as the widgets show them.
#pragma once

#include <QString>
#include <string_view>

namespace ui {

// The text of a symbolic key or of a numeric id (such as 61456) in the current language, with the
// English fallback of platform::LoadString; empty when neither table has it.
QString Text(std::string_view key);
QString Text(unsigned id);

}  // namespace ui
