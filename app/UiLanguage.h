// The interface language: chosen at start-up from the stored choice
// "nSelectLang" or the system's default language, and from the language menu;
// English is built in, every other language is an XML document of type
// "TEXT" served by the toolkit's XML resource manager.
#pragma once
#include "platform/mfc/Afx.h"

// One row of the interface-language table.
struct UiLanguageRow {
    LANGID lcid;             // passed to the loader
    const wchar_t* locale;   // runtime-library locale name
    UINT textId;             // language document; 0 is the built-in English
    const wchar_t* code;     // "EN", "DE", ...
};

// The row of a LANGID: by its primary language (Chinese also by its range).
const UiLanguageRow& UiLanguageRowFor(LANGID langId);

// Maps the LANGID through the table and installs that language; 0 means
// the stored choice, else the system's default language.
BOOL SelectUiLanguage(LANGID langId);

// Shows the language menu under the anchor's bottom-right corner. 1: a
// language was applied and stored; 0: it could not be installed; 2: the
// translation page was opened; 3: nothing was chosen.
int ShowLanguageMenu(CWnd* anchor, CWnd* owner);
