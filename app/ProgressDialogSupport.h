// The progress dialogs' shared parts live with the interface (the save
// dialogs use them too).
#pragma once
#include "ui/ProgressDialogSupport.h"
