/*
 * At static initialisation, works through a fixed table in order: it links each command-bar and
 * ribbon runtime class into MFC's class list, and it hands a thread clean-up to atexit at its
 * place in the table. RegisterCommandBarClasses builds, once, the list of the table's classes and
 * returns it, linking each class again on every call. A registered window message for the hook
 * manager is also obtained here at static initialisation.
 */
#include "toolkit/commandbars/CommandBarClasses.h"
#include "toolkit/commandbars/ControlButton.h"
#include "toolkit/commandbars/ControlComboBox.h"
#include "toolkit/commandbars/ControlComboBoxPopup.h"
#include "toolkit/commandbars/ControlCustom.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/ControlLabels.h"
#include "toolkit/commandbars/ControlLists.h"
#include "toolkit/commandbars/ControlPopup.h"
#include "toolkit/commandbars/ControlProgress.h"
#include "toolkit/commandbars/ControlSelector.h"
#include "toolkit/commandbars/ControlTabWorkspace.h"
#include "toolkit/commandbars/DialogBar.h"
#include "toolkit/commandbars/HookManager.h"
#include "toolkit/commandbars/KeyboardManager.h"
#include "toolkit/commandbars/MenuBar.h"
#include "toolkit/commandbars/MouseManager.h"
#include "toolkit/commandbars/PopupBar.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/common/ToolkitLifetime.h"
#include "toolkit/ribbon/RibbonBar.h"
#include "toolkit/ribbon/RibbonControlTab.h"
#include "toolkit/ribbon/RibbonGroup.h"
#include "toolkit/ribbon/RibbonGroupControlPopup.h"
#include "toolkit/ribbon/RibbonGroupOption.h"
#include "toolkit/ribbon/RibbonSystemMenu.h"
#include "toolkit/ribbon/RibbonTab.h"

#include <cstdlib>

namespace {

// This thread's keyboard and mouse managers, and their thread hooks, go at
// exit.
void DestroyThreadManagers()
{
    // The mouse manager goes first, then the keyboard manager.
    CTKMouseManager::DestroyThreadInstance();
    CTKKeyboardManager::DestroyThreadInstance();
    TraceTeardown("thread managers");
}

// One step of the start-up, in order: a class to link, or a clean-up to
// hand to atexit (which runs them in reverse order).
struct StartUpStep {
    // Null for a clean-up step.
    CRuntimeClass* runtimeClass;
    // Null for a class step. Exactly one of the two fields is set in each entry.
    void (*atExit)();
};

// Every class here is dynamically creatable with the schema
// VERSIONABLE_SCHEMA | 38. Classes built later take their place in this
// order, one line each.
const StartUpStep kStartUp[] = {
    {RUNTIME_CLASS(CTKCommandBar), nullptr},
    {RUNTIME_CLASS(CTKPopupBar), nullptr},
    {RUNTIME_CLASS(CTKPopupToolBar), nullptr},
    {RUNTIME_CLASS(CTKControl), nullptr},
    {RUNTIME_CLASS(CTKToolBar), nullptr},
    {RUNTIME_CLASS(CTKControlProgress), nullptr},
    {RUNTIME_CLASS(CTKControlGallery), nullptr},
    {RUNTIME_CLASS(CTKControlComboBoxGalleryPopupBar), nullptr},
    {RUNTIME_CLASS(CTKControlEdit), nullptr},
    {RUNTIME_CLASS(CTKControlComboBox), nullptr},
    {RUNTIME_CLASS(CTKControlComboBoxPopupBar), nullptr},
    {RUNTIME_CLASS(CTKControlComboBoxList), nullptr},
    {RUNTIME_CLASS(CTKMenuBar), nullptr},
    {RUNTIME_CLASS(CTKControlWindowList), nullptr},
    {RUNTIME_CLASS(CTKControlToolbars), nullptr},
    {RUNTIME_CLASS(CTKControlOleItems), nullptr},
    {RUNTIME_CLASS(CTKControlRecentFileList), nullptr},
    {RUNTIME_CLASS(CTKControlSelector), nullptr},
    {RUNTIME_CLASS(CTKControlWorkspaceActions), nullptr},
    {RUNTIME_CLASS(CTKControlLabel), nullptr},
    {RUNTIME_CLASS(CTKControlCheckBox), nullptr},
    {RUNTIME_CLASS(CTKControlRadioButton), nullptr},
    {RUNTIME_CLASS(CTKControlMarkupLabel), nullptr},
    {RUNTIME_CLASS(CTKControlBitmap), nullptr},
    {RUNTIME_CLASS(CTKControlHyperlink), nullptr},
    // Between CTKControlHyperlink and CTKControlTabWorkspace.
    {nullptr, &DestroyThreadManagers},
    {RUNTIME_CLASS(CTKControlTabWorkspace), nullptr},
    {RUNTIME_CLASS(CTKRibbonBar), nullptr},
    {RUNTIME_CLASS(CTKRibbonBarControlQuickAccessPopup), nullptr},
    {RUNTIME_CLASS(CTKControlPopup), nullptr},
    {RUNTIME_CLASS(CTKControlButton), nullptr},
    {RUNTIME_CLASS(CTKRibbonTab), nullptr},
    {RUNTIME_CLASS(CTKRibbonControlSystemButton), nullptr},
    {RUNTIME_CLASS(CTKRibbonSystemPopupBar), nullptr},
    {RUNTIME_CLASS(CTKRibbonControlSystemPopupBarButton), nullptr},
    {RUNTIME_CLASS(CTKRibbonControlSystemPopupBarListItem), nullptr},
    {RUNTIME_CLASS(CTKRibbonControlSystemPopupBarPinableListItem), nullptr},
    {RUNTIME_CLASS(CTKRibbonControlSystemPopupBarListCaption), nullptr},
    {RUNTIME_CLASS(CTKRibbonControlSystemRecentFileList), nullptr},
    {RUNTIME_CLASS(CTKRibbonSystemPopupBarPage), nullptr},
    {RUNTIME_CLASS(CTKRibbonGroup), nullptr},
    {RUNTIME_CLASS(CTKRibbonGroupOption), nullptr},
    {RUNTIME_CLASS(CTKRibbonGroupControlPopup), nullptr},
    {RUNTIME_CLASS(CTKControlCustom), nullptr},
    {RUNTIME_CLASS(CTKRibbonControlTab), nullptr},
    {RUNTIME_CLASS(CTKDialogBar), nullptr},
};

// Static initialisation runs these in the order of their definitions.
const bool g_startedUp = [] {
    // Runs once, since g_startedUp is a namespace-scope constant initialised by this call. The
    // clean-up is handed to atexit at its point in the sequence, between the links of
    // CTKControlHyperlink and CTKControlTabWorkspace.
    for (const StartUpStep& step : kStartUp) {
        // The AFX_CLASSINIT object lives only for this statement. Its constructor adds the class
        // to the module's class list, and that addition stays.
        if (step.runtimeClass) AFX_CLASSINIT link(step.runtimeClass);
        else std::atexit(step.atExit);
    }
    return true;
}();

}  // namespace

// Obtained at static initialisation. Every process that registers the same string gets the same
// message number. The value is 0 if registration fails.
const UINT WM_HOOKMANAGER_SINKREMOVED = ::RegisterWindowMessageW(L"WM_HOOKMANAGER_SINKREMOVED");

const std::vector<CRuntimeClass*>& RegisterCommandBarClasses()
{
    // Built once, on the first call. It holds only the class entries of kStartUp, in table order,
    // leaving out the clean-up step.
    static const std::vector<CRuntimeClass*> classes = [] {
        std::vector<CRuntimeClass*> list;
        for (const StartUpStep& step : kStartUp)
            if (step.runtimeClass) list.push_back(step.runtimeClass);
        return list;
    }();
    // Every call links each class again, not only the first call.
    for (CRuntimeClass* cls : classes) AFX_CLASSINIT link(cls);
    return classes;
}
