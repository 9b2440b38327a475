// CViewCam_Tree: the toolpath tree of a CAM frame. One root node per toolpath (its position in the
// document's list as data), one child per shown item (the entity id as data); it is refilled from
// the model after every change of the toolpath list. Double click switches a toolpath on or off,
// dragging reorders items within their toolpath and toolpaths in the list, the right button opens
// the toolpath menu, and typing goes to the command line; the commands run on the CAM view.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <vector>

class CDocCamData;
class CToolpath;
class CViewCam;
class CViewCam_EditPanel;
class QLabel;
class QMenu;

class CViewCam_Tree : public QTreeWidget {
  Q_OBJECT

 public:
  // The images in image-list order: the item dots, then per kind 1 to 4 disabled and enabled.
  enum EImage { IMAGE_ITEM_DISABLED = 0, IMAGE_ITEM_ENABLED = 1 };
  static constexpr int kImageCount = 10;
  // Where a node keeps its data.
  static constexpr int kDataRole = Qt::UserRole;
  // The commands that go on to the CAM view.
  static constexpr unsigned kFirstCommand = 32771;
  static constexpr unsigned kLastCommand = 37771;
  static constexpr unsigned kNewCadDocument = 32797;
  static constexpr unsigned kFilePrint = 57607;
  static constexpr unsigned kFilePrintPreview = 57609;
  // The drag image's hot spot: the cursor stands this far left of and above its corner.
  static constexpr int kDragHotSpot = 15;

  // The toolpath menu's items.
  enum ECommand : unsigned {
    ID_NEW_PROFILING_TP = 34115,
    ID_NEW_AREA_CLEARANCE_TP = 34135,
    ID_ADD_BRIDGES = 34097,
    ID_ADD_BRIDGE = 34098,
    ID_NEW_ALONG_VECTOR_TP = 34139,
    ID_NEW_DRILLING_TP = 34141,
    ID_MODIFY_TP = 34122,
    ID_DELETE_TP = 34121,
    ID_TOGGLE_TP = 34123,
    ID_SORT_INNER_FIRST = 34132,
    ID_SORT_RAPID_MOVES = 34133,
    ID_SORT_BY_ID = 34134,
    ID_SHOW_ITEM_NUMBERS = 34131,
    ID_SHOW_THICKNESS = 34137,
    ID_SHOW_PRE_DRILLING = 34145,
    ID_SHOW_MAIN_TOOLPATH = 34146,
  };
  struct SCommandState {
    bool enabled = true;
    bool checked = false;
  };

  explicit CViewCam_Tree(QWidget* parent = nullptr);
  ~CViewCam_Tree() override;

  // The model and the view and command line of the same frame (any may be null).
  void Bind(CDocCamData* data, CViewCam* view);
  CViewCam* GetView() const { return m_pView; }
  CViewCam_EditPanel* GetEditPanel() const;

  // The images made, a white background, the tree filled keeping its selection.
  void OnInitialUpdate();
  // Every node rebuilt from the model; select picks that toolpath's node, -1 restores the node
  // selected before (an item node when its toolpath position and entity id still match, else the
  // toolpath node only when no item node was selected). An empty list shows the one node "Empty
  // Toolpath list..." (data -1, no image).
  void FillTree(int select);
  // The position of the selected toolpath node (acceptItem: also the parent of a selected item
  // node), -1 otherwise.
  int GetSelectedToolpath(bool acceptItem) const;
  // The entity id of the selected item node, -1 otherwise.
  int GetSelectedItemId() const;
  // 2 x kind + 1 enabled, 2 x kind disabled.
  static int GetToolpathImage(const CToolpath& toolpath);
  const std::vector<QIcon>& GetImages() const { return m_imageList; }

  // The drop rule: toolpath onto toolpath; item onto an item of its toolpath or its own toolpath.
  bool CanDrop(QTreeWidgetItem* drag, QTreeWidgetItem* target) const;
  // The drop as one undo step through the view; 1 when something moved, else 0.
  int MoveItem(QTreeWidgetItem* drag, QTreeWidgetItem* target);

  // Double click: the selected toolpath node switched on or off with its images; false (the
  // default expand or collapse runs) when no toolpath node is selected.
  bool OnDblclk();
  // Drag: begins with the node's image under the cursor; feedback at a client point (drop target,
  // cursor, highlight); ends with the drop.
  void OnBeginDrag(QTreeWidgetItem* item, QPoint client);
  void OnDragMove(QPoint client);
  void OnLButtonUp();
  bool IsDragging() const { return m_bDragging != 0; }
  QTreeWidgetItem* GetDropTarget() const { return m_hDropTarget; }
  // The node under the right click selected, then the toolpath menu at the point.
  void OnRButtonDown(QPoint client);
  // The toolpath menu with its items enabled and ticked by the document and the view; a chosen
  // item reaches OnCommandRange.
  std::unique_ptr<QMenu> CreateContextMenu();
  SCommandState GetCommandState(unsigned id) const;
  int TrackContextMenu(int x, int y);
  // A command of the range, Print or Print Preview sent on to the CAM view (New Cad document does
  // nothing).
  void OnCommandRange(unsigned id);
  // 134 in the client area while no menu is open, else 352.
  int OnSetCursor(bool clientArea);
  // A typed character goes to the command line, the CAM view's typing rule.
  void OnChar(unsigned ch);

  // Runs a command on the CAM view; the frame binds it.
  std::function<void(unsigned id)> m_fnCommand;
  int m_bMenuActive = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  QTreeWidgetItem* SelectedNode() const;
  void SetDropTarget(QTreeWidgetItem* item);
  void SetCursorId(int cursorId);
  // The selection changed: the CAM view redraws its highlight.
  void OnSelChanged();

  CDocCamData* m_pData = nullptr;
  CViewCam* m_pView = nullptr;
  std::vector<QIcon> m_imageList;
  QTreeWidgetItem* m_hDragItem = nullptr;
  QTreeWidgetItem* m_hDropTarget = nullptr;
  std::unique_ptr<QLabel> m_pDragImage;
  int m_bDragging = 0;
  int m_nCursor = 0;
  QTreeWidgetItem* m_pPressItem = nullptr;
  QPoint m_ptPress;
  // The buttons held down over the tree.
  Qt::MouseButtons m_buttons;
};

// The ten images of the tree, drawn for it (16 x 16).
std::vector<QIcon> ToolpathTreeImages();

// The view reaches the tree (selected toolpath, refill) and the tree's commands reach the view:
// the item orders by their own handlers, the others through the view's command handler.
void BindToolpathTree(CViewCam& view, CViewCam_Tree& tree);
