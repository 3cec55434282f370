/*
 * Wraps a TinyXML document in counted node references that turn null once their node is freed, and
 * loads, queries and edits it for the property exchange. Loading runs the bytes through
 * ToUtf8Document (byte-order mark or declared encoding), CutParsedEnd and the NestsDeeperThan
 * depth check before TinyXML parses them; any failure leaves the document empty. Each CTKXMLNode
 * shares a Handle that holds the shared Document and is registered in its multimap under the node
 * it points at. Every operation that frees nodes (LoadBytes, RemoveFromParent, SetText) first
 * calls Forget, which nulls the matching handles under the lock. Selection matches direct child
 * elements against a one-step pattern.
 */
#include "toolkit/resources/XMLNode.h"

#include <tinyxml.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

std::string ToUtf8(const CString& s)
{
    return AfxWideToMultiByte(s.GetString(), s.GetLength(), CP_UTF8).Str();
}

CString FromUtf8(const char* s)
{
    // A null pointer, such as an absent TinyXML value, gives an empty string.
    if (!s) return CString();
    return AfxMultiByteToWide(s, static_cast<int>(strlen(s)), CP_UTF8);
}

// Whether elements of the UTF-8 text nest deeper than `limit`: a scan of the
// tags (comments, CDATA, declarations and quoted attribute values skipped)
// made before the recursive parser sees the text.
bool NestsDeeperThan(const std::string& text, int limit)
{
    // Worked example: with limit 1, "<a><b/></a>" gives false, since <a> reaches depth 1, <b/>
    // ends in '/' and adds nothing, and </a> returns to 0; "<a><b></b></a>" gives true, since <b>
    // reaches depth 2.
    int depth = 0;
    size_t i = 0, n = text.size();
    auto skipPast = [&](const char* end) {
        size_t at = text.find(end, i);
        i = at == std::string::npos ? n : at + strlen(end);
    };
    while (i < n) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        // Comments and CDATA are tested before the generic "<!" case because their contents may
        // hold '>', which would end a plain skip too early.
        if (text.compare(i, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (i + 1 < n && (text[i + 1] == '?' || text[i + 1] == '!')) {
            skipPast(">");
        } else if (i + 1 < n && text[i + 1] == '/') {
            --depth;
            skipPast(">");
        } else {
            // An opening or empty tag: a '>' inside a quoted attribute value does not end it, and
            // `last` keeps the final non-space character so that "<b />" still counts as empty.
            char quote = 0, last = 0;
            for (++i; i < n; ++i) {
                char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') last = c;
            }
            // Steps past the closing '>' (or past the end when the tag is unfinished).
            ++i;
            if (last != '/' && ++depth > limit) return true;
        }
    }
    return false;
}

// A selection pattern: name or "*", with an optional [@attr = "value"] test.
struct Pattern {
    bool valid = false;
    std::string name;  // empty: any element
    bool hasTest = false;
    std::string attr, value;
};

// Trace of `string[@id = "12"]`: the name is "string", then '[', '@', the attribute "id", '=', the
// quoted value "12" and ']' with nothing after it, so hasTest and valid are set. A lone "*" gives
// an empty name, meaning any element. Any other text, or anything after ']', leaves valid false.
Pattern ParsePattern(const CString& text)
{
    Pattern p;
    std::string s = ToUtf8(text);
    size_t i = 0, n = s.size();
    auto skip = [&] {
        while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    };
    skip();
    size_t start = i;
    while (i < n && s[i] != '[' && s[i] != ' ' && s[i] != '\t') ++i;
    std::string name = s.substr(start, i - start);
    if (name.empty()) return p;
    p.name = name == "*" ? std::string() : name;
    skip();
    if (i == n) {
        p.valid = true;
        return p;
    }
    if (s[i] != '[') return p;
    ++i;
    skip();
    if (i == n || s[i] != '@') return p;
    ++i;
    start = i;
    while (i < n && s[i] != '=' && s[i] != ' ' && s[i] != '\t' && s[i] != ']') ++i;
    p.attr = s.substr(start, i - start);
    skip();
    if (p.attr.empty() || i == n || s[i] != '=') return p;
    ++i;
    skip();
    if (i == n || (s[i] != '"' && s[i] != '\'')) return p;
    char quote = s[i++];
    start = i;
    while (i < n && s[i] != quote) ++i;
    if (i == n) return p;
    p.value = s.substr(start, i - start);
    ++i;
    skip();
    if (i == n || s[i] != ']') return p;
    ++i;
    skip();
    if (i != n) return p;
    p.hasTest = true;
    p.valid = true;
    return p;
}

bool Matches(const Pattern& p, const TiXmlElement* e)
{
    // A missing attribute never matches, not even against an empty test value.
    if (!p.name.empty() && p.name != e->Value()) return false;
    if (!p.hasTest) return true;
    const char* v = e->Attribute(p.attr.c_str());
    return v && p.value == v;
}

// Code page of an encoding name of an XML declaration; 0 for UTF-8, -1 for
// an encoding this reader does not know.
int CodePageOfEncoding(std::string name)
{
    // Names are compared lowercased, so "UTF-8" and "Shift_JIS" match.
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (name.empty() || name == "utf-8" || name == "utf8") return 0;
    if (name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "cp936") return 936;
    if (name == "gb18030") return 54936;
    if (name == "big5") return 950;
    if (name == "shift-jis" || name == "shift_jis" || name == "sjis" || name == "x-sjis") return 932;
    if (name == "ks_c_5601" || name == "ks_c_5601-1987" || name == "euc-kr") return 949;
    if (name == "us-ascii" || name == "ascii") return 20127;
    if (name == "koi8-r") return 20866;
    // "windows-1252" gives 1252; a suffix that atoi reads as 0 or less, such as "windows-x", gives
    // -1.
    if (name.compare(0, 8, "windows-") == 0) {
        int cp = atoi(name.c_str() + 8);
        return cp > 0 ? cp : -1;
    }
    if (name.compare(0, 2, "cp") == 0) {
        int cp = atoi(name.c_str() + 2);
        return cp > 0 ? cp : -1;
    }
    // "iso-8859-5" gives 28590 + 5 = 28595; parts outside 1 to 15 give -1.
    if (name.compare(0, 9, "iso-8859-") == 0) {
        int part = atoi(name.c_str() + 9);
        return part >= 1 && part <= 15 ? 28590 + part : -1;
    }
    return -1;
}

// The encoding named by the XML declaration at the start of the text.
std::string DeclaredEncoding(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    // The declaration must be the first thing after leading white space; otherwise no encoding is
    // named and the caller treats the text as UTF-8.
    if (length - i < 5 || memcmp(text + i, "<?xml", 5) != 0) return std::string();
    size_t end = i;
    while (end + 1 < length && !(text[end] == '?' && text[end + 1] == '>')) ++end;
    std::string decl(text + i, end - i);
    size_t at = decl.find("encoding");
    if (at == std::string::npos) return std::string();
    at += 8;
    while (at < decl.size() && (decl[at] == ' ' || decl[at] == '=')) ++at;
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) return std::string();
    char quote = decl[at++];
    size_t close = decl.find(quote, at);
    if (close == std::string::npos) return std::string();
    return decl.substr(at, close - at);
}

// The document's bytes as UTF-8; false for an unknown encoding or bytes
// that are not valid in it.
bool ToUtf8Document(const char* bytes, size_t length, std::string& out)
{
    // A trailing odd byte is not counted, since units is (length - 2) / 2.
    if (length >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // UTF-16 little-endian with its byte-order mark.
        size_t units = (length - 2) / 2;
        std::wstring wide(units, L'\0');
        memcpy(&wide[0], bytes + 2, units * 2);
        out = AfxWideToMultiByte(wide.c_str(), static_cast<int>(units), CP_UTF8).Str();
        return true;
    }
    // A UTF-8 byte-order mark is stripped and the declaration is not read.
    if (length >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
        out.assign(bytes + 3, length - 3);
        return true;
    }
    int cp = CodePageOfEncoding(DeclaredEncoding(bytes, length));
    if (cp < 0) return false;
    if (cp == 0 || cp == CP_UTF8) {
        out.assign(bytes, length);
        return true;
    }
    // MultiByteToWideChar takes an int length, so larger inputs are refused.
    if (length > 0x7FFFFFFF) return false;
    // With MB_ERR_INVALID_CHARS an invalid byte sequence makes the sizing call return 0, which
    // fails the load; the second call fills a buffer of the size the first one reported.
    int n = MultiByteToWideChar(static_cast<UINT>(cp), MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), nullptr, 0);
    if (n <= 0) return false;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(static_cast<UINT>(cp), MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), &wide[0], n);
    out = AfxWideToMultiByte(wide.c_str(), n, CP_UTF8).Str();
    return true;
}

// Cuts the text where the parser's reading ends: at its first NUL, and
// before the white space there (with the UTF-8 byte-order marks, which the
// parser skips as white space). Inside an unfinished declaration the parser
// would skip that white space into the end and stop on a failed assertion;
// after the root element it means nothing.
void CutParsedEnd(std::string& text)
{
    // Worked example: "<a/>\n \0junk" is cut to "<a/>" at the NUL, and then the newline and space
    // are dropped.
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    static const char* const kMarks[] = {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"};
    for (;;) {
        // The 'x' stands in for an empty string so that the loop ends there instead of reading
        // past the start.
        const unsigned char last = text.empty() ? 'x' : static_cast<unsigned char>(text.back());
        if (isspace(last)) {
            text.pop_back();
            continue;
        }
        bool mark = false;
        for (const char* m : kMarks)
            mark = mark || (text.size() >= 3 && text.compare(text.size() - 3, 3, m) == 0);
        if (!mark) return;
        text.resize(text.size() - 3);
    }
}

// Gathers text depth-first; comments and other non-element children are skipped.
void CollectText(const TiXmlNode* node, std::string& out)
{
    for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling()) {
        if (const TiXmlText* t = c->ToText()) out += t->Value();
        else if (c->ToElement()) CollectText(c, out);
    }
}

}  // namespace

struct CTKXMLNode::Document {
    TiXmlDocument doc;
    // The references into the document, by node. Readers on several
    // threads may make references at once; changes to the document itself
    // come from one thread at a time.
    std::mutex lock;
    // A node may have several entries, since each construction of a CTKXMLNode makes its own
    // Handle; copies of one CTKXMLNode share a single Handle.
    std::unordered_multimap<const TiXmlNode*, Handle*> handles;

    // Clears every reference to `top` (when `withTop`) and to the nodes
    // below it, before they are freed.
    void Forget(const TiXmlNode* top, bool withTop);
};

struct CTKXMLNode::Handle {
    std::shared_ptr<Document> doc;
    TiXmlNode* node = nullptr;
    ~Handle();
};

CTKXMLNode::Handle::~Handle()
{
    // The lock is taken before `node` is read because Forget nulls it under the same lock.
    std::lock_guard<std::mutex> guard(doc->lock);
    // A null node means Forget already removed this handle's entry.
    if (!node) return;
    auto range = doc->handles.equal_range(node);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == this) {
            doc->handles.erase(it);
            break;
        }
    }
}

// For each registered node, walks up its parents looking for `top`; with withTop false the walk
// starts at the parent, so references to `top` itself survive (the document in LoadBytes, the
// element in SetText). It must run before the nodes are freed, because it reads their Parent
// links.
void CTKXMLNode::Document::Forget(const TiXmlNode* top, bool withTop)
{
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = handles.begin(); it != handles.end();) {
        const TiXmlNode* n = it->first;
        bool below = false;
        for (const TiXmlNode* p = withTop ? n : n->Parent(); p; p = p->Parent()) {
            if (p == top) {
                below = true;
                break;
            }
        }
        if (below) {
            it->second->node = nullptr;
            it = handles.erase(it);
        } else {
            ++it;
        }
    }
}

CTKXMLNode::CTKXMLNode(const std::shared_ptr<Document>& doc, TiXmlNode* node)
{
    // A null document or node gives an empty reference whose operator bool is false.
    if (!doc || !node) return;
    auto handle = std::make_shared<Handle>();
    handle->doc = doc;
    handle->node = node;
    std::lock_guard<std::mutex> guard(doc->lock);
    doc->handles.emplace(node, handle.get());
    m_ref = std::move(handle);
}

TiXmlNode* CTKXMLNode::Node() const
{
    return m_ref ? m_ref->node : nullptr;
}

// The document node is the TiXmlDocument inside Document itself, so this reference keeps it alive
// through the shared pointer.
CTKXMLNode CTKXMLNode::CreateDocument()
{
    auto doc = std::make_shared<Document>();
    return CTKXMLNode(doc, &doc->doc);
}

bool CTKXMLNode::LoadBytes(const char* bytes, size_t length)
{
    TiXmlNode* node = Node();
    TiXmlDocument* doc = node ? node->ToDocument() : nullptr;
    // Only a reference to a document node can load.
    if (!doc || !bytes) return false;
    // White space in texts is kept as written. The setting is TinyXML's,
    // process-wide: made once, never changed around a parse another thread
    // may be running.
    static const bool keepWhiteSpace = (TiXmlBase::SetCondenseWhiteSpace(false), true);
    (void)keepWhiteSpace;
    // References into the old content are cleared before Clear frees it; clearing before
    // conversion also means that an unknown encoding leaves the document empty.
    m_ref->doc->Forget(doc, false);
    doc->Clear();
    std::string text;
    if (!ToUtf8Document(bytes, length, text)) return false;
    CutParsedEnd(text);
    if (NestsDeeperThan(text, MaxDepth)) return false;
    doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // A parse error or a document without a root element frees whatever was partly built, again
    // after forgetting references into it.
    if (doc->Error() || !doc->RootElement()) {
        m_ref->doc->Forget(doc, false);
        doc->Clear();
        return false;
    }
    return true;
}

bool CTKXMLNode::IsDocument() const
{
    TiXmlNode* node = Node();
    return node && node->ToDocument();
}

bool CTKXMLNode::IsElement() const
{
    TiXmlNode* node = Node();
    return node && node->ToElement();
}

CTKXMLNode CTKXMLNode::OwnerDocument() const
{
    // A reference whose node was forgotten still has its Document, so it still yields the owner
    // document.
    if (!m_ref) return CTKXMLNode();
    return CTKXMLNode(m_ref->doc, &m_ref->doc->doc);
}

CTKXMLNode CTKXMLNode::Parent() const
{
    TiXmlNode* node = Node();
    if (!node || !node->Parent()) return CTKXMLNode();
    return CTKXMLNode(m_ref->doc, node->Parent());
}

CString CTKXMLNode::Name() const
{
    TiXmlNode* node = Node();
    return node && node->ToElement() ? FromUtf8(node->Value()) : CString();
}

CTKXMLNode CTKXMLNode::SelectSingleNode(const CString& pattern) const
{
    TiXmlNode* node = Node();
    if (!node) return CTKXMLNode();
    Pattern p = ParsePattern(pattern);
    if (!p.valid) return CTKXMLNode();
    // Only direct child elements are tried, never deeper descendants.
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement())
        if (Matches(p, e)) return CTKXMLNode(m_ref->doc, e);
    return CTKXMLNode();
}

std::vector<CTKXMLNode> CTKXMLNode::SelectNodes(const CString& pattern) const
{
    std::vector<CTKXMLNode> nodes;
    TiXmlNode* node = Node();
    if (!node) return nodes;
    Pattern p = ParsePattern(pattern);
    if (!p.valid) return nodes;
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement())
        if (Matches(p, e)) nodes.push_back(CTKXMLNode(m_ref->doc, e));
    return nodes;
}

bool CTKXMLNode::IsValidName(const CString& name)
{
    if (name.IsEmpty()) return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        // The first character must be a letter, '_', ':' or any character at or above 0x80;
        // digits, '-' and '.' may follow. "a1" is valid, "1a" is not.
        bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L':' || c >= 0x80;
        bool other = (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
        if (!letter && !(i > 0 && other)) return false;
    }
    return true;
}

CTKXMLNode CTKXMLNode::AppendElement(const CString& name)
{
    TiXmlNode* node = Node();
    if (!node || !IsValidName(name)) return CTKXMLNode();
    if (!node->ToElement() && !node->ToDocument()) return CTKXMLNode();
    // A document holds one root element.
    if (TiXmlDocument* doc = node->ToDocument())
        if (doc->RootElement()) return CTKXMLNode();
    // LinkEndChild takes ownership of the new element.
    TiXmlNode* child = node->LinkEndChild(new TiXmlElement(ToUtf8(name)));
    return child ? CTKXMLNode(m_ref->doc, child) : CTKXMLNode();
}

bool CTKXMLNode::RemoveFromParent()
{
    TiXmlNode* node = Node();
    // The document node has no parent, so it cannot be removed.
    if (!node || !node->Parent()) return false;
    TiXmlNode* parent = node->Parent();
    // Forgets the node itself and everything below it before RemoveChild frees them.
    m_ref->doc->Forget(node, true);
    return parent->RemoveChild(node);
}

bool CTKXMLNode::HasAttribute(const CString& name) const
{
    TiXmlNode* node = Node();
    const TiXmlElement* e = node ? node->ToElement() : nullptr;
    return e && e->Attribute(ToUtf8(name).c_str()) != nullptr;
}

bool CTKXMLNode::GetAttribute(const CString& name, CString& value) const
{
    TiXmlNode* node = Node();
    const TiXmlElement* e = node ? node->ToElement() : nullptr;
    const char* v = e ? e->Attribute(ToUtf8(name).c_str()) : nullptr;
    if (!v) return false;
    value = FromUtf8(v);
    return true;
}

bool CTKXMLNode::SetAttribute(const CString& name, const CString& value)
{
    TiXmlNode* node = Node();
    TiXmlElement* e = node ? node->ToElement() : nullptr;
    if (!e || !IsValidName(name)) return false;
    e->SetAttribute(ToUtf8(name), ToUtf8(value));
    return true;
}

CString CTKXMLNode::GetText() const
{
    TiXmlNode* node = Node();
    if (!node) return CString();
    std::string text;
    CollectText(node, text);
    return FromUtf8(text.c_str());
}

bool CTKXMLNode::SetText(const CString& text)
{
    TiXmlNode* node = Node();
    TiXmlElement* e = node ? node->ToElement() : nullptr;
    if (!e) return false;
    // Only references below the element are cleared; references to the element itself stay valid.
    m_ref->doc->Forget(e, false);
    e->Clear();
    // An empty text leaves the element without children.
    if (!text.IsEmpty()) e->LinkEndChild(new TiXmlText(ToUtf8(text)));
    return true;
}

CStringA CTKXMLNode::SaveUtf8() const
{
    TiXmlNode* node = Node();
    if (!node) return CStringA();
    TiXmlPrinter printer;
    // Output is indented two spaces per level.
    printer.SetIndent("  ");
    node->Accept(&printer);
    return CStringA(printer.Str());
}
