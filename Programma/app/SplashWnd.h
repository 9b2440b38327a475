// The splash window shown while the program starts.
#pragma once

#include <QPixmap>
#include <QWidget>

// A borderless window with the product picture, centred on the screen. At most one exists. It
// goes at the end of start-up, after ten seconds, or at a key press or click once start-up is
// complete (the application's event filter asks PreTranslateAppMessage first).
class CSplashWnd : public QWidget {
  Q_OBJECT

 public:
  static void EnableSplashScreen(bool enable);
  // Creates and paints the splash when enabled and none exists.
  static void ShowSplashScreen(QWidget* parent);
  // Deletes the splash, if any, and updates the main window.
  static void HideSplashScreen();
  // Puts the splash in the topmost band without moving it (the main window's creation).
  static void MakeTopmost();
  // The current splash, null when none.
  static CSplashWnd* GetSplash();
  // True (and the splash goes) for a key press or a mouse press once start-up is complete.
  static bool PreTranslateAppMessage(const QEvent* event, bool startupComplete);
  // The main window updated when the splash goes.
  static void SetMainWindow(QWidget* mainWnd);

  // The product picture (bitmap 137): drawn by the program.
  static QPixmap LoadSplashBitmap();

  ~CSplashWnd() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  explicit CSplashWnd(QWidget* parent);
  bool Create();
  void HideSplashWindow();

  QPixmap m_bitmap;
  int m_nTimer = 0;
};
