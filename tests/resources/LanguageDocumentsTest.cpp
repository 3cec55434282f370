// Checks the language documents in resources/lang against the built-in string
// table, which is compiled into this program from resources/strings.rc and
// the hyperlink's texts of resources/hyperlink-errors.rc (so the test also
// proves that the resource compiler reads them as UTF-8), and checks that
// resources/lang.rc stores each document under its "TEXT" id.
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct LanguageRow {
    int textId;        // id of the "TEXT" resource
    const char* file;  // document under resources/lang
    int langId;        // the document's LANGID attribute
};

// The languages the program carries. Spanish uses the modern-sort LANGID,
// which the toolkit's language table knows (same primary language as 1034).
const LanguageRow kLanguages[] = {
    {146, "chs.xml", 2052},        {147, "german.xml", 1031},  {148, "spanish.xml", 3082},
    {149, "french.xml", 1036},     {150, "cht.xml", 1028},     {151, "italian.xml", 1040},
    {152, "japanese.xml", 1041},   {153, "dutch.xml", 1043},   {154, "portuguese.xml", 1046},
    {155, "turkey.xml", 1055},
};

// The source tree as this process sees it: under Wine the Unix path of
// ORVELA_SOURCE is reached through drive Z:.
std::string SourcePath(const std::string& relative)
{
    const char* dir = std::getenv("ORVELA_SOURCE");
    std::string path = std::string(dir ? dir : "..") + "/" + relative;
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring ToWide(const std::string& bytes, UINT codePage)
{
    if (bytes.empty()) return std::wstring();
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), nullptr, 0);
    if (n <= 0) return L"\uFFFD<undecodable>";
    std::wstring out(n, L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), &out[0], n);
    return out;
}

std::string Narrow(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

// Every entry of the module's string table, read block by block.
BOOL CALLBACK CollectStringBlock(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param)
{
    auto* table = reinterpret_cast<std::map<int, std::wstring>*>(param);
    if (!IS_INTRESOURCE(name)) return TRUE;
    HRSRC info = FindResourceW(module, name, type);
    HGLOBAL data = info ? LoadResource(module, info) : nullptr;
    const WCHAR* p = data ? static_cast<const WCHAR*>(LockResource(data)) : nullptr;
    if (!p) return TRUE;
    const WCHAR* end = p + SizeofResource(module, info) / sizeof(WCHAR);
    int first = ((int)(ULONG_PTR)name - 1) * 16;
    for (int i = 0; i < 16 && p < end; ++i) {
        WORD length = *p++;
        if (length > end - p) break;
        if (length) (*table)[first + i] = std::wstring(p, p + length);
        p += length;
    }
    return TRUE;
}

const std::map<int, std::wstring>& EnglishTable()
{
    static std::map<int, std::wstring> table;
    if (table.empty())
        EnumResourceNamesW(nullptr, RT_STRING, CollectStringBlock, reinterpret_cast<LONG_PTR>(&table));
    return table;
}

// A document value with the escapes of the language document format resolved.
std::wstring Unescape(const std::wstring& value)
{
    std::wstring out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == L'\\' && i + 1 < value.size()) {
            wchar_t c = value[i + 1];
            if (c == L'n' || c == L'r' || c == L't' || c == L'\\') {
                out += c == L'n' ? L'\n' : c == L'r' ? L'\r' : c == L't' ? L'\t' : L'\\';
                ++i;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

// The printf conversion specifications of a text, in order ("%%" included).
std::vector<std::wstring> ConversionSpecs(const std::wstring& text)
{
    std::vector<std::wstring> specs;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') continue;
        size_t j = i + 1;
        while (j < text.size() && wcschr(L"-+ #0", text[j])) ++j;
        while (j < text.size() && (iswdigit(text[j]) || text[j] == L'*')) ++j;
        if (j < text.size() && text[j] == L'.') {
            ++j;
            while (j < text.size() && (iswdigit(text[j]) || text[j] == L'*')) ++j;
        }
        static const wchar_t* const kLengths[] = {L"I64", L"I32", L"ll", L"hh", L"l", L"h", L"L", L"I", L"w"};
        for (const wchar_t* length : kLengths) {
            size_t n = wcslen(length);
            if (text.compare(j, n, length) == 0) { j += n; break; }
        }
        if (j < text.size() && wcschr(L"diouxXeEfgGcCsSpn%", text[j])) {
            specs.push_back(text.substr(i, j - i + 1));
            i = j;
        } else {
            specs.push_back(L"<stray %>");
        }
    }
    return specs;
}

// The numbers of the segment markers ("@2{...}") of a translation, in order.
std::vector<int> MarkerNumbers(const std::wstring& text)
{
    std::vector<int> numbers;
    for (size_t i = 0; i + 3 < text.size(); ++i)
        if (text[i] == L'@' && iswdigit(text[i + 1]) && text[i + 2] == L'{' &&
            text.find(L'}', i + 3) != std::wstring::npos)
            numbers.push_back(text[i + 1] - L'0');
    return numbers;
}

std::wstring JoinSpecs(const std::vector<std::wstring>& specs)
{
    std::wstring s;
    for (const auto& spec : specs) s += spec + L" ";
    return s;
}

size_t CountOf(const std::wstring& text, wchar_t c)
{
    size_t n = 0;
    for (wchar_t t : text) n += t == c;
    return n;
}

UINT CodePageOf(const TiXmlDocument& doc)
{
    const TiXmlNode* first = doc.FirstChild();
    const TiXmlDeclaration* decl = first ? first->ToDeclaration() : nullptr;
    std::string encoding = decl ? decl->Encoding() : "utf-8";
    for (char& c : encoding) c = (char)tolower((unsigned char)c);
    if (encoding == "gb2312") return 936;
    if (encoding == "windows-1252") return 1252;
    return CP_UTF8;
}

TEST(StringTable, IsReadAsUtf8)
{
    const auto& english = EnglishTable();
    ASSERT_GT(english.size(), 250u);
    ASSERT_TRUE(english.count(9362));
    EXPECT_NE(english.at(9362).find(L"Win32\u00AE"), std::wstring::npos);
    ASSERT_TRUE(english.count(320));
    EXPECT_EQ(english.at(320), L"Partitions layout on the disk \"%s\":");
    ASSERT_TRUE(english.count(9122));
    EXPECT_EQ(english.at(9122), L"\n&Add or Remove Buttons");
}

// One translated string against its English text.
void CheckTranslation(int id, const std::wstring& raw, const std::wstring& source)
{
    const std::wstring text = Unescape(raw);
    const std::string where = "string " + std::to_string(id) + " \"" + Narrow(raw) + "\"";
    EXPECT_FALSE(text.empty()) << where << " is empty";
    EXPECT_EQ(raw.find(L'\uFFFD'), std::wstring::npos) << where << " is not valid text";
    EXPECT_EQ(raw.find_first_of(L"\r\n\t"), std::wstring::npos)
        << where << " holds a raw control character (use \\n)";

    // Values go into printf in the program's argument order; segment markers
    // only move the formatted segments afterwards.
    EXPECT_EQ(JoinSpecs(ConversionSpecs(text)), JoinSpecs(ConversionSpecs(source)))
        << where << " has other printf conversions than the English text";
    const std::vector<int> markers = MarkerNumbers(text);
    std::vector<bool> seen(markers.size() + 1, false);
    for (int n : markers) {
        const bool valid = n >= 1 && n <= (int)markers.size() && !seen[n];
        EXPECT_TRUE(valid) << where << " has a faulty segment marker @" << n;
        if (valid) seen[n] = true;
    }

    // Texts that become folder names of the found tree and of saved files,
    // and the list key whose first three characters sort "(All Files)" first.
    if (id == 182 || id == 209 || id == 1502 || id == 1608 || id == 1705) {
        EXPECT_EQ(text.find_first_of(L"\\/:*?\"<>|"), std::wstring::npos) << where << " is no valid folder name";
        EXPECT_LE(text.size(), 29u) << where << " is too long for a folder name";
    }
    if (id == 207) {
        EXPECT_EQ(text.compare(0, 3, L".00"), 0) << where << " lost its sort prefix";
    }

    // Line breaks, accelerators and markup stay as in the English text.
    for (wchar_t c : std::wstring(L"\n&<>"))
        EXPECT_EQ(CountOf(text, c), CountOf(source, c))
            << where << " has another number of '" << (c == L'\n' ? "\\n" : Narrow(std::wstring(1, c)))
            << "' than the English text";
}

// One document: stored by lang.rc, well formed, and a full translation.
void CheckDocument(const LanguageRow& row)
{
    const std::string bytes = ReadFileBytes(SourcePath(std::string("resources/lang/") + row.file));
    ASSERT_FALSE(bytes.empty()) << "cannot read the document";

    // lang.rc stores exactly this document under the language's id.
    HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(row.textId), L"TEXT");
    ASSERT_NE(info, nullptr) << "no TEXT resource " << row.textId;
    const char* stored = static_cast<const char*>(LockResource(LoadResource(nullptr, info)));
    EXPECT_TRUE(std::string(stored, SizeofResource(nullptr, info)) == bytes)
        << "TEXT resource " << row.textId << " differs from the document";

    TiXmlDocument doc;
    doc.Parse(bytes.c_str());
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc() << " at line " << doc.ErrorRow();
    const UINT codePage = CodePageOf(doc);
    const TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "resource");
    EXPECT_STREQ(root->Attribute("CompactMode"), "1");
    EXPECT_NE(root->Attribute("Language"), nullptr);
    const char* langId = root->Attribute("LANGID");
    ASSERT_NE(langId, nullptr);
    EXPECT_EQ(atoi(langId), row.langId);

    const auto& english = EnglishTable();
    std::map<int, bool> translated;
    for (const TiXmlElement* e = root->FirstChildElement("string"); e; e = e->NextSiblingElement("string")) {
        const char* idText = e->Attribute("id");
        const char* value = e->Attribute("value");
        if (!idText || !value) {
            ADD_FAILURE() << "string element without id or value at line " << e->Row();
            continue;
        }
        const int id = atoi(idText);
        if (!english.count(id)) {
            ADD_FAILURE() << "string " << id << " is not in the built-in string table";
        } else if (translated.count(id)) {
            ADD_FAILURE() << "string " << id << " appears twice";
        } else {
            translated[id] = true;
            CheckTranslation(id, ToWide(value, codePage), english.at(id));
        }
    }
    for (const auto& entry : english)
        EXPECT_TRUE(translated.count(entry.first))
            << "string " << entry.first << " \"" << Narrow(entry.second) << "\" is not translated";
}

TEST(LanguageDocuments, TranslateTheWholeStringTable)
{
    for (const LanguageRow& row : kLanguages) {
        SCOPED_TRACE(row.file);
        CheckDocument(row);
    }
}

}  // namespace
