// The resource manager of a translation: strings, menus and dialog templates
// come from an XML language document; whatever the document lacks comes from
// the program's own resources.
//
// The document's root element is `resource` (attributes CompactMode, LANGID,
// Language) holding `string` (id, value), `menu` (id) with nested `menuitem`
// (id, caption) and `dialog` (id, caption, position, style, styleex,
// fontface, fontsize) with `control` children (id, class, caption, position,
// style, styleex, resource). Texts may hold the escapes \n, \r, \t and \\.
#pragma once
#include "toolkit/resources/PropExchange.h"
#include "toolkit/resources/ResourceManager.h"

class CTKResourceManagerXML : public CTKResourceManager {
public:
    // Takes over the root section (the loaded document's "resource").
    explicit CTKResourceManagerXML(CTKPropExchangeXMLNode* resources);
    ~CTKResourceManagerXML() override;

    using CTKResourceManager::LoadString;
    BOOL LoadString(CString* text, UINT id) override;
    BOOL LoadMenu(CMenu* menu, UINT id) override;
    // Built once per number, then served from the cache.
    LPCDLGTEMPLATE LoadDialogTemplate(UINT id) override;
    void Close() override;
    // The LANGID attribute of the document (0x0409 when absent).
    void UpdateResourcesLangID() override;

    struct MENUITEMTEMPLATEINFO {
        WORD flags;
        WORD id;
        BSTR caption;
    };
    struct DLGITEMTEMPLATEINFO {
        DWORD helpId;
        DWORD exStyle;
        DWORD style;
        short x, y, cx, cy;
        DWORD id;
        BSTR caption;
        CString className;
        DWORD resource;
    };

    // Menus nest at most this many levels (the top level counts as one);
    // deeper items are left out. The system's menus take no more than about
    // thirty levels of popups (past that a popup loses its items).
    static constexpr int kMaxMenuDepth = 16;

    // Exposed for tests: the menu items of a menu or popup section, children
    // right after their popup; and the template of a dialog section (a block
    // from malloc; at most 0xFFFF controls, the rest left out).
    static void CollectMenuItems(CTKPropExchange* section, CArray<MENUITEMTEMPLATEINFO*, MENUITEMTEMPLATEINFO*>& items);
    static BOOL CreateMenuFromItems(CMenu* menu, CTKPropExchange* section);
    static DLGTEMPLATE* CreateDialogTemplate(CTKPropExchange* section);

protected:
    static void CollectMenuItems(CTKPropExchange* section, CArray<MENUITEMTEMPLATEINFO*, MENUITEMTEMPLATEINFO*>& items,
                                 int depth);

    CTKPropExchangeXMLNode* m_pResources;
    CMap<UINT, UINT, DLGTEMPLATE*, DLGTEMPLATE*> m_mapDialogs;
};
