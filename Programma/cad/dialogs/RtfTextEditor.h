#pragma once

#include <string>

class QWidget;

// Edits the RTF text of a text entity; the object-properties dialog runs it for the
// "Modify text..." row.
class IRtfTextEditor {
 public:
  virtual ~IRtfTextEditor() = default;
  // Runs the editor on rtf and answers the text it holds when it closes (whatever the user
  // chose to close it with).
  virtual std::string EditRtfText(const std::string& rtf, QWidget* parent) = 0;
};
