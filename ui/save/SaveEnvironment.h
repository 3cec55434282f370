// What the save dialogs ask of the application: the product name (the
// caption of their messages) and the recovery mode that holds now. The
// application installs the answers once; unset, the name is empty and the
// mode is the one the caller gives.
#pragma once
#include "platform/mfc/Afx.h"

struct SaveEnvironment {
    CString (*productName)() = nullptr;
    int (*currentMode)() = nullptr;
};

void SetSaveEnvironment(const SaveEnvironment& environment);
CString SaveProductName();
int SaveCurrentMode(int fallback);
