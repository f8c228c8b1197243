/*
 * Calls the registration functions of the calculation modules one after another, so that a program
 * needs a single call; main makes it through RegisterModules, before InitInstance and the event
 * loop, when no command can yet arrive.
 */
#include "program/calc_modules.h"

#include "beams/ui/dlg_lxl.h"
#include "lining/ui/chenqi_dlgs.h"
#include "loads/ui/kuosan_cmd.h"
#include "loads/ui/loads_ui.h"
#include "members/ui/doorframe_dlg.h"
#include "members/ui/section_dlgs.h"
#include "members/ui/slab_dlgs.h"
#include "members/ui/wall_dlgs.h"
#include "shells/ui/shell_dlgs.h"

void RegisterCalculationModules() {
    RegisterLoadCommands();
    RegisterWaveEliminationCommand();
    RegisterBeamCommands();
    RegisterSlabCommands();
    RegisterWallCommands();
    RegisterDoorFrameWallCommands();
    RegisterShellModuleCommands();
    RegisterLiningCommands();
    RegisterSectionCommands();
}
