/*
 * Gathers the documents behind the main window's CAD frames afresh on each call, then counts those
 * with unsaved edits or runs Save As on them, so the result follows the frames open at that
 * moment.
 */
#include "app/OpenDrawings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/MainFrame.h"
#include "cad/view/ChildFrameCad.h"
#include "cad/view/DocCad.h"
#include "documents/DocCadData.h"

namespace {

// The model's edit counter and the document's own flag both count.
bool IsModified(const CDocCad& document) {
  return document.IsModified() || (document.GetData() && document.GetData()->IsModified());
}

}  // namespace

std::vector<CDocCad*> CMainFrameDrawings::Documents() const {
  std::vector<CDocCad*> documents;
  for (QMdiSubWindow* window : m_main.GetMdiClient()->subWindowList()) {
    const auto* frame = qobject_cast<CChildFrameCad*>(window->widget());
    CDocCad* document = frame && frame->GetView() ? frame->GetView()->GetDocument() : nullptr;
    // Several frames may share one document; this check stops it being counted or saved twice.
    if (document && std::find(documents.begin(), documents.end(), document) == documents.end())
      documents.push_back(document);
  }
  return documents;
}

int CMainFrameDrawings::CountModified() const {
  const std::vector<CDocCad*> documents = Documents();
  return static_cast<int>(
      std::count_if(documents.begin(), documents.end(), [](CDocCad* d) { return IsModified(*d); }));
}

void CMainFrameDrawings::SaveModified(std::vector<std::string>* reopen) {
  for (CDocCad* document : Documents()) {
    if (IsModified(*document)) document->OnFileSaveAs();
    // Read after Save As, so the path is whatever the document holds by then; unmodified drawings
    // are listed too.
    if (reopen && !document->GetPathName().empty()) reopen->push_back(document->GetPathName());
  }
}
