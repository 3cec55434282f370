#include "toolkit/resources/ResourceManagerXML.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CString Lookup(const wchar_t* element, UINT id)
{
    CString path;
    path.Format(L"%s[@id = \"%i\"]", element, static_cast<int>(id));
    return path;
}

// Reads "x, y, cx, cy"; the default 0, 0, 0, 0 for anything else.
CRect ReadPosition(CTKPropExchange* section)
{
    CRect position;
    ExchangeRectDefault(section, L"position", position, CRect(0, 0, 0, 0));
    return position;
}

long ReadLong(CTKPropExchange* section, LPCWSTR name, long defaultValue)
{
    long value = defaultValue;
    ExchangeLongDefault(section, name, value, defaultValue);
    return value;
}

CString ReadText(CTKPropExchange* section, LPCWSTR name, LPCWSTR defaultValue)
{
    CString value;
    ExchangeStringDefault(section, name, value, defaultValue);
    return value;
}

size_t Align4(size_t n)
{
    return (n + 3) & ~static_cast<size_t>(3);
}

void PutWord(BYTE*& p, WORD w)
{
    memcpy(p, &w, 2);
    p += 2;
}

void PutDword(BYTE*& p, DWORD d)
{
    memcpy(p, &d, 4);
    p += 4;
}

void PutText(BYTE*& p, const wchar_t* text, size_t length)
{
    if (length) memcpy(p, text, length * 2);
    p += length * 2;
    PutWord(p, 0);
}

}  // namespace

CTKResourceManagerXML::CTKResourceManagerXML(CTKPropExchangeXMLNode* resources) : m_pResources(resources)
{
    m_bValid = FALSE;
    if (m_pResources && m_pResources->OnBeforeExchange()) m_bValid = TRUE;
}

CTKResourceManagerXML::~CTKResourceManagerXML()
{
    CTKResourceManagerXML::Close();
}

void CTKResourceManagerXML::Close()
{
    if (m_pResources) m_pResources->InternalRelease();
    m_pResources = nullptr;
    POSITION pos = m_mapDialogs.GetStartPosition();
    while (pos) {
        UINT id;
        DLGTEMPLATE* block;
        m_mapDialogs.GetNextAssoc(pos, id, block);
        free(block);
    }
    m_mapDialogs.RemoveAll();
    m_bValid = FALSE;
}

void CTKResourceManagerXML::UpdateResourcesLangID()
{
    long langId = 0x0409;
    if (m_pResources) ExchangeLongDefault(m_pResources, L"LANGID", langId, 0x0409);
    SetLanguageInfo(static_cast<LANGID>(langId));
}

BOOL CTKResourceManagerXML::LoadString(CString* text, UINT id)
{
    if (!m_bValid || !m_pResources) return CTKResourceManager::LoadString(text, id);
    CString path = Lookup(L"string", id);
    if (!m_pResources->IsSectionExists(path)) return CTKResourceManager::LoadString(text, id);
    CTKPropExchange* section = m_pResources->GetSection(path);
    if (!section) return CTKResourceManager::LoadString(text, id);
    // An element without a value leaves the text as it was.
    ExchangeString(section, L"value", *text);
    section->InternalRelease();
    return TRUE;
}

void CTKResourceManagerXML::CollectMenuItems(CTKPropExchange* section,
                                             CArray<MENUITEMTEMPLATEINFO*, MENUITEMTEMPLATEINFO*>& items)
{
    CTKPropExchangeEnumerator* items_ = section->GetEnumerator(L"menuitem");
    POSITION pos = items_->GetPosition();
    while (pos) {
        CTKPropExchange* child = items_->GetNext(pos);
        if (!child) continue;
        MENUITEMTEMPLATEINFO* item = new MENUITEMTEMPLATEINFO{0, 0, nullptr};
        item->id = static_cast<WORD>(ReadLong(child, L"id", 0));
        item->caption = ::SysAllocString(ReadText(child, L"caption", L""));
        items.Add(item);
        auto* xml = dynamic_cast<CTKPropExchangeXMLNode*>(child);
        if (xml && xml->IsSectionExists(L"menuitem")) {
            item->flags |= MF_POPUP;
            CollectMenuItems(child, items);
        } else if (item->id == 0) {
            item->flags |= MF_SEPARATOR;
        }
        // The last item of each level ends it.
        if (!pos) item->flags |= MF_END;
        child->InternalRelease();
    }
    delete items_;
}

BOOL CTKResourceManagerXML::CreateMenuFromItems(CMenu* menu, CTKPropExchange* section)
{
    CArray<MENUITEMTEMPLATEINFO*, MENUITEMTEMPLATEINFO*> items;
    CollectMenuItems(section, items);
    BOOL ok = FALSE;
    if (items.GetSize() > 0) {
        // The standard menu template: a header of two zero words, then per
        // item its flags, its id (not for popups) and its caption.
        size_t size = 4;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            const MENUITEMTEMPLATEINFO* item = items[i];
            size += 2 + ((item->flags & MF_POPUP) ? 0 : 2) + 2 * (SysStringLen(item->caption) + 1);
        }
        std::vector<BYTE> block(size, 0);
        BYTE* p = block.data() + 4;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            const MENUITEMTEMPLATEINFO* item = items[i];
            PutWord(p, item->flags);
            if (!(item->flags & MF_POPUP)) PutWord(p, item->id);
            PutText(p, item->caption ? item->caption : L"", SysStringLen(item->caption));
        }
        HMENU handle = ::LoadMenuIndirectW(block.data());
        if (handle) {
            menu->DestroyMenu();
            ok = menu->Attach(handle);
        }
    }
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        ::SysFreeString(items[i]->caption);
        delete items[i];
    }
    return ok;
}

BOOL CTKResourceManagerXML::LoadMenu(CMenu* menu, UINT id)
{
    if (!m_bValid || !m_pResources) return CTKResourceManager::LoadMenu(menu, id);
    CString path = Lookup(L"menu", id);
    if (!m_pResources->IsSectionExists(path)) return CTKResourceManager::LoadMenu(menu, id);
    CTKPropExchange* section = m_pResources->GetSection(path);
    BOOL ok = section && CreateMenuFromItems(menu, section);
    if (section) section->InternalRelease();
    return ok ? TRUE : CTKResourceManager::LoadMenu(menu, id);
}

DLGTEMPLATE* CTKResourceManagerXML::CreateDialogTemplate(CTKPropExchange* section)
{
    if (!section) return nullptr;
    CRect position = ReadPosition(section);
    DWORD style = static_cast<DWORD>(ReadLong(section, L"style", 0)) | DS_SETFONT;
    DWORD exStyle = static_cast<DWORD>(ReadLong(section, L"styleex", 0));
    CString fontFace = ReadText(section, L"fontface", L"MS Sans Serif");
    long fontSize = ReadLong(section, L"fontsize", 8);
    CString caption = ReadText(section, L"caption", L"");
    DWORD helpId = static_cast<DWORD>(ReadLong(section, L"id", 0));

    std::vector<DLGITEMTEMPLATEINFO> controls;
    CTKPropExchangeEnumerator* children = section->GetEnumerator(L"control");
    POSITION pos = children->GetPosition();
    while (pos) {
        CTKPropExchange* child = children->GetNext(pos);
        if (!child) continue;
        DLGITEMTEMPLATEINFO info{};
        CRect r = ReadPosition(child);
        info.helpId = 0;
        info.exStyle = static_cast<DWORD>(ReadLong(child, L"styleex", 0));
        info.style = static_cast<DWORD>(ReadLong(child, L"style", 0x50020000));
        info.x = static_cast<short>(r.left);
        info.y = static_cast<short>(r.top);
        info.cx = static_cast<short>(r.right);
        info.cy = static_cast<short>(r.bottom);
        info.id = static_cast<DWORD>(ReadLong(child, L"id", -1));
        info.caption = ::SysAllocString(ReadText(child, L"caption", L""));
        info.className = ReadText(child, L"class", L"STATIC");
        info.resource = static_cast<DWORD>(ReadLong(child, L"resource", 0));
        controls.push_back(info);
        child->InternalRelease();
    }
    delete children;
    if (controls.size() > 0xFFFF) controls.resize(0xFFFF);

    // Sizes: the header, then each control from a 4-byte boundary.
    size_t header = Align4(40 + 2 * static_cast<size_t>(caption.GetLength()) + 2 * static_cast<size_t>(fontFace.GetLength()));
    size_t total = header;
    for (const DLGITEMTEMPLATEINFO& c : controls) {
        size_t title = c.resource ? 1 : SysStringLen(c.caption);
        total += Align4(30 + 2 * (static_cast<size_t>(c.className.GetLength()) + title));
    }
    BYTE* block = static_cast<BYTE*>(calloc(1, total));
    if (block) {
        BYTE* p = block;
        PutWord(p, 1);       // version
        PutWord(p, 0xFFFF);  // extended template
        PutDword(p, helpId);
        PutDword(p, exStyle);
        PutDword(p, style);
        PutWord(p, static_cast<WORD>(controls.size()));
        PutWord(p, static_cast<WORD>(position.left));
        PutWord(p, static_cast<WORD>(position.top));
        PutWord(p, static_cast<WORD>(position.right));
        PutWord(p, static_cast<WORD>(position.bottom));
        PutWord(p, 0);  // no menu
        PutWord(p, 0);  // the default class
        PutText(p, caption, static_cast<size_t>(caption.GetLength()));
        PutWord(p, static_cast<WORD>(fontSize));
        PutWord(p, 0);  // weight
        *p++ = 0;       // italic
        *p++ = 0;       // character set
        PutText(p, fontFace, static_cast<size_t>(fontFace.GetLength()));
        p = block + header;
        for (const DLGITEMTEMPLATEINFO& c : controls) {
            BYTE* start = p;
            PutDword(p, c.helpId);
            PutDword(p, c.exStyle);
            PutDword(p, c.style);
            PutWord(p, static_cast<WORD>(c.x));
            PutWord(p, static_cast<WORD>(c.y));
            PutWord(p, static_cast<WORD>(c.cx));
            PutWord(p, static_cast<WORD>(c.cy));
            PutDword(p, c.id);
            PutText(p, c.className, static_cast<size_t>(c.className.GetLength()));
            if (c.resource) {
                PutWord(p, 0xFFFF);
                PutWord(p, static_cast<WORD>(c.resource));
            } else {
                PutText(p, c.caption ? c.caption : L"", SysStringLen(c.caption));
            }
            PutWord(p, 0);  // no creation data
            p = start + Align4(static_cast<size_t>(p - start));
        }
    }
    for (DLGITEMTEMPLATEINFO& c : controls) ::SysFreeString(c.caption);
    return reinterpret_cast<DLGTEMPLATE*>(block);
}

LPCDLGTEMPLATE CTKResourceManagerXML::LoadDialogTemplate(UINT id)
{
    if (!m_bValid || !m_pResources) return CTKResourceManager::LoadDialogTemplate(id);
    DLGTEMPLATE* cached = nullptr;
    if (m_mapDialogs.Lookup(id, cached)) return cached;
    CString path = Lookup(L"dialog", id);
    if (!m_pResources->IsSectionExists(path)) return CTKResourceManager::LoadDialogTemplate(id);
    CTKPropExchange* section = m_pResources->GetSection(path);
    DLGTEMPLATE* built = CreateDialogTemplate(section);
    if (section) section->InternalRelease();
    if (!built) return CTKResourceManager::LoadDialogTemplate(id);
    m_mapDialogs.SetAt(id, built);
    return built;
}
