/*
 * Keeps one process-wide resource manager and serves the program's strings, menus, bitmaps,
 * cursors, dialog templates, HTML and icons from its modules. A constant language table gives each
 * LANGID a code page, encoding names and a font character set. GetResourceManager creates the
 * default manager on first use behind a lock. SetResourceManager swaps in a replacement after
 * letting it pick its language, and deletes the manager it replaces. The chosen table row then
 * decides whether message boxes read right to left and which code page LanguageCodePageString
 * converts into.
 */
#include "toolkit/resources/ResourceManager.h"
#include "toolkit/common/ToolkitLifetime.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// Searched top to bottom by LanguageTableLookup. The 0x0409 row, which every unknown LANGID falls
// back to, has code page 0, and LanguageCodePageString turns that into the system ANSI code page.
const LanguageInfo kLanguages[] = {
    {0x0419, 1251, L"windows-1251", L"Russian", L"LANG_RUSSIAN", L"SUBLANG_DEFAULT", RUSSIAN_CHARSET},
    {0x0411, 932, L"shift-jis", L"Japanese", L"LANG_JAPANESE", L"SUBLANG_DEFAULT", SHIFTJIS_CHARSET},
    {0x0401, 1256, L"windows-1256", L"Arabic (Saudi Arabia)", L"LANG_ARABIC", L"SUBLANG_ARABIC_SAUDI_ARABIA",
     ARABIC_CHARSET},
    {0x0405, 1250, L"windows-1250", L"Czech", L"LANG_CZECH", L"SUBLANG_DEFAULT", EASTEUROPE_CHARSET},
    {0x0406, 1252, L"windows-1252", L"Danish", L"LANG_DANISH", L"SUBLANG_DEFAULT", ANSI_CHARSET},
    {0x0407, 1252, L"windows-1252", L"German (Germany)", L"LANG_GERMAN", L"SUBLANG_GERMAN", ANSI_CHARSET},
    {0x0408, 1253, L"windows-1253", L"Greek", L"LANG_GREEK", L"SUBLANG_DEFAULT", GREEK_CHARSET},
    {0x0409, 0, L"windows-1252", L"English (United States)", L"LANG_ENGLISH", L"SUBLANG_ENGLISH_US", ANSI_CHARSET},
    {0x0C0A, 1252, L"windows-1252", L"Spanish (Spain - Modern Sort)", L"LANG_SPANISH", L"SUBLANG_SPANISH_MODERN",
     ANSI_CHARSET},
    {0x0425, 1257, L"windows-1257", L"Estonian", L"LANG_ESTONIAN", L"SUBLANG_DEFAULT", BALTIC_CHARSET},
    {0x040B, 1252, L"windows-1252", L"Finnish", L"LANG_FINNISH", L"SUBLANG_DEFAULT", ANSI_CHARSET},
    {0x040C, 1252, L"windows-1252", L"French (France)", L"LANG_FRENCH", L"SUBLANG_FRENCH", ANSI_CHARSET},
    {0x040D, 1255, L"windows-1255", L"Hebrew", L"LANG_HEBREW", L"SUBLANG_DEFAULT", HEBREW_CHARSET},
    {0x041A, 1250, L"windows-1250", L"Croatian", L"LANG_CROATIAN", L"SUBLANG_DEFAULT", EASTEUROPE_CHARSET},
    {0x040E, 1250, L"windows-1250", L"Hungarian", L"LANG_HUNGARIAN", L"SUBLANG_DEFAULT", EASTEUROPE_CHARSET},
    {0x0410, 1252, L"windows-1252", L"Italian (Italy)", L"LANG_ITALIAN", L"SUBLANG_ITALIAN", ANSI_CHARSET},
    {0x0412, 949, L"ks_c_5601", L"Korean", L"LANG_KOREAN", L"SUBLANG_DEFAULT", HANGUL_CHARSET},
    {0x0427, 1257, L"windows-1257", L"Lithuanian", L"LANG_LITHUANIAN", L"SUBLANG_LITHUANIAN", BALTIC_CHARSET},
    {0x0426, 1257, L"windows-1257", L"Latvian", L"LANG_LATVIAN", L"SUBLANG_DEFAULT", BALTIC_CHARSET},
    {0x0413, 1252, L"windows-1252", L"Dutch", L"LANG_DUTCH", L"SUBLANG_DUTCH", ANSI_CHARSET},
    {0x0414, 1252, L"windows-1252", L"Norwegian (Bokmal)", L"LANG_NORWEGIAN", L"SUBLANG_NORWEGIAN_BOKMAL",
     ANSI_CHARSET},
    {0x0415, 1250, L"windows-1250", L"Polish", L"LANG_POLISH", L"SUBLANG_DEFAULT", EASTEUROPE_CHARSET},
    {0x0816, 1252, L"windows-1252", L"Portuguese (Portugal)", L"LANG_PORTUGUESE", L"SUBLANG_PORTUGUESE",
     ANSI_CHARSET},
    {0x0416, 1252, L"windows-1252", L"Portuguese (Brazil)", L"LANG_PORTUGUESE", L"SUBLANG_PORTUGUESE_BRAZILIAN",
     ANSI_CHARSET},
    {0x0418, 1250, L"windows-1250", L"Romanian", L"LANG_ROMANIAN", L"SUBLANG_DEFAULT", EASTEUROPE_CHARSET},
    {0x081A, 1250, L"windows-1250", L"Serbian", L"LANG_SERBIAN", L"SUBLANG_SERBIAN_LATIN", EASTEUROPE_CHARSET},
    {0x041B, 1250, L"windows-1250", L"Slovak", L"LANG_SLOVAK", L"SUBLANG_DEFAULT", EASTEUROPE_CHARSET},
    {0x0424, 1250, L"windows-1250", L"Slovenian", L"LANG_SLOVENIAN", L"SUBLANG_DEFAULT", EASTEUROPE_CHARSET},
    {0x041D, 1252, L"windows-1252", L"Swedish", L"LANG_SWEDISH", L"SUBLANG_DEFAULT", ANSI_CHARSET},
    {0x041E, 874, L"windows-874", L"Thai", L"LANG_THAI", L"SUBLANG_DEFAULT", THAI_CHARSET},
    {0x041F, 1254, L"windows-1254", L"Turkish", L"LANG_TURKISH", L"SUBLANG_DEFAULT", TURKISH_CHARSET},
    {0x0422, 1251, L"windows-1251", L"Ukrainian ", L"LANG_UKRAINIAN", L"SUBLANG_DEFAULT", RUSSIAN_CHARSET},
    {0x0402, 1251, L"windows-1251", L"Bulgarian", L"LANG_BULGARIAN", L"SUBLANG_DEFAULT", RUSSIAN_CHARSET},
    {0x0804, 936, L"gb2312", L"Chinese (PRC)", L"LANG_CHINESE", L"SUBLANG_CHINESE_SIMPLIFIED", GB2312_CHARSET},
    {0x0404, 950, L"big5", L"Chinese (Taiwan)", L"LANG_CHINESE", L"SUBLANG_CHINESE_TRADITIONAL", CHINESEBIG5_CHARSET},
};

// The fallback language: used when no table row matches and when the executable's resources name
// no other language. The enumeration callbacks keep walking while they have found only this
// language or nothing.
const LANGID kEnglish = 0x0409;

// The installed manager lives in the holder of the toolkit's start-up
// (ToolkitLifetime.h), which outlives every object created on first use.
ResourceManagerHolder& g_holder = g_resourceManagerHolder;

// The manager of the program's own resources, installed on first use.
CTKResourceManager* CreateDefaultResourceManager()
{
    // Returns null on allocation failure instead of throwing, so GetResourceManager can raise the
    // toolkit's memory exception itself.
    return new (std::nothrow) CTKResourceManager;
}

// Walk of the executable's resource languages (see UpdateResourcesLangID).
BOOL CALLBACK EnumLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    // param carries the address of the LANGID being searched for, passed down unchanged through
    // EnumType and EnumName.
    LANGID* found = reinterpret_cast<LANGID*>(param);
    // A neutral language 0 never overwrites a result; any other language, 0x0409 included,
    // replaces it.
    if (language != 0) *found = language;
    // Returning TRUE keeps the walk going while nothing or only 0x0409 has been found; the first
    // other language stops it. Example: languages 0x0409 then 0x0419 leave 0x0419 and end the
    // walk.
    return *found == 0 || *found == kEnglish;
}

BOOL CALLBACK EnumName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param)
{
    ::EnumResourceLanguagesW(module, type, name, EnumLanguage, param);
    LANGID* found = reinterpret_cast<LANGID*>(param);
    // The inner walk's return value is ignored. Stopping is decided again from the shared LANGID,
    // so a language found under one name also ends the walk over the remaining names and, one
    // level up, over the remaining types.
    return *found == 0 || *found == kEnglish;
}

BOOL CALLBACK EnumType(HMODULE module, LPWSTR type, LONG_PTR param)
{
    ::EnumResourceNamesW(module, type, EnumName, param);
    LANGID* found = reinterpret_cast<LANGID*>(param);
    return *found == 0 || *found == kEnglish;
}

}  // namespace

const LanguageInfo* LanguageTableLookup(LANGID langId)
{
    // Linear search over the constant table; the pointer returned refers to static data and stays
    // valid for the whole process.
    for (const LanguageInfo& row : kLanguages)
        if (row.langId == langId) return &row;
    return nullptr;
}

const LanguageInfo* LanguageTable(int* count)
{
    // count may be null when only the rows are wanted.
    if (count) *count = static_cast<int>(sizeof kLanguages / sizeof kLanguages[0]);
    return kLanguages;
}

CTKResourceManager* GetResourceManager()
{
    // Once the holder reports destruction, its lock and slot are not touched. Instead a separate
    // manager, made once by a thread-safe function-local static, is handed out, and its new throws
    // on failure rather than returning null.
    if (g_holder.destroyed) {
        // Asked for during the last moments of process exit: a plain manager
        // serves, and the end of the process takes it.
        static CTKResourceManager* late = new CTKResourceManager;
        return late;
    }
    // Fast path without the lock: this acquire load pairs with the release store below and with
    // the exchange in SetResourceManager, so a manager seen here is fully constructed.
    CTKResourceManager* manager = g_holder.manager.load(std::memory_order_acquire);
    if (manager) return manager;
    std::lock_guard<std::mutex> guard(g_holder.lock);
    // Checked again under the lock, because another thread may have installed a manager between
    // the first load and taking the lock. Without this check a second default manager would be
    // made and the first one lost.
    manager = g_holder.manager.load(std::memory_order_acquire);
    if (!manager) {
        manager = CreateDefaultResourceManager();
        // Allocation failure is reported by throwing, so this path never returns null.
        if (!manager) AfxThrowMemoryException();
        g_holder.manager.store(manager, std::memory_order_release);
    }
    return manager;
}

CTKResourceManager::CTKResourceManager()
    : m_bValid(TRUE), m_pLanguageInfo(LanguageTableLookup(kEnglish)), m_nDefaultCharset(DEFAULT_CHARSET)
{
    LOGFONTW lf = {};
    // The default character set follows the font the system uses for icon titles; DEFAULT_CHARSET
    // stays when the query fails.
    if (::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) m_nDefaultCharset = lf.lfCharSet;
}

CTKResourceManager::~CTKResourceManager()
{
    // Called qualified: during destruction a derived class's Close would not run anyway, so each
    // class's destructor runs its own Close.
    CTKResourceManager::Close();
}

void CTKResourceManager::Close() {}

BOOL CTKResourceManager::SetResourceManager(CTKResourceManager* manager)
{
    // A null manager changes nothing. An invalid manager is still taken over: it is deleted, and
    // the caller must not use it afterwards.
    if (!manager) return FALSE;
    if (!manager->m_bValid) {
        delete manager;
        return FALSE;
    }
    // The language is chosen before the manager becomes visible to other threads through
    // GetResourceManager.
    manager->UpdateResourcesLangID();
    CTKResourceManager* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_holder.lock);
        // Taken under the same lock as the first-use creation in GetResourceManager, so a default
        // manager being made concurrently cannot replace this one.
        old = g_holder.manager.exchange(manager, std::memory_order_acq_rel);
    }
    // Deleted outside the lock. Installing the manager that is already installed keeps it alive.
    // Otherwise any pointer obtained earlier from GetResourceManager now refers to a deleted
    // object.
    if (old != manager) delete old;
    return TRUE;
}

void CTKResourceManager::SetLanguageInfo(LANGID langId)
{
    const LanguageInfo* row = LanguageTableLookup(langId);
    // An unknown LANGID selects the 0x0409 row, so m_pLanguageInfo always points at a table row
    // after this call.
    m_pLanguageInfo = row ? row : LanguageTableLookup(kEnglish);
}

LANGID CTKResourceManager::GetResourcesLangID()
{
    // Reads through m_pLanguageInfo, which the constructor and SetLanguageInfo only ever point at
    // a table row.
    return m_pLanguageInfo->langId;
}

void CTKResourceManager::UpdateResourcesLangID()
{
    LANGID found = 0;
    ::EnumResourceTypesW(AfxGetInstanceHandle(), EnumType, reinterpret_cast<LONG_PTR>(&found));
    SetLanguageInfo(found ? found : kEnglish);
}

CString CTKResourceManager::LoadString(UINT id, BOOL* failed)
{
    CString text;
    // failed, when given, receives the inverse of the lookup's result; the text is returned either
    // way, empty on failure.
    BOOL ok = LoadString(&text, id);
    if (failed) *failed = !ok;
    return text;
}

BOOL CTKResourceManager::LoadString(CString* text, UINT id)
{
    // MFC's search finds the module holding the string's table block. Without such a module the
    // text is cleared, so callers never see stale contents.
    HINSTANCE module = AfxFindStringResourceHandle(id);
    if (!module) {
        text->Empty();
        return FALSE;
    }
    return text->LoadString(module, id);
}

BOOL CTKResourceManager::LoadMenu(CMenu* menu, UINT id)
{
    // The handle loaded from the resource module is attached to the CMenu, which then owns it; a
    // load failure attaches null and yields FALSE.
    return menu->Attach(::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)));
}

BOOL CTKResourceManager::LoadBitmap(CBitmap* bitmap, UINT id)
{
    return bitmap->Attach(::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id)));
}

HCURSOR CTKResourceManager::LoadCursor(UINT id)
{
    return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

LPCDLGTEMPLATE CTKResourceManager::LoadDialogTemplate(UINT id)
{
    HGLOBAL resource = LoadDialogResource(MAKEINTRESOURCEW(id));
    // The returned pointer refers to the loaded resource inside the module, and the caller does
    // not free it.
    return resource ? static_cast<LPCDLGTEMPLATE>(::LockResource(resource)) : nullptr;
}

HGLOBAL CTKResourceManager::LoadDialogResource(LPCWSTR name)
{
    // The executable is searched before the current resource module, so a dialog present in both
    // comes from the executable.
    HMODULE modules[] = {::GetModuleHandleW(nullptr), AfxGetResourceHandle()};
    for (HMODULE module : modules) {
        if (HRSRC found = ::FindResourceW(module, name, MAKEINTRESOURCEW(5) /* RT_DIALOG */))
            return ::LoadResource(module, found);
    }
    return nullptr;
}

BOOL CTKResourceManager::LoadHTML(CString* text, UINT id)
{
    HMODULE modules[] = {::GetModuleHandleW(nullptr), AfxGetResourceHandle()};
    for (HMODULE module : modules) {
        HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(23) /* RT_HTML */);
        if (!found) continue;
        DWORD size = ::SizeofResource(module, found);
        HGLOBAL loaded = ::LoadResource(module, found);
        const char* bytes = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
        // Only the first module holding the id is used: if its data cannot be read or is empty,
        // the second module is not tried.
        if (!bytes || size == 0) return FALSE;
        *text = AfxMultiByteToWide(bytes, static_cast<int>(size), CP_ACP);
        // Converted from the system ANSI code page using the resource's byte size, since the data
        // need not end in a zero; an empty result counts as failure.
        return !text->IsEmpty();
    }
    return FALSE;
}

HICON CTKResourceManager::LoadIcon(UINT id, CSize size)
{
    // Turns the id into a resource name and calls the named overload, so an override of that
    // overload also serves numeric ids.
    return LoadIcon(MAKEINTRESOURCEW(id), size);
}

HICON CTKResourceManager::LoadIcon(LPCWSTR name, CSize size)
{
    return static_cast<HICON>(
        ::LoadImageW(AfxGetResourceHandle(), name, IMAGE_ICON, size.cx, size.cy, LR_DEFAULTCOLOR));
}

HICON CTKResourceManager::CreateIconFromResource(HMODULE module, LPCWSTR name, CSize size)
{
    HRSRC group = ::FindResourceW(module, name, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    HGLOBAL groupData = group ? ::LoadResource(module, group) : nullptr;
    BYTE* directory = groupData ? static_cast<BYTE*>(::LockResource(groupData)) : nullptr;
    if (!directory) return nullptr;
    // The group directory lists the images of one icon. The system picks the id of the image that
    // best fits the requested size; 0 or less means none fits.
    int iconId = ::LookupIconIdFromDirectoryEx(directory, TRUE, size.cx, size.cy, LR_DEFAULTCOLOR);
    if (iconId <= 0) return nullptr;
    HRSRC icon = ::FindResourceW(module, MAKEINTRESOURCEW(iconId), MAKEINTRESOURCEW(3) /* RT_ICON */);
    HGLOBAL iconData = icon ? ::LoadResource(module, icon) : nullptr;
    BYTE* bits = iconData ? static_cast<BYTE*>(::LockResource(iconData)) : nullptr;
    if (!bits) return nullptr;
    // 0x30000 is the icon format version the API requires; the icon is built at the requested size
    // from that single image's bits.
    return ::CreateIconFromResourceEx(bits, ::SizeofResource(module, icon), TRUE, 0x30000, size.cx, size.cy,
                                      LR_DEFAULTCOLOR);
}

int CTKResourceManager::ShowMessageBox(LPCWSTR text, UINT type)
{
    UINT cp = m_pLanguageInfo->codePage;
    // Code pages 1256 and 1255 belong to the Arabic and Hebrew rows of the table, so messages in
    // those languages read right to left.
    if (cp == 1256 || cp == 1255) type |= MB_RTLREADING;
    return AfxMessageBox(text, type);
}

int CTKResourceManager::GetMenuString(CMenu* menu, UINT item, CString* text, UINT flags)
{
    text->Empty();
    if (!menu || !menu->m_hMenu) return 0;
    // The first call, with no buffer, returns the length without the terminating zero. The buffer
    // is then sized one larger for the second call, which fills it.
    int n = ::GetMenuStringW(menu->m_hMenu, item, nullptr, 0, flags);
    if (n <= 0) return 0;
    wchar_t* buf = text->GetBufferSetLength(n + 1);
    n = ::GetMenuStringW(menu->m_hMenu, item, buf, n + 1, flags);
    // A failing second call leaves the text empty rather than n characters of buffer.
    text->ReleaseBuffer(n > 0 ? n : 0);
    return n > 0 ? n : 0;
}

int CTKResourceManager::LoadStringFromResource(HMODULE module, UINT id, CString* text)
{
    text->Empty();
    // String tables hold sixteen strings per block: block number id / 16 + 1, position id % 16.
    // Example: id 35 lies in block 3 at position 3.
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW((id >> 4) + 1), MAKEINTRESOURCEW(6) /* RT_STRING */);
    if (!found) return 0;
    DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const BYTE* block = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!block) return 0;
    // Sixteen entries, each a 16-bit length and that many UTF-16 units.
    DWORD pos = 0;
    // Entries before the wanted one are skipped by their lengths; for id 35, three are skipped.
    // Each step first checks that the length word lies inside the resource.
    for (UINT entry = 0; entry < (id & 15); ++entry) {
        if (pos + 2 > size) return 0;
        WORD n;
        memcpy(&n, block + pos, 2);
        pos += 2 + 2u * n;
    }
    if (pos + 2 > size) return 0;
    WORD n;
    memcpy(&n, block + pos, 2);
    pos += 2;
    // An empty entry counts as missing, and an entry running past the resource's end is rejected
    // rather than copied.
    if (n == 0 || pos + 2u * n > size) return 0;
    wchar_t* buf = text->GetBufferSetLength(n);
    memcpy(buf, block + pos, 2u * n);
    return n;
}

LanguageCodePageString::LanguageCodePageString(LPCWSTR text) : m_text(nullptr)
{
    // The active language is read through GetResourceManager, which creates the default manager if
    // none exists yet.
    UINT cp = GetResourceManager()->GetLanguageInfo()->codePage;
    // Code page 0, as in the 0x0409 row, means the system ANSI code page.
    if (cp == 0) cp = CP_ACP;
    if (!text) text = L"";
    // With length -1 the measurement counts the input's terminating zero. A failed measurement
    // still allocates one byte, so the result is an empty string.
    int n = ::WideCharToMultiByte(cp, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) n = 1;
    m_text = new char[static_cast<size_t>(n)];
    // Set first so the text is empty, not garbage, when the conversion below fails.
    m_text[0] = 0;
    ::WideCharToMultiByte(cp, 0, text, -1, m_text, n, nullptr, nullptr);
}

LanguageCodePageString::~LanguageCodePageString()
{
    // The object owns the buffer, and copying is disabled so the buffer is freed exactly once.
    delete[] m_text;
}
