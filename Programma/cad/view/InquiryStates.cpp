// Input states of the selection, view and inquiry commands.
#include "cad/view/CommandInterpreter.h"
#include "cad/view/ViewClickState.h"

std::span<const SStateClickRow> InquiryStateClickRows() { return {}; }
std::span<const SStatePreviewRow> InquiryStatePreviewRows() { return {}; }

EAnswer AnswerInquiryState(CViewCad&, const std::string&) { return EAnswer::PassOn; }
