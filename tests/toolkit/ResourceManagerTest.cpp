// The resource managers: the program's own resources, and strings, menus and
// dialog templates from XML language documents.
#include <gtest/gtest.h>

#include "toolkit/resources/ResourceManagerXML.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Parses bytes into a new node whose root is expected to be "resource". On a parse error its
// reference is released and null returned. The tests hand the node to CTKResourceManagerXML, and
// one adds a reference first to keep reading the document.
CTKPropExchangeXMLNode* LoadDocument(const char* bytes, size_t length)
{
    CTKPropExchangeXMLNode* node = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"resource");
    if (!node->LoadFromString(bytes, length)) {
        node->InternalRelease();
        return nullptr;
    }
    return node;
}

CTKPropExchangeXMLNode* LoadDocument(const char* text)
{
    return LoadDocument(text, strlen(text));
}

// The shared document: strings with and without a value, a negative id, and escapes; a menu with a
// popup and a separator; an empty menu; and two dialogs. In the C source "\\n" is a backslash and
// n in the XML, which the manager turns into a newline.
const char kDocument[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<resource CompactMode=\"1\" Language=\"German (Germany)\" LANGID=\"1031\">\n"
    "  <string id=\"16\" value=\"Sechzehn\"/>\n"
    "  <string id=\"18\"/>\n"
    "  <string id=\"-5\" value=\"negative\"/>\n"
    "  <string id=\"20\" value=\"zwei\\nZeilen &amp; &lt;mehr&gt;\"/>\n"
    "  <menu id=\"300\">\n"
    "    <menuitem caption=\"&amp;Datei\" id=\"5\">\n"
    "      <menuitem caption=\"&amp;Offnen\" id=\"10\"/>\n"
    "      <menuitem/>\n"
    "      <menuitem caption=\"Ende\" id=\"11\"/>\n"
    "    </menuitem>\n"
    "    <menuitem caption=\"Hilfe\" id=\"12\"/>\n"
    "  </menu>\n"
    "  <menu id=\"301\"/>\n"
    "  <dialog id=\"400\" caption=\"Titel\" position=\"0, 0, 160, 60\" style=\"-2134638528\" "
    "fontface=\"Tahoma\" fontsize=\"9\">\n"
    "    <control/>\n"
    "    <control id=\"201\" class=\"STATIC\" caption=\"Zeile eins\\nZeile zwei\" position=\"5, 5, 100, 20\"/>\n"
    "    <control id=\"202\" class=\"STATIC\" resource=\"130\" position=\"5, 30, 10, 10\"/>\n"
    "    <control id=\"1\" class=\"BUTTON\" caption=\"OK\" position=\"100, 40, 50, 14\" style=\"1342242817\"/>\n"
    "  </dialog>\n"
    "  <dialog id=\"401\"><control style=\"4294967295\"/></dialog>\n"
    "</resource>\n";

// The installed manager is process-wide: every test puts back a plain one.
class ResourceManagerTest : public ::testing::Test {
protected:
    // Installs a plain manager after each test so no XML manager outlives the test that made it.
    void TearDown() override { CTKResourceManager::SetResourceManager(new CTKResourceManager); }
};

TEST_F(ResourceManagerTest, TheBaseManagerServesTheProgramsResources)
{
    CTKResourceManager fresh;
    EXPECT_EQ(0x0409, fresh.GetResourcesLangID());
    fresh.SetLanguageInfo(0x0C07);  // not in the table
    // An id missing from the table falls back to the 0x0409 entry, whose code page is 0.
    EXPECT_EQ(0x0409, fresh.GetLanguageInfo()->langId);
    EXPECT_EQ(0u, fresh.GetLanguageInfo()->codePage);
    fresh.SetLanguageInfo(0x0419);
    EXPECT_EQ(1251u, fresh.GetLanguageInfo()->codePage);

    int rows = 0;
    // LanguageTable reports its row count through the pointer.
    LanguageTable(&rows);
    EXPECT_EQ(35, rows);
    EXPECT_STREQ(L"Ukrainian ", LanguageTableLookup(0x0422)->displayName);

    // Starts at TRUE so that the later FALSE proves LoadString wrote it.
    BOOL failed = TRUE;
    EXPECT_STREQ(L"Seventeen", GetResourceManager()->LoadString(17, &failed));
    EXPECT_FALSE(failed);
    // A string found nowhere gives an empty text and sets failed.
    EXPECT_STREQ(L"", GetResourceManager()->LoadString(19, &failed));
    EXPECT_TRUE(failed);

    // Block 2, entry 1, straight from the string table.
    CString text;
    // Returns the length, 9 for "Seventeen". The block and entry come from 17 / 16 + 1 = 2 and 17
    // % 16 = 1.
    EXPECT_EQ(9, CTKResourceManager::LoadStringFromResource(GetModuleHandleW(nullptr), 17, &text));
    EXPECT_STREQ(L"Seventeen", text);
    EXPECT_EQ(0, CTKResourceManager::LoadStringFromResource(GetModuleHandleW(nullptr), 19, &text));
    EXPECT_TRUE(text.IsEmpty());
    // An id with no string returns 0.
    EXPECT_EQ(0, CTKResourceManager::LoadStringFromResource(GetModuleHandleW(nullptr), 5000, &text));

    // The program's resources are all English.
    CTKResourceManager::SetResourceManager(new CTKResourceManager);
    EXPECT_EQ(0x0409, GetResourceManager()->GetResourcesLangID());
    // Dialog 200 exists in the program's resources; 999 does not.
    EXPECT_NE(nullptr, GetResourceManager()->LoadDialogTemplate(200));
    EXPECT_EQ(nullptr, GetResourceManager()->LoadDialogTemplate(999));
}

TEST_F(ResourceManagerTest, StringsComeFromTheDocumentThenFromTheProgram)
{
    CTKPropExchangeXMLNode* doc = LoadDocument(kDocument);
    ASSERT_NE(nullptr, doc);
    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(doc)));
    CTKResourceManager* rm = GetResourceManager();
    EXPECT_EQ(1031, rm->GetResourcesLangID());

    BOOL failed = TRUE;
    EXPECT_STREQ(L"Sechzehn", rm->LoadString(16, &failed));
    EXPECT_FALSE(failed);
    // A string the document lacks comes from the program's table, and that still counts as found.
    EXPECT_STREQ(L"Seventeen", rm->LoadString(17, &failed));  // not in the document
    EXPECT_FALSE(failed);
    // An element without a value yields an empty text but counts as found.
    EXPECT_STREQ(L"", rm->LoadString(18, &failed));  // element without a value
    EXPECT_FALSE(failed);
    // XML entities are decoded, and the backslash-n becomes a newline.
    EXPECT_STREQ(L"zwei\nZeilen & <mehr>", rm->LoadString(20, &failed));
    // The negative id in the document matches the unsigned cast of −5.
    EXPECT_STREQ(L"negative", rm->LoadString(static_cast<UINT>(-5), &failed));
    EXPECT_STREQ(L"", rm->LoadString(21, &failed));  // nowhere
    EXPECT_TRUE(failed);
}

TEST_F(ResourceManagerTest, MenusFromTheDocument)
{
    CTKPropExchangeXMLNode* doc = LoadDocument(kDocument);
    ASSERT_NE(nullptr, doc);
    // Selects menu 300. CollectMenuItems flattens its tree into one list in template order: Datei,
    // Offnen, the separator, Ende, Hilfe.
    CTKPropExchange* menuSection = doc->GetSection(L"menu[@id = \"300\"]");
    CArray<CTKResourceManagerXML::MENUITEMTEMPLATEINFO*, CTKResourceManagerXML::MENUITEMTEMPLATEINFO*> items;
    CTKResourceManagerXML::CollectMenuItems(menuSection, items);
    ASSERT_EQ(5, items.GetSize());
    // The popup carries its id and MF_POPUP; children follow it; the last of
    // each level ends it; an item without id and children is a separator.
    EXPECT_EQ(MF_POPUP, items[0]->flags);
    EXPECT_EQ(5, items[0]->id);
    EXPECT_EQ(0, items[1]->flags);
    EXPECT_EQ(MF_SEPARATOR, items[2]->flags);
    // MF_END on Ende closes the popup's level; on Hilfe it closes the top level.
    EXPECT_EQ(MF_END, items[3]->flags);
    EXPECT_EQ(MF_END, items[4]->flags);
    EXPECT_STREQ(L"Hilfe", items[4]->caption);
    // Captions are BSTRs freed with SysFreeString, and each item is deleted by the caller.
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        SysFreeString(items[i]->caption);
        delete items[i];
    }
    menuSection->InternalRelease();

    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(doc)));
    CMenu menu;
    ASSERT_TRUE(GetResourceManager()->LoadMenu(&menu, 300));
    // Two top-level items, the Datei popup and Hilfe. The popup holds Offnen, the separator and
    // Ende.
    ASSERT_EQ(2, menu.GetMenuItemCount());
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(3, file->GetMenuItemCount());
    CString text;
    file->GetMenuString(11, text, MF_BYCOMMAND);
    EXPECT_STREQ(L"Ende", text);
    // An empty menu element, and a menu the document lacks, fall back to
    // the program's resources (which have none).
    CMenu empty;
    EXPECT_FALSE(GetResourceManager()->LoadMenu(&empty, 301));
    EXPECT_FALSE(GetResourceManager()->LoadMenu(&empty, 302));
}

// Reads the extended template that the manager builds.
struct ParsedControl {
    DWORD exStyle, style, id;
    short x, y, cx, cy;
    std::wstring cls, title;
    WORD ordinal = 0;
    size_t size;
};

// Reads a NUL-terminated UTF-16 string and returns the byte just past it, 2 × (length + 1) bytes
// on. "Titel" takes 12.
const BYTE* ReadText(const BYTE* p, std::wstring& out)
{
    const wchar_t* s = reinterpret_cast<const wchar_t*>(p);
    out = s;
    return p + 2 * (out.size() + 1);
}

// Rounds the offset from the template's start up to a multiple of 4, where each control must
// begin. Offset 37 becomes 40.
const BYTE* Align(const BYTE* base, const BYTE* p)
{
    return base + (((p - base) + 3) & ~3);
}

TEST_F(ResourceManagerTest, DialogTemplatesFromTheDocument)
{
    CTKPropExchangeXMLNode* doc = LoadDocument(kDocument);
    ASSERT_NE(nullptr, doc);
    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(doc)));
    LPCDLGTEMPLATE t = GetResourceManager()->LoadDialogTemplate(400);
    ASSERT_NE(nullptr, t);
    // The same pointer comes back, so the template is built once and kept.
    EXPECT_EQ(t, GetResourceManager()->LoadDialogTemplate(400));  // built once

    const BYTE* base = reinterpret_cast<const BYTE*>(t);
    WORD version, signature, count;
    DWORD helpId, exStyle, style;
    // Header fields in DLGTEMPLATEEX order: version, signature, help id, extended style, style,
    // control count. Then come four coordinates, and menu and class as single zero words, which
    // puts the caption at offset 30.
    memcpy(&version, base, 2);
    memcpy(&signature, base + 2, 2);
    memcpy(&helpId, base + 4, 4);
    memcpy(&exStyle, base + 8, 4);
    memcpy(&style, base + 12, 4);
    memcpy(&count, base + 16, 2);
    EXPECT_EQ(1, version);
    EXPECT_EQ(0xFFFF, signature);
    // The help id field holds the dialog's id, 400.
    EXPECT_EQ(400u, helpId);
    // The document's style gains DS_SETFONT because a font face is given.
    EXPECT_EQ(static_cast<DWORD>(-2134638528) | DS_SETFONT, style);
    ASSERT_EQ(4, count);
    std::wstring caption, face;
    const BYTE* p = ReadText(base + 30, caption);
    EXPECT_EQ(L"Titel", caption);
    WORD points;
    memcpy(&points, p, 2);
    EXPECT_EQ(9, points);
    // After the point size come weight (2 bytes), italic and charset (1 byte each), so the face
    // starts 6 bytes past the point size.
    p = ReadText(p + 6, face);
    EXPECT_EQ(L"Tahoma", face);

    std::vector<ParsedControl> controls;
    for (int i = 0; i < count; ++i) {
        p = Align(base, p);
        const BYTE* start = p;
        ParsedControl c;
        // DLGITEMTEMPLATEEX offsets: help id 0, extended style 4, style 8, x 12, y 14, cx 16, cy
        // 18, id 20 as a DWORD, class name at 24.
        memcpy(&c.exStyle, p + 4, 4);
        memcpy(&c.style, p + 8, 4);
        memcpy(&c.x, p + 12, 2);
        memcpy(&c.cx, p + 16, 2);
        memcpy(&c.id, p + 20, 4);
        p = ReadText(p + 24, c.cls);
        WORD first;
        memcpy(&first, p, 2);
        // 0xFFFF in place of a title marks an ordinal, here a resource number, in the next word.
        if (first == 0xFFFF) {
            memcpy(&c.ordinal, p + 2, 2);
            p += 4;
        } else {
            p = ReadText(p, c.title);
        }
        p += 2;  // creation data size
        c.size = static_cast<size_t>(p - start);
        controls.push_back(c);
    }
    // A control without attributes: a static, id -1, the default style.
    EXPECT_EQ(L"STATIC", controls[0].cls);
    // A missing id is written as −1, which reads as 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, controls[0].id);
    EXPECT_EQ(0x50020000u, controls[0].style);
    EXPECT_EQ(L"", controls[0].title);
    EXPECT_EQ(L"Zeile eins\nZeile zwei", controls[1].title);
    EXPECT_EQ(100, controls[1].cx);
    // An image number is written as an ordinal title: two bytes more than an
    // empty caption.
    EXPECT_EQ(130, controls[2].ordinal);
    EXPECT_EQ(controls[0].size + 2, controls[2].size);
    EXPECT_EQ(L"BUTTON", controls[3].cls);
    EXPECT_EQ(1u, controls[3].id);

    // An unsigned style past the signed range is taken as 0x7FFFFFFF.
    const BYTE* other = reinterpret_cast<const BYTE*>(GetResourceManager()->LoadDialogTemplate(401));
    ASSERT_NE(nullptr, other);
    std::wstring skipped;
    // Skips caption and face to reach the first control of dialog 401. Its style lies 8 bytes in.
    const BYTE* q = ReadText(other + 30, skipped);  // caption
    q = ReadText(q + 6, skipped);                   // font face
    q = Align(other, q);
    DWORD saturated;
    memcpy(&saturated, q + 8, 4);
    EXPECT_EQ(0x7FFFFFFFu, saturated);

    // The template is one the system accepts.
    CDialog dlg;
    // CreateIndirect builds real windows from the template, so the layout is valid for the system.
    ASSERT_TRUE(dlg.CreateIndirect(t));
    CString text;
    dlg.GetDlgItem(201)->GetWindowText(text);
    EXPECT_STREQ(L"Zeile eins\nZeile zwei", text);
    dlg.DestroyWindow();

    // A dialog the document lacks comes from the program.
    EXPECT_NE(nullptr, GetResourceManager()->LoadDialogTemplate(200));
}

TEST_F(ResourceManagerTest, DocumentsInAnEightBitEncoding)
{
    // "Chinese" in simplified Chinese, stored as gb2312 bytes.
    const wchar_t* chinese = L"\u4E2D\u6587";
    char encoded[16] = {};
    // A length of −1 converts the terminator too, so n > 1 means at least one character plus the
    // NUL.
    int n = WideCharToMultiByte(936, 0, chinese, -1, encoded, sizeof encoded, nullptr, nullptr);
    ASSERT_GT(n, 1);
    // The raw code-page bytes go into the document, which declares gb2312. The manager must decode
    // them to UTF-16.
    std::string doc = "<?xml version=\"1.0\" encoding=\"gb2312\"?><resource CompactMode=\"1\" LANGID=\"2052\">"
                      "<string id=\"16\" value=\"" + std::string(encoded) + "\"/></resource>";
    CTKPropExchangeXMLNode* node = LoadDocument(doc.c_str());
    ASSERT_NE(nullptr, node);
    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(node)));
    EXPECT_STREQ(chinese, GetResourceManager()->LoadString(16, nullptr));
    // LANGID 2052 gives code page 936.
    EXPECT_EQ(936u, GetResourceManager()->GetLanguageInfo()->codePage);

    std::string latin = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><resource CompactMode=\"1\">"
                        "<string id=\"16\" value=\"Fran\xE7" "ais\"/></resource>";
    node = LoadDocument(latin.c_str());
    ASSERT_NE(nullptr, node);
    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(node)));
    EXPECT_STREQ(L"Fran\u00E7ais", GetResourceManager()->LoadString(16, nullptr));
    EXPECT_EQ(0x0409, GetResourceManager()->GetResourcesLangID());  // no LANGID
}

TEST_F(ResourceManagerTest, AnUnusableDocumentLeavesTheInstalledManager)
{
    CTKPropExchangeXMLNode* doc = LoadDocument(kDocument);
    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(doc)));
    CTKResourceManager* installed = GetResourceManager();

    // A root that is not "resource".
    CTKPropExchangeXMLNode* other = LoadDocument("<strings><string id=\"16\" value=\"x\"/></strings>");
    ASSERT_NE(nullptr, other);
    CTKResourceManagerXML* refused = new CTKResourceManagerXML(other);
    // The root is "strings", not "resource", so the manager is not valid.
    EXPECT_FALSE(refused->IsValid());
    EXPECT_FALSE(CTKResourceManager::SetResourceManager(refused));
    // Both a refused manager and nullptr return FALSE, and the installed manager keeps serving.
    EXPECT_FALSE(CTKResourceManager::SetResourceManager(nullptr));
    EXPECT_EQ(installed, GetResourceManager());
    EXPECT_EQ(1031, GetResourceManager()->GetResourcesLangID());
    EXPECT_STREQ(L"Sechzehn", GetResourceManager()->LoadString(16, nullptr));
}

// Frees what CollectMenuItems collected.
struct MenuItems {
    CArray<CTKResourceManagerXML::MENUITEMTEMPLATEINFO*, CTKResourceManagerXML::MENUITEMTEMPLATEINFO*> items;
    ~MenuItems()
    {
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            SysFreeString(items[i]->caption);
            delete items[i];
        }
    }
};

// The control count sits at offset 16 of the extended header.
WORD ControlCount(LPCDLGTEMPLATE t)
{
    WORD count = 0;
    memcpy(&count, reinterpret_cast<const BYTE*>(t) + 16, 2);
    return count;
}

TEST_F(ResourceManagerTest, ACountInTheDocumentWalksOnlyTheSectionsItHolds)
{
    // A "Count" turns the walk into one of "menuitem0", "menuitem1", ...:
    // however large (-1 reads as 4,294,967,295), only the indexed elements
    // that are there are read, and the document is not written to.
    const char doc[] =
        "<resource CompactMode=\"1\">"
        "<menu id=\"300\">"
        "<menuitem caption=\"File\" id=\"5\" Count=\"5000\"><menuitem caption=\"Open\" id=\"10\"/>"
        "<menuitem0 caption=\"Indexed\" id=\"11\"/></menuitem>"
        "<menuitem caption=\"Lonely\" id=\"13\" Count=\"-1\"><menuitem caption=\"Hidden\" id=\"14\"/></menuitem>"
        "<menuitem caption=\"Help\" id=\"12\"/>"
        "</menu>"
        "<menu id=\"301\" Count=\"-1\"><menuitem1 caption=\"One\" id=\"21\"/><junk/><menuitem0 caption=\"Zero\" id=\"20\"/>"
        "<menuitem0 caption=\"Second zero\" id=\"29\"/></menu>"
        "<dialog id=\"400\" Count=\"-1\"><control id=\"1\"/><control0 id=\"7\"/></dialog>"
        "<dialog id=\"401\" Count=\"5000\"><control id=\"1\"/><control id=\"2\"/></dialog>"
        "</resource>";
    CTKPropExchangeXMLNode* root = LoadDocument(doc);
    ASSERT_NE(nullptr, root);
    root->InternalAddRef();  // kept to look at the document afterwards
    // Snapshot of the document, compared at the end to show that nothing was added to it.
    CStringA before = root->SaveToString();

    // "File" holds one indexed item; "Lonely" none, so it is no popup (a
    // popup without items would swallow "Help" into it).
    CTKPropExchange* menu = root->GetSection(L"menu[@id = \"300\"]");
    MenuItems collected;
    CTKResourceManagerXML::CollectMenuItems(menu, collected.items);
    menu->InternalRelease();
    // Four items: File, which holds only its indexed menuitem0 while the unindexed Open is
    // ignored; Indexed; Lonely, whose unindexed child is ignored; and Help.
    ASSERT_EQ(4, collected.items.GetSize());
    EXPECT_STREQ(L"File", collected.items[0]->caption);
    EXPECT_EQ(MF_POPUP, collected.items[0]->flags);
    EXPECT_STREQ(L"Indexed", collected.items[1]->caption);
    EXPECT_EQ(MF_END, collected.items[1]->flags);
    EXPECT_STREQ(L"Lonely", collected.items[2]->caption);
    // With no indexed child, Lonely is a plain item, not a popup.
    EXPECT_EQ(0, collected.items[2]->flags);
    EXPECT_EQ(MF_END, collected.items[3]->flags);

    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(root)));
    CTKResourceManager* rm = GetResourceManager();
    CMenu full;
    ASSERT_TRUE(rm->LoadMenu(&full, 300));
    // Three top-level items: File, Lonely and Help.
    EXPECT_EQ(3, full.GetMenuItemCount());
    // Indexed items in the order of their numbers; the first of a number.
    CMenu indexed;
    ASSERT_TRUE(rm->LoadMenu(&indexed, 301));
    // The items come in index order: menuitem0 first, even though menuitem1 is written first. The
    // junk element and the second menuitem0 add nothing.
    ASSERT_EQ(2, indexed.GetMenuItemCount());
    EXPECT_EQ(20u, indexed.GetMenuItemID(0));
    EXPECT_EQ(21u, indexed.GetMenuItemID(1));

    LPCDLGTEMPLATE one = rm->LoadDialogTemplate(400);
    ASSERT_NE(nullptr, one);
    // With a Count, only control0 is read and the plain control is ignored.
    EXPECT_EQ(1, ControlCount(one));
    LPCDLGTEMPLATE none = rm->LoadDialogTemplate(401);
    ASSERT_NE(nullptr, none);
    // A Count of 5000 over only unindexed controls gives a dialog with no controls.
    EXPECT_EQ(0, ControlCount(none));

    EXPECT_STREQ(before, root->SaveToString());
    root->InternalRelease();
}

TEST_F(ResourceManagerTest, MenusNestAtMostSixteenLevels)
{
    // Forty levels, one item each; the sixteenth keeps its id and is a
    // plain item, what lies below it is left out.
    std::string doc = "<resource CompactMode=\"1\"><menu id=\"300\">";
    // Nests 40 items, each holding the next, with captions L1 to L40 and ids 1 to 40.
    for (int level = 1; level <= 40; ++level) doc += "<menuitem caption=\"L" + std::to_string(level) + "\" id=\"" + std::to_string(level) + "\">";
    for (int level = 1; level <= 40; ++level) doc += "</menuitem>";
    doc += "</menu></resource>";
    CTKPropExchangeXMLNode* root = LoadDocument(doc.c_str());
    ASSERT_NE(nullptr, root);
    CTKPropExchange* menu = root->GetSection(L"menu[@id = \"300\"]");
    MenuItems collected;
    CTKResourceManagerXML::CollectMenuItems(menu, collected.items);
    menu->InternalRelease();
    // One item per level, down to the limit.
    ASSERT_EQ(CTKResourceManagerXML::kMaxMenuDepth, collected.items.GetSize());
    const int last = CTKResourceManagerXML::kMaxMenuDepth - 1;
    // The second-to-last item is a popup that also closes its one-item level. The last is a plain
    // item that ends its level.
    EXPECT_EQ(MF_POPUP | MF_END, collected.items[last - 1]->flags);
    EXPECT_EQ(MF_END, collected.items[last]->flags);
    EXPECT_EQ(last + 1, collected.items[last]->id);

    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(root)));
    CMenu built;
    ASSERT_TRUE(GetResourceManager()->LoadMenu(&built, 300));
    // Walks one submenu per level. Each level holds a single item, and the deepest holds the plain
    // item with id last + 1.
    HMENU level = built.m_hMenu;
    for (int i = 1; i < CTKResourceManagerXML::kMaxMenuDepth; ++i) {
        ASSERT_EQ(1, GetMenuItemCount(level)) << i;
        level = GetSubMenu(level, 0);
        ASSERT_NE(nullptr, level) << i;
    }
    EXPECT_EQ(static_cast<UINT>(last + 1), GetMenuItemID(level, 0));
}

TEST_F(ResourceManagerTest, StringsFromSeveralThreadsAtOnce)
{
    // Worker threads load texts too; every answer is the right one.
    CTKPropExchangeXMLNode* doc = LoadDocument(kDocument);
    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(doc)));
    // Atomic, because all four threads count mismatches at once.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 2000; ++i) {
                // Each worker reads one string from the document and one that falls back to the
                // program's table.
                if (GetResourceManager()->LoadString(16, nullptr) != L"Sechzehn") ++wrong;
                if (GetResourceManager()->LoadString(17, nullptr) != L"Seventeen") ++wrong;
            }
        });
    }
    // All threads are joined before the counter is read.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(ResourceManagerTest, TextsInTheLanguageCodePage)
{
    CTKPropExchangeXMLNode* doc = LoadDocument(
        "<resource CompactMode=\"1\" LANGID=\"1049\"><string id=\"16\" value=\"x\"/></resource>");
    ASSERT_TRUE(CTKResourceManager::SetResourceManager(new CTKResourceManagerXML(doc)));
    // With LANGID 1049 installed, the text is converted to the language's code page.
    LanguageCodePageString cyrillic(L"\u0414\u0430");  // in windows-1251: C4 E0
    EXPECT_STREQ("\xC4\xE0", static_cast<const char*>(cyrillic));
}

}  // namespace
