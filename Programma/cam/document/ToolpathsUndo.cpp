// Toolpath list snapshots of the CAM undo steps.
#include "cam/document/ToolpathsUndo.h"

#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/MioMemFile.h"
#include "platform/BinaryStream.h"

namespace {

std::vector<uint8_t> Snapshot(const CToolpathArray& toolpaths) {
  CMioMemFile file;
  file.m_bFileImage = true;
  toolpaths.Write(file);
  return file.Detach();
}

// The list read back whole from a snapshot it wrote itself; left as it is should that fail.
void Restore(const std::vector<uint8_t>& bytes, CToolpathArray& toolpaths) {
  CMioMemFile file(bytes);
  file.m_bFileImage = true;
  CToolpathArray read;
  try {
    if (read.Read(file) != platform::EReadStatus::ok) return;
  } catch (const platform::CFileException&) {
    return;
  }
  toolpaths.RemoveAll();
  while (read.GetSize() > 0) toolpaths.InsertAt(-1, read.Detach(0));
}

}  // namespace

void CToolpathsUndoRecord::SaveToolpathsBefore(const CToolpathArray& toolpaths) {
  m_before = Snapshot(toolpaths);
}

void CToolpathsUndoRecord::UndoToolpaths(CToolpathArray& toolpaths) {
  if (m_before.empty()) return;
  m_after = Snapshot(toolpaths);
  Restore(m_before, toolpaths);
}

void CToolpathsUndoRecord::RedoToolpaths(CToolpathArray& toolpaths) {
  if (!m_after.empty()) Restore(m_after, toolpaths);
}
