/*
 * Serves strings, menus and dialog templates from an XML language document. It falls back to the
 * base manager's module resources whenever the manager is invalid, the document lacks an element
 * with the id, or building from the element fails. Elements are found by a path of element name
 * and id. Menus are collected into a flat list of item records and turned into a standard menu
 * template for LoadMenuIndirect. Dialogs become extended dialog templates in one calloc'd block,
 * cached by id until Close; Close releases the document, frees the cache, and from then on every
 * call falls back.
 */
#include "toolkit/resources/ResourceManagerXML.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CString Lookup(const wchar_t* element, UINT id)
{
    CString path;
    // Builds a path selecting the element by its id attribute; for element string and id 101 it
    // gives string[@id = "101"].
    path.Format(L"%s[@id = \"%i\"]", element, static_cast<int>(id));
    return path;
}

// Reads "x, y, cx, cy"; the default 0, 0, 0, 0 for anything else.
CRect ReadPosition(CTKPropExchange* section)
{
    CRect position;
    // The four numbers land in a CRect as left, top, right and bottom, so right and bottom hold
    // the width and height, not corners.
    ExchangeRectDefault(section, L"position", position, CRect(0, 0, 0, 0));
    return position;
}

long ReadLong(CTKPropExchange* section, LPCWSTR name, long defaultValue)
{
    // Preset so the default holds even if the exchange leaves the value untouched.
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
    // Rounds up to a multiple of four: 41 becomes 44, and 44 stays 44.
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
    // Writes length UTF-16 units and then a terminating zero word, occupying 2 * (length + 1)
    // bytes as the size sums assume; the caller must have reserved that room.
    if (length) memcpy(p, text, length * 2);
    p += length * 2;
    PutWord(p, 0);
}

// The dialog as read from its section while its template is built; frees
// its caption and its controls.
struct DialogTemplateInfo {
    // Version 1 with signature 0xFFFF marks the extended dialog template layout that
    // CreateDialogTemplate writes.
    WORD version = 1;
    WORD signature = 0xFFFF;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    WORD controlCount = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    BSTR caption = nullptr;
    CString fontFace;
    DWORD fontSize = 0;
    CArray<CTKResourceManagerXML::DLGITEMTEMPLATEINFO*, CTKResourceManagerXML::DLGITEMTEMPLATEINFO*> controls;

    DialogTemplateInfo() {}
    DialogTemplateInfo(const DialogTemplateInfo&) = delete;
    DialogTemplateInfo& operator=(const DialogTemplateInfo&) = delete;
    ~DialogTemplateInfo()
    {
        ::SysFreeString(caption);
        for (INT_PTR i = 0; i < controls.GetSize(); ++i) {
            ::SysFreeString(controls[i]->caption);
            delete controls[i];
        }
    }
};

}  // namespace

CTKResourceManagerXML::CTKResourceManagerXML(CTKPropExchangeXMLNode* resources) : m_pResources(resources)
{
    m_bValid = FALSE;
    // Valid only when a document was given and its exchange setup succeeded. The reference is kept
    // either way and released by Close.
    if (m_pResources && m_pResources->OnBeforeExchange()) m_bValid = TRUE;
}

CTKResourceManagerXML::~CTKResourceManagerXML()
{
    CTKResourceManagerXML::Close();
}

void CTKResourceManagerXML::Close()
{
    // Drops the manager's reference to the document. The cached templates were allocated by calloc
    // and are freed with free.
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
    // Cleared so that every later call takes the base manager's path instead of touching the
    // released document.
    m_bValid = FALSE;
}

void CTKResourceManagerXML::UpdateResourcesLangID()
{
    long langId = 0x0409;
    // The document's LANGID value, or 0x0409 when absent; an id without a table row also ends on
    // the 0x0409 row through SetLanguageInfo.
    if (m_pResources) ExchangeLongDefault(m_pResources, L"LANGID", langId, 0x0409);
    SetLanguageInfo(static_cast<LANGID>(langId));
}

BOOL CTKResourceManagerXML::LoadString(CString* text, UINT id)
{
    if (!m_bValid || !m_pResources) return CTKResourceManager::LoadString(text, id);
    CString path = Lookup(L"string", id);
    // Only a missing element, or a section that cannot be opened, falls back to the module's
    // string table. An existing element wins and returns TRUE even when it has no value.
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
    // Starts at depth 0, the menu's top level.
    CollectMenuItems(section, items, 0);
}

void CTKResourceManagerXML::CollectMenuItems(CTKPropExchange* section,
                                             CArray<MENUITEMTEMPLATEINFO*, MENUITEMTEMPLATEINFO*>& items, int depth)
{
    // Items are flattened in document order, with each popup followed directly by its own items,
    // the order the menu template requires. Example: File holding Open (id 100) and Exit (id 101)
    // gives File, Open, Exit.
    CTKPropExchangeEnumerator* items_ = section->GetEnumerator(L"menuitem");
    POSITION pos = items_->GetPosition();
    MENUITEMTEMPLATEINFO* last = nullptr;
    while (pos) {
        CTKPropExchange* child = items_->GetNext(pos);
        if (!child) continue;
        MENUITEMTEMPLATEINFO* item = new MENUITEMTEMPLATEINFO{0, 0, nullptr};
        item->id = static_cast<WORD>(ReadLong(child, L"id", 0));
        item->caption = ::SysAllocString(ReadText(child, L"caption", L""));
        items.Add(item);
        last = item;
        // Items nested deeper than kMaxMenuDepth levels are left out. A popup
        // is made only when it gets items of its own: the template of a popup
        // without any would swallow the items that follow it.
        auto* xml = dynamic_cast<CTKPropExchangeXMLNode*>(child);
        bool popup = false;
        // The cast is needed because only the XML node offers IsSectionExists; children of another
        // kind are never made popups.
        if (xml && depth + 1 < kMaxMenuDepth && xml->IsSectionExists(L"menuitem")) {
            INT_PTR before = items.GetSize();
            CollectMenuItems(child, items, depth + 1);
            popup = items.GetSize() > before;
        }
        // A non-popup item with id 0 becomes a separator, whatever its caption.
        if (popup) item->flags |= MF_POPUP;
        else if (item->id == 0) item->flags |= MF_SEPARATOR;
        child->InternalRelease();
    }
    // The last item of each level ends it.
    if (last) last->flags |= MF_END;
    // The enumerator is owned here and deleted once the level is done. In the File example, Exit
    // gets MF_END from the nested call, and File gets it as the top level's last item.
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
        // The size is 4 header bytes, then for each item 2 for the flags, 2 for the id unless it
        // is a popup, and 2 * (caption length + 1). Example: a plain item Open takes 2 + 2 + 10 =
        // 14 bytes.
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            const MENUITEMTEMPLATEINFO* item = items[i];
            size += 2 + ((item->flags & MF_POPUP) ? 0 : 2) + 2 * (SysStringLen(item->caption) + 1);
        }
        // Zero-filled, so the four header bytes need no writing.
        std::vector<BYTE> block(size, 0);
        BYTE* p = block.data() + 4;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            const MENUITEMTEMPLATEINFO* item = items[i];
            PutWord(p, item->flags);
            if (!(item->flags & MF_POPUP)) PutWord(p, item->id);
            // A null caption has length 0 and is written as the terminator alone.
            PutText(p, item->caption ? item->caption : L"", SysStringLen(item->caption));
        }
        HMENU handle = ::LoadMenuIndirectW(block.data());
        if (handle) {
            // Any menu already attached is destroyed first, so the CMenu holds only the new one;
            // if the build fails, the CMenu is left as it was.
            menu->DestroyMenu();
            ok = menu->Attach(handle);
        }
    }
    // The item records are freed in every outcome, including an empty list or a failed build.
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
    // A section that cannot be opened, or a menu that yields no items or cannot be built, falls
    // back to the module's menu.
    BOOL ok = section && CreateMenuFromItems(menu, section);
    if (section) section->InternalRelease();
    return ok ? TRUE : CTKResourceManager::LoadMenu(menu, id);
}

DLGTEMPLATE* CTKResourceManagerXML::CreateDialogTemplate(CTKPropExchange* section)
{
    if (!section) return nullptr;
    DialogTemplateInfo dlg;
    CRect position = ReadPosition(section);
    // DS_SETFONT is always added because the header always carries the font fields.
    dlg.style = static_cast<DWORD>(ReadLong(section, L"style", 0)) | DS_SETFONT;
    dlg.exStyle = static_cast<DWORD>(ReadLong(section, L"styleex", 0));
    dlg.x = static_cast<short>(position.left);
    dlg.y = static_cast<short>(position.top);
    dlg.cx = static_cast<short>(position.right);
    dlg.cy = static_cast<short>(position.bottom);
    dlg.fontFace = ReadText(section, L"fontface", L"MS Sans Serif");
    dlg.fontSize = static_cast<DWORD>(ReadLong(section, L"fontsize", 8));
    dlg.caption = ::SysAllocString(ReadText(section, L"caption", L""));
    // The dialog's id attribute is stored as the template's help id.
    dlg.helpId = static_cast<DWORD>(ReadLong(section, L"id", 0));

    CTKPropExchangeEnumerator* children = section->GetEnumerator(L"control");
    POSITION pos = children->GetPosition();
    // The template counts its controls in 16 bits: any past that are left out.
    while (pos && dlg.controlCount < 0xFFFF) {
        CTKPropExchange* child = children->GetNext(pos);
        if (!child) continue;
        DLGITEMTEMPLATEINFO* info = new DLGITEMTEMPLATEINFO{};
        CRect r = ReadPosition(child);
        info->helpId = 0;
        info->exStyle = static_cast<DWORD>(ReadLong(child, L"styleex", 0));
        info->style = static_cast<DWORD>(ReadLong(child, L"style", 0x50020000));
        info->x = static_cast<short>(r.left);
        info->y = static_cast<short>(r.top);
        info->cx = static_cast<short>(r.right);
        info->cy = static_cast<short>(r.bottom);
        // The default id of -1 is stored as 0xFFFFFFFF.
        info->id = static_cast<DWORD>(ReadLong(child, L"id", -1));
        info->caption = ::SysAllocString(ReadText(child, L"caption", L""));
        info->className = ReadText(child, L"class", L"STATIC");
        // A nonzero resource replaces the caption with that ordinal in the template; class names
        // are always written as text.
        info->resource = static_cast<DWORD>(ReadLong(child, L"resource", 0));
        dlg.controls.Add(info);
        ++dlg.controlCount;
        child->InternalRelease();
    }
    delete children;

    // Sizes: the header, then each control from a 4-byte boundary.
    size_t captionLength = SysStringLen(dlg.caption);
    // The fixed header fields, the terminators of caption and face, and the font fields come to 40
    // bytes, plus two per character of caption and face.
    size_t header = Align4(40 + 2 * captionLength + 2 * static_cast<size_t>(dlg.fontFace.GetLength()));
    size_t total = header;
    for (INT_PTR i = 0; i < dlg.controls.GetSize(); ++i) {
        const DLGITEMTEMPLATEINFO& c = *dlg.controls[i];
        size_t title = c.resource ? 1 : SysStringLen(c.caption);
        // Each control takes 30 fixed bytes, which cover the terminators, the creation-data word
        // and, for a resource, the ordinal's extra word. Two more are added per character of class
        // and caption. Example: class BUTTON and caption OK give 30 + 2 * 8 = 46, aligned to 48.
        total += Align4(30 + 2 * (static_cast<size_t>(c.className.GetLength()) + title));
    }
    // calloc zeroes the block, so the padding after the header and after each control stays zero.
    // The caller of LoadDialogTemplate never frees the block; Close does.
    BYTE* block = static_cast<BYTE*>(calloc(1, total));
    if (!block) return nullptr;
    BYTE* p = block;
    PutWord(p, dlg.version);
    PutWord(p, dlg.signature);
    PutDword(p, dlg.helpId);
    PutDword(p, dlg.exStyle);
    PutDword(p, dlg.style);
    PutWord(p, dlg.controlCount);
    PutWord(p, static_cast<WORD>(dlg.x));
    PutWord(p, static_cast<WORD>(dlg.y));
    PutWord(p, static_cast<WORD>(dlg.cx));
    PutWord(p, static_cast<WORD>(dlg.cy));
    PutWord(p, 0);  // no menu
    PutWord(p, 0);  // the default class
    PutText(p, dlg.caption ? dlg.caption : L"", captionLength);
    PutWord(p, static_cast<WORD>(dlg.fontSize));
    PutWord(p, 0);  // weight
    *p++ = 0;       // italic
    *p++ = 0;       // character set
    PutText(p, dlg.fontFace, static_cast<size_t>(dlg.fontFace.GetLength()));
    // Controls begin at the aligned end of the header, skipping its padding.
    p = block + header;
    for (INT_PTR i = 0; i < dlg.controls.GetSize(); ++i) {
        const DLGITEMTEMPLATEINFO& c = *dlg.controls[i];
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
        // The next control starts at the next 4-byte boundary counted from this control's start.
        p = start + Align4(static_cast<size_t>(p - start));
    }
    return reinterpret_cast<DLGTEMPLATE*>(block);
}

LPCDLGTEMPLATE CTKResourceManagerXML::LoadDialogTemplate(UINT id)
{
    if (!m_bValid || !m_pResources) return CTKResourceManager::LoadDialogTemplate(id);
    DLGTEMPLATE* cached = nullptr;
    // A cached template is returned without reading the document again. The pointer stays owned by
    // the manager and is freed at Close.
    if (m_mapDialogs.Lookup(id, cached)) return cached;
    CString path = Lookup(L"dialog", id);
    if (!m_pResources->IsSectionExists(path)) return CTKResourceManager::LoadDialogTemplate(id);
    CTKPropExchange* section = m_pResources->GetSection(path);
    DLGTEMPLATE* built = CreateDialogTemplate(section);
    if (section) section->InternalRelease();
    // If the block cannot be allocated, the module's dialog is used instead and nothing is cached,
    // so the next call tries again.
    if (!built) return CTKResourceManager::LoadDialogTemplate(id);
    m_mapDialogs.SetAt(id, built);
    return built;
}
