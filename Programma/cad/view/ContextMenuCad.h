// The CAD view's context popup (menu 289) as a Qt menu: the prompt's options on top, then Enter,
// Esc, Properties, the snap switches and the "Object snap" submenu, ticked and enabled by the
// view's update handler.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CViewCad;
class QMenu;
class QWidget;

// Each action's data is its command id.
std::unique_ptr<QMenu> BuildCadContextMenu(QWidget* owner, CViewCad& view,
                                           const std::vector<std::pair<unsigned, std::string>>& options);
// Shows the popup at the owner's client point; the chosen command id, 0 for none.
unsigned TrackCadContextMenu(QWidget* owner, CViewCad& view,
                             const std::vector<std::pair<unsigned, std::string>>& options, int x, int y);
