// The Visual Studio 2010 look of the command bars (theme 9): one slate-blue
// palette whatever the Windows colour scheme, rounded tool bars on a flat
// dock background, a dark blue status bar, rounded hot items, and yellow
// button states from Windows Vista on.
#pragma once
#include "toolkit/themes/Office2003Theme.h"

class CTKVisualStudio2010Theme : public CTKOffice2003Theme {
    DECLARE_DYNAMIC(CTKVisualStudio2010Theme)
public:
    CTKVisualStudio2010Theme();

    void FillCommandBar(CDC* dc, CTKCommandBar* bar) override;
    void DrawStateRectangle(CDC* dc, CRect rect, BOOL selected, BOOL pressed, BOOL enabled, BOOL checked,
                            BOOL popuped, int barType, int barPosition) override;
    CSize DrawCommandBarSeparator(CDC* dc, CTKCommandBar* bar, CTKControl* control, BOOL draw) override;
    void FillStatusBar(CDC* dc, const TKSTATUSBAR* statusBar) override;
    void RefreshMetrics() override;
    CRect GetCommandBarBorders(CTKCommandBar* bar) override;
    int GetCurrentTheme() override { return 9; }

    CTKPaintManagerColor m_clrPopupSeparator;
};
