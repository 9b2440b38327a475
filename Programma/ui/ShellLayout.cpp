// Layout rules of the main frame's chrome.
#include "ui/ShellLayout.h"

#include <algorithm>

// A width of 500 gives 250, then 125; 200 stays as it is and 201 gives 100. Widths above 200
// therefore end between 100 and 200, and smaller ones are returned unchanged.
int VerticalDockWidth(int floatingWidth) {
  int w = floatingWidth;
  while (w > 200) w /= 2;
  return w;
}

// The halves are rounded down: a 21 pixel control in a 30 pixel slot starts at 4.
int CenteredControlTop(int slotHeight, int controlHeight) {
  return std::max(0, (slotHeight - controlHeight) / 2);
}

std::vector<WrappedItem> WrapToWidth(const std::vector<int>& widths, int wrapWidth) {
  std::vector<WrappedItem> out;
  int x = 0;
  int row = 0;
  for (int w : widths) {
    // Widths 50, 60, 40 with a limit of 100 give (0, 0), (0, 1), (60, 1): 110 is too wide, exactly
    // 100 still fits. The x > 0 test keeps an oversized item from leaving an empty row before it.
    if (x > 0 && x + w > wrapWidth) {
      x = 0;
      ++row;
    }
    out.push_back({x, row});
    x += w;
  }
  return out;
}

namespace {
void PutI32(std::vector<uint8_t>& out, int v) {
  // Shifting the unsigned value keeps negative numbers well defined and the byte order independent
  // of the machine.
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
// Reads four bytes without a bounds check; the caller must make sure that at + 4 is within the
// data.
int GetI32(const std::vector<uint8_t>& in, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[at + i]) << (8 * i);
  return static_cast<int>(u);
}
}  // namespace

// Writes the options unchecked, but DecodeToolBarState refuses values out of range. Three buttons
// give 20 bytes.
std::vector<uint8_t> EncodeToolBarState(const ToolBarState& state) {
  std::vector<uint8_t> out;
  out.reserve(8 + 4 * state.buttons.size());
  PutI32(out, state.iconOption);
  PutI32(out, state.textOption);
  for (int id : state.buttons) PutI32(out, id);
  return out;
}

bool DecodeToolBarState(const std::vector<uint8_t>& data, ToolBarState* state) {
  // This test keeps every GetI32 call below inside the data: 20 bytes give ids at 8, 12 and 16.
  if (data.size() < 8 || data.size() % 4 != 0) return false;
  ToolBarState s;
  s.iconOption = GetI32(data, 0);
  s.textOption = GetI32(data, 4);
  if (s.iconOption < 0 || s.iconOption > 1 || s.textOption < 0 || s.textOption > 2) return false;
  for (size_t at = 8; at < data.size(); at += 4) s.buttons.push_back(GetI32(data, at));
  *state = std::move(s);
  return true;
}

bool InsertPaneInfo(std::vector<CStatusPaneInfo>& panes, unsigned id, int index) {
  if (index < 0 || index > static_cast<int>(panes.size())) return false;
  if (std::any_of(panes.begin(), panes.end(), [id](const CStatusPaneInfo& p) { return p.nID == id; }))
    return false;
  // Only the id is set; width, style and text keep their defaults for the caller to fill in.
  CStatusPaneInfo pane;
  pane.nID = id;
  panes.insert(panes.begin() + index, pane);
  return true;
}

bool RemovePaneInfo(std::vector<CStatusPaneInfo>& panes, unsigned id) {
  auto it = std::find_if(panes.begin(), panes.end(), [id](const CStatusPaneInfo& p) { return p.nID == id; });
  if (it == panes.end() || panes.size() == 1) return false;
  panes.erase(it);
  return true;
}

QRect PaneControlRect(QRect paneRect, const CStatusPaneInfo& pane, bool lastPane, int clientRight,
                      bool sizeGrip, int gripWidth, int e) {
  int left = paneRect.left();
  int top = paneRect.top();
  int right = paneRect.left() + paneRect.width();  // exclusive, as the platform's rectangles
  int bottom = paneRect.top() + paneRect.height();
  // With clientRight 800, a grip of 16 and e of 2, a stretched last pane ends at 782, and the
  // inset below brings the control to 780.
  if (lastPane) {
    if (pane.nStyle & SBPS_STRETCH)
      right = clientRight - (sizeGrip ? gripWidth + e : 0);
    else
      right = left + pane.cxWidth + 3 * e;
  }
  if (pane.nStyle & SBPS_NOBORDERS) {
    left += e;
    right -= e;
    top += 1;
    bottom -= 1;
  } else {
    left += e;
    right -= e;
    top += e;
    bottom -= e;
  }
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

TabBarPlacement PlaceTabBar(QRect area, int tabCount, int minTabs, bool icons, bool atTop) {
  TabBarPlacement p;
  p.client = area;
  if (tabCount < minTabs) return p;
  // The bar is two pixels higher than the strip taken from the client, so the two overlap by two
  // rows. For rows 0 to 399 without icons at the bottom, the client ends at 373 and the bar covers
  // 372 to 399.
  const int t = icons ? 27 : 26;
  p.visible = true;
  if (atTop) {
    p.bar = QRect(area.left(), area.top(), area.width(), t + 2);
    p.client.setTop(area.top() + t);
  } else {
    p.client.setBottom(area.bottom() - t);
    p.bar = QRect(area.left(), p.client.bottom() + 1 - 2, area.width(), t + 2);
  }
  return p;
}

BackgroundGeometry BackgroundLayout(QRect client) {
  BackgroundGeometry g;
  const int width = client.width();
  const int height = client.height();
  const int right = client.left() + width;
  const int bottom = client.top() + height;
  g.titleFontHeight = width / 12;
  g.titleFontWidth = width / 30;
  const int y = static_cast<int>(0.66 * height);
  g.titleShadow = QPoint(right - 60, y);
  g.title = QPoint(right - 63, y - 3);
  const int centre = width / 2;
  g.forumCaption = QPoint(centre, bottom - 40);
  g.forumAddress = QPoint(centre, bottom - 25);
  // QRect's two-point constructor includes both corners, hence the - 1: this area is 150 x 15, the
  // web link 200 x 30.
  g.forumLink = QRect(QPoint(centre - 75, bottom - 25), QPoint(centre + 75 - 1, bottom - 10 - 1));
  const int h = static_cast<int>(0.84 * height);
  g.webLink = QRect(QPoint(right - 260, h), QPoint(right - 60 - 1, h + 30 - 1));
  g.webShadow = QPoint(right - 58, h + 2);
  g.web = QPoint(right - 60, h);
  return g;
}
