/*
 * Holds one installed copy of the answers; each query calls its function or, when unset, falls
 * back.
 */
#include "ui/save/SaveEnvironment.h"

namespace {
SaveEnvironment g_environment;
}  // namespace

void SetSaveEnvironment(const SaveEnvironment& environment) { g_environment = environment; }

CString SaveProductName() { return g_environment.productName ? g_environment.productName() : CString(); }

int SaveCurrentMode(int fallback) { return g_environment.currentMode ? g_environment.currentMode() : fallback; }
