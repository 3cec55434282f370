// The MFC-compatible layer: strings, run-time classes, archives,
// collections, windows with message maps, dialogs and profile values.
#include <gtest/gtest.h>

#include "platform/mfc/Afx.h"
#include "platform/mfc/WndProcExceptions.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- strings

TEST(CStringTest, FormatsTheWindowsWay)
{
    // Format follows the Windows rules for specifiers: in a wide format %s takes a wide string and
    // %S a narrow one, and %03d pads 7 to "007", which gives "IMG_007.JPG".
    CString s;
    s.Format(L"%s_%03d%s", L"IMG", 7, L".JPG");
    EXPECT_STREQ(L"IMG_007.JPG", s);
    // AppendFormat adds to the text already there instead of replacing it, and %S converts the
    // narrow argument to wide characters on the way.
    s.AppendFormat(L" %S", "narrow");
    EXPECT_STREQ(L"IMG_007.JPG narrow", s);
    // The narrow string class must format the same way, with %s now taking a narrow string.
    CStringA a;
    a.Format("%s=%d", "x", -5);
    EXPECT_STREQ("x=-5", a);
    // Longer than any first guess of a buffer.
    CString big;
    // A 5000-character argument makes Format grow its buffer until the whole result fits; a result
    // cut to the first buffer size would give a shorter length.
    big.Format(L"%s", std::wstring(5000, L'x').c_str());
    EXPECT_EQ(5000, big.GetLength());
}

TEST(CStringTest, EditsAndSearches)
{
    // Trim removes only leading and trailing spaces, so the space after the comma stays.
    CString s(L"  Hello, World  ");
    s.Trim();
    EXPECT_STREQ(L"Hello, World", s);
    EXPECT_STREQ(L"Hello", s.Left(5));
    EXPECT_STREQ(L"World", s.Right(5));
    // Mid(7) takes from index 7 to the end. Mid(50) starts past the end and gives an empty string
    // rather than failing.
    EXPECT_STREQ(L"World", s.Mid(7));
    EXPECT_STREQ(L"", s.Mid(50));
    EXPECT_EQ(7, s.Find(L"World"));
    EXPECT_EQ(-1, s.Find(L'z'));
    // ReverseFind gives the index of the last match: in "Hello, World" 'W' is at 7, so the last
    // 'o' is at 8.
    EXPECT_EQ(8, s.ReverseFind(L'o'));
    // Replace returns how many occurrences it changed; both 'o's become '0'.
    EXPECT_EQ(2, s.Replace(L"o", L"0"));
    EXPECT_STREQ(L"Hell0, W0rld", s);
    EXPECT_EQ(0, CString(L"abc").CompareNoCase(L"ABC"));

    CString list(L"a;b;;c");
    int pos = 0;
    std::vector<CString> tokens;
    // Tokenize skips empty fields, so "a;b;;c" gives a, b and c. Once no token is left it makes
    // pos negative, and the condition is checked before that last, empty result is stored.
    for (CString t = list.Tokenize(L";", pos); pos >= 0; t = list.Tokenize(L";", pos)) tokens.push_back(t);
    ASSERT_EQ(3u, tokens.size());
    EXPECT_STREQ(L"c", tokens[2]);

    CString buffer;
    // GetBuffer(10) hands out writable room for at least 10 characters. The length is only
    // measured again in ReleaseBuffer, which counts up to the terminating zero and so gives 3.
    wchar_t* p = buffer.GetBuffer(10);
    wcscpy(p, L"abc");
    buffer.ReleaseBuffer();
    EXPECT_EQ(3, buffer.GetLength());
}

TEST(CStringTest, ConvertsBetweenWidthsAndFromStdStrings)
{
    CStringA narrow("plain");
    // Building a wide string from a narrow one converts the characters.
    CString wide(narrow);
    EXPECT_STREQ(L"plain", wide);
    std::wstring std = L"std text";
    // A std::wstring converts implicitly, through assignment as well as construction.
    CString fromStd = std;
    EXPECT_STREQ(L"std text", fromStd);
    // A length of -1 makes the conversion read up to the terminating zero; the two UTF-8 bytes
    // must come back as the single wide character the test expects.
    EXPECT_STREQ(L"\u00e9", AfxMultiByteToWide("\xc3\xa9", -1, CP_UTF8));
}

TEST(CStringTest, LoadsFromTheStringTable)
{
    CString s;
    // Id 17 is present in the test string table. Id 19 is not, so LoadString returns FALSE and
    // also clears the "Seventeen" loaded before.
    EXPECT_TRUE(s.LoadString(17));
    EXPECT_STREQ(L"Seventeen", s);
    EXPECT_FALSE(s.LoadString(19));
    EXPECT_TRUE(s.IsEmpty());
}

// ------------------------------------------------------ run-time classes

class CTestShape : public CObject {
    // The serial declarations register the class by name with schema 1, which lets archives and
    // FromName create it from its name.
    DECLARE_SERIAL(CTestShape)
public:
    int sides = 0;
    CString name;
    void Serialize(CArchive& ar) override
    {
        // Loading must read the fields in the same order they were stored, sides first and then
        // name, or the stream would be misread.
        if (ar.IsStoring()) ar << sides << name;
        else ar >> sides >> name;
    }
};
// The base class named here is what IsKindOf walks when it checks whether an object derives from a
// class.
IMPLEMENT_SERIAL(CTestShape, CObject, 1)

class CTestSquare : public CTestShape {
    DECLARE_SERIAL(CTestSquare)
};
IMPLEMENT_SERIAL(CTestSquare, CTestShape, 1)

TEST(RuntimeClassTest, FindsAndCreatesClassesByName)
{
    // FromName accepts narrow and wide names alike, but the match is exact and case-sensitive, as
    // the lower-case lookup shows.
    CRuntimeClass* cls = CRuntimeClass::FromName("CTestSquare");
    ASSERT_EQ(RUNTIME_CLASS(CTestSquare), cls);
    EXPECT_EQ(RUNTIME_CLASS(CTestSquare), CRuntimeClass::FromName(L"CTestSquare"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("ctestsquare"));
    // CreateObject builds a new instance through the registered creation function; the caller owns
    // it and deletes it below.
    CObject* o = cls->CreateObject();
    ASSERT_NE(nullptr, o);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CTestShape)));
    // IsKindOf follows the chain of base classes, so CTestSquare counts as a CTestShape but not as
    // a CCmdTarget.
    EXPECT_FALSE(o->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CTestShape, o));
    delete o;
    // CCmdTarget's run-time class gives no way to create an instance, so CreateObject returns null
    // rather than an object.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CCmdTarget)->CreateObject());  // not creatable
}

// Steps from a class to the end of the registration list; -1 when the end
// is not reached within `limit` steps (the list has closed into a ring).
int StepsToListEnd(const CRuntimeClass* from, int limit)
{
    // StepsToListEnd counts each node followed through m_pNextClass. The limit stops the walk on a
    // list that has closed into a ring, which would otherwise never end.
    int steps = 0;
    for (const CRuntimeClass* c = from; c; c = c->m_pNextClass)
        if (++steps > limit) return -1;
    return steps;
}

TEST(RuntimeClassTest, LinkingAClassAgainLeavesTheListAsItWas)
{
    // Start-up code links the classes it needs by name although their own
    // sources linked them already.
    const int shapeSteps = StepsToListEnd(RUNTIME_CLASS(CTestShape), 100000);
    // A positive count shows that the list reached from CTestShape ends within the limit before
    // anything is linked again.
    ASSERT_GT(shapeSteps, 0);
    // CObject is included as well, so linking again must also leave the chain alone for the root
    // class.
    for (CRuntimeClass* cls : {RUNTIME_CLASS(CTestShape), RUNTIME_CLASS(CTestSquare), RUNTIME_CLASS(CObject)})
        AFX_CLASSINIT again(cls);
    // Linking again must be a no-op for a class already in the list: a changed step count, or -1
    // from a ring, would show that the chain had been rewired.
    ASSERT_EQ(shapeSteps, StepsToListEnd(RUNTIME_CLASS(CTestShape), 100000));
    ASSERT_GT(StepsToListEnd(RUNTIME_CLASS(CObject), 100000), 0);
    EXPECT_EQ(RUNTIME_CLASS(CTestSquare), CRuntimeClass::FromName("CTestSquare"));
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CNoSuchClass"));
}

// ----------------------------------------------------------------- archive

TEST(ArchiveTest, RoundTripsValuesObjectsAndSharedReferences)
{
    // CMemFile keeps the bytes in memory. The storing archive lives in its own block and ends
    // before the file is rewound and read back.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CTestSquare square;
        square.sides = 4;
        square.name = L"sq";
        // Each value is written at its own width, BYTE, WORD, LONG and double, and it must be read
        // back with the same types in the same order.
        ar << static_cast<BYTE>(7) << static_cast<WORD>(0xBEEF) << static_cast<LONG>(-3) << 2.5 << CString(L"wide")
           << CStringA("narrow");
        // 70000 is larger than a WORD can hold, so the count must take its wider encoding and
        // still come back intact from ReadCount.
        ar.WriteCount(70000);
        // The first insertion stores the whole object with its class; the second stores only a
        // reference to it, so loading gives one object that both pointers share.
        ar << &square << &square;  // the second is a reference
        // A null object pointer is written as well, and it must load as null.
        ar << static_cast<CObject*>(nullptr);
        ar << COleDateTime(2010, 12, 25, 12, 0, 0) << COleVariant(L"variant");
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE b;
    WORD w;
    LONG l;
    double d;
    CString s;
    CStringA sa;
    ar >> b >> w >> l >> d >> s >> sa;
    EXPECT_EQ(7, b);
    EXPECT_EQ(0xBEEF, w);
    EXPECT_EQ(-3, l);
    EXPECT_EQ(2.5, d);
    EXPECT_STREQ(L"wide", s);
    EXPECT_STREQ("narrow", sa);
    EXPECT_EQ(70000u, ar.ReadCount());
    CObject* first = nullptr;
    CObject* second = nullptr;
    // none starts out non-null, so finding null afterwards proves that loading really wrote it.
    CObject* none = reinterpret_cast<CObject*>(1);
    // Loading creates a CTestSquare from the class recorded in the stream. first owns it, and
    // second points at the same object.
    ar >> first >> second >> none;
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(nullptr, none);
    auto* square = DYNAMIC_DOWNCAST(CTestSquare, first);
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(4, square->sides);
    EXPECT_STREQ(L"sq", square->name);
    delete first;
    COleDateTime date;
    COleVariant v;
    ar >> date >> v;
    EXPECT_EQ(25, date.GetDay());
    // The cast makes the comparison use the variant's own value against a fresh COleVariant
    // holding the same text.
    EXPECT_EQ(COleVariant(L"variant"), static_cast<const VARIANT&>(v));

    // Reading on past the end is an archive exception, not a crash.
    bool thrown = false;
    try {
        // The stream is used up here, so the read throws a CArchiveException with cause endOfFile,
        // handed over by pointer.
        ar >> l;
    } catch (CArchiveException* e) {
        thrown = e->m_cause == CArchiveException::endOfFile;
        // Framework exceptions are freed through Delete, not the delete operator.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(ArchiveTest, RefusesAStringLongerThanTheStream)
{
    // A hand-made stream that does not hold a valid string. Loading it must end in a
    // CArchiveException that the caller deletes, not in a crash.
    BYTE bytes[] = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01, 'a', 0};
    CMemFile file(bytes, sizeof bytes);
    CArchive ar(&file, CArchive::load);
    CString s;
    bool thrown = false;
    try {
        ar >> s;
    } catch (CArchiveException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

// ------------------------------------------------------------- collections

TEST(CollectionsTest, MapListAndArray)
{
    // In a CMap, operator[] inserts the key when it is absent, so each pass of the loop adds one
    // of 100 distinct keys, 0 to 99.
    CMap<UINT, UINT, CString, LPCWSTR> map;
    for (UINT i = 0; i < 100; ++i) {
        CString v;
        v.Format(L"%u", i);
        map[i] = v;
    }
    EXPECT_EQ(100, map.GetCount());
    CString found;
    EXPECT_TRUE(map.Lookup(42, found));
    EXPECT_STREQ(L"42", found);
    EXPECT_TRUE(map.RemoveKey(42));
    EXPECT_FALSE(map.Lookup(42, found));
    int walked = 0;
    // GetNextAssoc returns the entry at pos and moves pos on, setting it to null after the last
    // entry. The order is not fixed, so the walk only counts.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        UINT k;
        CString v;
        map.GetNextAssoc(pos, k, v);
        ++walked;
    }
    // 99 entries are left, because key 42 was removed above.
    EXPECT_EQ(99, walked);

    CMapStringToPtr byName;
    // This map holds untyped pointers under string keys; the value 1 is only a marker and is never
    // dereferenced.
    byName[L"one"] = reinterpret_cast<void*>(1);
    void* p = nullptr;
    EXPECT_TRUE(byName.Lookup(L"one", p));

    CList<int, int> list;
    list.AddTail(2);
    list.AddHead(1);
    list.AddTail(3);
    // Find returns the position of the first match. After InsertAfter the list is 1, 2, 25, 3, and
    // removing 3 leaves 1, 2, 25.
    POSITION two = list.Find(2);
    list.InsertAfter(two, 25);
    list.RemoveAt(list.Find(3));
    std::vector<int> items;
    for (POSITION pos = list.GetHeadPosition(); pos;) items.push_back(list.GetNext(pos));
    EXPECT_EQ((std::vector<int>{1, 2, 25}), items);

    CStringArray strings;
    strings.Add(L"a");
    // InsertAt(0) moves "a" to index 1, so "b" is first.
    strings.InsertAt(0, L"b");
    strings.RemoveAt(5);  // out of range: nothing
    ASSERT_EQ(2, strings.GetSize());
    EXPECT_STREQ(L"b", strings[0]);
}

// ------------------------------------------------------ windows and maps

const UINT kRegistered = RegisterWindowMessageW(L"OrvelaTestRegistered");
// One control id is shared by the child button, its BN_CLICKED entry and the WM_NOTIFY entry in
// the parent's map.
const UINT kButtonId = 1001;

class CTestButton : public CWnd {
public:
    int reflected = 0;
    // This is a reflected handler: returning FALSE lets the notification go on to the parent, and
    // returning TRUE would keep the parent's click count at 0.
    BOOL OnReflectedClick()
    {
        ++reflected;
        return FALSE;  // the parent hears of it too
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestButton, CWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CTestButton::OnReflectedClick)
END_MESSAGE_MAP()

class CTestWnd : public CWnd {
public:
    // Each handler bumps its own counter, and the test reads the counters after each message to
    // see which handlers ran.
    int created = 0, clicked = 0, notified = 0, command = 0, postNcDestroy = 0;
    LRESULT userValue = 0, registeredValue = 0;
    CTestButton button;

    // This runs from WM_CREATE through the map. The base handler goes first and can veto creation
    // with -1; after that the child button is made, so it already exists when CreateEx returns.
    int OnCreate(LPCREATESTRUCTW cs)
    {
        ++created;
        if (CWnd::OnCreate(cs) == -1) return -1;
        button.Create(L"BUTTON", L"Push", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), this, kButtonId);
        return 0;
    }
    LRESULT OnUser(WPARAM w, LPARAM l)
    {
        // With wParam 2 and lParam 3 this stores 5, while 77 becomes the result of SendMessage.
        userValue = static_cast<LRESULT>(w + l);
        return 77;
    }
    LRESULT OnRegistered(WPARAM w, LPARAM)
    {
        registeredValue = static_cast<LRESULT>(w);
        return 5;
    }
    void OnButton() { ++clicked; }
    void OnMenuCommand() { ++command; }
    // The value written through result becomes the return value of the WM_NOTIFY message, 9 in the
    // test.
    void OnCustomNotify(NMHDR* hdr, LRESULT* result)
    {
        ++notified;
        *result = 9;
    }
    // This only counts calls; the test expects exactly one after the window is destroyed.
    void PostNcDestroy() override { ++postNcDestroy; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestWnd, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_USER + 1, &CTestWnd::OnUser)
    ON_REGISTERED_MESSAGE(kRegistered, &CTestWnd::OnRegistered)
    ON_BN_CLICKED(kButtonId, &CTestWnd::OnButton)
    ON_COMMAND(4000, &CTestWnd::OnMenuCommand)
    ON_NOTIFY(NM_CLICK, kButtonId, &CTestWnd::OnCustomNotify)
END_MESSAGE_MAP()

TEST(WindowTest, DispatchesThroughTheMessageMapFromCreationOn)
{
    CTestWnd wnd;
    // The class name is null, so CreateEx picks a window class itself. created being 1 shows that
    // the object was attached before WM_CREATE, which arrives while the window is still being
    // made.
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    EXPECT_EQ(1, wnd.created);  // WM_CREATE came through the map
    // The permanent map leads from the handle back to this very object.
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    EXPECT_EQ(77, wnd.SendMessage(WM_USER + 1, 2, 3));
    EXPECT_EQ(5, wnd.userValue);
    // The registered message id is only known at run time, so the entry compares against the
    // variable. The result 5 and the stored 11 show that the handler ran.
    EXPECT_EQ(5, wnd.SendMessage(kRegistered, 11));
    EXPECT_EQ(11, wnd.registeredValue);

    // A button click: reflected to the button, then handled by the parent.
    wnd.button.SendMessage(BM_CLICK);
    EXPECT_EQ(1, wnd.button.reflected);
    EXPECT_EQ(1, wnd.clicked);
    // The low word is the command id and the high word, 0, marks it as a menu command, which is
    // what ON_COMMAND matches.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(4000, 0), 0);
    EXPECT_EQ(1, wnd.command);

    // The fields are the sender's handle, its id and the notification code; ON_NOTIFY matches the
    // code NM_CLICK together with the id.
    NMHDR hdr = {wnd.button.m_hWnd, kButtonId, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(9, wnd.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&hdr)));
    EXPECT_EQ(1, wnd.notified);

    // A window made elsewhere gets a temporary object; one we subclass
    // becomes permanent.
    HWND foreign = CreateWindowExW(0, L"STATIC", L"x", WS_CHILD, 0, 0, 10, 10, wnd.m_hWnd, nullptr, nullptr, nullptr);
    // A window this layer did not create has no permanent object.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(foreign));
    // FromHandle wraps such a window in a temporary object around the same handle.
    CWnd* temp = CWnd::FromHandle(foreign);
    ASSERT_NE(nullptr, temp);
    EXPECT_EQ(foreign, temp->m_hWnd);
    CWnd sub;
    // SubclassWindow attaches the handle to sub and records it in the permanent map.
    EXPECT_TRUE(sub.SubclassWindow(foreign));
    EXPECT_EQ(&sub, CWnd::FromHandlePermanent(foreign));
    CString text;
    sub.GetWindowText(text);
    EXPECT_STREQ(L"x", text);

    HWND h = wnd.m_hWnd;
    // Destroying the parent also destroys its children. Both objects must come back detached, and
    // the permanent entry must be gone.
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
    EXPECT_EQ(nullptr, sub.m_hWnd);  // the child went with its parent
    EXPECT_EQ(1, wnd.postNcDestroy);
}

class CRefusing : public CWnd {
public:
    // Returning -1 from WM_CREATE makes the system's window creation fail.
    int OnCreate(LPCREATESTRUCTW) { return -1; }
    DECLARE_MESSAGE_MAP()
};

TEST(WindowTest, FailedCreationLeavesNothingAttached)
{
    CRefusing wnd;
    SetLastError(0);
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, L"no", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // After a failed creation the object must not be left holding a handle.
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}
BEGIN_MESSAGE_MAP(CRefusing, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// Handlers that let an exception out of the window procedure.
class CThrowing : public CWnd {
public:
    // Each handler lets a different kind of thing escape: a standard exception, a framework
    // exception, and a plain int.
    LRESULT OnStd(WPARAM, LPARAM) { throw std::runtime_error("the card went away"); }
    // AfxThrowMemoryException does not return, so this handler needs no return statement.
    LRESULT OnFramework(WPARAM, LPARAM) { AfxThrowMemoryException(); }
    LRESULT OnOther(WPARAM, LPARAM) { throw 42; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowing, CWnd)
    ON_MESSAGE(WM_APP + 1, &CThrowing::OnStd)
    ON_MESSAGE(WM_APP + 2, &CThrowing::OnFramework)
    ON_MESSAGE(WM_APP + 3, &CThrowing::OnOther)
END_MESSAGE_MAP()

struct CaughtException {
    // Each record holds what the sink receives: the window class name, the message, and a
    // description of what was thrown.
    std::wstring windowClass;
    UINT message;
    std::wstring what;
};
// RecordException fills this list, and the test clears it before each case.
std::vector<CaughtException> g_caught;

void RecordException(const wchar_t* windowClass, UINT message, const wchar_t* what)
{
    // Each call adds one record, so one escaped exception must give exactly one entry.
    g_caught.push_back({windowClass, message, what});
}

TEST(WindowTest, AnExceptionAHandlerLetsOutStopsThereWithAWord)
{
    // The sink is installed before the window exists and removed at the end, so the tests that
    // follow go back to the default handling.
    AfxSetWndProcExceptionSink(&RecordException);
    CThrowing wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"throwing", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wchar_t windowClass[256] = {};
    // The real class name is fetched because CreateEx picked the window class itself.
    GetClassNameW(wnd.m_hWnd, windowClass, 256);
    const struct {
        UINT message;
        const wchar_t* what;
    } cases[] = {{WM_APP + 1, L"the card went away"}, {WM_APP + 2, L"CMemoryException"}, {WM_APP + 3, L"unknown exception"}};
    for (const auto& c : cases) {
        g_caught.clear();
        // The exception is caught inside the window procedure: SendMessage returns 0 and the sink
        // hears of it exactly once.
        EXPECT_EQ(0, wnd.SendMessage(c.message));
        ASSERT_EQ(1u, g_caught.size()) << c.what;
        EXPECT_EQ(std::wstring(windowClass), g_caught[0].windowClass);
        EXPECT_EQ(c.message, g_caught[0].message);
        EXPECT_EQ(std::wstring(c.what), g_caught[0].what);
    }
    AfxSetWndProcExceptionSink(nullptr);
    // The window goes on as before.
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
    wnd.DestroyWindow();
}

// ----------------------------------------------------------------- dialogs

// An in-memory template: one static and one button; `style` is added to
// the dialog's.
std::vector<WORD> MakeTemplate(const wchar_t* caption, DWORD style = 0)
{
    std::vector<WORD> t;
    // dword pushes the low word and then the high one, which is the order in which the template
    // stores a 32-bit field as two WORDs.
    auto dword = [&](DWORD d) {
        t.push_back(LOWORD(d));
        t.push_back(HIWORD(d));
    };
    // text stores the wide characters followed by a terminating zero.
    auto text = [&](const wchar_t* s) {
        while (*s) t.push_back(*s++);
        t.push_back(0);
    };
    // Each item must start on a DWORD boundary. With WORD entries an odd count means the next item
    // would start 2 bytes off, so one zero WORD pads it.
    auto align = [&] {
        if (t.size() % 2) t.push_back(0);
    };
    // DS_SETFONT means that a point size and a face name follow the caption, and the caller's
    // style is added to these bits.
    dword(WS_POPUP | WS_CAPTION | DS_SETFONT | style);
    dword(0);
    // The item count must match the two entries in items, or the dialog manager would read past
    // them or stop short.
    t.push_back(2);  // controls
    // The position and size come next in dialog units: x 0, y 0, width 100, height 50.
    t.push_back(0);
    t.push_back(0);
    t.push_back(100);
    t.push_back(50);
    // A zero menu word and a zero class word mean no menu and the default dialog class.
    t.push_back(0);  // menu
    t.push_back(0);  // class
    text(caption);
    // The point size comes first and then the face name, as DS_SETFONT requires.
    t.push_back(8);
    text(L"MS Shell Dlg");
    const struct {
        DWORD style;
        WORD id;
        WORD cls;
        const wchar_t* title;
    } items[] = {{WS_CHILD | WS_VISIBLE, 300, 0x0082, L"Static text"},
                 {WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, IDOK, 0x0080, L"OK"}};
    for (const auto& item : items) {
        align();
        dword(item.style);
        dword(0);
        // These are the item's x, y, width and height in dialog units.
        t.push_back(5);
        t.push_back(5);
        t.push_back(40);
        t.push_back(12);
        t.push_back(item.id);
        // 0xFFFF means that the next word is the atom of a predefined class: 0x0080 is a button
        // and 0x0082 is a static.
        t.push_back(0xFFFF);
        t.push_back(item.cls);
        text(item.title);
        // This is the size of the creation data, and zero means there is none.
        t.push_back(0);
    }
    return t;
}

class CTimedDialog : public CDialog {
public:
    // endInInit chooses whether the dialog ends inside OnInitDialog with the code endWith, or
    // later from a timer.
    int endWith = 0;
    bool endInInit = false;
    CString staticText;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Control 300 is the static from the template; its text is kept here so the test can check
        // it after the window is gone.
        if (CWnd* label = GetDlgItem(300)) label->GetWindowText(staticText);
        // EndDialog during initialisation makes DoModal return endWith without running its loop.
        if (endInInit) EndDialog(endWith);
        else SetTimer(1, 10, nullptr);
        return TRUE;
    }
    void OnTimer(UINT_PTR)
    {
        KillTimer(1);
        // Through the command map, as a click on OK would.
        SendMessage(WM_COMMAND, IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTimedDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(DialogTest, ModalFromMemoryEndsThroughItsLoop)
{
    std::vector<WORD> t = MakeTemplate(L"Memory");
    CTimedDialog dlg;
    // InitModalIndirect only stores the template; DoModal then builds the dialog from it and runs
    // it.
    ASSERT_TRUE(dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data())));
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ(L"Static text", dlg.staticText);
    // Once DoModal returns, the window has been destroyed and the object detached.
    EXPECT_EQ(nullptr, dlg.m_hWnd);

    CTimedDialog early;
    early.endInInit = true;
    early.endWith = 42;
    early.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data()));
    EXPECT_EQ(42, early.DoModal());
}

// The owner frame is in a modal state exactly while the dialog runs.
TEST(DialogTest, OwnerFrameIsModalWhileTheDialogRuns)
{
    // CWatchingDialog reads the frame's state at a moment when the dialog is certainly running.
    class CWatchingDialog : public CTimedDialog {
    public:
        CFrameWnd* frame = nullptr;
        BOOL modalInside = FALSE;
        BOOL OnInitDialog() override
        {
            // The state is read before the base handler is called, because that handler ends the
            // dialog.
            modalInside = frame->InModalState();
            return CTimedDialog::OnInitDialog();
        }
    };
    CFrameWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, L"Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    EXPECT_FALSE(frame.InModalState());
    std::vector<WORD> t = MakeTemplate(L"Modal");
    CWatchingDialog dlg;
    dlg.frame = &frame;
    dlg.endInInit = true;
    dlg.endWith = IDOK;
    // The frame is passed as owner, and DoModal must hold it in a modal state only for the length
    // of the run.
    ASSERT_TRUE(dlg.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data()), &frame));
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(dlg.modalInside);
    EXPECT_FALSE(frame.InModalState());
    frame.DestroyWindow();
}

TEST(DialogTest, ModalFromTheResourcesAndModeless)
{
    class CIdDialog : public CDialog {
    public:
        // 200 is the id of a dialog template in the test resources.
        CIdDialog() : CDialog(200) {}
        BOOL OnInitDialog() override
        {
            // Control 201 of that template carries the text "Label"; it is read here before the
            // dialog ends with 3.
            GetDlgItem(201)->GetWindowText(label);
            EndDialog(3);
            return TRUE;
        }
        CString label;
    } idDialog;
    EXPECT_EQ(3, idDialog.DoModal());
    EXPECT_STREQ(L"Label", idDialog.label);

    CDialog missing(999);
    // No template has id 999, so DoModal fails and returns -1.
    EXPECT_EQ(-1, missing.DoModal());

    std::vector<WORD> t = MakeTemplate(L"Modeless");
    CDialog modeless;
    // CreateIndirect makes a modeless dialog and returns at once, with the window still open.
    ASSERT_TRUE(modeless.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data())));
    EXPECT_TRUE(::IsWindow(modeless.m_hWnd));
    EXPECT_NE(nullptr, modeless.GetDlgItem(300));
    modeless.DestroyWindow();
    EXPECT_EQ(nullptr, modeless.m_hWnd);
}

// A dialog that may place itself in OnInitDialog, and notes where it was
// once its initialisation was over.
class CPlacedDialog : public CDialog {
public:
    // (-1, -1) means that the dialog does not move itself.
    CPoint placeAt{-1, -1};
    CRect shown;
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // SWP_NOSIZE and SWP_NOZORDER make this a move only, to screen coordinates.
        if (placeAt.x >= 0) SetWindowPos(nullptr, placeAt.x, placeAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The timer measures after OnInitDialog has returned, so any placing the framework does
        // after initialisation is included.
        SetTimer(1, 10, nullptr);
        return TRUE;
    }
    void OnTimer(UINT_PTR)
    {
        KillTimer(1);
        // The screen rectangle is recorded before EndDialog, while the window still exists.
        GetWindowRect(&shown);
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPlacedDialog, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// A template with DS_CENTER puts its dialog, modal or modeless, in the
// middle of its owner; without DS_CENTER the dialog is left where the
// dialog manager put it, and one that placed itself in OnInitDialog stays
// there.
TEST(DialogTest, ATemplateWithDsCenterIsCentredOverItsOwner)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(300, 180, 900, 680)));
    CRect owner;
    frame.GetWindowRect(&owner);
    // For a frame that keeps the rectangle it asked for, 300 to 900 by 180 to 680, this is (600,
    // 430).
    const CPoint middle = owner.CenterPoint();
    const struct Case {
        const char* what;
        DWORD style;
        bool placesItself;
        bool modal;
    } cases[] = {
        {"DS_CENTER, modal", DS_CENTER, false, true},
        {"DS_CENTER, modeless", DS_CENTER, false, false},
        {"DS_CENTER, placed by itself", DS_CENTER, true, true},
        {"no DS_CENTER", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<WORD> t = MakeTemplate(L"Placed", c.style);
        CPlacedDialog dialog;
        // The dialog moves itself to (20, 30) on the screen, and that position must win over
        // DS_CENTER.
        if (c.placesItself) dialog.placeAt = CPoint(20, 30);
        CRect shown;
        if (c.modal) {
            ASSERT_TRUE(dialog.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data()), &frame));
            EXPECT_EQ(IDOK, dialog.DoModal());
            shown = dialog.shown;
        } else {
            ASSERT_TRUE(dialog.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data()), &frame));
            // A modeless dialog is measured right after CreateIndirect, so any centring has to
            // happen while it is being created.
            dialog.GetWindowRect(&shown);
            dialog.DestroyWindow();
        }
        ASSERT_FALSE(shown.IsRectEmpty());
        const CPoint centre = shown.CenterPoint();
        if (c.placesItself) {
            EXPECT_EQ(20, shown.left);
            EXPECT_EQ(30, shown.top);
        } else if (c.style & DS_CENTER) {
            // A tolerance of 1 allows for rounding when the sizes are halved.
            EXPECT_NEAR(middle.x, centre.x, 1);
            EXPECT_NEAR(middle.y, centre.y, 1);
        } else {
            // A combined distance of more than 20 pixels from the owner's middle counts as not
            // centred.
            EXPECT_GT(std::abs(middle.x - centre.x) + std::abs(middle.y - centre.y), 20) << "centred without asking";
        }
    }
    frame.DestroyWindow();
}

// A dialog moving its static's text through DDX_Text; the static counts the
// texts it is given.
class CTextExchangeDialog : public CDialog {
public:
    CString text;
    // DDX_Text reads control 300 into text when the exchange is saving, and writes text into the
    // control otherwise.
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 300, text); }
};

int g_textsSet = 0;
// The static's own window procedure is kept so that calls can be passed on to it and it can be put
// back afterwards.
WNDPROC g_staticProc = nullptr;
LRESULT CALLBACK CountingStaticProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_SETTEXT) ++g_textsSet;
    // Passing each message on keeps the static working while WM_SETTEXT is counted.
    return ::CallWindowProcW(g_staticProc, wnd, msg, wp, lp);
}

TEST(DialogTest, TextExchangeBothWaysAndAnUnchangedTextIsLeftAlone)
{
    std::vector<WORD> t = MakeTemplate(L"Exchange");
    CTextExchangeDialog dlg;
    dlg.text = L"From the member";  // OnInitDialog puts it in the control
    ASSERT_TRUE(dlg.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATE>(t.data())));
    HWND label = ::GetDlgItem(dlg.m_hWnd, 300);
    // The hook is installed only after creation, so the exchange during OnInitDialog is not
    // counted.
    g_staticProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingStaticProc)));
    g_textsSet = 0;

    dlg.text.Empty();
    // UpdateData(TRUE) reads the control back into the member, which was cleared just before.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_STREQ(L"From the member", dlg.text);
    // Writing back the text the control already shows must send no WM_SETTEXT, so the count stays
    // at 0.
    dlg.UpdateData(FALSE);
    EXPECT_EQ(0, g_textsSet);

    dlg.text = L"Changed";
    // A changed value must reach the control through exactly one WM_SETTEXT.
    dlg.UpdateData(FALSE);
    EXPECT_EQ(1, g_textsSet);
    CString shown;
    dlg.GetDlgItem(300)->GetWindowText(shown);
    EXPECT_STREQ(L"Changed", shown);

    ::SetWindowTextW(label, L"");
    // A control emptied from outside reads back as an empty member.
    dlg.UpdateData(TRUE);
    EXPECT_TRUE(dlg.text.IsEmpty());

    ::SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_staticProc));
    dlg.DestroyWindow();
}

// -------------------------------------------------------------- menus

TEST(MenuTest, BuildsAndReadsAPopup)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, L"First");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 11, L"Second");
    // The separator counts as an item, so the count is 3.
    EXPECT_EQ(3, menu.GetMenuItemCount());
    CString text;
    // GetMenuString returns the number of characters it copied: 6 for "Second".
    EXPECT_EQ(6, menu.GetMenuString(11, text, MF_BYCOMMAND));
    EXPECT_STREQ(L"Second", text);
    // Position 1 is the separator, which has no text, so the result is 0.
    EXPECT_EQ(0, menu.GetMenuString(1, text, MF_BYPOSITION));
    menu.CheckMenuItem(10, MF_CHECKED);
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), menu.GetMenuState(10, MF_BYCOMMAND) & MF_CHECKED);
    // An id that is not in the menu gives -1, not a set of flags.
    EXPECT_EQ(static_cast<UINT>(-1), menu.GetMenuState(99, MF_BYCOMMAND));
}

// A frame's window menu: its close command, a change to it, and the
// system's menu back on revert.
TEST(MenuTest, SystemMenuOfAFrame)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, L"System menu", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    // GetSystemMenu(FALSE) gives the frame's window menu, which can be changed.
    CMenu* menu = frame.GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(static_cast<UINT>(-1), menu->GetMenuState(SC_CLOSE, MF_BYCOMMAND));
    menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // The gray state can be seen on the next GetSystemMenu(FALSE), which shows that the same menu
    // was changed.
    EXPECT_TRUE(frame.GetSystemMenu(FALSE)->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    // TRUE puts the system's menu back and returns null, so SC_CLOSE is no longer grayed
    // afterwards.
    EXPECT_EQ(nullptr, frame.GetSystemMenu(TRUE));
    EXPECT_FALSE(frame.GetSystemMenu(FALSE)->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    frame.DestroyWindow();
}

// ---------------------------------------------------------- interface maps

struct ITestCounter : IUnknown {
    // Next is the interface's only method after those of IUnknown.
    virtual int STDMETHODCALLTYPE Next() = 0;
};
// The interface map below hands out the Counter part for this id.
const IID IID_ITestCounter = {0x6e9a0f10, 0x2d3c, 0x4b5a, {0x9e, 0x8f, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};

class CCounter : public CCmdTarget {
public:
    int value = 0;
    BEGIN_INTERFACE_PART(Counter, ITestCounter)
        int STDMETHODCALLTYPE Next() override;
    END_INTERFACE_PART(Counter)
    DECLARE_INTERFACE_MAP()
};
// This records where the Counter part sits inside CCounter, so METHOD_PROLOGUE can get from the
// part back to its owner.
IMPLEMENT_INTERFACE_PART_OFFSET(CCounter, Counter)
BEGIN_INTERFACE_MAP(CCounter, CCmdTarget)
    INTERFACE_PART(CCounter, IID_ITestCounter, Counter)
END_INTERFACE_MAP()

ULONG CCounter::XCounter::AddRef()
{
    // METHOD_PROLOGUE makes pThis the owning CCounter. Reference counts go to the owner, so every
    // interface of the object shares one count.
    METHOD_PROLOGUE(CCounter, Counter)
    return pThis->ExternalAddRef();
}
ULONG CCounter::XCounter::Release()
{
    METHOD_PROLOGUE(CCounter, Counter)
    return pThis->ExternalRelease();
}
HRESULT CCounter::XCounter::QueryInterface(REFIID iid, LPVOID* ppv)
{
    // QueryInterface is answered by the owner's interface map.
    METHOD_PROLOGUE(CCounter, Counter)
    return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppv));
}
int CCounter::XCounter::Next()
{
    // Each call raises the owner's value, so it returns 1, then 2.
    METHOD_PROLOGUE(CCounter, Counter)
    return ++pThis->value;
}

TEST(InterfaceMapTest, AnswersItsInterfacesAndCountsReferences)
{
    CCounter* counter = new CCounter;
    ITestCounter* itf = nullptr;
    // A successful query adds a reference to the object.
    ASSERT_EQ(S_OK, static_cast<HRESULT>(counter->InternalQueryInterface(&IID_ITestCounter, reinterpret_cast<void**>(&itf))));
    EXPECT_EQ(1, itf->Next());
    EXPECT_EQ(2, itf->Next());
    IUnknown* unknown = nullptr;
    EXPECT_EQ(S_OK, itf->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(static_cast<IUnknown*>(itf), unknown);
    IDispatch* none = nullptr;
    EXPECT_EQ(E_NOINTERFACE, itf->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&none)));
    // 3 is the reference from construction plus one for each of the two successful queries; the
    // failed query added none.
    EXPECT_EQ(3, counter->m_dwRef);
    unknown->Release();
    itf->Release();
    counter->InternalRelease();  // the last reference deletes it
}

// Automation: an IDispatch of the object's own, counted with it, naming no
// members; an interface map is still asked first.
TEST(InterfaceMapTest, AutomationHandsOutTheObjectsDispatch)
{
    CCmdTarget* target = new CCmdTarget;
    // Before EnableAutomation the object has no IDispatch to give out.
    EXPECT_EQ(target->GetIDispatch(FALSE), nullptr);
    IDispatch* dispatch = nullptr;
    EXPECT_EQ(E_NOINTERFACE, static_cast<HRESULT>(target->InternalQueryInterface(&IID_IDispatch, reinterpret_cast<void**>(&dispatch))));
    // After EnableAutomation the same query succeeds, and GetIDispatch(FALSE) returns the same
    // pointer without adding a reference.
    target->EnableAutomation();
    ASSERT_EQ(S_OK, static_cast<HRESULT>(target->InternalQueryInterface(&IID_IDispatch, reinterpret_cast<void**>(&dispatch))));
    EXPECT_EQ(dispatch, target->GetIDispatch(FALSE));
    // 2 is the reference from construction plus the one from the successful query.
    EXPECT_EQ(2, target->m_dwRef);
    UINT count = 7;
    EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
    // The dispatch offers no type information; count started at 7 to show that it was overwritten.
    EXPECT_EQ(0u, count);
    LPOLESTR name = const_cast<LPOLESTR>(L"Caption");
    DISPID id = 0;
    // The dispatch names no members, so any name is unknown and its id is set to DISPID_UNKNOWN.
    EXPECT_EQ(DISP_E_UNKNOWNNAME, dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    EXPECT_EQ(DISPID_UNKNOWN, id);
    // Release returns the count that is left: 1, the reference from construction.
    EXPECT_EQ(1u, dispatch->Release());
    target->InternalRelease();

    CCounter* counter = new CCounter;
    counter->EnableAutomation();
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, static_cast<HRESULT>(counter->InternalQueryInterface(&IID_IUnknown, reinterpret_cast<void**>(&unknown))));
    // With a map and automation both present, IUnknown is answered from the interface map, so it
    // is the ITestCounter part and not the dispatch.
    EXPECT_EQ(unknown, counter->GetInterface(&IID_ITestCounter));
    unknown->Release();
    counter->InternalRelease();
}

// ------------------------------------------------------ frames and views

TEST(FrameTest, ParentFrameSkipsPlainWindowsAndDialogTabOrderIsAsked)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CWnd panel;
    ASSERT_TRUE(panel.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &frame, 1));
    CEdit first, second;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 50, 20), &panel, 2));
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 30, 50, 50), &panel, 3));
    // GetParentFrame passes over the plain panel and finds the frame.
    EXPECT_EQ(first.GetParentFrame(), &frame);
    // A top-level frame has no frame above it, so the result is null.
    EXPECT_EQ(frame.GetParentFrame(), nullptr);
    EXPECT_EQ(panel.GetNextDlgTabItem(&first), &second);
    // With exactly two tab stops, the next stop and the previous one are both the other edit.
    EXPECT_EQ(panel.GetNextDlgTabItem(&first, TRUE), &second);  // two stops: either way the other
    // A floating frame works for the frame that owns it.
    CMiniDockFrameWnd floating;
    // The floating frame is created for the frame that owns it, not as its child.
    ASSERT_TRUE(floating.Create(&frame));
    CWnd bar;
    ASSERT_TRUE(bar.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &floating, 1));
    EXPECT_EQ(bar.GetParentFrame(), &floating);
    // Although it is not a child of the frame, the floating frame reports its owning frame as its
    // parent frame.
    EXPECT_EQ(floating.GetParentFrame(), &frame);
    floating.DestroyWindow();
    frame.DestroyWindow();
}

// --------------------------------------------------- command-update pass

// Records what a handler says of the command.
class RecordingCmdUI : public CCmdUI {
public:
    // -1 means the method was never called, which the test tells apart from 0 and 1.
    int enabled = -1;
    int checked = -1;
    // Each call is recorded, and then the base class applies it.
    void Enable(BOOL on) override
    {
        enabled = on;
        CCmdUI::Enable(on);
    }
    // SetCheck only records, since no menu or control stands behind this object.
    void SetCheck(int check) override { checked = check; }
};

// Each update handler adds its name here, so the test can check which handlers ran and in what
// order.
std::vector<std::string> g_updates;

class RoutingView : public CView {
public:
    // This handler sets the check mark but never enables the item.
    afx_msg void OnUpdateShared(CCmdUI* ui)
    {
        g_updates.push_back("view");
        ui->SetCheck(1);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RoutingView, CView)
    ON_UPDATE_COMMAND_UI(3001, &RoutingView::OnUpdateShared)
END_MESSAGE_MAP()

class RoutingFrame : public CFrameWnd {
public:
    int layouts = 0;
    // Layouts are counted so the test can see whether the delayed layout ran.
    void RecalcLayout(BOOL notify) override
    {
        ++layouts;
        CFrameWnd::RecalcLayout(notify);
    }
    afx_msg void OnUpdateShared(CCmdUI*) { g_updates.push_back("frame 3001"); }
    afx_msg void OnUpdatePassOn(CCmdUI* ui)
    {
        g_updates.push_back("frame 3002");
        // ContinueRouting sends the update on to the next target, the application.
        ui->ContinueRouting();
    }
    // A command with no update handler; the test expects it never to run during the update pass.
    afx_msg void OnCommandWithoutUpdate() { g_updates.push_back("command 3003"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RoutingFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(3001, &RoutingFrame::OnUpdateShared)
    ON_UPDATE_COMMAND_UI(3002, &RoutingFrame::OnUpdatePassOn)
    ON_COMMAND(3003, &RoutingFrame::OnCommandWithoutUpdate)
END_MESSAGE_MAP()

class RoutingApp : public CWinApp {
public:
    RoutingApp() : CWinApp(L"OrvelaRoutingTest") {}
    afx_msg void OnUpdatePassedOn(CCmdUI* ui)
    {
        g_updates.push_back("app 3002");
        // The application disables the item that the frame passed on.
        ui->Enable(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RoutingApp, CWinApp)
    ON_UPDATE_COMMAND_UI(3002, &RoutingApp::OnUpdatePassedOn)
END_MESSAGE_MAP()

// Updates go to the active view, then the frame, then the application; a
// handler may pass the id on. Without an update handler an item is enabled
// when a command handler exists (which is not run).
TEST(CommandUpdateTest, RoutesThroughViewFrameAndApplication)
{
    RoutingApp app;
    RoutingFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, L"Routing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    auto* view = new RoutingView;
    // AFX_IDW_PANE_FIRST marks the view as the frame's main pane, and SetActiveView with FALSE
    // makes it active without notifying it.
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
    frame.SetActiveView(view, FALSE);
    g_updates.clear();

    RecordingCmdUI shared;
    shared.m_nID = 3001;
    // DoUpdate returns TRUE when an update handler took the id. The view takes 3001 first, so the
    // frame's 3001 handler never runs.
    EXPECT_TRUE(shared.DoUpdate(&frame, TRUE));
    EXPECT_EQ(1, shared.checked);
    // Because disabling is asked for, an item that nothing enabled and that has no command handler
    // ends up disabled.
    EXPECT_EQ(0, shared.enabled);  // it did not enable it, and no command handler exists
    RecordingCmdUI passed;
    passed.m_nID = 3002;
    // The frame passes 3002 on and the application disables it.
    EXPECT_TRUE(passed.DoUpdate(&frame, TRUE));
    EXPECT_EQ(0, passed.enabled);
    RecordingCmdUI command, nothing;
    command.m_nID = 3003;
    nothing.m_nID = 3004;
    // 3003 has no update handler, so DoUpdate returns FALSE, but because a command handler exists
    // the item is enabled.
    EXPECT_FALSE(command.DoUpdate(&frame, TRUE));
    EXPECT_EQ(1, command.enabled);
    // 3004 has no handler of either kind, so it is disabled.
    EXPECT_FALSE(nothing.DoUpdate(&frame, TRUE));
    EXPECT_EQ(0, nothing.enabled);
    RecordingCmdUI kept;
    kept.m_nID = 3004;
    // With FALSE, an item without handlers is left alone: Enable is never called.
    kept.DoUpdate(&frame, FALSE);
    EXPECT_EQ(-1, kept.enabled);
    // Only these three handlers ran; the frame's 3001 handler and the 3003 command are missing.
    EXPECT_EQ((std::vector<std::string>{"view", "frame 3002", "app 3002"}), g_updates);

    // The frame's child windows: a push button without any handler is
    // disabled, an automatic check box is left alone.
    CButton push, check;
    ASSERT_TRUE(push.Create(L"Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 20, 60, 40), &frame, 3004));
    ASSERT_TRUE(check.Create(L"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 40, 60, 60), &frame, 3005));
    // UpdateDialogControls runs the same update for each child control of the frame. The push
    // button, 3004, has no handler and is disabled; the auto check box is skipped.
    frame.UpdateDialogControls(&frame, TRUE);
    EXPECT_FALSE(push.IsWindowEnabled());
    EXPECT_TRUE(check.IsWindowEnabled());

    // A delayed layout is done by the idle pass of the main window.
    frame.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &frame;
    frame.layouts = 0;
    // DelayRecalcLayout only marks the frame, so no layout has run yet.
    frame.DelayRecalcLayout();
    EXPECT_EQ(0, frame.layouts);
    // OnIdle(0) does the marked layout once, clears the idle flags and returns TRUE to ask for
    // more idle time.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_EQ(1, frame.layouts);
    EXPECT_EQ(0u, frame.m_nIdleFlags);
    // On the next count the pass has nothing left to do, so it returns FALSE.
    EXPECT_FALSE(app.OnIdle(1));

    // Prompts into the status bar.
    CWnd status;
    // The status bar is found by its id, AFX_IDW_STATUS_BAR, so a plain static is enough here.
    ASSERT_TRUE(status.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 60, 100, 80), &frame, AFX_IDW_STATUS_BAR));
    // WM_SETMESSAGESTRING shows the text in lParam directly.
    frame.SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(L"Ready to go"));
    CString text;
    status.GetWindowText(text);
    EXPECT_STREQ(L"Ready to go", text);
    // WM_POPMESSAGESTRING with 16 loads string 16, "Sixteen", and remembers the id in
    // m_nIDLastMessage.
    frame.SendMessage(WM_POPMESSAGESTRING, 16, 0);
    status.GetWindowText(text);
    EXPECT_STREQ(L"Sixteen", text);
    EXPECT_EQ(16u, frame.m_nIDLastMessage);
    // m_pMainWnd is cleared before the frame, which lives on the stack, is destroyed.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
}

// ----------------------------------------------------------- application

TEST(WinAppTest, KeepsProfileValuesUnderItsRegistryKey)
{
    CWinApp app(L"OrvelaMfcTest");
    // The CWinApp object just made is the one AfxGetApp returns.
    EXPECT_EQ(&app, AfxGetApp());
    app.SetRegistryKey(L"OrvelaPhotoRecoveryTests");
    // Once a registry key is set, profile values go to the registry under that key.
    EXPECT_TRUE(app.WriteProfileInt(L"", L"nValue", 1031));
    EXPECT_EQ(1031u, app.GetProfileInt(L"", L"nValue", 9));
    // A missing value reads as the default given, 9.
    EXPECT_EQ(9u, app.GetProfileInt(L"", L"nMissing", 9));
    EXPECT_TRUE(app.WriteProfileString(L"Section", L"Name", L"text"));
    EXPECT_STREQ(L"text", app.GetProfileString(L"Section", L"Name"));
    EXPECT_STREQ(L"def", app.GetProfileString(L"Section", L"Other", L"def"));
    // The test's registry tree is deleted so the next run starts with no values.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\OrvelaPhotoRecoveryTests");
}

// Pin flags move with their names; an index outside the flags reads as
// unpinned and writes nothing (a stale index from a shorter list).
TEST(RecentFileListTest, PinsFollowTheirNamesAndOutsideIndexesAreIgnored)
{
    // The arguments are the first command id, the section, the entry name format and room for 4
    // names.
    CRecentFileList list(0xE110, L"Recent File List", L"File%d", 4);
    EXPECT_TRUE(list.m_strOriginal.IsEmpty());
    EXPECT_FALSE(list.HasPinArray());
    // Before CreatePinArray there are no pin flags, so SetPinned writes nothing and IsPinned reads
    // FALSE.
    list.SetPinned(0, TRUE);
    EXPECT_FALSE(list.IsPinned(0));

    list.CreatePinArray();
    ASSERT_TRUE(list.HasPinArray());
    // Each Add puts the newest name first, which leaves c, b, a, with b at index 1.
    for (LPCWSTR path : {L"C:\\a.jpg", L"C:\\b.jpg", L"C:\\c.jpg"}) list.Add(path);
    list.SetPinned(1, TRUE);  // b
    // The name is matched without regard to case, so b moves to the front, takes the new spelling
    // and keeps its pin.
    list.Add(L"C:\\B.JPG");  // b again: first, still pinned
    EXPECT_STREQ(L"C:\\B.JPG", list[0]);
    EXPECT_TRUE(list.IsPinned(0));
    EXPECT_FALSE(list.IsPinned(1));
    // The list is now d, B, c, a: the new name is unpinned and B is pinned at index 1.
    list.Add(L"C:\\d.jpg");  // new: unpinned, b moves down with its pin
    EXPECT_FALSE(list.IsPinned(0));
    EXPECT_TRUE(list.IsPinned(1));

    for (int outside : {-1, 4, 100000}) {
        EXPECT_FALSE(list.IsPinned(outside)) << outside;
        // Each of these indexes is outside the four flags, so nothing may change; the loop after
        // this one checks every flag.
        list.SetPinned(outside, TRUE);
    }
    const BOOL expected[4] = {FALSE, TRUE, FALSE, FALSE};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(expected[i], list.IsPinned(i)) << i;

    // Removing d moves B to index 0 with its pin, and the freed last slot is unpinned.
    list.Remove(0);  // b moves up with its pin; the freed end is unpinned
    EXPECT_TRUE(list.IsPinned(0));
    EXPECT_FALSE(list.IsPinned(3));
}

TEST(RecentFileListTest, FileTitleIsTheLastPartOfThePath)
{
    const struct {
        // The cases cover a full path, a bare name, a drive-relative path, mixed separators, and a
        // trailing separator, which gives an empty title.
        LPCWSTR path, title;
    } cases[] = {{L"C:\\Photos\\IMG_0001.JPG", L"IMG_0001.JPG"}, {L"IMG_0001.JPG", L"IMG_0001.JPG"},
                 {L"C:IMG.JPG", L"IMG.JPG"}, {L"\\\\server\\share/dir/a&b.txt", L"a&b.txt"}, {L"C:\\dir\\", L""}};
    for (const auto& c : cases) {
        wchar_t title[MAX_PATH] = L"?";
        // A return of 0 means the whole title fitted into the buffer.
        EXPECT_EQ(0u, AfxGetFileTitle(c.path, title, MAX_PATH)) << c.path;
        EXPECT_STREQ(c.title, title);
    }
    // Too small: cut to fit, the size it needs returned.
    wchar_t small[4];
    // "IMG_0001.JPG" has 12 characters, so 13 with the terminator. A 4-character buffer holds
    // "IMG" and the zero.
    EXPECT_EQ(13u, AfxGetFileTitle(L"C:\\IMG_0001.JPG", small, 4));
    EXPECT_STREQ(L"IMG", small);
    // With no buffer and size 0, the call only reports the size it needs.
    EXPECT_EQ(13u, AfxGetFileTitle(L"C:\\IMG_0001.JPG", nullptr, 0));
}

}  // namespace
