// The markup texts the system-colour frame and ribbon themes draw with:
// caption bands, caption buttons and their glyphs, tabs, groups, the
// application button and menu, button groups and the quick-access outline.
// Their colours are the markup engine's SystemColors, so the look follows
// the Windows colour scheme. Plain C++ (no windows.h): the markup engine's
// host tests parse them too.
#pragma once
#include <string>

// The frame theme's texts, by their use.
enum TKFrameMarkup {
    tkfmCaptionActive,       // caption band of an active window
    tkfmCaptionInactive,     // caption band of an inactive window
    tkfmButtonHot,           // button face, hot or pressed
    tkfmButtonHotPressed,    // button face, hot and pressed
    tkfmClose9,              // close glyph, 9 pixels
    tkfmClose11,             // close glyph, 11 pixels
    tkfmMinimize9,           // minimize glyph, 9 pixels
    tkfmMinimize11,          // minimize glyph, 11 pixels
    tkfmMaximize9,           // maximize glyph, 9 pixels
    tkfmMaximize11,          // maximize glyph, 11 pixels
    tkfmRestore9,            // restore glyph, 9 pixels
    tkfmRestore11,           // restore glyph, 11 pixels
    tkfmCount
};

// The ribbon theme's texts, by their use.
enum TKRibbonMarkup {
    tkrmTabSelectedFocused,        // tab, selected and focused
    tkrmTabSelectedHot,            // tab, selected and hot
    tkrmTabSelected,               // tab, selected
    tkrmTabHot,                    // tab, hot
    tkrmGroupsArea,                // group area below the tabs
    tkrmGroup,                     // group
    tkrmGroupCaption,              // group caption band
    tkrmGroupHighlighted,          // highlighted group, first layer
    tkrmGroupCaptionHighlighted,   // highlighted group caption band
    tkrmGroupHighlightedTop,       // highlighted group, last layer
    tkrmGroupPopupButton,          // collapsed group button
    tkrmGroupPopupButtonSelected,  // collapsed group button, selected
    tkrmGroupPopupButtonPopped,    // collapsed group button, popped up
    tkrmSystemButton,              // round system button
    tkrmSystemButtonSelected,      // round system button, selected
    tkrmSystemButtonPopped,        // round system button, popped up
    tkrmScrollLeft,                // group-row scroll button, left
    tkrmScrollRight,               // group-row scroll button, right
    tkrmSystemPopupBar,            // application menu background
    tkrmSystemMenuButton,          // application menu button; a lone button of a button group
    tkrmSystemMenuButtonSelected,  // application menu button, selected
    tkrmButtonGroupFirst,          // button group, first of a run
    tkrmButtonGroupLast,           // button group, last of a run
    tkrmButtonGroupInside,         // button group, inside a run
    tkrmCaptionActive,             // ribbon caption band, active window
    tkrmCaptionInactive,           // ribbon caption band, inactive window
    tkrmQuickAccessOutline,        // quick-access outline: a format text of fourteen "%i" fields
    tkrmCount
};

extern const wchar_t* const g_lpszFrameMarkup[tkfmCount];
extern const wchar_t* const g_lpszRibbonMarkup[tkrmCount];

// The quick-access outline with its fourteen fields filled in order.
std::wstring FormatQuickAccessOutline(const int values[14]);
