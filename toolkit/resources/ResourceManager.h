// The process-wide resource manager: every text, menu and dialog template
// the interface shows is fetched through it.
//
// The base manager answers from the program's own resources. The XML
// manager (ResourceManagerXML.h) answers from a language document and falls
// back to the base behaviour for anything the document lacks. The installed
// manager also carries the active language: a row of the language table,
// which gives the code page of 8-bit text and whether message boxes read
// right to left.
#pragma once
#include "platform/mfc/Afx.h"

// One row of the language table (constant data).
struct LanguageInfo {
    LANGID langId;
    UINT codePage;  // 0: the system's ANSI code page
    LPCWSTR encoding;
    LPCWSTR displayName;
    LPCWSTR primaryLanguageMacro;
    LPCWSTR subLanguageMacro;
    BYTE charset;
};

// The row of the LANGID, searched from the top; null when absent.
const LanguageInfo* LanguageTableLookup(LANGID langId);
// All rows, for tests and menus.
const LanguageInfo* LanguageTable(int* count);

class CTKResourceManager : public CNoTrackObject {
public:
    CTKResourceManager();
    ~CTKResourceManager() override;

    // The text of the string, empty when neither the manager nor the
    // module's string table has it; *failed tells which.
    virtual CString LoadString(UINT id, BOOL* failed);
    // FALSE (and the text left empty) when the string is missing.
    virtual BOOL LoadString(CString* text, UINT id);
    virtual BOOL LoadMenu(CMenu* menu, UINT id);
    virtual BOOL LoadBitmap(CBitmap* bitmap, UINT id);
    virtual HCURSOR LoadCursor(UINT id);
    virtual LPCDLGTEMPLATE LoadDialogTemplate(UINT id);
    virtual HGLOBAL LoadDialogResource(LPCWSTR name);
    virtual BOOL LoadHTML(CString* text, UINT id);
    virtual HICON LoadIcon(UINT id, CSize size);
    virtual HICON LoadIcon(LPCWSTR name, CSize size);
    virtual HICON CreateIconFromResource(HMODULE module, LPCWSTR name, CSize size);
    virtual void Close();
    virtual LANGID GetResourcesLangID();
    // Selects the language of the module's resources: the first language
    // other than 0x0409 met among them, else 0x0409.
    virtual void UpdateResourcesLangID();

    // Installs a valid manager in place of the current one, which is
    // deleted; an invalid one is deleted and FALSE returned.
    static BOOL SetResourceManager(CTKResourceManager* manager);

    // The table row of the LANGID (0x0409 for one not in the table).
    void SetLanguageInfo(LANGID langId);
    const LanguageInfo* GetLanguageInfo() const { return m_pLanguageInfo; }
    BYTE GetFontCharset() const { return m_nDefaultCharset; }
    BOOL IsValid() const { return m_bValid; }
    // AfxMessageBox, right to left for Arabic and Hebrew.
    int ShowMessageBox(LPCWSTR text, UINT type);
    static int GetMenuString(CMenu* menu, UINT item, CString* text, UINT flags);
    // Reads a string from the module's string table directly; its length,
    // 0 (and an empty text) when it is missing.
    static int LoadStringFromResource(HMODULE module, UINT id, CString* text);

protected:
    BOOL m_bValid;
    const LanguageInfo* m_pLanguageInfo;
    BYTE m_nDefaultCharset;
};

// The installed manager; a default one is made on first use.
CTKResourceManager* GetResourceManager();

// A wide text converted into the selected language's code page.
class LanguageCodePageString {
public:
    explicit LanguageCodePageString(LPCWSTR text);
    ~LanguageCodePageString();
    operator const char*() const { return m_text; }

private:
    LanguageCodePageString(const LanguageCodePageString&) = delete;
    LanguageCodePageString& operator=(const LanguageCodePageString&) = delete;
    char* m_text;
};
