// Reading an ASCII DXF file into an in-memory DXF drawing and writing a drawing as a DXF file.
#pragma once

#include <cstdint>
#include <string>

#include "documents/dxf/DxfDrawing.h"

namespace platform {
class IProgress;
}

// Reads the file into the drawing; the entities of the ENTITIES section go to the block with blockId, or
// to the ENTITIES list for 0. Returns 1, or 0 when the drawing is unknown, the file cannot be opened (the
// user is told), is a binary DXF file or has no section, or the user ends the load at a missing linetype.
// Progress goes to the display as a percentage (0-100) when one is given.
int DxfLoadFile(HDXFDRAWING drawing, uint32_t blockId, const std::string& fileName,
                platform::IProgress* progress);

// Writes the drawing as an ASCII DXF file (CR LF line ends, Windows-1252 text) through a temporary file
// that replaces the target at the end. Returns 1 once the file is written, 0 otherwise (the user is told
// when the file cannot be created or written).
int DxfSaveFile(HDXFDRAWING drawing, const std::string& fileName, platform::IProgress* progress);
