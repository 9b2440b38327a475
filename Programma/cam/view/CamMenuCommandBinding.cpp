// Menu 469 and the binding of its actions to the CAM view's command table.
#include "cam/view/CamMenuCommandBinding.h"

#include "cam/view/CamMenuCommand.h"
#include "cam/view/ViewCam.h"

namespace {

using namespace menu_layout;

// Menu 469 in order; item texts are "MENU469_<id>" of the string table.
const SMenuStep kMenu469[] = {
     Menu("MENU469_FILE"), Item(34153), Item(57606), End(), Menu("MENU469_EDIT"), Item(33152), Item(33227),
     Sep(), Item(33235), Item(33233), Item(33234), Item(33236), Item(33150), Sep(), Menu("MENU469_SELECT"),
     Item(33147), Item(33149), Item(33148), Item(33823), Item(33586), Item(33811), Sep(), Item(33828), End(),
     End(), Menu("MENU469_VIEW"), Item(33156), Item(33816), Item(33818), Item(33820), Sep(), Item(34091),
     Item(34094), Item(34095), Item(34131), Item(34137), Item(34145), Item(34146), Sep(), Item(34042),
     Item(34045), Sep(), Menu("MENU469_TOOLBARS"), Item(34082), Item(34083), Item(34084), Item(34085),
     Item(34104), Sep(), Item(34086), Item(34087), Item(34088), Item(34089), Item(34105), End(), End(),
     Menu("MENU469_MODIFY"), Item(33150), Item(33238), Item(33239), Item(33848), Item(33857), Item(33862), Sep(),
     Item(34092), Item(34093), Sep(), Item(34071), End(), Menu("MENU469_FORMAT"), Item(33749), Item(33742),
     Item(33976), End(), Menu("MENU469_BRIDGES"), Item(34095), Sep(), Item(34097), Item(34098), Item(34099),
     Item(34100), Item(34112), Sep(), Item(34096), End(), Menu("MENU469_TOOLPATHS"), Item(34113), Item(34114),
     Sep(), Item(34115), Item(34139), Item(34122), Item(34121), Item(34123), Menu("MENU469_SORT"), Item(34132),
     Item(34133), Item(34134), End(), Sep(), Item(34143), Item(34149), Item(34151), End(), Menu("MENU469_TOOLS"),
     Menu("MENU469_INQUIRY"), Item(33894), Item(33896), Item(33895), End(), Menu("MENU469_SNAPS"),
     Menu("MENU469_OSNAP"), Item(33758), Item(33788), Item(33159), Item(33165), Item(33158), Item(33166), Sep(),
     Item(33757), End(), Item(33210), Item(33211), Item(33882), Item(33756), End(), Sep(), Item(34061),
     Menu("MENU469_LANGUAGE"), Item(32889), Item(32888), End(), End(), Menu("MENU469_WINDOW"), Item(33688),
     Item(32810), Item(33683), Menu("MENU469_ZOOM"), Item(33142), Item(33794), Item(32807), Item(32808),
     Item(32817), Item(33682), Item(33198), End(), Menu("MENU469_MANAGER"), Item(32859), End(), End(),
     Menu("MENU469_PRINT"), Item(34046), Item(34042), Item(34045), Sep(), Item(57607), Item(57609), End(),
     Menu("MENU469_HELP"), Item(57670), End(),
};

}  // namespace

// After a command the pickers follow the selection.
CMenuBindingCam::CMenuBindingCam(CViewCam& view, QObject* parent)
    : CMenuBinding(std::make_unique<TViewMenuCommands<CViewCam>>(view, FindCamMenuCommand,
                                                                  [&view] {
                                                                    if (view.m_Combos.layer || view.m_Combos.color)
                                                                      view.UpdatePropertyCombos(false);
                                                                  }),
                   kMenu469, "MENU469_", parent) {}
