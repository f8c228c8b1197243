// How the calculation modules plug into the shell.
//
// - Calculation commands: a module installs the handler of each of its
//   command numbers with RegisterCalcCommand (app/mainframe.h). A command
//   without a handler tells the user that it is not available. The handler
//   reads the current item from the frame (m_strItemName, m_strItemBase,
//   m_bNewItem, m_bProjectMode), which are names for G_ShellState's fields
//   (services/itemdata.h): both always agree.
//     loads:   33100-33106            slabs, walls, sections: 33111-33117, 33122, 33123, 33127
//     beams:   33118-33121            shells: 32816-32818
//     lining:  33125                  wave elimination: 33126; rebar selection: 33124
//   The door-frame-wall module has no command; it only builds its objects.
// - Process-wide objects that must exist in a fixed order (records whose
//   constructors read other globals, the lining's and the door-frame wall's
//   input/result/calculation objects): KvRegisterProcessObject. The
//   application builds them in ascending order before the main frame exists
//   and destroys them in the reverse order after it has closed.
// - Work at start-up that needs no order (telling the shared slab, wall and
//   door-frame-wall records which member they serve): CKVApp::AddStartupHook.
// - Views of the document windows: ViewFactories (app/childframes.h).
#pragma once

#include <functional>

void KvRegisterProcessObject(int order, std::function<void()> build, std::function<void()> destroy);
// Builds the registered objects in ascending order (once); the application
// calls it at start-up.
void KvBuildProcessObjects();
// Destroys the built objects in reverse order (once).
void KvDestroyProcessObjects();
