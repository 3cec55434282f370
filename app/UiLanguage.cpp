/*
 * Maps a Windows language id to a row naming its locale, text resource and code, and switches the
 * interface's texts and locale to that row. SelectUiLanguage starts from a given id or the saved
 * choice, and ShowLanguageMenu offers the languages in a popup and saves the picked id for the
 * next start.
 */
#include "app/UiLanguage.h"

#include "app/DRConfig.h"
#include "app/VantrelApp.h"
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/resources/ResourceManagerXML.h"

#include <shellapi.h>

#include <clocale>

namespace {

// Kept out of kRows, so only the Chinese branch of UiLanguageRowFor returns it.
const UiLanguageRow kSimplifiedChinese = {2052, L"chs", 146, L"CN"};
const UiLanguageRow kRows[] = {
    {1028, L"cht", 150, L"ZH"},       // primary 4 outside 2048..3071: traditional Chinese
    {1031, L"german", 147, L"DE"},    // 7
    {1033, L"english", 0, L"EN"},     // 9
    {1034, L"spanish", 148, L"ES"},   // 10
    {1036, L"french", 149, L"FR"},    // 12
    {1038, L"hungary", 162, L"HU"},   // 14
    {1040, L"italian", 151, L"IT"},   // 16
    {1041, L"japanese", 152, L"JP"},  // 17
    {1043, L"dutch", 153, L"NL"},     // 19
    {1045, L"polish", 164, L"PL"},    // 21
    {1046, L"portuguese", 154, L"PT"},// 22
    {1049, L"russian", 163, L"RU"},   // 25
    {1055, L"turkey", 155, L"TR"},    // 31
};
// The fallback row; it depends on English staying the third entry of kRows.
const UiLanguageRow& kEnglishRow = kRows[2];

const wchar_t kProfileEntry[] = L"nSelectLang";

const UINT kTranslateCommand = 127;

}  // namespace

const UiLanguageRow& UiLanguageRowFor(LANGID langId)
{
    // The low 10 bits are the primary language, so 1031 and the bare 7 both match the German row.
    WORD primary = langId & 0x3FF;
    // Chinese ids from 2048 to 3071 (2052 among them) are simplified; any other Chinese id, such
    // as 1028, gets the traditional row.
    if (primary == LANG_CHINESE) return langId >= 2048 && langId <= 3071 ? kSimplifiedChinese : kRows[0];
    for (const UiLanguageRow& row : kRows)
        if ((row.lcid & 0x3FF) == primary) return row;
    return kEnglishRow;
}

BOOL CVantrelApp::LoadLanguage(LANGID langId, LPCWSTR localeName, UINT textId)
{
    CTKResourceManager* manager = nullptr;
    // A text id of 0, which the English row has, installs a plain resource manager without loading
    // XML.
    if (textId != 0) {
        if (!IsXMLDOMAvailable()) return FALSE;
        CTKPropExchangeXMLNode* resources = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"resource");
        if (!resources->LoadFromResource(AfxGetResourceHandle(), MAKEINTRESOURCEW(textId), L"TEXT")) {
            resources->InternalRelease();
            return FALSE;
        }
        manager = new CTKResourceManagerXML(resources);
    } else {
        manager = new CTKResourceManager;
    }
    // The locale and the current language change only after the new manager is in place.
    if (!CTKResourceManager::SetResourceManager(manager)) return FALSE;
    SetThreadLocale(langId);
    _wsetlocale(LC_ALL, localeName);
    m_wCurrentLanguage = langId;
    return TRUE;
}

BOOL SelectUiLanguage(LANGID langId)
{
    CVantrelApp* app = dynamic_cast<CVantrelApp*>(AfxGetApp());
    if (!app) return FALSE;
    // An id of 0 means the saved choice, or the system default when none is saved; the mask keeps
    // the 16-bit id.
    if (langId == 0)
        langId = static_cast<LANGID>(app->GetProfileInt(L"", kProfileEntry, GetSystemDefaultLangID()) & 0xFFFF);
    const UiLanguageRow& row = UiLanguageRowFor(langId);
    BOOL ok = app->LoadLanguage(row.lcid, row.locale, row.textId);
    // The code is set whatever the load returned.
    app->m_strLanguageCode = row.code;
    return ok;
}

int ShowLanguageMenu(CWnd* anchor, CWnd* owner)
{
    // The language names are shown in their own language, untranslated.
    static const struct {
        // Most ids are bare primary languages that UiLanguageRowFor maps by their low bits; for
        // example 16 gives the Italian row, 1040. The two Chinese entries are full ids so that
        // they pick different rows.
        const wchar_t* text;
        UINT id;
    } kItems[] = {
        {L"English", 9},
        {L"Espa\u00F1ol", 10},
        {L"Portugu\u00EAs", 22},
        {L"Italiano", 16},
        {L"Deutsch", 7},
        {L"Fran\u00E7ais", 12},
        {L"\u65E5\u672C\u8A9E", 17},
        {L"Nederlands", 19},
        {L"T\u00FCrk\u00E7e", 31},
        {L"\u7B80\u4F53\u4E2D\u6587", 2052},
        {L"\u7E41\u4F53\u4E2D\u6587", 1028},
        {L"Magyarorsz\u00E1g", 14},
        {L"Polski", 21},
        {L"\u0420\u043E\u0441\u0441\u0438\u044F", 25},
    };
    CMenu menu;
    // Returns 3 when the menu cannot be made or is dismissed, 2 after opening the translation
    // link, 0 when the language fails to load and 1 once it is switched and saved.
    if (!menu.CreatePopupMenu()) return 3;
    for (const auto& item : kItems) menu.AppendMenu(MF_STRING, item.id, item.text);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kTranslateCommand, L"+Add Your Lang.");

    POINT at = {0, 0};
    if (anchor && anchor->m_hWnd && ::IsWindow(anchor->m_hWnd)) {
        RECT r;
        anchor->GetWindowRect(&r);
        // With TPM_RIGHTALIGN the menu's right edge sits at the anchor's bottom-right corner; with
        // no anchor it opens at the screen's origin.
        at.x = r.right;
        at.y = r.bottom;
    }
    UINT command = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_VERTICAL | TPM_RIGHTALIGN, at.x, at.y, owner));
    if (command == kTranslateCommand) {
        CString url;
        if (CDRConfig* config = GetConfig()) config->GetTranslateUrl(url);
        ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOW);
        return 2;
    }
    if (command == 0) return 3;
    if (!SelectUiLanguage(static_cast<LANGID>(command))) return 0;
    // The menu id, such as 16, is saved as it stands and read back by SelectUiLanguage(0).
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(L"", kProfileEntry, static_cast<int>(command));
    return 1;
}
