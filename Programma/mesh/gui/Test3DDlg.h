// CTest3DDlg: the test bench of the 3D preview: a scene shown in the preview beside its check-box
// tree, every switch of the preview, the scene's transparency, .k3v save and load, and the viewer.
#pragma once

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mesh/Scene3D.h"

class C3DPreviewWnd;
class CCheckTreeCtrl;
class QCheckBox;
class QPushButton;
class QSlider;

class CTest3DDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int IDD = 173;
  enum ControlId {
    IDC_SLIDER = 1008,
    IDC_PREVIEW_FRAME = 1010,
    IDC_PREVIEW = 1034,
    IDC_WIREFRAME = 1305,
    IDC_BACKGROUND = 1306,
    IDC_VIEW_XY = 1307,
    IDC_VIEW_XZ = 1308,
    IDC_VIEW_YZ = 1309,
    IDC_VIEW_FREE = 1310,
    IDC_VIEW_XY_INV = 1311,
    IDC_VIEW_XZ_INV = 1312,
    IDC_VIEW_YZ_INV = 1313,
    IDC_TRANSPARENT_PLANES = 1314,
    IDC_TURNTABLE = 1315,
    IDC_SAVE = 1316,
    IDC_LOAD = 1317,
    IDC_ORTHOGRAPHIC = 1318,
    IDC_FULLSCREEN = 1387,
    IDC_TREE = 2160,
    IDOK_BUTTON = 1,
    IDCANCEL_BUTTON = 2,
  };
  // The settings key of the STL file the dialog opens with, and its default.
  static constexpr const char* kTestStlKey = "TestStlFile";
  static constexpr const char* kTestStlDefault = "E:/TestStl/b.stl";

  explicit CTest3DDlg(QWidget* parent = nullptr);
  ~CTest3DDlg() override;

  QWidget* Control(int id) const;
  // Save and load the scene through the file dialog (promptFile).
  void OnSave();
  void OnLoad();
  void OnBackgroundColour();
  void SetBusy(int flag);

  CScene3D scene;
  std::unique_ptr<C3DPreviewWnd> preview;
  int wireframe = 0;
  int transparentPlanes = 0;
  int turntable = 1;
  int orthographic = 0;
  int busy = 0;
  // The STL file loaded when the dialog opens; from the settings, else kTestStlDefault.
  std::string testStlPath;
  // File dialog of save (true) or load (false); true and *path set when a file was chosen.
  std::function<bool(bool save, std::string* path)> promptFile;
  // Colour dialog starting on the given colour; true and *chosen set when confirmed.
  std::function<bool(const QColor& start, QColor* chosen)> chooseColour;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool OnInitDialog();
  void Render();
  void Layout();
  QPushButton* AddButton(int id, const char* textKey, int x, int y, int w, int h);
  QCheckBox* AddCheckBox(int id, const char* textKey, int x, int y, int w, int h);
  void Place(QWidget* widget, int id, int x, int y, int w, int h);

  bool m_initialised = false;
  QSlider* m_slider = nullptr;
  CCheckTreeCtrl* m_tree = nullptr;
  std::vector<QIcon> m_images;
  std::map<int, QWidget*> m_controls;
  std::map<int, QRect> m_designRects;
  QSize m_designSize;
};
