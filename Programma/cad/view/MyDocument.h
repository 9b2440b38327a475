// CMyDocument: the document base of the CAD and CAM modules, carrying the platform's document
// protocol (path name, title, modified flag, attached views, Save and Save As, the save-changes
// question, closing) in plain C++.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CMyScrollView;

class CMyDocument {
 public:
  CMyDocument();
  virtual ~CMyDocument();
  CMyDocument(const CMyDocument&) = delete;
  CMyDocument& operator=(const CMyDocument&) = delete;

  // ---- The platform's document state ----
  const std::string& GetPathName() const { return m_strPathName; }
  // The path, and the title from its file name.
  void SetPathName(const std::string& path);
  const std::string& GetTitle() const { return m_strTitle; }
  void SetTitle(const std::string& title) { m_strTitle = title; }
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified) { m_bModified = modified; }
  // Views attached to the document, in the order they were attached.
  const std::vector<CMyScrollView*>& GetViews() const { return m_Views; }
  void AddView(CMyScrollView* view);
  void RemoveView(CMyScrollView* view);
  // Set once the document was closed; its frames are gone then.
  bool IsClosed() const { return m_bClosed; }

  // ---- The platform's document operations ----
  // Empties the path and clears the modified flag; 1.
  virtual int OnNewDocument();
  // Opens the file; the path may change (a derived document names the file it will save).
  virtual int OnOpenDocument(std::string& path);
  virtual int OnSaveDocument(const std::string& path);
  // Closes the frames (m_fnCloseFrames) and marks the document closed.
  virtual void OnCloseDocument();
  // The save-changes question when the document is modified: Yes saves (1 when saved), No gives
  // 1, Cancel 0. 1 at once when not modified.
  virtual int SaveModified();
  // Save As protocol (see the derived documents); path null asks for a file.
  virtual int DoSave(const std::string* path, bool replace);
  // File > Save: DoSave with the path name, or asking for a file when there is none.
  int DoFileSave();
  // File > Save As.
  int DoFileSaveAs() { return DoSave(nullptr, true); }
  // File > Save and File > Save As, with the cursor drawing (background work) off meanwhile.
  virtual int OnFileSave();
  virtual int OnFileSaveAs();

  // The Save As protocol of the drawing documents: without a path asks for one (the path name,
  // else, when replacing, the title cut at the first of " #%;/\" followed by extension), with
  // the cursor drawing off meanwhile; saves with the wait cursor (OnSaveDocument); when replacing
  // the name becomes the path name. 0 when cancelled or the save failed; a file is never removed.
  int SaveWithName(const std::string* path, bool replace, const std::string& extension,
                   const std::string& filter);

  // Result of the last open or save done by the derived class (1 success, 0 failure).
  int m_bIoResult = 0;
  // Serial number: the process-wide count of constructed documents after this one's construction.
  int m_nDocNumber = 0;
  // Views attached and updated once.
  int m_nViewCount = 0;
  // Closes the document's frames; set by the frame that shows the document.
  std::function<void()> m_fnCloseFrames;
  // Scripts running on the document: backups skipped and closing refused while above 0.
  int m_nScriptsRunning = 0;

  // The attached view of the type whose frame is active, else the last one met; null without one.
  template <class View>
  View* FindActiveView() const {
    View* last = nullptr;
    for (CMyScrollView* view : m_Views)
      if (auto* own = dynamic_cast<View*>(view)) {
        if (own->m_bActive) return own;
        last = own;
      }
    return last;
  }

  // Documents constructed since start; never decremented.
  static int s_nDocCounter;

 private:
  std::string m_strPathName;
  std::string m_strTitle;
  bool m_bModified = false;
  bool m_bClosed = false;
  std::vector<CMyScrollView*> m_Views;
};
