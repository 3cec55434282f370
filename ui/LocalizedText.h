// Localised text: captions and messages are loaded by number with
// LoadResString (engine/model/ResString.h), which asks the installed
// resource manager first; InstallResStringProvider connects the two once at
// start-up.
#pragma once
#include "platform/mfc/Afx.h"

// Makes LoadResString ask GetResourceManager() first.
void InstallResStringProvider();

// The text of a string-table number (LoadResString) as a CString.
CString ResText(UINT id);

// Moves the marked segments of a formatted translation (@n{...}) into the
// order the translation asks for, removing the markers.
CString ReorderMarkedSegments(const CString& text);
