// CRtfEditorDlg: the modal RTF editor (dialog 488): a text block comes in, is edited in a CTer with
// the dialog's menu, toolbar 129 and its combo boxes, and goes out again when the user accepts it.
#pragma once

#include <string>
#include <vector>

#include "cad/dialogs/RtfTextEditor.h"
#include "cad/dialogs/Ter.h"
#include "ui/ContextDialog.h"

class CFontNameCombo;
class CRtfToolbarHost;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;

namespace platform {
class RegistryStore;
}

class CRtfEditorDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 488;
  static constexpr int IDC_TER = 1004;
  static constexpr int IDR_TOOLBAR = 129;
  // Toolbar combo boxes.
  static constexpr int ID_ZOOM = 32777;
  static constexpr int ID_STYLE = 32785;
  static constexpr int ID_FONT_NAME = 32787;
  static constexpr int ID_FONT_SIZE = 32788;
  // Items whose action the dialog makes up.
  static constexpr int ID_FILE_NEW = 57600;
  static constexpr int ID_FILE_OPEN = 57601;
  static constexpr int ID_FILE_SAVE_AS = 57604;
  static constexpr int ID_FILE_PRINT_SETUP = 57606;
  static constexpr int ID_FILE_MRU_FIRST = 57616;
  static constexpr int ID_OK = 34069;
  static constexpr int ID_CANCEL = 34070;
  static constexpr int ID_PAGE_MODE = 53674;
  // The recent file list: entries "File1".."File4" of this profile section, shown shortened.
  static constexpr const char* kRecentSection = "Recent File List";
  static constexpr int kRecentCount = 4;
  static constexpr int kRecentDisplayLength = 30;
  static constexpr int kToolbarExtraWidth = 390;
  // String 63979 "Do you confirm the modifications?".
  static constexpr unsigned kIdsConfirm = 63979;

  explicit CRtfEditorDlg(QWidget* parent);
  ~CRtfEditorDlg() override;

  // Takes the block over; the caller's handle becomes empty.
  void SetText(HTextBlock& block);
  // Frees what the handle holds and hands it the dialog's block: the edited text when the user
  // accepted it, else the block handed in. The caller owns it from then on.
  void GetText(HTextBlock& block);
  // 1 when the user accepted the text.
  int GetConfirmed() const { return m_nConfirmed; }
  // Replaces the dialog's block by the control's current text; a block the control could not read
  // stays until the user has changed the (empty) text.
  void TakeText();
  // The block handed in could not be read: the control shows an empty text.
  bool IsUnreadable() const { return m_bUnreadable; }

  // The profile the recent file list is read from (never written); null: no recent files.
  const platform::RegistryStore* m_pProfile = nullptr;

  // A menu item or toolbar button.
  void OnCommand(int id);
  // Escape and the close box: asks 63979 when the text was modified.
  void reject() override;
  // The control's message-box request: shown when it has a text; 1 when handled.
  int OnMessageBoxRequest(const QString& text, const QString& caption);
  // The control's events (CTer::kNotifyEvent with its event code and point); 1 when handled.
  int OnControlNotify(int message, int event, const QPoint& point);
  // Places the toolbar strip and the control in a client area of that size.
  void OnSize(int width, int height);
  // Runs the update rules of a popup's items.
  void UpdateMenu(QMenu* menu);
  // Enables the toolbar buttons whose command the control offers now.
  void UpdateToolbar();
  void FillStyles();

  CTer* GetTer() const { return m_pTer; }
  CRtfToolbarHost* GetToolbarHost() const { return m_pToolbarHost; }
  QComboBox* GetZoomCombo() const { return m_pZoom; }
  QComboBox* GetStyleCombo() const { return m_pStyle; }
  CFontNameCombo* GetFontNameCombo() const { return m_pFontName; }
  QComboBox* GetFontSizeCombo() const { return m_pFontSize; }
  QMenuBar* GetMenuBar() const { return m_pMenuBar; }
  // The menu item with that id, null when none.
  QAction* FindMenuItem(int id) const;
  const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }

 protected:
  bool OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void CreateToolBar();
  void ReadRecentFiles();
  void UpdateRecentFiles(QMenu* fileMenu);
  // The control command code of a menu item, 0 when the item has none.
  static int CommandCode(int id);
  // Ends the dialog with the cancel code; the confirmed flag carries the result.
  void EndDialog();

  HTextBlock m_hText;
  int m_nConfirmed = 0;
  bool m_bUnreadable = false;
  QMenuBar* m_pMenuBar = nullptr;
  QWidget* m_pClient = nullptr;
  CRtfToolbarHost* m_pToolbarHost = nullptr;
  CTer* m_pTer = nullptr;
  QComboBox* m_pZoom = nullptr;
  QComboBox* m_pStyle = nullptr;
  CFontNameCombo* m_pFontName = nullptr;
  QComboBox* m_pFontSize = nullptr;
  std::vector<std::string> m_recentFiles;
  std::vector<QAction*> m_recentActions;
  QAction* m_pRecentPlaceholder = nullptr;
};

// Runs the RTF editor dialog modally on a text for the object-properties dialog.
class CRtfEditorRunner : public IRtfTextEditor {
 public:
  std::string EditRtfText(const std::string& rtf, QWidget* parent) override;
};
