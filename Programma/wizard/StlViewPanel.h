// CStlViewPanel: the 3D view panel of the STL preview dialog and of the STL element dialog: the
// 3D view over a placeholder, the scene tree, seven view buttons, the view options, the plans'
// transparency slider, the background colour stored as "BGColor" and the full-size mode.
#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class C3DPreviewWnd;
class CCheckTreeCtrl;
class CScene3D;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

class CStlViewPanel : public QObject {
 public:
  // Control ids of the panel in its host dialog.
  enum ControlId {
    IDC_TRANSPARENCY = 1008,
    IDC_VIEW_AREA = 1010,
    IDC_TRANSPARENCY_LABEL = 1023,
    IDC_WIREFRAME = 1305,
    IDC_BACKGROUND = 1306,
    IDC_VIEW_XY = 1307,
    IDC_VIEW_XZ = 1308,
    IDC_VIEW_YZ = 1309,
    IDC_VIEW_FREE = 1310,
    IDC_VIEW_XY_BOTTOM = 1311,
    IDC_VIEW_XZ_RIGHT = 1312,
    IDC_VIEW_YZ_REAR = 1313,
    IDC_TRANSPARENT_PLANS = 1314,
    IDC_HORIZONTAL = 1315,
    IDC_ORTHOGONAL = 1318,
    IDC_LOCK_ROTATION = 1319,
    IDC_FULLSIZE = 1387,
    IDC_TREE = 2160,
  };
  // The panel's controls in the order the dialogs list them.
  static const std::vector<int>& ControlOrder();

  // Where the background colour is kept (application settings file), as 0x00RRGGBB.
  static constexpr const char* kSection = "3DStl";
  static constexpr const char* kBackgroundKey = "BGColor";

  // Makes the controls as children of host, unplaced; the host places them by id.
  explicit CStlViewPanel(QWidget* host);
  ~CStlViewPanel() override;

  QWidget* Control(int id) const;
  C3DPreviewWnd* GetView() const { return m_pView.get(); }
  CScene3D* GetScene() const { return m_pScene; }
  CCheckTreeCtrl* GetTree() const { return m_pTree; }
  QSlider* GetSlider() const { return m_pSlider; }

  // Makes the 3D view on the scene (not owned) over the placeholder's rectangle, hidden until it
  // starts. Mouse messages reach the view only while acceptsMouse answers true (when set).
  void CreateView(CScene3D* scene, std::function<bool()> acceptsMouse = {});
  // Range 0 to 255, position 0 whatever alpha the scene holds, one tick at 128.
  void SetupSlider();
  // Starts the view, which then takes the placeholder's place (it stays hidden with 3D disabled), and
  // fills the panel from the scene and the view: background colour from the settings, scene set-up,
  // free view, tree, option boxes. False, with nothing of that done, when the view cannot start.
  bool Start();

  // The five option flags from the check boxes, and back.
  void ReadChecks();
  void WriteChecks();
  void Render();
  // The tree filled again from the scene.
  void RefillTree();

  // The commands of the panel's controls.
  void OnViewPreset(int id);
  void OnLockRotation();
  void OnHorizontal();
  void OnOrthogonal();
  void OnWireframe();
  void OnTransparentPlans();
  // The slider let go at its position p: the plans' alpha becomes 255 - p.
  void OnSliderReleased();
  void OnTreeChecks();
  // The colour chooser on the view's colour; a chosen colour goes to the view and the settings.
  void OnBackgroundColour();
  void OnFullSize();
  // A key pressed in the host: Escape in full size restores host and view and answers true.
  bool OnKeyDown(int qtKey);
  // The host's new client size, for the view's device.
  void OnParentSize(int cx, int cy);

  // Option flags (32-bit booleans of the dialogs).
  int m_bWireframe = 0;
  int m_bTransparentPlans = 0;
  int m_bHorizontal = 0;
  int m_bOrthogonal = 0;
  int m_bLockRotation = 0;
  // The colour chooser: opened on start, true with *chosen set when the user confirmed a colour.
  std::function<bool(const QColor& start, QColor* chosen)> chooseColour;

 private:
  QPushButton* AddButton(int id, const char* textKey);
  QCheckBox* AddCheckBox(int id, const char* textKey);
  QCheckBox* Check(int id) const;

  QWidget* m_pHost;
  CScene3D* m_pScene = nullptr;
  std::unique_ptr<C3DPreviewWnd> m_pView;
  CCheckTreeCtrl* m_pTree = nullptr;
  QSlider* m_pSlider = nullptr;
  QLabel* m_pLabel = nullptr;
  QWidget* m_pPlaceholder = nullptr;
  std::vector<QIcon> m_images;
  std::map<int, QWidget*> m_controls;
};
