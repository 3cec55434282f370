// The command-bar classes the toolkit registers at start-up, in their
// order: the ones saved layouts and clones make by class name.
#pragma once
#include <string>
#include <vector>

// Each call builds a new vector, so a caller may sort or change its copy without touching the
// list. The names are narrow std::string values, matched exactly as written.
inline std::vector<std::string> CommandBarClassNames()
{
    // The order of this list is what callers rely on, so new names go where their class is
    // registered, not at the end.
    return {
        "CTKCommandBar",
        "CTKPopupBar",
        "CTKPopupToolBar",
        "CTKControl",
        "CTKToolBar",
        "CTKControlProgress",
        "CTKControlGallery",
        "CTKControlComboBoxGalleryPopupBar",
        "CTKControlEdit",
        "CTKControlComboBox",
        "CTKControlComboBoxPopupBar",
        "CTKControlComboBoxList",
        "CTKMenuBar",
        "CTKControlWindowList",
        "CTKControlToolbars",
        "CTKControlOleItems",
        "CTKControlRecentFileList",
        "CTKControlSelector",
        "CTKControlWorkspaceActions",
        "CTKControlLabel",
        "CTKControlCheckBox",
        "CTKControlRadioButton",
        "CTKControlMarkupLabel",
        "CTKControlBitmap",
        "CTKControlHyperlink",
        "CTKControlTabWorkspace",
        "CTKRibbonBar",
        "CTKRibbonBarControlQuickAccessPopup",
        "CTKControlPopup",
        "CTKControlButton",
        "CTKRibbonTab",
        "CTKRibbonControlSystemButton",
        "CTKRibbonSystemPopupBar",
        "CTKRibbonControlSystemPopupBarButton",
        "CTKRibbonControlSystemPopupBarListItem",
        "CTKRibbonControlSystemPopupBarPinableListItem",
        "CTKRibbonControlSystemPopupBarListCaption",
        "CTKRibbonControlSystemRecentFileList",
        "CTKRibbonSystemPopupBarPage",
        "CTKRibbonGroup",
        "CTKRibbonGroupOption",
        "CTKRibbonGroupControlPopup",
        "CTKControlCustom",
        "CTKRibbonGroupPopupToolBar",
        "CTKRibbonControlTab",
        "CTKDialogBar",
    };
}
