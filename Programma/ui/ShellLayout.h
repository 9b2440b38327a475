// Layout rules of the main frame's chrome as plain functions: toolbar wrapping and control slots,
// the toolbar customisation value, status bar panes and the MDI tab bar and background geometry.
#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

// The width a toolbar docked on the left or right is wrapped to: the most recently used floating
// width, halved (integer division) while above 200 pixels.
int VerticalDockWidth(int floatingWidth);

// The top offset that centres a control of controlHeight in a slot of slotHeight (never below 0).
int CenteredControlTop(int slotHeight, int controlHeight);

// Lays out items of the given widths in rows no wider than wrapWidth (an item wider than the row
// gets a row of its own); the x offset and row index of every item.
struct WrappedItem {
  int x = 0;
  int row = 0;
};
std::vector<WrappedItem> WrapToWidth(const std::vector<int>& widths, int wrapWidth);

// The customisation value of a toolbar: the icon option and the text option (32-bit little-endian)
// followed by the command ids of its buttons (32-bit little-endian, 0 for separators).
struct ToolBarState {
  int iconOption = 0;
  int textOption = 2;
  std::vector<int> buttons;
};
std::vector<uint8_t> EncodeToolBarState(const ToolBarState& state);
// False for a value that is not an 8-byte head followed by whole ids, or whose options are out of
// range (icon 0..1, text 0..2); the state is then left unchanged.
bool DecodeToolBarState(const std::vector<uint8_t>& data, ToolBarState* state);

// Style bits of a status bar pane.
enum : unsigned {
  SBPS_NOBORDERS = 0x0100,
  SBPS_POPOUT = 0x0200,
  SBPS_DISABLED = 0x04000000,
  SBPS_STRETCH = 0x08000000,
};

// A pane's description, used to pass and to rebuild panes.
struct CStatusPaneInfo {
  unsigned nID = 0;
  int cxWidth = 0;
  unsigned nStyle = 0;
  unsigned nExtra = 0;  // carried along unchanged
  QString strText;
};

// The pane list with a new pane inserted before index, or with the pane of the id left out. False
// (list unchanged) for an index outside 0..count, a duplicate id, a missing id or the only pane.
bool InsertPaneInfo(std::vector<CStatusPaneInfo>& panes, unsigned id, int index);
bool RemovePaneInfo(std::vector<CStatusPaneInfo>& panes, unsigned id);

// The rectangle a control takes in its pane. e is the 3D edge width; the last pane reaches the
// client's right edge with the stretch style (less the size grip, gripWidth + e, when there is
// one) and is left + width + 3e wide without it.
QRect PaneControlRect(QRect paneRect, const CStatusPaneInfo& pane, bool lastPane, int clientRight,
                      bool sizeGrip, int gripWidth, int e);

// The MDI tab bar's layout over the rectangle left of the frame's client area: whether it shows,
// its rectangle and the rectangle left for the MDI client.
struct TabBarPlacement {
  bool visible = false;
  QRect bar;
  QRect client;
};
TabBarPlacement PlaceTabBar(QRect area, int tabCount, int minTabs, bool icons, bool atTop);

// The painted background of the MDI client, for a client rectangle.
struct BackgroundGeometry {
  int titleFontHeight = 0;
  int titleFontWidth = 0;
  QPoint titleShadow;  // right-aligned anchor of the shadow text
  QPoint title;
  QPoint forumCaption;  // centred anchors
  QPoint forumAddress;
  QRect forumLink;
  QRect webLink;
  QPoint webShadow;  // right-aligned anchors
  QPoint web;
};
BackgroundGeometry BackgroundLayout(QRect client);
