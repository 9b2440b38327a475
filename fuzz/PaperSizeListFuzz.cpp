// Fuzz target of the paper list reader ("PSize.ini"): any bytes, split into lines, give papers
// or skipped lines with the record reader's messages, never a crash; the combo items and the
// lookups of what was read stay within the list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/print/PaperSizeList.h"
#include "platform/MessageRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(static_cast<char>(data[i]));
  }
  const CPaperSizeList list(lines);
  int selected = 0;
  const auto items =
      list.FillCombo(size % 2 == 0, list.GetCount() ? list.GetName(0) : "", 195.0, 257.0, -1, &selected);
  if (selected >= static_cast<int>(items.size())) __builtin_trap();
  for (const SPaperComboItem& item : items) {
    std::string name;
    double w = 0, h = 0;
    bool rotated = false;
    if (!list.GetSelected(item.data, name, w, h, rotated)) __builtin_trap();
  }
  return 0;
}
