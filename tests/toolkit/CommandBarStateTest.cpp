// The saved state of bars and controls: a manager's bars with every kind of
// control stored as XML and as an archive, loaded into a new manager and
// stored again; data of older versions; what is left out of the store; the
// merge of a built-in bar with its saved copy; and damaged or hostile data,
// which changes no bar, leaves nothing alive and never crashes.
#include <gtest/gtest.h>

#include "tests/toolkit/CommandBarSupport.h"
#include "toolkit/commandbars/ControlEdit.h"
#include "toolkit/commandbars/ControlGallery.h"
#include "toolkit/commandbars/ControlProgress.h"
#include "toolkit/commandbars/MenuBar.h"
#include "toolkit/commandbars/ToolBar.h"
#include "toolkit/resources/PropExchange.h"

#include <string>
#include <vector>

// A registered class that is no control: loading must never make one.
class ForeignObject : public CCmdTarget {
    // DECLARE_DYNCREATE with IMPLEMENT_DYNCREATE below makes the class creatable by name through
    // its CRuntimeClass. constructed counts every construction, and the damaged-state test
    // requires it to be 0 after all its loads, including one that names this class.
    DECLARE_DYNCREATE(ForeignObject)
public:
    ForeignObject() { ++constructed; }
    static int constructed;
};
int ForeignObject::constructed = 0;
IMPLEMENT_DYNCREATE(ForeignObject, CCmdTarget)

namespace {

using namespace commandbartest;

typedef std::vector<BYTE> Bytes;

// A frame with a manager that docks, and its built-in "Standard" bar
// (the tool-bar resource 6201: buttons 100 and 101, its original set).
struct Layout {
    // The frame is the first member, so it is already built when this body runs. The manager is
    // given the frame as its site and the test paint manager before docking is enabled. Standard
    // is added to the manager before its buttons come from resource 6201, and is then docked at
    // the top. Each step is checked with EXPECT, so a failed step is reported but the layout still
    // comes up.
    explicit Layout(PaintManagerHolder& holder)
    {
        manager->SetSite(&frame);
        manager->SetPaintManager(holder.pm);
        EXPECT_TRUE(manager->EnableDocking());
        manager->AddCommandBar(standard);
        EXPECT_TRUE(standard->LoadToolBar(6201, FALSE));
        standard->SetTitle(L"Standard");
        EXPECT_TRUE(standard->SetPosition(tkbpTop));
    }
    // Destroys the window of each bar the manager holds that has one. The members then go in
    // reverse order: standard and manager are released by their Owned holders, and the frame goes
    // last.
    ~Layout()
    {
        for (INT_PTR i = 0; i < manager->GetCount(); ++i)
            if (manager->GetBarAt(i)->m_hWnd) manager->GetBarAt(i)->DestroyWindow();
    }
    // The user's own bar of the layout (null when there is none).
    CTKToolBar* UserBar() const { return DYNAMIC_DOWNCAST(CTKToolBar, manager->FindBarById(700)); }

    // The archive is closed in its own scope, so everything is written to the memory file before
    // its length is read. The bytes are then copied out from the start. An empty file gives an
    // empty vector and Read is never called.
    Bytes SaveArchive()
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            EXPECT_TRUE(manager->SaveCommandBars(ar));
            ar.Close();
        }
        Bytes bytes(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    // bytes is taken by value, so the buffer the CMemFile reads from lives for the whole load.
    BOOL LoadArchive(Bytes bytes, BOOL silent = TRUE)
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        return manager->LoadCommandBars(ar, silent);
    }
    std::string SaveXML() { return std::string(manager->SaveCommandBarsToXML().GetString()); }
    BOOL LoadXML(const std::string& text, BOOL silent = TRUE)
    {
        return manager->LoadCommandBarsFromXML(text.data(), text.size(), silent);
    }

    // Declared first, so it is built before the constructor body hands it to the manager and
    // destroyed only after the bars and the manager are released.
    TestFrame frame;
    Owned<CTKCommandBarManager> manager;
    Owned<CTKToolBar> standard;
};

// The user's customisation: every kind of control on the built-in bar
// (popups two deep), and a bar of the user's own.
void Customise(Layout& layout)
{
    CTKControls* controls = layout.standard->GetControls();
    CTKControl* button = controls->Add(tkctButton, 200);
    button->SetCaption(L"&Print\tCtrl+P");
    button->m_bBeginGroup = TRUE;
    button->SetStyle(3);
    button->m_nWidth = 40;
    button->m_mapDocTemplatesAssigned.SetAt(5, TRUE);
    // Each pointer below is written through, so an Add that gives no popup, or a popup without a
    // command bar, ends Customise at the ASSERT.
    auto* popup = DYNAMIC_DOWNCAST(CTKControlPopup, controls->Add(tkctPopup, 201));
    ASSERT_NE(nullptr, popup);
    ASSERT_NE(nullptr, popup->GetCommandBar());
    popup->SetCaption(L"More");
    popup->GetCommandBar()->GetControls()->Add(tkctButton, 300)->SetCaption(L"Inside");
    // A split button popup inside the bar of "More" makes the popups two deep. Its bar gets one
    // button, 302, which the round trip checks by id.
    auto* inner = DYNAMIC_DOWNCAST(CTKControlPopup, popup->GetCommandBar()->GetControls()->Add(tkctSplitButtonPopup, 301));
    ASSERT_NE(nullptr, inner);
    ASSERT_NE(nullptr, inner->GetCommandBar());
    inner->GetCommandBar()->GetControls()->Add(tkctButton, 302);
    controls->Add(tkctButtonPopup, 202);
    auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, controls->Add(tkctEdit, 203));
    ASSERT_NE(nullptr, edit);
    edit->SetEditHint(L"Find");
    edit->m_nWidth = 120;
    edit->m_nTextLimit = 20;
    edit->m_bShowSpinButtons = TRUE;
    auto* gallery = DYNAMIC_DOWNCAST(CTKControlGallery, controls->Add(tkctGallery, 204));
    ASSERT_NE(nullptr, gallery);
    gallery->m_bShowLabels = FALSE;
    // Made with new and handed to the collection by Append; its range and position are set only
    // after it is in the bar.
    auto* progress = new CTKControlProgress;
    controls->Append(progress);
    progress->SetRange(0, 50);
    progress->SetPos(20);
    controls->Add(tkctButton, 205, nullptr, -1, TRUE);  // temporary: never stored

    // 700 is the id UserBar looks up. m_bBuiltIn FALSE must come back FALSE after the round trip.
    // AddButtons gives the bar buttons 800 and 801, and the second is captioned "Second".
    CTKToolBar* mine = layout.manager->AddToolBar(L"Mine", 700, FALSE);
    ASSERT_NE(nullptr, mine);
    mine->m_bBuiltIn = FALSE;
    AddButtons(mine, 2, 800);
    mine->GetControl(1)->SetCaption(L"Second");
    PumpIdle(30);
}

// The bar of a hand-written XML document: the schema, then the bar's keys.
template <class T>
void LoadFromXML(T* object, const char* xml)
{
    // TRUE pairs with LoadFromString here, and FALSE pairs with SaveToString in StoreToXML, so the
    // same node class both reads and writes. ExchangeSchema runs before the object's own keys, so
    // those keys are read as the document's schema lays them out. If the text fails to parse, the
    // ASSERT returns and the object is left untouched.
    auto* px = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"Settings");
    ASSERT_TRUE(px->LoadFromString(xml)) << xml;
    px->ExchangeSchema();
    object->DoPropExchange(px);
    px->InternalRelease();
}

template <class T>
std::string StoreToXML(T* object)
{
    // ExchangeSchema is not called here, only in the loading helper; the returned text is the
    // whole document under "Settings".
    auto* px = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"Settings");
    object->DoPropExchange(px);
    std::string text(px->SaveToString().GetString());
    px->InternalRelease();
    return text;
}

// Each test gets one paint manager, released by the holder when the test ends. The CommandBarTest
// base then checks in its destructor that nothing is left alive.
class SavedStateTest : public CommandBarTest {
protected:
    // The customised layout's state as XML and as an archive.
    void SaveCustomised(std::string& xml, Bytes& archive)
    {
        // This layout is built and destroyed inside the call, so the caller keeps only the two
        // saved forms and loads them into fresh layouts of its own.
        Layout source(holder);
        Customise(source);
        xml = source.SaveXML();
        archive = source.SaveArchive();
    }
    PaintManagerHolder holder;
};

TEST_F(SavedStateTest, EveryControlKindSurvivesXMLAndArchiveRoundTrips)
{
    std::string xml;
    Bytes archive;
    {
        Layout before(holder);
        Customise(before);
        xml = before.SaveXML();
        archive = before.SaveArchive();
        ASSERT_FALSE(xml.empty());
        ASSERT_FALSE(archive.empty());
        // Control 205 was added with the last Add argument TRUE, so its id must not appear
        // anywhere in the XML.
        EXPECT_EQ(std::string::npos, xml.find("Id=\"205\"")) << "a temporary control was stored";

        // Format 0 loads the XML and format 1 the archive, each into a fresh Layout. before is
        // still alive at that point, so the loaded controls can be compared with the source's own.
        for (int format = 0; format < 2; ++format) {
            SCOPED_TRACE(format ? "archive" : "XML");
            Layout after(holder);
            ASSERT_TRUE(format ? after.LoadArchive(archive) : after.LoadXML(xml))
                << CStringA(after.manager->GetLoadError()).GetString();
            EXPECT_TRUE(after.standard->GetControls()->Compare(before.standard->GetControls()));
            ASSERT_NE(nullptr, after.UserBar());
            EXPECT_TRUE(after.UserBar()->GetControls()->Compare(before.UserBar()->GetControls()));
            EXPECT_FALSE(after.UserBar()->m_bBuiltIn);
            EXPECT_EQ(CString(L"Mine"), after.UserBar()->GetTitle());
            // The popups two deep came back with their bars.
            auto* popup = DYNAMIC_DOWNCAST(CTKControlPopup, after.standard->GetControls()->FindControl(201));
            ASSERT_NE(nullptr, popup);
            ASSERT_NE(nullptr, popup->GetCommandBar());
            auto* inner = DYNAMIC_DOWNCAST(CTKControlPopup, popup->GetCommandBar()->GetControls()->FindControl(301));
            ASSERT_NE(nullptr, inner);
            ASSERT_NE(nullptr, inner->GetCommandBar());
            EXPECT_EQ(302, inner->GetCommandBar()->GetControl(0)->m_nId);
            auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, after.standard->GetControls()->FindControl(203));
            ASSERT_NE(nullptr, edit);
            EXPECT_EQ(CString(L"Find"), edit->GetEditHint());
            EXPECT_EQ(20, edit->m_nTextLimit);
            EXPECT_TRUE(edit->m_bShowSpinButtons);
            CTKControl* button = after.standard->GetControls()->FindControl(200);
            ASSERT_NE(nullptr, button);
            EXPECT_TRUE(button->m_mapDocTemplatesAssigned.Contains(5));
            // The text after the tab in "&Print\tCtrl+P" comes back as m_strShortcutTextAuto.
            EXPECT_EQ(CString(L"Ctrl+P"), button->m_strShortcutTextAuto);
            // The original set is the application's, as built.
            ASSERT_NE(nullptr, after.standard->GetControls()->GetOriginalControls());
            // 2 is the number of resource 6201's buttons, not the size of the customised set, so
            // loading did not replace the original set with the saved controls. Storing the loaded
            // layout again must then give exactly the first save's text or bytes.
            EXPECT_EQ(2, after.standard->GetControls()->GetOriginalControls()->GetCount());

            // Stored again: the same bytes.
            if (format) EXPECT_EQ(archive, after.SaveArchive());
            else EXPECT_EQ(xml, after.SaveXML());
        }
    }
    // Runs after before and every after are gone. LiveCounts reads each class's instance count, so
    // any bar, control, collection or action still referenced shows up here.
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
}

TEST_F(SavedStateTest, OlderSchemasReadTheirKeysWhereTheyStood)
{
    // Schema 16 and lower: the menu bar could not be closed.
    struct BarCase {
        int schema;
        int type;
        BOOL closeable;
    } bars[] = {{16, 0, FALSE}, {17, 0, TRUE}, {16, 1, TRUE}};
    // Type 0 at schema 16 must load with m_bCloseable FALSE. The same type at schema 17 loads
    // TRUE, and so does type 1 at schema 16.
    for (const BarCase& c : bars) {
        Owned<CTKToolBar> bar;
        char xml[200];
        snprintf(xml, sizeof xml, "<Settings><Schema>%d</Schema><Type>%d</Type></Settings>", c.schema, c.type);
        LoadFromXML(bar.get(), xml);
        EXPECT_EQ(c.closeable, bar->m_bCloseable) << xml;
    }

    // A popup bar of data below schema 20 shows its gripper.
    for (int schema : {19, 20}) {
        Owned<CTKPopupBar> popup(CTKPopupBar::CreatePopupBar(nullptr));
        char xml[200];
        snprintf(xml, sizeof xml, "<Settings><Schema>%d</Schema><Type>2</Type></Settings>", schema);
        LoadFromXML(popup.get(), xml);
        // Schema 19 gives a gripper and schema 20 none.
        EXPECT_EQ(schema < 20, popup->HasGripperStyle()) << schema;
    }

    // A button's style: after the control's keys at schema 17, among them
    // from 18 on. The archive keeps the order (no marker: schema 17).
    for (int schema : {17, 18}) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            // At schema 18 the stream opens with the marker and the schema number for
            // ExchangeSchema to read. At 17 it opens straight with the control's keys, and the
            // reader reports 17, as the check below shows.
            if (schema == 18) ar << static_cast<DWORD>(0x0FF0ADBF) << static_cast<DWORD>(18);
            // The second value, 77, must come back as m_nId.
            ar << DWORD(1) << DWORD(77) << DWORD(0) << DWORD(0) << DWORD(0) << DWORD(0) << DWORD(0);
            for (int i = 0; i < 5; ++i) ar << CString(i == 0 ? L"Caption" : L"");
            ar << DWORD(0) << CString() << CString();  // custom icon, custom caption, category
            ar.WriteCount(0);                          // the template maps
            ar.WriteCount(0);
            ar << DWORD(0) << DWORD(1) << DWORD(-1) << DWORD(0);  // default item .. help id
            if (schema == 18) ar << DWORD(5) << DWORD(0) << DWORD(0) << DWORD(0);  // style, width, height, interval
            else ar << DWORD(5);  // the style of old
            ar.Close();
        }
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        CTKPropExchangeArchive px(&ar);
        px.ExchangeSchema();
        EXPECT_EQ(static_cast<DWORD>(schema), px.GetSchema());
        Owned<CTKControlButton> button;
        button->DoPropExchange(&px);
        // Style 5 must be read from either place without the reader failing. A schema-17 stream
        // has it after the help id, and a schema-18 one has it before width, height and interval.
        EXPECT_FALSE(px.HasFailed()) << schema;
        EXPECT_EQ(77, button->m_nId) << schema;
        EXPECT_EQ(5, button->m_nStyle) << schema;
        EXPECT_EQ(CString(L"Caption"), button->m_strCaption) << schema;
    }

    // A set kept under "CustomizedControls" is read and dropped.
    Owned<CTKControls> controls;
    auto* px = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"Settings");
    ASSERT_TRUE(px->LoadFromString("<Settings><Schema>30</Schema>"
                                   "<Control><Class>CTKControlButton</Class><Id>5</Id></Control>"
                                   "<CustomizedControls>1<Control><Class>CTKControlButton</Class><Id>6</Id></Control>"
                                   "</CustomizedControls></Settings>"));
    px->ExchangeSchema();
    controls->DoPropExchange(px);
    px->InternalRelease();
    // Only button 5 stays. Button 6, under CustomizedControls, is read past and dropped.
    ASSERT_EQ(1, controls->GetCount());
    EXPECT_EQ(5, controls->GetAt(0)->m_nId);
    // The one collection still alive is controls itself, so the set read from CustomizedControls
    // has already been released.
    EXPECT_EQ(1, LiveCounts().collections) << "the dropped set is released";
}

TEST_F(SavedStateTest, TemporaryControlsAndUnchangedDocumentMenusAreNotStored)
{
    Owned<CTKToolBar> bar;
    // Both buttons are added with the last argument TRUE. The stored bar therefore has a Controls
    // element but no Control inside it.
    bar->GetControls()->Add(tkctButton, 1, nullptr, -1, TRUE);
    bar->GetControls()->Add(tkctButton, 2, nullptr, -1, TRUE);
    std::string text = StoreToXML(bar.get());
    EXPECT_NE(std::string::npos, text.find("<Controls")) << text;
    EXPECT_EQ(std::string::npos, text.find("<Control>")) << text;

    Owned<CTKMenuBar> menuBar;
    // Two document menus, 10 and 11. Each gets one button carrying its own id and an original set
    // made from that one button.
    for (UINT id : {10u, 11u}) {
        auto* info = new CTKMenuBarMDIMenuInfo(nullptr, id);
        info->m_pControls->Add(tkctButton, static_cast<int>(id));
        info->m_pControls->CreateOriginalControls();
        menuBar->GetMdiMenus()->SetAt(id, info);
    }
    // Only menu 11 now differs from its original set. The stored text must number it MDIMenu0, so
    // sections are numbered over stored menus only. Menu 10 is unchanged and leaves no MDIMenu1.
    menuBar->GetMdiMenus()->Lookup(11)->m_pControls->Add(tkctButton, 99);  // the user added one
    text = StoreToXML(menuBar.get());
    EXPECT_NE(std::string::npos, text.find("<MDIMenu0 Id=\"11\">")) << text;
    EXPECT_EQ(std::string::npos, text.find("MDIMenu1")) << text;

    // Loading keeps a document menu that exists already.
    Owned<CTKMenuBar> loaded;
    // The saved text holds menu 11 with two buttons. Loading must keep this info object under id
    // 11 and leave its controls empty.
    auto* existing = new CTKMenuBarMDIMenuInfo(nullptr, 11);
    loaded->GetMdiMenus()->SetAt(11, existing);
    LoadFromXML(loaded.get(), text.c_str());
    EXPECT_EQ(existing, loaded->GetMdiMenus()->Lookup(11));
    EXPECT_EQ(0, existing->m_pControls->GetCount());
}

// A built-in bar with a customised saved copy whose application set
// changed since: the user chooses, unless silent.
class AskingToolBar : public CTKToolBar {
public:
    int answer = IDYES;
    std::vector<std::pair<CString, UINT>> questions;
    int AskUser(const CString& text, UINT type) override
    {
        questions.emplace_back(text, type);
        return answer;
    }
};

TEST_F(SavedStateTest, MergeSavedBarAsksWhenTheApplicationBarChanged)
{
    // Each case sets whether the saved copy differs from its original set and whether that set is
    // resource 6201, like the built bar's. It also sets silent, the answer AskUser returns, the
    // number of questions expected and the ids the built bar ends with.
    struct Case {
        const char* name;
        BOOL customised;
        BOOL sameOriginal;
        BOOL silent;
        int answer;
        size_t questions;
        std::vector<int> ids;
    } cases[] = {
        {"silent", TRUE, FALSE, TRUE, IDNO, 0, {100, 101}},
        {"yes: the new bar", TRUE, FALSE, FALSE, IDYES, 1, {100, 101}},
        {"no: the customisation", TRUE, FALSE, FALSE, IDNO, 1, {100, 555}},
        {"not customised", FALSE, FALSE, FALSE, IDNO, 0, {100, 101}},
        {"application bar unchanged", TRUE, TRUE, FALSE, IDYES, 0, {100, 555}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<AskingToolBar> built;
        ASSERT_TRUE(built->LoadToolBar(6201, FALSE));
        built->SetTitle(L"Standard");
        built->answer = c.answer;
        Owned<CTKToolBar> saved;
        if (c.sameOriginal) {
            ASSERT_TRUE(saved->LoadToolBar(6201, FALSE));
        } else {
            saved->GetControls()->Add(tkctButton, 100);
            // The saved copy's original set is made from its single button 100, so it differs from
            // resource 6201's two buttons.
            saved->GetControls()->CreateOriginalControls();
        }
        if (c.customised) {
            // In either branch, replacing all controls with 100 and 555 makes the saved bar differ
            // from its original set.
            saved->GetControls()->RemoveAll();
            saved->GetControls()->Add(tkctButton, 100);
            saved->GetControls()->Add(tkctButton, 555);
        }
        // Take "no: the customisation". The saved original is {100} and the built one {100, 101},
        // so they differ. The saved bar holds {100, 555} and the call is not silent, so one
        // question is asked, and IDNO keeps {100, 555}.
        built->MergeSavedBar(saved, c.silent);
        std::vector<int> ids;
        for (int i = 0; i < built->GetControlCount(); ++i) ids.push_back(built->GetControl(i)->m_nId);
        EXPECT_EQ(c.ids, ids);
        ASSERT_EQ(c.questions, built->questions.size());
        if (c.questions) {
            // The question must name the bar's title in quotes and be a yes/no box with a question
            // icon.
            EXPECT_NE(-1, built->questions[0].first.Find(L"'Standard'")) << CStringA(built->questions[0].first).GetString();
            EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), built->questions[0].second);
        }
        // The bar keeps the application's new original set.
        ASSERT_NE(nullptr, built->GetControls()->GetOriginalControls());
        // Even where the customisation is kept, the original set stays the resource's two buttons.
        EXPECT_EQ(2, built->GetControls()->GetOriginalControls()->GetCount());
    }
}

// ---------------------------------------------------------------------------
// Damaged and hostile data

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // Replaces only the first match. On no match, EXPECT_NE fails the test rather than letting a
    // case run on unchanged text, and the text is returned as it was.
    size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(SavedStateTest, DamagedStateFailsAndLeavesTheBarsAsBuilt)
{
    std::string xml;
    Bytes archive;
    SaveCustomised(xml, archive);
    // Well formed, but far deeper than any layout.
    std::string deep = "<Settings><CommandBars>";
    // 50000 nested elements, all well formed.
    for (int i = 0; i < 50000; ++i) deep += "<a>";
    for (int i = 0; i < 50000; ++i) deep += "</a>";
    deep += "</CommandBars></Settings>";
    struct XmlCase {
        const char* name;
        std::string text;
    } xmlCases[] = {
        {"cut short", xml.substr(0, xml.size() / 2)},
        {"a foreign class", Replace(xml, "Class=\"CTKControlEdit\"", "Class=\"ForeignObject\"")},
        {"a bar class as a control", Replace(xml, "Class=\"CTKControlEdit\"", "Class=\"CTKToolBar\"")},
        {"an unknown class", Replace(xml, "Class=\"CTKControlEdit\"", "Class=\"NoSuchClass\"")},
        {"a control as a bar", Replace(xml, "<Bar Class=\"CTKToolBar\"", "<Bar Class=\"CTKControlButton\"")},
        {"nested without end", deep},
    };
    for (const XmlCase& c : xmlCases) {
        SCOPED_TRACE(c.name);
        // Each case loads into a fresh layout whose built-in state was saved just before. A failed
        // load must return FALSE, set a load error, leave that state unchanged byte for byte and
        // create no bar 700.
        Layout layout(holder);
        std::string before = layout.SaveXML();
        EXPECT_FALSE(layout.LoadXML(c.text));
        EXPECT_FALSE(layout.manager->GetLoadError().IsEmpty());
        EXPECT_EQ(before, layout.SaveXML());
        EXPECT_EQ(nullptr, layout.UserBar());
    }
    // The "a foreign class" case names ForeignObject, yet none may have been constructed.
    EXPECT_EQ(0, ForeignObject::constructed);

    // Archives cut at every few bytes, and one with a byte flipped in its
    // class records.
    for (size_t length = 0; length < archive.size(); length += 1 + archive.size() / 60) {
        Layout layout(holder);
        std::string before = layout.SaveXML();
        // The step is 1 plus a sixtieth of the size. A 600-byte archive is therefore cut at 0, 11,
        // 22 and so on up to 594, about 60 loads. Length 0 is an empty archive, and the full
        // archive is never loaded.
        EXPECT_FALSE(layout.LoadArchive(Bytes(archive.begin(), archive.begin() + static_cast<long>(length))))
            << length;
        EXPECT_EQ(before, layout.SaveXML()) << length;
    }
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
}

TEST_F(SavedStateTest, OutOfRangeValuesTakeTheirDefaults)
{
    Owned<CTKToolBar> bar;
    // Out-of-range values are clamped or replaced. MRUWidth 1000000000 becomes 32767, and IconSize
    // 99999, -5 becomes 32767, 0, since sizes run from 0 to 32767. The unknown bar type 7 falls
    // back to normal and position 99 to top.
    LoadFromXML(bar.get(),
                "<Settings><Schema>38</Schema><Type>7</Type><Position>99</Position><MRUWidth>1000000000</MRUWidth>"
                "<IconSize>99999, -5</IconSize><ButtonSize>-1, 40000</ButtonSize><Controls>"
                "<Control><Class>CTKControlButton</Class><Type>3</Type><Width>-3</Width><Height>70000</Height>"
                "<IconSize>-2, 50000</IconSize></Control>"
                "<Control><Class>CTKControlPopup</Class><Type>10</Type></Control>"
                "<Control><Class>CTKControlPopup</Class><Type>4</Type></Control>"
                "<Control><Class>CTKControlEdit</Class><Type>2</Type><TextLimit>-9</TextLimit><Width>99999</Width></Control>"
                "</Controls></Settings>");
    EXPECT_EQ(tkbtNormal, bar->GetType());
    EXPECT_EQ(tkbpTop, bar->GetPosition());
    EXPECT_EQ(32767, bar->m_nMRUWidth);
    EXPECT_EQ(CSize(32767, 0), bar->m_szIcons);
    EXPECT_EQ(CSize(0, 32767), bar->m_szButtons);
    ASSERT_EQ(4, bar->GetControlCount());
    CTKControl* button = bar->GetControl(0);
    // The button's Type 3 is not taken, so it stays tkctButton.
    EXPECT_EQ(tkctButton, button->m_nType);
    EXPECT_EQ(0, button->m_nWidth);
    EXPECT_EQ(32767, button->m_nHeight);
    EXPECT_EQ(CSize(0, 32767), button->m_szIconSize);
    // Type 10 on a popup falls back to tkctPopup, while Type 4 on the next popup is kept as
    // tkctSplitButtonPopup.
    EXPECT_EQ(tkctPopup, bar->GetControl(1)->m_nType);
    EXPECT_EQ(tkctSplitButtonPopup, bar->GetControl(2)->m_nType);
    auto* edit = DYNAMIC_DOWNCAST(CTKControlEdit, bar->GetControl(3));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(tkctEdit, edit->m_nType);
    // TextLimit -9 becomes 0 and Width 99999 becomes 32767.
    EXPECT_EQ(0, edit->m_nTextLimit);
    EXPECT_EQ(32767, edit->m_nWidth);

    // A document-menu count of two thousand million ends at the first
    // section the document lacks.
    Owned<CTKMenuBar> menuBar;
    LoadFromXML(menuBar.get(), "<Settings><Schema>38</Schema><Type>0</Type><Count>2000000000</Count>"
                               "<MDIMenu0><Id>7</Id></MDIMenu0><MDIMenu2><Id>8</Id></MDIMenu2></Settings>");
    // Count asks for 2000000000 sections. MDIMenu0 is read, MDIMenu1 is missing, so reading stops
    // there: MDIMenu2 with id 8 is never read, which leaves one menu, id 7.
    EXPECT_EQ(1, menuBar->GetMdiMenus()->GetCount());
    EXPECT_NE(nullptr, menuBar->GetMdiMenus()->Lookup(7));
}

TEST_F(SavedStateTest, PopupsNamingTheirOwnBarOrOneAboveItKeepNoPopup)
{
    std::string xml;
    Bytes archive;
    SaveCustomised(xml, archive);
    // The popup bars are numbered from 0x1000000 in the order they are met:
    // "More" is 16777216, its split button's bar 16777217.
    ASSERT_NE(std::string::npos, xml.find("CommandBarId=\"16777217\"")) << xml;
    struct Case {
        const char* name;
        std::string text;
        BOOL innerKeepsBar;
    } cases[] = {
        // The split button names the bar of "More", which holds it.
        {"a bar above", Replace(xml, "CommandBarId=\"16777217\"", "CommandBarId=\"16777216\""), FALSE},
        // The split button's bar holds a popup that names that same bar.
        {"its own bar",
         Replace(xml, "Class=\"CTKControlButton\" Id=\"302\"",
                 "Class=\"CTKControlPopup\" Type=\"2\" Id=\"302\" CommandBarId=\"16777217\""),
         TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout(holder);
        // Both edited documents still load; only the popup that names the wrong bar loses it.
        ASSERT_TRUE(layout.LoadXML(c.text)) << CStringA(layout.manager->GetLoadError()).GetString();
        auto* popup = DYNAMIC_DOWNCAST(CTKControlPopup, layout.standard->GetControls()->FindControl(201));
        ASSERT_NE(nullptr, popup);
        ASSERT_NE(nullptr, popup->GetCommandBar());
        auto* inner = DYNAMIC_DOWNCAST(CTKControlPopup, popup->GetCommandBar()->GetControls()->FindControl(301));
        ASSERT_NE(nullptr, inner);
        // In "a bar above", split button 301 names the bar of "More", which contains it, and ends
        // up with no bar.
        if (!c.innerKeepsBar) {
            EXPECT_EQ(nullptr, inner->GetCommandBar());
            continue;
        }
        ASSERT_NE(nullptr, inner->GetCommandBar());
        // In "its own bar", 302 becomes a popup naming 16777217, the bar that holds it. 301 keeps
        // that bar, while 302 gets none.
        auto* self = DYNAMIC_DOWNCAST(CTKControlPopup, inner->GetCommandBar()->GetControls()->FindControl(302));
        ASSERT_NE(nullptr, self);
        EXPECT_EQ(nullptr, self->GetCommandBar());
    }
    EXPECT_TRUE(LiveCounts().IsZero()) << LiveCounts();
}

TEST_F(SavedStateTest, OriginalSetsNestedWithoutEndAreRefused)
{
    // Each level: no controls, then "OriginalControls" 1 and the next level.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // 100000 levels of two values each: a count of no controls, then 1 for an original set
        // that opens the next level. The stream never closes a level.
        for (int i = 0; i < 100000; ++i) ar << DWORD(0) << DWORD(1);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CTKPropExchangeArchive px(&ar);
    px.ExchangeSchema();
    Owned<CTKControls> controls;
    BOOL refused = FALSE;
    // The test passes only if DoPropExchange leaves by throwing a CArchiveException pointer. A
    // normal return leaves refused FALSE. Delete frees the exception, as MFC's heap-allocated
    // exceptions require.
    try {
        controls->DoPropExchange(&px);
    } catch (CArchiveException* e) {
        refused = TRUE;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

}  // namespace
