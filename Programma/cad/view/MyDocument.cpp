// The document base: the platform's document protocol.
#include "cad/view/MyDocument.h"

#include <algorithm>
#include <filesystem>

#include "cad/view/MyScrollView.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

// Supplies the default document behaviour, where 1 means go on and 0 means failed or cancelled.
// Opening, OnSaveDocument and DoSave do nothing here and return 0, so saving needs a class that
// replaces them. Save requests pass through DoFileSave to DoSave, and SaveWithName offers the
// complete sequence of choosing a name, writing and adopting the name.
constexpr unsigned kIdsAskToSave = 61706;

}  // namespace

int CMyDocument::s_nDocCounter = 0;

// The counter is raised before it is read, so the first document gets number 1.
CMyDocument::CMyDocument() : m_nDocNumber(++s_nDocCounter) {}

CMyDocument::~CMyDocument() = default;

void CMyDocument::SetPathName(const std::string& path) {
  m_strPathName = path;
  m_strTitle = std::filesystem::path(path).filename().string();
}

void CMyDocument::AddView(CMyScrollView* view) {
  // A view that is already listed is not added twice. RemoveView only drops the pointer and does
  // not delete the view.
  if (std::find(m_Views.begin(), m_Views.end(), view) == m_Views.end()) m_Views.push_back(view);
}

void CMyDocument::RemoveView(CMyScrollView* view) { std::erase(m_Views, view); }

int CMyDocument::OnNewDocument() {
  m_strPathName.clear();
  m_bModified = false;
  return 1;
}

int CMyDocument::OnOpenDocument(std::string&) { return 0; }

int CMyDocument::OnSaveDocument(const std::string&) { return 0; }

void CMyDocument::OnCloseDocument() {
  if (m_fnCloseFrames) m_fnCloseFrames();
  m_bClosed = true;
}

int CMyDocument::SaveModified() {
  if (!m_bModified) return 1;
  const std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
  switch (platform::MessageBox(platform::FormatWithPath(kIdsAskToSave, name), platform::MsgIcon::Exclamation,
                               platform::MsgButtons::YesNoCancel)) {
    case platform::IDCANCEL:
      return 0;
    case platform::IDYES:
      // The result of the save is passed on, so a failed or cancelled save stops the caller just
      // as Cancel does.
      return DoFileSave();
    default:
      return 1;
  }
}

int CMyDocument::DoSave(const std::string*, bool) { return 0; }

int CMyDocument::OnFileSave() {
  CCursorDrawingOff cursorOff;
  return DoFileSave();
}

int CMyDocument::OnFileSaveAs() {
  CCursorDrawingOff cursorOff;
  return DoFileSaveAs();
}

int CMyDocument::DoFileSave() {
  if (m_strPathName.empty()) return DoSave(nullptr, true);
  // The local copy keeps the pointer's target unchanged even if the save sets a new path name.
  const std::string path = m_strPathName;
  return DoSave(&path, true);
}

int CMyDocument::SaveWithName(const std::string* path, bool replace, const std::string& extension,
                              const std::string& filter) {
  std::string name = path ? *path : GetPathName();
  if (!path) {
    if (name.empty() && replace) {
      name = GetTitle();
      // The suggested name ends at the first of these characters: "Plan 2;a" becomes "Plan" plus
      // the extension.
      const size_t cut = name.find_first_of(" #%;/\\");
      if (cut != std::string::npos) name.resize(cut);
      name += extension;
    }
    std::string chosen;
    CCursorDrawingOff cursorOff;
    if (!platform::GetUserInterface().PromptSaveFile(name, extension, filter, &chosen)) return 0;
    name = chosen;
  }
  platform::WaitCursor wait;
  // The path and title change only after a successful write, and only with replace; without it the
  // document keeps its former name.
  if (!OnSaveDocument(name)) return 0;
  if (replace) SetPathName(name);
  return 1;
}
