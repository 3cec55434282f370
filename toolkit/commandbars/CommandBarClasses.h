// The command bars' start-up: the run-time classes that saved layouts and
// clones create by name, linked into the run-time class list in a fixed
// order, the hook manager's window message (HookManager.h), and the
// clean-up of the per-thread managers at exit.
//
// Static initialisation does all of it before the application object
// runs. A bar or control is then made by its class name through the
// run-time class list:
//     CObject* object = CRuntimeClass::CreateObject(L"CTKPopupToolBar");
// (null for a name no class bears; test the object's kind before use).
#pragma once
#include "platform/mfc/Afx.h"

#include <vector>

// Links every class of the table (a class linked already stays where it
// is) and answers them in the table's order. The program calls this while
// it starts, so that its static link keeps every class of the table.
const std::vector<CRuntimeClass*>& RegisterCommandBarClasses();
