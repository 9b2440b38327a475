// Menu 469 and the binding of its actions to the CAM view's command table.
#include "cam/view/CamMenuCommandBinding.h"

#include "cam/view/CamMenuCommand.h"
#include "cam/view/ViewCam.h"

namespace {

// Menu 469 in order; item texts are "MENU469_<id>" of the string table.
const SMenuRow kMenu469[] = {
    {0, "MENU469_FILE", {34153, 57606}},
    {0, "MENU469_EDIT", {33152, 33227, 0, 33235, 33233, 33234, 33236, 33150, 0}},
    {1, "MENU469_SELECT", {33147, 33149, 33148, 33823, 33586, 33811, 0, 33828}},
    {0,
     "MENU469_VIEW",
     {33156, 33816, 33818, 33820, 0, 34091, 34094, 34095, 34131, 34137, 34145, 34146, 0, 34042, 34045, 0}},
    {1, "MENU469_TOOLBARS", {34082, 34083, 34084, 34085, 34104, 0, 34086, 34087, 34088, 34089, 34105}},
    {0, "MENU469_MODIFY", {33150, 33238, 33239, 33848, 33857, 33862, 0, 34092, 34093, 0, 34071}},
    {0, "MENU469_FORMAT", {33749, 33742, 33976}},
    {0, "MENU469_BRIDGES", {34095, 0, 34097, 34098, 34099, 34100, 34112, 0, 34096}},
    {0, "MENU469_TOOLPATHS", {34113, 34114, 0, 34115, 34139, 34122, 34121, 34123}},
    {1, "MENU469_SORT", {34132, 34133, 34134}},
    {0, nullptr, {0, 34143, 34149, 34151}},
    {0, "MENU469_TOOLS", {}},
    {1, "MENU469_INQUIRY", {33894, 33896, 33895}},
    {1, "MENU469_SNAPS", {}},
    {2, "MENU469_OSNAP", {33758, 33788, 33159, 33165, 33158, 33166, 0, 33757}},
    {1, nullptr, {33210, 33211, 33882, 33756}},
    {0, nullptr, {0, 34061}},
    {1, "MENU469_LANGUAGE", {32889, 32888}},
    {0, "MENU469_WINDOW", {33688, 32810, 33683}},
    {1, "MENU469_ZOOM", {33142, 33794, 32807, 32808, 32817, 33682, 33198}},
    {1, "MENU469_MANAGER", {32859}},
    {0, "MENU469_PRINT", {34046, 34042, 34045, 0, 57607, 57609}},
    {0, "MENU469_HELP", {57670}},
};

}  // namespace

// Ties the menu table above to one CAM view by handing the base class all it needs. The adapter
// looks up each command id through FindCamMenuCommand, so an id in kMenu469 needs a row there to
// reach an action of the view. The callback brings the format combos up to date and holds the view
// by reference, so the view must outlive this binding. kMenu469 has static storage and stays valid
// as long as the menu does. The prefix must match the string table keys, so id 34153 takes its
// text from MENU469_34153.
CMenuBindingCam::CMenuBindingCam(CViewCam& view, QObject* parent)
    : CMenuBinding(std::make_unique<TViewMenuCommands<CViewCam>>(view, FindCamMenuCommand,
                                                                 [&view] { RefreshFormatCombos(view); }),
                   kMenu469, "MENU469_", parent) {}
