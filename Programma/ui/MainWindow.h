// The main window as the CAD and CAM frames see it: toolbars, the status bar, the format pickers,
// the active child's commands, help and language. The application's main frame implements it.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CPaneStatusBar;
class QAction;
class QComboBox;
class QMenu;
class QObject;
class QWidget;

class IMainWindow {
 public:
  // The language commands of the menus.
  enum : int { ID_LANGUAGE_ITALIAN = 32888, ID_LANGUAGE_ENGLISH = 32889 };

  // The active child's commands, installed by the child as it activates: its menus replace the
  // frame's, the toolbar buttons the frame does not handle run `command`, and the idle update
  // brings them up to date through `update`. Everything ends with the owner or ClearChildCommands.
  struct SChildCommands {
    std::vector<QMenu*> menus;
    std::function<void(int id)> command;
    std::function<void(QAction* button)> update;
  };
  // The pickers of the "Format" and "Format Cam" toolbars (owned by the toolbars; null when absent).
  struct SFormatPickers {
    QComboBox* layer = nullptr;
    QComboBox* color = nullptr;
    QComboBox* hatchColor = nullptr;
    QComboBox* hatchTransparency = nullptr;
    QComboBox* layerCam = nullptr;
    QComboBox* colorCam = nullptr;
  };

  virtual ~IMainWindow() = default;

  // Toolbar visibility. mode: -3 hide without storing, -2 as the stored flag says, -1 toggle,
  // 0 hide and store 0, 1 show and store 1, 2 store 0 only.
  virtual void SetToolBarVisibility(int id, int mode, bool recalc) = 0;
  // Hides every toolbar without storing its flag.
  virtual void HideAllToolBars() = 0;
  // The stored visibility flag of the toolbar (default 1).
  virtual int GetToolbarShowFlag(int id) const = 0;
  // True when the toolbar exists and is shown.
  virtual bool IsToolBarShown(int id) const = 0;
  virtual void RemoveExtraPanes() = 0;
  virtual CPaneStatusBar* GetStatusBar() const = 0;
  virtual SFormatPickers GetFormatPickers() const = 0;
  virtual void SetChildCommands(QObject* owner, SChildCommands commands) = 0;
  // The frame's own menu again and the child's buttons disabled; only for the owner that installed them.
  virtual void ClearChildCommands(const QObject* owner) = 0;
  virtual bool ShowHelpPage(const std::string& page) = 0;
  virtual int GetLanguageCode() const = 0;
  virtual void SetLanguage(int code) = 0;
};

// The main window the widget sits in, null when it sits in none.
IMainWindow* MainWindowOf(const QWidget* widget);
