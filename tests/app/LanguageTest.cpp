// The interface language: the stored choice, the language table, the
// documents of the program and the fallbacks to the built-in strings.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "app/UiLanguage.h"
#include "engine/model/ResString.h"
#include "tests/app/AppTestApp.h"
#include "toolkit/resources/ResourceManager.h"

#include <map>
#include <string>

namespace {

// The strings of a language document, read straight from the resource.
std::map<UINT, std::wstring> DocumentStrings(UINT textId)
{
    // Finds the TEXT resource with this id in the running module, parses it as UTF-8 XML and keeps
    // every "string" child of the root that has both an id and a value; a missing resource or root
    // gives an empty map.
    std::map<UINT, std::wstring> strings;
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(textId), L"TEXT");
    if (!found) return strings;
    // The locked bytes carry no terminator, so copying exactly SizeofResource bytes into a
    // std::string gives Parse a terminated buffer.
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    std::string text(bytes, SizeofResource(module, found));
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement("string") : nullptr; e;
         e = e->NextSiblingElement("string")) {
        const char* id = e->Attribute("id");
        const char* value = e->Attribute("value");
        if (!id || !value || strchr(value, '\\')) continue;  // escapes: covered by the toolkit tests
        // With length -1 the count includes the terminator: "café" gives 5, so the string holds 4
        // characters; an empty or undecodable value (n of 1 or 0) stays empty.
        int n = MultiByteToWideChar(CP_UTF8, 0, value, -1, nullptr, 0);
        std::wstring wide(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
        if (n > 1) MultiByteToWideChar(CP_UTF8, 0, value, -1, &wide[0], n);
        // A repeated id keeps the last value; an id that atoi cannot read becomes 0.
        strings[static_cast<UINT>(atoi(id))] = wide;
    }
    return strings;
}

std::wstring BuiltIn(UINT id)
{
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW stores a pointer to the resource's own unterminated
    // text and returns its length, so the string is built from pointer and count.
    int n = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
}

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    // Drops the stored choice and loads English (1033) again, so each test starts from the
    // built-in strings.
    void TearDown() override
    {
        HKEY key = TestApp().GetAppRegistryKey();
        if (key) {
            RegDeleteValueW(key, L"nSelectLang");
            RegCloseKey(key);
        }
        TestApp().LoadLanguage(1033, L"english", 0);
    }
    void StoreChoice(int langId) { ASSERT_TRUE(TestApp().WriteProfileInt(L"", L"nSelectLang", langId)); }
};

TEST_F(LanguageTest, GermanFromTheProgramsRegistryKey)
{
    // The value lives where the program keeps it.
    StoreChoice(7);
    // The key must exist after StoreChoice, proving WriteProfileInt wrote under the program's
    // registry path.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\OrvelaPhotoRecovery\\OrvelaPhotoRecovery", 0,
                                           KEY_READ, &key));
    RegCloseKey(key);

    // Passing 0 makes the selection come from the stored choice, here 7.
    ASSERT_TRUE(SelectUiLanguage(0));
    EXPECT_STREQ(L"DE", TestApp().m_strLanguageCode);
    EXPECT_EQ(1031, TestApp().m_wCurrentLanguage);
    EXPECT_EQ(1031, GetResourceManager()->GetResourcesLangID());

    std::map<UINT, std::wstring> german = DocumentStrings(147);
    ASSERT_GT(german.size(), 50u);
    // Counts entries whose German text differs from the built-in one: with 60 entries, more than
    // 45 must differ.
    size_t translated = 0;
    for (const auto& entry : german) {
        EXPECT_EQ(entry.second, LoadResString(entry.first)) << "string " << entry.first;
        if (entry.second != BuiltIn(entry.first)) ++translated;
    }
    // A translation, not a copy of the English texts.
    EXPECT_GT(translated, german.size() * 3 / 4);

    // A number the document lacks: the program's own table, then nothing.
    EXPECT_EQ(0u, german.count(65001));
    // 65001 is only in the built-in table and 65002 in neither, so the lookup falls through to the
    // table and then to an empty string.
    EXPECT_EQ(L"Only in the program's table", LoadResString(65001));
    EXPECT_EQ(L"", LoadResString(65002));
}

TEST_F(LanguageTest, AnUnknownLanguageFallsBackToEnglish)
{
    // Its primary language 0x12 has no row with a document, so the English row (text id 0) is
    // used.
    StoreChoice(0x0412);  // Korean: not an interface language
    ASSERT_TRUE(SelectUiLanguage(0));
    EXPECT_STREQ(L"EN", TestApp().m_strLanguageCode);
    for (const auto& entry : DocumentStrings(147)) EXPECT_EQ(BuiltIn(entry.first), LoadResString(entry.first));
    EXPECT_EQ(L"Only in the program's table", LoadResString(65001));
    EXPECT_EQ(L"", LoadResString(65002));
}

TEST_F(LanguageTest, AMissingDocumentChangesNothing)
{
    ASSERT_TRUE(SelectUiLanguage(7));
    std::wstring german = LoadResString(311);
    // Hungarian is offered, but the program carries no document for it.
    EXPECT_FALSE(SelectUiLanguage(14));
    EXPECT_STREQ(L"HU", TestApp().m_strLanguageCode);  // follows the selection
    EXPECT_EQ(1031, TestApp().m_wCurrentLanguage);      // only set on success
    EXPECT_EQ(german, LoadResString(311));
    // English again: the built-in strings.
    ASSERT_TRUE(SelectUiLanguage(9));
    EXPECT_EQ(BuiltIn(311), LoadResString(311));
}

TEST_F(LanguageTest, EveryCarriedDocumentInstalls)
{
    // Both primary ids and full LCIDs; the two Chinese ones choose between the simplified and
    // traditional documents.
    for (LANGID id : {2052, 1028, 7, 10, 12, 16, 17, 19, 22, 31}) {
        const UiLanguageRow& row = UiLanguageRowFor(id);
        ASSERT_NE(0u, row.textId);
        EXPECT_TRUE(SelectUiLanguage(id)) << row.textId;
        EXPECT_EQ(row.lcid, TestApp().m_wCurrentLanguage);
        EXPECT_NE(BuiltIn(311), LoadResString(311)) << "document " << row.textId;
    }
}

TEST(AppCommandTest, HelpGoesToTheFrameworksHandler)
{
    // Only ID_HELP itself is routed; the next command number is not handled.
    EXPECT_TRUE(TestApp().OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(TestApp().OnCmdMsg(ID_HELP + 1, CN_COMMAND, nullptr, nullptr));
}

TEST(LanguageTableTest, RowsByPrimaryLanguageAndChineseRange)
{
    struct Case {
        LANGID in;
        UINT textId;
        const wchar_t* code;
    } cases[] = {
        {0x1004, 150, L"ZH"},  // Chinese (Singapore): traditional
        {0x0C04, 150, L"ZH"},  // Chinese (Hong Kong)
        {0x0804, 146, L"CN"},  // sublanguage 2: simplified
        {2052, 146, L"CN"},    {1028, 150, L"ZH"},   {9, 0, L"EN"},     {1033, 0, L"EN"},
        {0x0809, 0, L"EN"},    {0x0412, 0, L"EN"},   {0x0C0A, 148, L"ES"}, {7, 147, L"DE"},
        {0x0807, 147, L"DE"},  {25, 163, L"RU"},     {0x041F, 155, L"TR"},
    };
    // Non-Chinese ids match on the primary language, e.g. 0x0807 has primary 7 and gives DE;
    // Chinese gives CN only for sublanguage 2, ZH otherwise.
    for (const Case& c : cases) {
        const UiLanguageRow& row = UiLanguageRowFor(c.in);
        EXPECT_EQ(c.textId, row.textId) << std::hex << c.in;
        EXPECT_STREQ(c.code, row.code) << std::hex << c.in;
    }
    // Both lookups return the same row object, not equal copies.
    EXPECT_EQ(&UiLanguageRowFor(9), &UiLanguageRowFor(1033));
}

}  // namespace
