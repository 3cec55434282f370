/*
 * Turns the token stream of a markup parser into a tree of markup objects. Start tags create
 * objects, or property holders for dotted tags, and push them on the open-element stack m_open,
 * which owns one reference per entry. Attributes set properties on the innermost element, text is
 * collected and flushed as string content, and end tags attach the finished object to its parent
 * or make it the root. Errors are thrown as heap-allocated CTKMarkupBuilderException objects.
 * Build catches them, records the message with the parser's position in m_errorText, and releases
 * every partly built object. The builder also caches the system colour, brush and key objects that
 * markup extensions refer to.
 */
#include "toolkit/markup/MarkupBuilder.h"

#include <cstring>
#include <cwchar>

#include "toolkit/markup/MarkupBrushes.h"
#include "toolkit/markup/MarkupBuilderException.h"
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupParser.h"
#include "toolkit/markup/MarkupPlatform.h"
#include "toolkit/markup/MarkupStyle.h"
#include "toolkit/markup/MarkupTextElements.h"
#include "toolkit/markup/MarkupValues.h"
#include "toolkit/markup/MarkupVisual.h"

namespace {

// Used both for unknown tags and for unknown markup extensions.
const wchar_t kTagMissing[] = L"The tag '%ls' does not exist in XML namespace";

// Substitutes args in order for each %s or %ls and turns %% into %. For example, "'%ls' to '%ls'"
// with "A" and "B" gives "'A' to 'B'". A placeholder beyond `count`, or a null argument, inserts
// nothing.
std::wstring FormatArgs(const wchar_t* format, const wchar_t* const* args, int count)
{
    std::wstring out;
    int next = 0;
    for (const wchar_t* p = format; *p; ++p) {
        if (p[0] == L'%' && p[1] == L'%') {
            out += L'%';
            ++p;
        } else if (p[0] == L'%' && (p[1] == L's' || (p[1] == L'l' && p[2] == L's'))) {
            const wchar_t* a = next < count ? args[next] : nullptr;
            ++next;
            if (a) out += a;
            p += p[1] == L'l' ? 2 : 1;
        } else {
            out += *p;
        }
    }
    return out;
}

bool StartsWith(const wchar_t* text, const wchar_t* prefix)
{
    // An empty prefix always matches.
    return wcsncmp(text, prefix, wcslen(prefix)) == 0;
}

// The system colours by name, in the order they are searched.
const struct {
    const wchar_t* name;
    int index;
} kSystemColors[] = {
    {L"ActiveBorder", 10}, {L"ActiveCaption", 2}, {L"ActiveCaptionText", 9}, {L"AppWorkspace", 12},
    {L"Control", 15}, {L"ControlDark", 16}, {L"ControlDarkDark", 21}, {L"ControlLight", 22},
    {L"ControlLightLight", 20}, {L"ControlText", 18}, {L"Desktop", 1}, {L"GradientActiveCaption", 27},
    {L"GradientInactiveCaption", 28}, {L"GrayText", 17}, {L"Highlight", 13}, {L"HighlightText", 14},
    {L"HotTrack", 26}, {L"InactiveBorder", 11}, {L"InactiveCaption", 3}, {L"InactiveCaptionText", 19},
    {L"Info", 24}, {L"InfoText", 23}, {L"Menu", 4}, {L"MenuBar", 30}, {L"MenuHighlight", 29},
    {L"MenuText", 7}, {L"ScrollBar", 0}, {L"Window", 5}, {L"WindowFrame", 6}, {L"WindowText", 8},
};

// Restores a counter when a scope ends, also by a builder error.
struct DepthGuard {
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    int& depth;
};

}  // namespace

// ------------------------------------------------------------------ errors

CTKMarkupBuilderException::CTKMarkupBuilderException(const wchar_t* message)
{
    // Copies at most 255 characters plus the terminator. A null message leaves an empty string.
    size_t n = 0;
    if (message)
        for (; message[n] && n < 255; ++n) m_message[n] = message[n];
    m_message[n] = 0;
}

// Truncates to max - 1 characters: with max 4, "Bad!" becomes "Bad". Returns 0 only when there is
// no buffer to write.
int CTKMarkupBuilderException::GetErrorMessage(wchar_t* buffer, unsigned int max, unsigned int* helpContext) const
{
    if (helpContext) *helpContext = 0;
    if (!buffer || !max) return 0;
    unsigned int n = 0;
    for (; m_message[n] && n + 1 < max; ++n) buffer[n] = m_message[n];
    buffer[n] = 0;
    return 1;
}

// The exception is thrown by pointer, so every handler must call Delete on it, as Build does.
void MarkupRaiseBuilderError(const wchar_t* message) { throw new CTKMarkupBuilderException(message); }

void MarkupRaiseBuilderError(const std::wstring& message) { MarkupRaiseBuilderError(message.c_str()); }

std::wstring FormatStringOneArg(const wchar_t* format, const wchar_t* a)
{
    const wchar_t* args[] = {a};
    return FormatArgs(format, args, 1);
}

std::wstring FormatStringTwoArgs(const wchar_t* format, const wchar_t* a, const wchar_t* b)
{
    const wchar_t* args[] = {a, b};
    return FormatArgs(format, args, 2);
}

std::wstring FormatStringThreeArgs(const wchar_t* format, const wchar_t* a, const wchar_t* b, const wchar_t* c)
{
    const wchar_t* args[] = {a, b, c};
    return FormatArgs(format, args, 3);
}

// Returns the index of the first entry whose leading `length` characters equal the name's, or -1.
// For "ControlText" with length 11, the entry "Control" fails at its terminator, so the later
// "ControlText" entry matches and gives 18.
int MarkupSystemColorIndex(const wchar_t* name, size_t length)
{
    if (!name) return -1;
    for (const auto& entry : kSystemColors)
        if (wcsncmp(entry.name, name, length) == 0) return entry.index;
    return -1;
}

// ------------------------------------------------------------------ property elements

CTKMarkupObjectProperty::CTKMarkupObjectProperty(CTKMarkupDependencyProperty* property) : m_property(property) {}

CTKMarkupObjectProperty::~CTKMarkupObjectProperty()
{
    // m_creating is non-null only while a newly created value receives its first content. The
    // destructor therefore also releases a value left behind when that step throws.
    if (m_creating) m_creating->Release();
    if (m_value) m_value->Release();
}

CTKMarkupObject* CTKMarkupObjectProperty::DetachValue()
{
    CTKMarkupObject* v = m_value;
    m_value = nullptr;
    return v;
}

void CTKMarkupObjectProperty::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    // The content's reference stays in `held` until Detach passes it on, so the early return and a
    // thrown error leave it to `held`.
    MarkupRef<> held(content);
    if (!content || !m_property) return;
    CTKMarkupType* valueType = m_property->GetValueType();
    // The first item is stored as the value when it already has the property's type, or when it is
    // a string to be converted later.
    if (!m_value && (content->IsKindOf(valueType) || content->IsKindOf(&CTKMarkupString::type))) {
        m_value = held.Detach();
        return;
    }
    // Later items are added to the stored value, which is how several children fill a
    // collection-typed property.
    if (m_value) {
        m_value->SetContentObject(builder, held.Detach());
        return;
    }
    // A value object is made for the first item and given the content.
    CTKMarkupObject* created =
        MarkupCreateObjectForContext(builder ? builder->GetContext() : nullptr, valueType);
    if (!created)
        MarkupRaiseBuilderError(FormatStringThreeArgs(
            L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type '%ls'",
            content->GetType()->ClassName(), GetType()->ClassName(), valueType->ClassName()));
    // The new object is kept in m_creating while it takes the content, so the destructor releases
    // it if SetContentObject throws.
    m_creating = created;
    created->SetContentObject(builder, held.Detach());
    m_value = m_creating;
    m_creating = nullptr;
}

// ------------------------------------------------------------------ builder

CTKMarkupBuilder::CTKMarkupBuilder(CTKMarkupContext* context) : m_context(context)
{
    // Empty slots make each cached system object get created on its first use.
    memset(m_systemCache, 0, sizeof m_systemCache);
    MarkupRegisterAllTypes();
}

CTKMarkupBuilder::~CTKMarkupBuilder()
{
    ReleaseAll();
    // Each slot holds the cache's own reference. Objects handed to callers carry separate
    // references.
    for (auto& row : m_systemCache)
        for (CTKMarkupObject*& o : row) {
            if (o) o->Release();
            o = nullptr;
        }
}

void CTKMarkupBuilder::ReleaseAll()
{
    // Releases from the innermost element outwards, then the root. This runs before a build, after
    // an error, and after a successful build has detached its root.
    while (!m_open.empty()) {
        CTKMarkupObject* o = m_open.back();
        m_open.pop_back();
        o->Release();
    }
    if (m_root) {
        CTKMarkupObject* root = m_root;
        m_root = nullptr;
        root->Release();
    }
    m_text.clear();
    m_pendingSpace = false;
}

CTKMarkupObject* CTKMarkupBuilder::Build(CTKMarkupParser* parser)
{
    m_errorText.clear();
    ReleaseAll();
    m_parser = parser;
    m_extensionDepth = 0;
    if (!parser) return nullptr;
    // Input over kMarkupMaxTextLength is rejected before any token is read.
    if (parser->GetInputLength() > kMarkupMaxTextLength) {
        m_errorText = L"The markup text is too long";
        return nullptr;
    }
    if (!parser->SkipToFirstTag()) {
        m_errorText = L"Data at the root level is invalid";
        return nullptr;
    }
    try {
        for (bool done = false; !done;) {
            switch (parser->NextToken()) {
            case kMarkupTokenStartElement: HandleStartTag(parser->GetTagName()); break;
            case kMarkupTokenAttribute: HandleAttribute(parser->GetAttributeName(), parser->GetValue()); break;
            case kMarkupTokenText: HandleText(parser->GetValue()); break;
            // Whitespace is only noted here. HandleText, FlushTextBeforeChild and HandleEndTag
            // decide whether it becomes a space.
            case kMarkupTokenWhitespace: m_pendingSpace = true; break;
            case kMarkupTokenEndElement: HandleEndTag(parser->GetTagName()); break;
            case kMarkupTokenInstructionEnd: HandleInstructionEnd(); break;
            // The parser's message is passed as an argument rather than used as the format, so any
            // % in it is copied as is. The raise always throws, so this case never reaches the
            // end-of-input case.
            case kMarkupTokenError: MarkupRaiseBuilderError(FormatStringOneArg(L"%ls", parser->GetValue()));
            case kMarkupTokenEnd:
                HandleEndOfInput();
                done = true;
                break;
            default: break;  // comments, CDATA and instruction data
            }
        }
    } catch (CTKMarkupBuilderException* e) {
        m_errorText = e->Message();
        // The parser's line and column are reported with 1 added.
        m_errorText += L". Line " + std::to_wstring((long long)parser->GetLine() + 1) + L", position " +
                       std::to_wstring((long long)parser->GetColumn() + 1);
        e->Delete();
        ReleaseAll();
        return nullptr;
    }

    // The root is detached before ReleaseAll so that it survives the cleanup. HandleEndOfInput has
    // already ensured it is set.
    CTKMarkupObject* root = m_root;
    m_root = nullptr;
    ReleaseAll();
    if (!root->IsKindOf(&CTKMarkupUIElement::type)) {
        m_errorText = L"Root element have to be 'CTKMarkupUIElement' type";
        root->Release();
        return nullptr;
    }
    try {
        // Style errors are raised after parsing has finished, so their message carries no
        // position.
        MarkupApplyStyles(root);
    } catch (CTKMarkupBuilderException* e) {
        m_errorText = e->Message();
        e->Delete();
        root->Release();
        return nullptr;
    }
    return root;
}

void CTKMarkupBuilder::Push(CTKMarkupObject* object, const wchar_t* tag)
{
    MarkupRef<> held(object);
    // The depth check runs before the push. If it throws, `held` still releases the new object.
    if (m_open.size() >= kMarkupMaxNesting) MarkupRaiseBuilderError(L"Markup nesting is too deep");
    // The tag text is what HandleEndTag compares the end tag against.
    object->SetTagText(tag);
    m_open.push_back(held.Detach());
}

// Called before a child start tag so that text preceding the child is added to the parent first.
// Collected text "Hello" followed by pending whitespace becomes "Hello ". With no text, a single
// space is added only if the element already has content and accepts whitespace.
void CTKMarkupBuilder::FlushTextBeforeChild()
{
    CTKMarkupObject* element = Innermost();
    std::wstring text;
    text.swap(m_text);
    bool pending = m_pendingSpace;
    m_pendingSpace = false;
    if (text.empty()) {
        if (pending && element->HasContent() && element->AcceptsWhitespace())
            element->SetContentObject(this, CTKMarkupString::CreateValue(L" ", 1));
        return;
    }
    if (pending) text += L' ';
    element->SetContentObject(this, CTKMarkupString::CreateValue(text.c_str(), (int32_t)text.size()));
}

void CTKMarkupBuilder::HandleStartTag(const wchar_t* tag)
{
    if (m_open.empty()) {
        if (m_root) MarkupRaiseBuilderError(L"There are multiple root elements");
    } else {
        FlushTextBeforeChild();
    }
    // A dotted tag such as "A.B" is a property element: the part before the dot names the owner
    // type and the rest names its property. It is only valid inside an open element.
    if (const wchar_t* dot = wcschr(tag, L'.')) {
        CTKMarkupDependencyProperty* property = nullptr;
        if (!m_open.empty()) {
            std::wstring owner(tag, (size_t)(dot - tag));
            property = FindPropertyByOwnerName(owner.c_str(), dot + 1);
        }
        if (!property) MarkupRaiseBuilderError(FormatStringOneArg(kTagMissing, tag));
        Push(new CTKMarkupObjectProperty(property), tag);
        return;
    }
    CTKMarkupObject* object = CreateObjectByTag(tag);
    if (!object) MarkupRaiseBuilderError(FormatStringOneArg(kTagMissing, tag));
    Push(object, tag);
}

void CTKMarkupBuilder::HandleAttribute(const wchar_t* name, const wchar_t* value)
{
    if (m_open.empty()) MarkupRaiseBuilderError(L"Unexpected error");
    // Namespace declarations are accepted and ignored.
    if (wcsncmp(name, L"xmlns", 5) == 0) return;
    CTKMarkupObject* element = Innermost();
    CTKMarkupDependencyProperty* property = FindAttributeProperty(element->GetType(), name);
    if (!property)
        MarkupRaiseBuilderError(FormatStringOneArg(L"The property '%ls' does not exist in XML namespace", name));
    CTKMarkupObject* v = nullptr;
    // A leading "{}" escapes the braces, so "{}{x}" becomes the string "{x}". Any other value
    // starting with "{" is a markup extension, and if the extension resolves to null, the raw text
    // is used.
    if (value[0] == L'{' && value[1] == L'}') {
        v = CTKMarkupString::CreateValue(value + 2);
    } else if (value[0] == L'{') {
        v = ParseMarkupExtension(value + 1);
        if (!v) v = CTKMarkupString::CreateValue(value);
    } else {
        v = CTKMarkupString::CreateValue(value);
    }
    element->SetPropertyObject(this, property, v);
}

void CTKMarkupBuilder::HandleText(const wchar_t* text)
{
    if (m_open.empty()) MarkupRaiseBuilderError(L"Data at the root level is invalid");
    if (m_pendingSpace) {
        // A space is only inserted between pieces of text, or after existing content, so leading
        // whitespace of an element is dropped.
        if (!m_text.empty() || Innermost()->HasContent()) m_text += L' ';
        m_pendingSpace = false;
    }
    m_text += text;
}

void CTKMarkupBuilder::HandleEndTag(const wchar_t* tag)
{
    if (m_open.empty()) MarkupRaiseBuilderError(L"Unexpected end tag");
    MarkupRef<> popped(m_open.back());
    m_open.pop_back();
    const wchar_t* start = popped->GetTagText() ? popped->GetTagText() : L"";
    if (wcscmp(start, tag) != 0)
        MarkupRaiseBuilderError(
            FormatStringTwoArgs(L"The '%ls' start tag does not match the end tag of '%ls'", start, tag));
    std::wstring text;
    text.swap(m_text);
    m_pendingSpace = false;
    // Text still collected when the tag closes becomes the element's last content.
    if (!text.empty())
        popped->SetContentObject(this, CTKMarkupString::CreateValue(text.c_str(), (int32_t)text.size()));

    // After the pop, Innermost is the parent. A property holder is only ever pushed with a parent
    // open, so that parent exists here.
    if (CTKMarkupObjectProperty* holder = MarkupCast<CTKMarkupObjectProperty>(popped.Get())) {
        if (!holder->GetPropertyValue())
            MarkupRaiseBuilderError(FormatStringOneArg(L"'%ls' property does not have a value",
                                                       holder->GetProperty()->GetName()));
        CTKMarkupObject* value = holder->DetachValue();
        Innermost()->SetPropertyObject(this, holder->GetProperty(), value);
    } else if (!m_open.empty()) {
        Innermost()->SetContentObject(this, popped.Detach());
    } else {
        // The outermost element becomes the root. A second one is rejected by HandleStartTag.
        m_root = popped.Detach();
    }
}

void CTKMarkupBuilder::HandleInstructionEnd()
{
    const wchar_t* data = m_parser->GetValue();
    const wchar_t* at = wcsstr(data, L"encoding");
    // Looks for the exact form `encoding="utf-8"`: the value is expected 10 characters after
    // "encoding", and then the parser switches to code page 65001 (UTF-8).
    if (at && wcslen(at) >= 15 && wcsncmp(at + 10, L"utf-8", 5) == 0) m_parser->SetCodePage(65001);
}

void CTKMarkupBuilder::HandleEndOfInput()
{
    // Only the innermost unclosed tag is named in the message.
    if (!m_open.empty()) {
        const wchar_t* tag = Innermost()->GetTagText();
        MarkupRaiseBuilderError(FormatStringOneArg(
            L"Unexpected end of file has occurred. The following elements are not closed: '%ls'", tag ? tag : L""));
    }
    if (!m_root) MarkupRaiseBuilderError(L"Root element is missing");
}

// ------------------------------------------------------------------ lookups

CTKMarkupObject* CTKMarkupBuilder::CreateObjectByTag(const wchar_t* tag)
{
    CTKMarkupType* t = MarkupFindTypeByTag(tag);
    return t ? MarkupCreateObjectForContext(m_context, t) : nullptr;
}

CTKMarkupDependencyProperty* CTKMarkupBuilder::FindPropertyByOwnerName(const wchar_t* ownerTag, const wchar_t* name)
{
    CTKMarkupType* owner = MarkupFindTypeByTag(ownerTag);
    return owner ? MarkupFindProperty(owner, name) : nullptr;
}

CTKMarkupDependencyProperty* CTKMarkupBuilder::FindAttributeProperty(const CTKMarkupType* elementType,
                                                                     const wchar_t* name)
{
    if (!name) return nullptr;
    // A dotted attribute name is an attached property, resolved on the owner type named before the
    // dot rather than on the element's type.
    if (const wchar_t* dot = wcschr(name, L'.')) {
        std::wstring owner(name, (size_t)(dot - name));
        return FindPropertyByOwnerName(owner.c_str(), dot + 1);
    }
    return MarkupFindProperty(elementType, name);
}

CTKMarkupObject* CTKMarkupBuilder::ConvertValue(CTKMarkupDependencyProperty* property, CTKMarkupObject* value)
{
    CTKMarkupType* valueType = property->GetValueType();
    CTKMarkupPropertyMetadata* metadata = property->GetMetadata();
    MarkupRef<> result;
    // The property's own converter takes precedence, and the value type's Convert is the fallback.
    // Either result must be of the value type, or an error is raised.
    if (metadata && metadata->converter) result.Reset(metadata->converter(this, value));
    if (!result) result.Reset(valueType->Convert(this, value));
    if (!result || !result->IsKindOf(valueType))
        MarkupRaiseBuilderError(FormatStringTwoArgs(L"Cannot convert string in attribute '%ls' to object of type '%ls'",
                                                    property->GetName(), valueType->ClassName()));
    return result.Detach();
}

// ------------------------------------------------------------------ markup extensions

CTKMarkupObject* CTKMarkupBuilder::ParseMarkupExtension(const wchar_t* text)
{
    // The guard restores the depth even when an error is thrown. Nested extensions, such as a
    // resource key that is itself an extension, count against the limit.
    DepthGuard depth(m_extensionDepth);
    if (m_extensionDepth > kMarkupMaxExtensionDepth)
        MarkupRaiseBuilderError(L"Markup extensions are nested too deeply");
    size_t n = wcslen(text);
    // The text starts after the opening "{", so the closing "}" must be its last character.
    // "x:Static SystemColors.WindowColor}" becomes "x:Static SystemColors.WindowColor".
    if (n == 0 || text[n - 1] != L'}') MarkupRaiseBuilderError(L"Markup extension expressions must end with '}'");
    std::wstring body(text, n - 1);
    const wchar_t* b = body.c_str();
    if (StartsWith(b, L"x:Static ")) return ResolveStatic(b + 9);
    if (StartsWith(b, L"StaticResource ")) return ResolveResource(b + 15);
    if (StartsWith(b, L"DynamicResource ")) return ResolveResource(b + 16);
    if (StartsWith(b, L"x:Type ")) return ResolveType(b + 7);
    MarkupRaiseBuilderError(FormatStringOneArg(kTagMissing, b));
}

// The type object itself is the value, returned with one added reference.
CTKMarkupObject* CTKMarkupBuilder::ResolveType(const wchar_t* rest)
{
    CTKMarkupType* t = MarkupFindTypeByTag(rest);
    if (!t) MarkupRaiseBuilderError(FormatStringOneArg(L"Cannot find type '%ls'", rest));
    t->AddRef();
    return t;
}

// Only SystemColors members are resolved. For example, "SystemColors.ControlTextBrushKey" fails
// the Color and Brush suffixes, matches BrushKey, looks up "ControlText" and returns its brush
// key.
CTKMarkupObject* CTKMarkupBuilder::ResolveStatic(const wchar_t* rest)
{
    static const wchar_t kPrefix[] = L"SystemColors.";
    if (StartsWith(rest, kPrefix)) {
        const wchar_t* name = rest + wcslen(kPrefix);
        size_t length = wcslen(name);
        static const struct {
            const wchar_t* suffix;
            int kind;
        } kMembers[] = {{L"Color", 0}, {L"Brush", 1}, {L"ColorKey", 2}, {L"BrushKey", 3}};
        for (const auto& m : kMembers) {
            size_t s = wcslen(m.suffix);
            if (length < s || wcscmp(name + length - s, m.suffix) != 0) continue;
            int index = MarkupSystemColorIndex(name, length - s);
            if (index < 0) continue;
            switch (m.kind) {
            case 0: return GetStaticColor(index);
            case 1: return GetStaticBrush(index);
            case 2: return GetSystemColorKey(index);
            default: return GetSystemBrushKey(index);
            }
        }
    }
    MarkupRaiseBuilderError(FormatStringOneArg(L"Cannot find the static member  '%ls'", rest));
}

CTKMarkupObject* CTKMarkupBuilder::ParseResourceKey(const wchar_t* text)
{
    while (*text == L'\r' || *text == L'\n' || *text == L' ') ++text;
    if (text[0] == L'{' && text[1] == L'}') return CTKMarkupString::CreateValue(text + 2);
    if (text[0] == L'{') return ParseMarkupExtension(text + 1);
    return CTKMarkupString::CreateValue(text);
}

CTKMarkupObject* CTKMarkupBuilder::FindResourceInOpenElement(CTKMarkupObject* element, CTKMarkupObject* key)
{
    // Only framework elements, framework content elements and styles have their own resources. A
    // property holder is searched through the value it has built so far.
    if (element->IsKindOf(&CTKMarkupFrameworkElement::type) ||
        element->IsKindOf(&CTKMarkupFrameworkContentElement::type) || element->IsKindOf(&CTKMarkupStyle::type))
        return MarkupFindResource(element, key);
    if (CTKMarkupObjectProperty* holder = MarkupCast<CTKMarkupObjectProperty>(element))
        if (CTKMarkupObject* value = holder->GetPropertyValue()) return MarkupFindResource(value, key);
    return nullptr;
}

CTKMarkupObject* CTKMarkupBuilder::ResolveResource(const wchar_t* rest)
{
    MarkupRef<> key(ParseResourceKey(rest));
    // Searches from the innermost open element outwards, so the nearest definition wins.
    // StaticResource and DynamicResource are both resolved immediately here.
    for (size_t i = m_open.size(); i-- > 0;) {
        if (CTKMarkupObject* hit = FindResourceInOpenElement(m_open[i], key.Get())) {
            hit->AddRef();
            return hit;
        }
    }
    // A system colour or brush key that no open element defines falls back to the cached system
    // object.
    if (CTKMarkupColorKey* colorKey = MarkupCast<CTKMarkupColorKey>(key.Get()))
        return GetStaticColor(colorKey->GetIndex());
    if (CTKMarkupBrushKey* brushKey = MarkupCast<CTKMarkupBrushKey>(key.Get()))
        return GetStaticBrush(brushKey->GetIndex());
    MarkupRaiseBuilderError(
        FormatStringOneArg(L"Cannot find resource named '%ls'. Resource names are case sensitive", rest));
}

// ------------------------------------------------------------------ system colours

namespace {

CTKMarkupObject* Cached(CTKMarkupObject*& slot, CTKMarkupObject* (*make)(int), int index)
{
    // The object is created on first use and kept in its slot. Each call adds one reference for
    // the caller.
    if (!slot) {
        slot = make(index);
        slot->MarkShared();
    }
    slot->AddRef();
    return slot;
}

// Out-of-range indices such as -1 or 31 fall back to 0.
int ClampIndex(int index) { return index < 0 || index > 30 ? 0 : index; }

}  // namespace

CTKMarkupColor* CTKMarkupBuilder::GetStaticColor(int index)
{
    index = ClampIndex(index);
    // Cache rows: 0 holds brushes, 1 colours, 2 brush keys and 3 colour keys.
    return static_cast<CTKMarkupColor*>(Cached(
        m_systemCache[1][index], [](int i) -> CTKMarkupObject* { return new CTKMarkupColor(MarkupGetSysColor(i)); },
        index));
}

CTKMarkupSolidColorBrush* CTKMarkupBuilder::GetStaticBrush(int index)
{
    index = ClampIndex(index);
    return static_cast<CTKMarkupSolidColorBrush*>(Cached(
        m_systemCache[0][index],
        [](int i) -> CTKMarkupObject* { return new CTKMarkupSolidColorBrush(MarkupGetSysColor(i)); }, index));
}

CTKMarkupColorKey* CTKMarkupBuilder::GetSystemColorKey(int index)
{
    index = ClampIndex(index);
    return static_cast<CTKMarkupColorKey*>(Cached(
        m_systemCache[3][index], [](int i) -> CTKMarkupObject* { return new CTKMarkupColorKey(i); }, index));
}

CTKMarkupBrushKey* CTKMarkupBuilder::GetSystemBrushKey(int index)
{
    index = ClampIndex(index);
    return static_cast<CTKMarkupBrushKey*>(Cached(
        m_systemCache[2][index], [](int i) -> CTKMarkupObject* { return new CTKMarkupBrushKey(i); }, index));
}
