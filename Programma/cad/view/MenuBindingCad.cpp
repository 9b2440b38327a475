// Menu 278 and the binding of its actions to the CAD view's command table.
#include "cad/view/MenuBindingCad.h"

#include "cad/view/MenuCommands.h"
#include "cad/view/ViewCad.h"

namespace {

// Menu 278 in order; item texts are "MENU278_<id>" of the string table.
const SMenuRow kMenu278[] = {
    {0, "MENU278_FILE", {33155, 34153}},
    {0, "MENU278_EDIT", {33152, 33227, 0, 33235, 33233, 33234, 33571, 33582, 33236, 33150, 0}},
    {1, "MENU278_SELECT", {33147, 33148, 33149, 33823, 33260, 33586, 33811}},
    {0, "MENU278_VIEW", {33143, 33156, 33206, 33810, 33816, 33818, 33819, 33820, 34042, 34045, 0}},
    {1, "MENU278_TOOLBARS", {33693, 33716, 33728, 33747, 0, 33692, 33717, 33729, 33748}},
    {0, "MENU278_MODIFY", {33150, 33238, 33239, 33848, 33857, 33862, 0, 34071}},
    {0, "MENU278_FORMAT", {33749, 33742, 33751, 33976}},
    {1, "MENU278_BACKGROUND", {33208, 34073}},
    {0, "MENU278_TOOLS", {}},
    {1, "MENU278_INQUIRY", {33894, 33896, 33895}},
    {1, "MENU278_SNAPS", {}},
    {2, "MENU278_OSNAP", {33788, 33159, 33165, 33758, 33158, 33166, 0, 33757, 0, 33153, 33154}},
    {1, nullptr, {33210, 33211, 33882, 33756}},
    {0, nullptr, {33574, 33793, 0, 34061}},
    {1, "MENU278_LANGUAGE", {32889, 32888}},
    {0, "MENU278_WINDOW", {33688, 32810, 33683}},
    {1, "MENU278_ZOOM", {33142, 33794, 32807, 32808, 32817, 33682, 33198, 33202}},
    {1, "MENU278_MANAGER", {32859}},
    {0, "MENU278_PRINT", {34046, 34042, 34045, 0, 57606, 57607, 57609}},
    {0, "MENU278_HELP", {57670}},
};

}  // namespace

// Supplies the CAD view's command finder, follow-up step and menu 278 layout to the shared
// binding, which does the rest. The layout is read only during construction, but the table and the
// follow-up keep a reference to the view, so the view must outlive any use of the binding. A 0
// that ends a row puts a separator before the sub-menu of the next row. An id listed in two menus,
// such as 33150, gets an action in each.
CMenuBindingCad::CMenuBindingCad(CViewCad& view, QObject* parent)
    : CMenuBinding(std::make_unique<TViewMenuCommands<CViewCad>>(view, FindMenuCommand,
                                                                 [&view] {
                                                                   // Runs after commands sent through the table, not
                                                                   // after those handed to the frame. The window hook
                                                                   // is tested at each run, so it may be set after the
                                                                   // binding is built.
                                                                   RefreshFormatCombos(view);
                                                                   if (view.m_fnUpdateWindow)
                                                                     view.m_fnUpdateWindow();
                                                                 }),
                   kMenu278, "MENU278_", parent) {}
