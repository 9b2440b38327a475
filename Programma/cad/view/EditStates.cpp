// Input states of the editing commands: move, rotate, scale, mirror, copy and stretch.
#include "cad/view/CommandInterpreter.h"
#include "cad/view/ViewClickState.h"

std::span<const SStateClickRow> EditStateClickRows() { return {}; }
std::span<const SStatePreviewRow> EditStatePreviewRows() { return {}; }

EAnswer AnswerEditState(CViewCad&, const std::string&) { return EAnswer::PassOn; }
