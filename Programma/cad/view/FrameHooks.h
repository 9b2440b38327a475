// The hand-offs a CAD or CAM view makes to its child frame, the main window and the application:
// toolbars, help, language, keyboard focus, clipboard and closing the frame.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QTimer>
#include <string>

#include "ui/MainWindow.h"

// Binds the view's frame hooks to the frame, its command-line panel and the main window it sits
// in (looked up at each call, so a frame moved between windows follows).
template <class View>
void BindMainFrameHooks(View& view, QWidget* frame, QWidget* panel) {
  auto mainFrame = [frame] { return MainWindowOf(frame); };
  view.m_FrameHooks.m_fnSetToolBar = [mainFrame](int barId, int mode) {
    if (IMainWindow* main = mainFrame()) main->SetToolBarVisibility(barId, mode, true);
  };
  view.m_FrameHooks.m_fnToolBarStoredShown = [mainFrame](int barId) {
    IMainWindow* main = mainFrame();
    return main && main->GetToolbarShowFlag(barId) != 0;
  };
  view.m_FrameHooks.m_fnToolBarVisible = [mainFrame](int barId) {
    IMainWindow* main = mainFrame();
    return main && main->IsToolBarShown(barId);
  };
  view.m_FrameHooks.m_fnShowHelp = [mainFrame](const std::string& page) {
    if (IMainWindow* main = mainFrame()) main->ShowHelpPage(page);
  };
  view.m_FrameHooks.m_fnStoredLanguage = [mainFrame] {
    IMainWindow* main = mainFrame();
    return main ? main->GetLanguageCode() : -1;
  };
  view.m_FrameHooks.m_fnFocusPanel = [panel] { panel->setFocus(); };
  view.m_FrameHooks.m_fnClipboardHasText = [] { return !QGuiApplication::clipboard()->text().isEmpty(); };
  // The view is inside its own handler: the frame closes once that has returned.
  view.m_FrameHooks.m_fnCloseFrame = [frame] {
    QTimer::singleShot(0, frame, [frame] {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
        sub->close();
      else
        frame->close();
    });
  };
}
