// Property exchange: every value type through both stores, the XML text
// forms, sections, enumerators and schemas.
#include <gtest/gtest.h>

#include "toolkit/resources/PropExchange.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A serialisable class whose only state is one long. The tests use it to check that exchanging an
// object instance recreates an object of the right class, and that ExchangeSerializable carries
// Serialize output through both stores.
class CExchangedThing : public CObject {
    // DECLARE_SERIAL here and IMPLEMENT_SERIAL below register the class with schema 1, so it can
    // be created from its runtime class. The text store also resolves it from the name
    // "CExchangedThing".
    DECLARE_SERIAL(CExchangedThing)
public:
    long payload = 0;
    // Writes or reads the payload depending on the archive's direction, so one method serves both
    // halves of a round trip.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) ar << payload;
        else ar >> payload;
    }
};
IMPLEMENT_SERIAL(CExchangedThing, CObject, 1)

// One value of every type, exchanged in one direction.
struct AllValues {
    short i2 = 0;
    long i4 = 0;
    float r4 = 0;
    double r8 = 0;
    CY cy = {};
    COleDateTime date;
    // Owned by the instance and freed by the destructor. Sample allocates it, and a loaded
    // instance starts at null so only what the load writes is freed.
    BSTR bstr = nullptr;
    BOOL flag = FALSE;
    // text holds a string variant and when holds a VT_DATE variant. The equality check requires
    // the loaded when to come back as a date, not as its text form.
    COleVariant text, when;
    BYTE byte = 0;
    CString str;
    RECT rect = {};
    SIZE size = {};
    // Compared by pointer, which works because each class has a single static CRuntimeClass.
    CRuntimeClass* cls = nullptr;

    // SysFreeString accepts null, so an instance that never received a string is destroyed without
    // trouble.
    ~AllValues() { ::SysFreeString(bstr); }

    // Every field gets a value away from its default: a negative integer, a fraction, a
    // non-midnight time, and strings with escape characters. A store that dropped or zeroed a
    // value would then fail ExpectEqual instead of matching by accident.
    static AllValues Sample()
    {
        AllValues v;
        v.i2 = -1;
        v.i4 = -1234567;
        v.r4 = 1.5f;
        v.r8 = 3.14159;
        v.cy.int64 = 123456789012LL;
        v.date = COleDateTime(2010, 12, 25, 12, 0, 0);
        // Tab, newline and backslash are the characters the XML store writes as backslash escapes,
        // so this tests escaping and unescaping.
        v.bstr = ::SysAllocString(L"tab\there\nback\\slash");
        v.flag = TRUE;
        v.text = L"variant text";
        // Wrapped as a date variant, so the variant exchange must keep the VT_DATE type rather
        // than only a value.
        v.when = COleVariant(COleDateTime(2001, 2, 3, 4, 5, 6));
        v.byte = 200;
        v.str = L"line one\r\nline\\two";
        v.rect = {1, -2, 300, 400};
        v.size = {5, 6};
        v.cls = RUNTIME_CLASS(CExchangedThing);
        return v;
    }

    // `xml` leaves out what the XML store does not keep (currency) and the
    // archive what it does not keep (BSTR).
    void Exchange(CTKPropExchange* px, bool xml)
    {
        // Storing and loading both call this same sequence. The archive store needs that, because
        // a CArchive is read back in the order it was written.
        px->ExchangeProp(L"i2", TKProp_Short, &i2);
        px->ExchangeProp(L"i4", TKProp_Long, &i4);
        px->ExchangeProp(L"r4", TKProp_Float, &r4);
        px->ExchangeProp(L"r8", TKProp_Double, &r8);
        if (!xml) px->ExchangeProp(L"cy", TKProp_Currency, &cy);
        px->ExchangeProp(L"date", TKProp_DateTime, &date);
        if (xml) px->ExchangeProp(L"bstr", TKProp_Bstr, &bstr);
        px->ExchangeProp(L"flag", TKProp_Bool, &flag);
        px->ExchangeProp(L"text", TKProp_Variant, &text);
        px->ExchangeProp(L"when", TKProp_Variant, &when);
        px->ExchangeProp(L"byte", TKProp_Byte, &byte);
        px->ExchangeProp(L"str", TKProp_String, &str);
        px->ExchangeProp(L"rect", TKProp_Rect, &rect);
        px->ExchangeProp(L"size", TKProp_Size, &size);
        // A null default means no class is substituted when the value is missing.
        px->ExchangeRuntimeClass(L"cls", &cls, nullptr);
    }

    // o is the expected (stored) instance and this is the loaded one. The xml flag must match the
    // one given to Exchange, so that the skipped field, left at its default in the loaded copy, is
    // not compared.
    void ExpectEqual(const AllValues& o, bool xml) const
    {
        EXPECT_EQ(o.i2, i2);
        EXPECT_EQ(o.i4, i4);
        EXPECT_EQ(o.r4, r4);
        // The double is compared within a few ulps because the XML store carries it as text. The
        // float is compared exactly.
        EXPECT_DOUBLE_EQ(o.r8, r8);
        if (!xml) {
            EXPECT_EQ(o.cy.int64, cy.int64);
        }
        EXPECT_EQ(o.date, date);
        if (xml) {
            EXPECT_STREQ(o.bstr, bstr);
        }
        EXPECT_EQ(o.flag, flag);
        // Uses COleVariant's equality with a VARIANT, which compares the type as well as the
        // value.
        EXPECT_EQ(o.text, static_cast<const VARIANT&>(text));
        // The type is checked first, since the date member is only meaningful for VT_DATE.
        EXPECT_EQ(VT_DATE, when.vt);
        EXPECT_EQ(o.when.date, when.date);
        EXPECT_EQ(o.byte, byte);
        EXPECT_STREQ(o.str, str);
        EXPECT_TRUE(EqualRect(&o.rect, &rect));
        EXPECT_EQ(o.size.cx, size.cx);
        EXPECT_EQ(o.size.cy, size.cy);
        EXPECT_EQ(o.cls, cls);
    }
};

// Stores with `store`, then loads the text back into a fresh exchange.
CStringA StoreXml(const std::function<void(CTKPropExchangeXMLNode*)>& store, BOOL compact = TRUE)
{
    // FALSE makes a storing exchange; LoadXml passes TRUE for a loading one. The object is
    // released with InternalRelease rather than delete, so the text is saved before the release.
    CTKPropExchangeXMLNode* px = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"settings");
    // Compact mode is written into the text as a CompactMode attribute, which lets a loaded
    // exchange report the mode back.
    px->SetCompactMode(compact);
    store(px);
    CStringA text = px->SaveToString();
    px->InternalRelease();
    return text;
}

// The caller owns the returned exchange and must call InternalRelease on it. A parse failure is
// reported as a test failure, but the exchange is still returned.
CTKPropExchangeXMLNode* LoadXml(const char* text)
{
    CTKPropExchangeXMLNode* px = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"settings");
    EXPECT_TRUE(px->LoadFromString(text)) << text;
    return px;
}

TEST(PropExchangeTest, EveryTypeRoundTripsThroughTheXmlStore)
{
    // Both modes are tested, and the loaded exchange must report the same mode that was stored.
    for (BOOL compact : {TRUE, FALSE}) {
        AllValues out = AllValues::Sample();
        CStringA text = StoreXml([&](CTKPropExchangeXMLNode* px) { out.Exchange(px, true); }, compact);
        CTKPropExchangeXMLNode* px = LoadXml(text);
        AllValues in;
        in.Exchange(px, true);
        EXPECT_EQ(compact, px->IsCompactMode()) << text.GetString();
        in.ExpectEqual(out, true);
        px->InternalRelease();
    }
}

TEST(PropExchangeTest, EveryTypeRoundTripsThroughTheArchiveStore)
{
    AllValues out = AllValues::Sample();
    CMemFile file;
    {
        // The inner scope destroys the storing archive, which flushes its buffer into the CMemFile
        // before SeekToBegin. Without it, the load would see a short stream.
        CArchive ar(&file, CArchive::store);
        CTKPropExchangeArchive px(&ar);
        out.Exchange(&px, false);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CTKPropExchangeArchive px(&ar);
    AllValues in;
    in.Exchange(&px, false);
    in.ExpectEqual(out, false);
    // The stream is used up: one more value fails instead of inventing one.
    long more = 5;
    EXPECT_FALSE(px.ExchangeProp(L"more", TKProp_Long, &more));
}

TEST(PropExchangeTest, BlobsObjectsAndSerialisableObjectsInBothStores)
{
    BYTE bytes[] = {0x01, 0x10, 0xFF, 0x00};
    CExchangedThing thing;
    thing.payload = 4242;
    auto store = [&](CTKPropExchange* px) {
        // Passed by pointer because ExchangeBlob reads them when storing and writes them when
        // loading.
        BYTE* p = bytes;
        DWORD n = sizeof bytes;
        EXPECT_TRUE(px->ExchangeBlob(L"blob", &p, &n));
        CObject* o = &thing;
        // The object is stored together with its class. The load creates a new object of that
        // class, which the caller then deletes.
        EXPECT_TRUE(px->ExchangeObjectInstance(&o, RUNTIME_CLASS(CObject)));
        EXPECT_TRUE(ExchangeSerializable(px, L"serial", &thing));
    };
    auto load = [&](CTKPropExchange* px) {
        BYTE* p = nullptr;
        DWORD n = 0;
        ASSERT_TRUE(px->ExchangeBlob(L"blob", &p, &n));
        ASSERT_EQ(sizeof bytes, n);
        EXPECT_EQ(0, memcmp(bytes, p, n));
        // The loaded blob is released with free, so the exchange hands back memory from the C
        // allocator.
        free(p);
        CObject* o = nullptr;
        ASSERT_TRUE(px->ExchangeObjectInstance(&o, RUNTIME_CLASS(CObject)));
        EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CExchangedThing)));
        delete o;
        CExchangedThing back;
        EXPECT_TRUE(ExchangeSerializable(px, L"serial", &back));
        EXPECT_EQ(4242, back.payload);
    };

    CStringA text = StoreXml([&](CTKPropExchangeXMLNode* px) { store(px); });
    // Bytes 0x01 and 0x10 are the letters B, A, A, B.
    EXPECT_NE(nullptr, strstr(text, "blob=\"BAABPPAA\"")) << text.GetString();
    CTKPropExchangeXMLNode* px = LoadXml(text);
    load(px);
    px->InternalRelease();

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CTKPropExchangeArchive apx(&ar);
        store(&apx);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CTKPropExchangeArchive apx(&ar);
    load(&apx);
}

TEST(PropExchangeTest, XmlTextForms)
{
    // Storing: the written text of each value.
    CStringA text = StoreXml([](CTKPropExchangeXMLNode* px) {
        // Written as the unsigned 16-bit value 65535. Reading 65535 back gives -1 again, as the
        // loading half checks.
        short minusOne = -1;
        px->ExchangeProp(L"short", TKProp_Short, &minusOne);
        COleDateTime christmas(2010, 12, 25, 12, 0, 0), dateOnly(2010, 12, 25, 0, 0, 0);
        COleDateTime timeOnly;
        timeOnly.SetTime(8, 30, 0);
        // Invalid and null dates are not written as numbers: the checks expect the text "Invalid
        // DateTime" and an empty value.
        COleDateTime invalid;
        invalid.SetStatus(COleDateTime::invalid);
        COleDateTime null;
        null.SetStatus(COleDateTime::null);
        px->ExchangeProp(L"date", TKProp_DateTime, &christmas);
        px->ExchangeProp(L"day", TKProp_DateTime, &dateOnly);
        px->ExchangeProp(L"time", TKProp_DateTime, &timeOnly);
        px->ExchangeProp(L"invalid", TKProp_DateTime, &invalid);
        px->ExchangeProp(L"null", TKProp_DateTime, &null);
        CString escapes(L"a\tb\nc\\d");
        px->ExchangeProp(L"esc", TKProp_String, &escapes);
        // Equal to its default: not written.
        long seven = 7;
        // When storing, a value equal to its default is skipped, and so is a zero-length blob.
        // Neither name appears in the text.
        ExchangeLongDefault(px, L"seven", seven, 7);
        BYTE* none = nullptr;
        DWORD zero = 0;
        px->ExchangeBlob(L"emptyblob", &none, &zero);
    });
    const char* t = text;
    EXPECT_NE(nullptr, strstr(t, "short=\"65535\"")) << t;
    EXPECT_NE(nullptr, strstr(t, "date=\"2010-25-12T12:00:00\"")) << t;
    EXPECT_NE(nullptr, strstr(t, "day=\"2010-25-12\"")) << t;
    EXPECT_NE(nullptr, strstr(t, "time=\"08:30:00\"")) << t;
    EXPECT_NE(nullptr, strstr(t, "invalid=\"Invalid DateTime\"")) << t;
    EXPECT_NE(nullptr, strstr(t, "null=\"\"")) << t;
    EXPECT_NE(nullptr, strstr(t, "esc=\"a\\tb\\nc\\\\d\"")) << t;
    EXPECT_NE(nullptr, strstr(t, "CompactMode=\"1\"")) << t;
    EXPECT_EQ(nullptr, strstr(t, "seven")) << t;
    EXPECT_EQ(nullptr, strstr(t, "emptyblob")) << t;

    // Loading: texts as a translator or an older version wrote them.
    CTKPropExchangeXMLNode* px = LoadXml(
        "<?xml version=\"1.0\"?><settings CompactMode=\"1\" short=\"65535\" plain=\"no backslash\" "
        "doubled=\"a\\\\b\" trick=\"\\\\n\" rect=\"1, 2, 3\" size=\"10, 20\" big=\"4294967295\" "
        "oddblob=\"ABC\" badblob=\"AZ\" when=\"12:30\" junk=\"x\"/>");
    short s = 0;
    EXPECT_TRUE(px->ExchangeProp(L"short", TKProp_Short, &s));
    EXPECT_EQ(-1, s);
    // plain has no escapes. In doubled, the double backslash in the text reads as one backslash.
    // In trick, the double backslash is taken first, so the n stays a letter and does not become a
    // newline.
    CString plain, doubled, trick;
    ExchangeString(px, L"plain", plain);
    ExchangeString(px, L"doubled", doubled);
    ExchangeString(px, L"trick", trick);
    EXPECT_STREQ(L"no backslash", plain);
    EXPECT_STREQ(L"a\\b", doubled);
    EXPECT_STREQ(L"\\n", trick);  // a backslash and the letter n
    CRect rect;
    // Three numbers are not a rectangle. The call still returns TRUE but gives the default 9, 9,
    // 9, 9.
    EXPECT_TRUE(ExchangeRectDefault(px, L"rect", rect, CRect(9, 9, 9, 9)));
    EXPECT_EQ(CRect(9, 9, 9, 9), rect);
    CSize size;
    ExchangeSizeDefault(px, L"size", size, CSize(0, 0));
    EXPECT_EQ(CSize(10, 20), size);
    long big = 0;
    // 4294967295 does not fit in a long; it is clamped to 0x7FFFFFFF instead of wrapping.
    ExchangeLong(px, L"big", big);
    EXPECT_EQ(0x7FFFFFFF, big);
    BYTE* p = nullptr;
    DWORD n = 0;
    // "ABC" has an odd number of letters and "AZ" is refused too. Both fail and leave p null, so
    // nothing needs freeing.
    EXPECT_FALSE(px->ExchangeBlob(L"oddblob", &p, &n));
    EXPECT_FALSE(px->ExchangeBlob(L"badblob", &p, &n));
    EXPECT_EQ(nullptr, p);
    COleVariant when;
    // A time-only text read into a variant becomes a date variant.
    px->ExchangeProp(L"when", TKProp_Variant, &when);
    EXPECT_EQ(VT_DATE, when.vt);
    COleDateTime junk(2000, 1, 1, 0, 0, 0);
    // Text that does not parse marks the date invalid instead of keeping its earlier value.
    px->ExchangeProp(L"junk", TKProp_DateTime, &junk);
    EXPECT_EQ(COleDateTime::invalid, junk.GetStatus());
    // A missing value: the default when there is one, else untouched.
    long missing = 3;
    EXPECT_FALSE(ExchangeLong(px, L"missing", missing));
    EXPECT_EQ(3, missing);
    EXPECT_TRUE(ExchangeLongDefault(px, L"missing", missing, 11));
    EXPECT_EQ(11, missing);
    px->InternalRelease();
}

TEST(PropExchangeTest, ElementModeDocumentsReadChildElements)
{
    // There is no CompactMode attribute, so values come from the text of child elements. The
    // exchange reports element mode.
    CTKPropExchangeXMLNode* px = LoadXml(
        "<settings><Name>element value</Name><Count>3</Count><Ignored a=\"1\"/></settings>");
    CString name;
    EXPECT_TRUE(ExchangeString(px, L"Name", name));
    EXPECT_STREQ(L"element value", name);
    EXPECT_FALSE(px->IsCompactMode());
    px->InternalRelease();
}

TEST(PropExchangeTest, SectionsAndEnumeratorsInBothDirections)
{
    CStringA text = StoreXml([](CTKPropExchangeXMLNode* px) {
        // Sections are released with InternalRelease, while enumerators are deleted. The two kinds
        // need different cleanup.
        CTKPropExchange* section = px->GetSection(L"inner");
        CString v(L"deep");
        ExchangeString(section, L"v", v);
        section->InternalRelease();
        CTKPropExchangeEnumerator* items = px->GetEnumerator(L"item");
        // When storing, GetPosition(3) creates three items. GetNext hands out each one and sets
        // pos to null after the third, so i ends at 3.
        POSITION pos = items->GetPosition(3);
        long i = 0;
        while (pos) {
            CTKPropExchange* item = items->GetNext(pos);
            ExchangeLong(item, L"n", i);
            ++i;
            item->InternalRelease();
        }
        delete items;
        EXPECT_EQ(3, i);
    });
    CTKPropExchangeXMLNode* px = LoadXml(text);
    EXPECT_TRUE(px->IsSectionExists(L"inner"));
    // The bracketed condition selects the item whose n is 2. No item has n equal to 3, because n
    // ran from 0 to 2.
    EXPECT_TRUE(px->IsSectionExists(L"item[@n = \"2\"]"));
    EXPECT_FALSE(px->IsSectionExists(L"item[@n = \"3\"]"));
    CTKPropExchange* section = px->GetSection(L"inner");
    CString v;
    ExchangeString(section, L"v", v);
    EXPECT_STREQ(L"deep", v);
    section->InternalRelease();
    CTKPropExchangeEnumerator* items = px->GetEnumerator(L"item");
    // With no count, a loading enumerator walks the items that already exist, in document order.
    POSITION pos = items->GetPosition();
    std::vector<long> read;
    while (pos) {
        CTKPropExchange* item = items->GetNext(pos);
        long n = -1;
        ExchangeLong(item, L"n", n);
        read.push_back(n);
        item->InternalRelease();
    }
    EXPECT_EQ(3u, items->GetCount());
    delete items;
    EXPECT_EQ((std::vector<long>{0, 1, 2}), read);

    // Emptying a section removes what it held.
    section = px->GetSection(L"inner");
    // After EmptySection, the value is gone: ExchangeString returns FALSE and leaves its target
    // unchanged.
    section->EmptySection();
    CString after(L"unchanged");
    EXPECT_FALSE(ExchangeString(section, L"v", after));
    EXPECT_STREQ(L"unchanged", after);
    section->InternalRelease();
    px->InternalRelease();

    // Indexed sections of the archive store, counted.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CTKPropExchangeArchive apx(&ar);
        CTKPropExchangeEnumerator* e = apx.GetEnumerator(L"row");
        // The storing side creates two counted rows. The loading side passes 0 and still gets a
        // count of 2, so the count comes from the stream.
        POSITION p = e->GetPosition(2, TRUE);
        long n = 10;
        while (p) {
            CTKPropExchange* row = e->GetNext(p);
            ExchangeLong(row, L"n", n);
            ++n;
            row->InternalRelease();
        }
        delete e;
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CTKPropExchangeArchive apx(&ar);
    CTKPropExchangeEnumerator* e = apx.GetEnumerator(L"row");
    POSITION p = e->GetPosition(0, TRUE);
    EXPECT_EQ(2u, e->GetCount());
    long first = 0, second = 0;
    CTKPropExchange* row = e->GetNext(p);
    ExchangeLong(row, L"n", first);
    row->InternalRelease();
    row = e->GetNext(p);
    ExchangeLong(row, L"n", second);
    row->InternalRelease();
    // The second GetNext leaves p null, which ends the walk after exactly the stored rows.
    EXPECT_EQ(nullptr, p);
    delete e;
    EXPECT_EQ(10, first);
    EXPECT_EQ(11, second);
}

// Sections and enumerators made earlier outlive the elements they stand on
// when those leave the document: they read as absent.
TEST(PropExchangeTest, SectionsOfElementsThatLeftTheDocumentReadNothing)
{
    // inner holds a value v, a child deep with w, and two items: enough to hold a section, a
    // section below it and an enumerator at once.
    const char doc[] =
        "<settings CompactMode=\"1\"><inner v=\"1\"><deep w=\"2\"/><item n=\"1\"/><item n=\"2\"/></inner></settings>";
    // Checks both ways a missing value behaves. The plain call fails and leaves 99; the default
    // call returns TRUE and gives 7.
    auto expectGone = [](CTKPropExchange* section, const char* step) {
        long w = 99;
        EXPECT_FALSE(ExchangeLong(section, L"w", w)) << step;
        EXPECT_EQ(99, w) << step;
        EXPECT_TRUE(ExchangeLongDefault(section, L"w", w, 7)) << step;
        EXPECT_EQ(7, w) << step;
    };

    // A section emptied while a section below it and an enumerator over its
    // items are alive.
    CTKPropExchangeXMLNode* px = LoadXml(doc);
    CTKPropExchange* inner = px->GetSection(L"inner");
    CTKPropExchange* deep = inner->GetSection(L"deep");
    long w = 0;
    EXPECT_TRUE(ExchangeLong(deep, L"w", w));
    EXPECT_EQ(2, w);
    CTKPropExchangeEnumerator* items = inner->GetEnumerator(L"item");
    POSITION pos = items->GetPosition();
    ASSERT_NE(nullptr, pos);
    // inner is emptied while deep and the enumerator are still held. Afterwards deep reads
    // nothing, and GetNext yields null even though pos was not null.
    inner->EmptySection();
    expectGone(deep, "emptied");
    EXPECT_EQ(nullptr, items->GetNext(pos));
    delete items;
    deep->InternalRelease();
    inner->InternalRelease();

    // The document loaded anew under a section of the old one.
    ASSERT_TRUE(px->LoadFromString(doc));
    inner = px->GetSection(L"inner");
    deep = inner->GetSection(L"deep");
    EXPECT_TRUE(ExchangeLong(deep, L"w", w));
    // The reloaded document has no inner element, so both the section and the section below it,
    // taken from the earlier load, now read as absent.
    ASSERT_TRUE(px->LoadFromString("<settings CompactMode=\"1\"><other/></settings>"));
    expectGone(deep, "reloaded");
    CString v(L"kept");
    EXPECT_FALSE(ExchangeString(inner, L"v", v));
    EXPECT_STREQ(L"kept", v);
    deep->InternalRelease();
    inner->InternalRelease();
    px->InternalRelease();

    // Storing the section's own text (an empty value name) replaces the
    // sections below it.
    CTKPropExchangeXMLNode* store = new CTKPropExchangeXMLNode(FALSE, CTKXMLNode(), L"settings");
    CTKPropExchange* section = store->GetSection(L"inner");
    CTKPropExchange* child = section->GetSection(L"child");
    long n = 5;
    EXPECT_TRUE(ExchangeLong(child, L"n", n));
    CString text(L"own text");
    // An empty value name stores the section's own text. This drops its child elements, so the
    // later exchange through child fails and the saved text has no "child".
    EXPECT_TRUE(ExchangeString(section, L"", text));
    n = 6;
    EXPECT_FALSE(ExchangeLong(child, L"n", n));
    child->InternalRelease();
    section->InternalRelease();
    CStringA written = store->SaveToString();
    EXPECT_NE(nullptr, strstr(written, "own text")) << written.GetString();
    EXPECT_EQ(nullptr, strstr(written, "child")) << written.GetString();
    store->InternalRelease();
}

TEST(PropExchangeTest, ArchiveValuesItCannotHoldFail)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    CTKPropExchangeArchive px(&ar);
    // An interface pointer has no archive form.
    COleVariant unknown;
    // An interface variant with a null pointer. The exchange fails, but the archive stays usable
    // for the next value.
    unknown.vt = VT_UNKNOWN;
    unknown.punkVal = nullptr;
    EXPECT_FALSE(px.ExchangeProp(L"v", TKProp_Variant, &unknown));
    long after = 1;
    EXPECT_TRUE(px.ExchangeProp(L"n", TKProp_Long, &after));
    // Reset before the variant's destructor runs, so it clears an empty variant rather than an
    // interface one.
    unknown.vt = VT_EMPTY;
}

TEST(PropExchangeTest, ArchiveSchemaMarker)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CTKPropExchangeArchive px(&ar);
        // When storing, a marker is written. When loading, it is read back, GetSchema reports 38,
        // and the DWORD read next shows the marker used exactly its own bytes.
        px.ExchangeSchema();
        ar << static_cast<DWORD>(0x12345678);
    }
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        CTKPropExchangeArchive px(&ar);
        px.ExchangeSchema();
        EXPECT_EQ(38u, px.GetSchema());
        DWORD next = 0;
        ar >> next;
        EXPECT_EQ(0x12345678u, next);
    }
    // Without the marker the stream is left where it was.
    CMemFile plain;
    {
        CArchive ar(&plain, CArchive::store);
        ar << static_cast<DWORD>(0xCAFE);
    }
    plain.SeekToBegin();
    CArchive ar(&plain, CArchive::load);
    CTKPropExchangeArchive px(&ar);
    // Without a marker, the schema reads as 17 and the stream position is restored, so the 0xCAFE
    // word is still read intact.
    px.ExchangeSchema();
    EXPECT_EQ(17u, px.GetSchema());
    DWORD word = 0;
    ar >> word;
    EXPECT_EQ(0xCAFEu, word);
}

TEST(PropExchangeTest, RuntimeClassByNameInTheTextStore)
{
    CTKPropExchangeXMLNode* px = LoadXml("<settings CompactMode=\"1\" known=\"CExchangedThing\" unknown=\"CNoSuchClass\"/>");
    CRuntimeClass* cls = nullptr;
    // A registered name resolves to its class. An unknown name fails, and an absent value with a
    // default returns TRUE and gives the default.
    EXPECT_TRUE(px->ExchangeRuntimeClass(L"known", &cls, nullptr));
    EXPECT_EQ(RUNTIME_CLASS(CExchangedThing), cls);
    EXPECT_FALSE(px->ExchangeRuntimeClass(L"unknown", &cls, nullptr));
    EXPECT_TRUE(px->ExchangeRuntimeClass(L"absent", &cls, RUNTIME_CLASS(CObject)));
    EXPECT_EQ(RUNTIME_CLASS(CObject), cls);
    px->InternalRelease();
}

TEST(PropExchangeTest, DocumentsThatCannotBeRead)
{
    // One loading exchange is reused across every failed and successful load.
    CTKPropExchangeXMLNode* px = new CTKPropExchangeXMLNode(TRUE, CTKXMLNode(), L"settings");
    EXPECT_FALSE(px->LoadFromString("<settings><unclosed></settings>"));
    EXPECT_FALSE(px->LoadFromString("<?xml version=\"1.0\" encoding=\"x-unknown\"?><settings/>"));
    EXPECT_FALSE(px->LoadFromString(""));
    // A declaration cut short with white space (or byte-order marks) at its
    // end, also before a NUL: refused, where the parser would stop the
    // program on an assertion.
    for (const std::string& text : {std::string("<?xml "), std::string("<?xml version=\"1.0\" \t\r\n"),
                                   std::string("<?xml a=\"x>\" \xEF\xBB\xBF"), std::string("<?xml \0<settings/>", 18)}) {
        // The length is passed explicitly, so the embedded NUL counts. In the last text that is 6
        // characters, the NUL and 11 more, 18 in all.
        EXPECT_FALSE(px->LoadFromString(text.data(), text.size())) << text;
    }
    // White space, marks and a NUL after the root element change nothing.
    const std::string tail("<settings v=\"1\"/>\r\n \xEF\xBB\xBF\0junk", 28);
    // 17 characters of element, then 3 of white space, 3 of byte-order mark, the NUL and 4 of junk
    // make up the 28 bytes.
    EXPECT_TRUE(px->LoadFromString(tail.data(), tail.size()));
    EXPECT_FALSE(px->LoadFromResource(nullptr, MAKEINTRESOURCEW(999), L"TEXT"));
    px->InternalRelease();
    // With no exchange at all, ExchangeString returns FALSE. The unique_ptr keeps the CString
    // alive until the end of the statement.
    EXPECT_FALSE(ExchangeString(nullptr, L"x", *std::make_unique<CString>()));
}

}  // namespace
