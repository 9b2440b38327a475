// Menu 278 and the binding of its actions to the CAD view's command table.
#include "cad/view/MenuBindingCad.h"

#include "cad/view/MenuCommands.h"
#include "cad/view/ViewCad.h"

namespace {

using namespace menu_layout;

// Menu 278 in order; item texts are "MENU278_<id>" of the string table.
const SMenuStep kMenu278[] = {
    Menu("MENU278_FILE"), Item(33155), Item(34153), End(),
    Menu("MENU278_EDIT"), Item(33152), Item(33227), Sep(), Item(33235), Item(33233), Item(33234),
    Item(33571), Item(33582), Item(33236), Item(33150), Sep(),
    Menu("MENU278_SELECT"), Item(33147), Item(33148), Item(33149), Item(33823), Item(33260), Item(33586),
    Item(33811), End(), End(),
    Menu("MENU278_VIEW"), Item(33143), Item(33156), Item(33206), Item(33810), Item(33816), Item(33818),
    Item(33819), Item(33820), Item(34042), Item(34045), Sep(),
    Menu("MENU278_TOOLBARS"), Item(33693), Item(33716), Item(33728), Item(33747), Sep(), Item(33692),
    Item(33717), Item(33729), Item(33748), End(), End(),
    Menu("MENU278_MODIFY"), Item(33150), Item(33238), Item(33239), Item(33848), Item(33857), Item(33862),
    Sep(), Item(34071), End(),
    Menu("MENU278_FORMAT"), Item(33749), Item(33742), Item(33751), Item(33976),
    Menu("MENU278_BACKGROUND"), Item(33208), Item(34073), End(), End(),
    Menu("MENU278_TOOLS"),
    Menu("MENU278_INQUIRY"), Item(33894), Item(33896), Item(33895), End(),
    Menu("MENU278_SNAPS"),
    Menu("MENU278_OSNAP"), Item(33788), Item(33159), Item(33165), Item(33758), Item(33158), Item(33166),
    Sep(), Item(33757), Sep(), Item(33153), Item(33154), End(),
    Item(33210), Item(33211), Item(33882), Item(33756), End(), Sep(), Item(34061),
    Menu("MENU278_LANGUAGE"), Item(32889), Item(32888), End(), End(),
    Menu("MENU278_WINDOW"), Item(33688), Item(32810), Item(33683),
    Menu("MENU278_ZOOM"), Item(33142), Item(33794), Item(32807), Item(32808), Item(32817), Item(33682),
    Item(33198), Item(33202), End(),
    Menu("MENU278_MANAGER"), Item(32859), End(), End(),
    Menu("MENU278_PRINT"), Item(34046), Item(34042), Item(34045), Sep(), Item(57606), Item(57607),
    Item(57609), End(),
    Menu("MENU278_HELP"), Item(57670), End(),
};

}  // namespace

void RefreshFormatCombos(CViewCad& view) {
  if (view.m_Combos.layer || view.m_Combos.color) view.UpdatePropertyCombos(false);
}

CMenuBindingCad::CMenuBindingCad(CViewCad& view, QObject* parent)
    : CMenuBinding(std::make_unique<TViewMenuCommands<CViewCad>>(view, FindMenuCommand,
                                                                  [&view] {
                                                                    RefreshFormatCombos(view);
                                                                    if (view.m_fnUpdateWindow) view.m_fnUpdateWindow();
                                                                  }),
                   kMenu278, "MENU278_", parent) {}
