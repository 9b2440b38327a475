// Reading an ASCII DXF file into an in-memory DXF drawing and writing a drawing as a DXF file.
#pragma once

#include <cstdint>
#include <string>

#include "documents/dxf/DxfDrawing.h"

namespace platform {
class IProgress;
}

// Why a load ended.
enum class DxfLoadStatus {
  ok,
  // The file ends without its end group (0, "EOF"): what was read is in the drawing, and the user has
  // not been told.
  cutShort,
  // No text DXF (binary, no section, unknown drawing), and the user has not been told.
  refused,
  // The file could not be opened, and the user has been told.
  reported,
  // The user ended the load (a missing linetype).
  stopped,
};

// Reads the file into the drawing; the entities of the ENTITIES section go to the block with blockId, or
// to the ENTITIES list for 0. Returns 1 when the whole file was read, else 0 with the reason in status
// when one is given. Progress goes to the display as a percentage (0-100) when one is given.
int DxfLoadFile(HDXFDRAWING drawing, uint32_t blockId, const std::string& fileName,
                platform::IProgress* progress, DxfLoadStatus* status = nullptr);

// Writes the drawing as an ASCII DXF file (CR LF line ends, Windows-1252 text) through a temporary file
// that replaces the target at the end. Returns 1 once the file is written, 0 otherwise (the user is told
// when the file cannot be created or written).
int DxfSaveFile(HDXFDRAWING drawing, const std::string& fileName, platform::IProgress* progress);
