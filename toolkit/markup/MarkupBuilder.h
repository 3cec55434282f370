// The markup builder: turns the parser's tokens into a tree of markup
// objects (tags to registered types, attributes and property elements to
// dependency properties, text to content, attribute values to typed values
// through converters and markup extensions). Every problem is a builder
// error that ends the build; the error text names the line and position.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/markup/MarkupObject.h"

class CTKMarkupParser;
class CTKMarkupColor;
class CTKMarkupSolidColorBrush;
class CTKMarkupColorKey;
class CTKMarkupBrushKey;

// The longest markup text a build accepts, in code units.
constexpr size_t kMarkupMaxTextLength = 1024 * 1024;
// Elements open at once; one more is a builder error.
constexpr size_t kMarkupMaxNesting = 256;
// Markup extensions inside resource keys.
constexpr int kMarkupMaxExtensionDepth = 8;

// The holder pushed for a property element (owner tag, point, property).
class CTKMarkupObjectProperty : public CTKMarkupObject {
public:
    explicit CTKMarkupObjectProperty(CTKMarkupDependencyProperty* property = nullptr);
    ~CTKMarkupObjectProperty() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;

    CTKMarkupObject* GetPropertyValue() const { return m_value; }
    CTKMarkupObject* DetachValue();
    CTKMarkupDependencyProperty* GetProperty() const { return m_property; }

private:
    CTKMarkupObject* m_value = nullptr;
    CTKMarkupObject* m_creating = nullptr;
    CTKMarkupDependencyProperty* m_property;
};

class CTKMarkupBuilder {
public:
    explicit CTKMarkupBuilder(CTKMarkupContext* context);
    virtual ~CTKMarkupBuilder();

    // The root element with one reference, or null with the error text set.
    CTKMarkupObject* Build(CTKMarkupParser* parser);
    const std::wstring& GetErrorText() const { return m_errorText; }
    CTKMarkupContext* GetContext() const { return m_context; }

    // A new object of the property's value type, or a builder error.
    CTKMarkupObject* ConvertValue(CTKMarkupDependencyProperty* property, CTKMarkupObject* value);
    CTKMarkupObject* CreateObjectByTag(const wchar_t* tag);
    CTKMarkupDependencyProperty* FindPropertyByOwnerName(const wchar_t* ownerTag, const wchar_t* name);
    CTKMarkupDependencyProperty* FindAttributeProperty(const CTKMarkupType* elementType, const wchar_t* name);

    // Markup extensions: the text after '{'. Results carry one reference.
    CTKMarkupObject* ParseMarkupExtension(const wchar_t* text);
    CTKMarkupObject* ResolveStatic(const wchar_t* rest);
    CTKMarkupObject* ResolveResource(const wchar_t* rest);
    CTKMarkupObject* ResolveType(const wchar_t* rest);

    // System colours of this build, each made once (one reference added).
    CTKMarkupColor* GetStaticColor(int index);
    CTKMarkupSolidColorBrush* GetStaticBrush(int index);
    CTKMarkupColorKey* GetSystemColorKey(int index);
    CTKMarkupBrushKey* GetSystemBrushKey(int index);

private:
    void HandleStartTag(const wchar_t* tag);
    void HandleAttribute(const wchar_t* name, const wchar_t* value);
    void HandleText(const wchar_t* text);
    void HandleEndTag(const wchar_t* tag);
    void HandleInstructionEnd();
    void HandleEndOfInput();
    void FlushTextBeforeChild();
    void Push(CTKMarkupObject* object, const wchar_t* tag);
    CTKMarkupObject* Innermost() const { return m_open.empty() ? nullptr : m_open.back(); }
    CTKMarkupObject* ParseResourceKey(const wchar_t* text);
    CTKMarkupObject* FindResourceInOpenElement(CTKMarkupObject* element, CTKMarkupObject* key);
    void ReleaseAll();

    std::wstring m_errorText;
    CTKMarkupContext* m_context;
    CTKMarkupObject* m_systemCache[4][31];
    std::vector<CTKMarkupObject*> m_open;

    // Build-local state.
    CTKMarkupParser* m_parser = nullptr;
    CTKMarkupObject* m_root = nullptr;
    std::wstring m_text;
    bool m_pendingSpace = false;
    int m_extensionDepth = 0;
};

// The system colour index of a name ("Control", "WindowText"...), -1 when
// none; a name that begins an entry matches the first such entry.
int MarkupSystemColorIndex(const wchar_t* name, size_t length);

// Raises a builder error (a CTKMarkupBuilderException) with the message.
[[noreturn]] void MarkupRaiseBuilderError(const std::wstring& message);
[[noreturn]] void MarkupRaiseBuilderError(const wchar_t* message);

// Wide formatting of the builder's messages: "%ls" (and "%s") take the
// arguments in order, "%%" is a percent sign.
std::wstring FormatStringOneArg(const wchar_t* format, const wchar_t* a);
std::wstring FormatStringTwoArgs(const wchar_t* format, const wchar_t* a, const wchar_t* b);
std::wstring FormatStringThreeArgs(const wchar_t* format, const wchar_t* a, const wchar_t* b, const wchar_t* c);

// The metadata converters.
CTKMarkupObject* MarkupConvertTextDecorations(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertFontWeight(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertFontQuality(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertFontStyle(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupParseLength(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertVerticalAlignment(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertHorizontalAlignment(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertTextWrapping(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertTextTrimming(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertTextAlignment(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertOrientation(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertBaselineAlignment(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertCursor(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertVisibility(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertTextContent(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertScrollBarVisibility(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertStretch(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertDock(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertLineCap(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertLineJoin(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertIsChecked(CTKMarkupBuilder* builder, CTKMarkupObject* value);
CTKMarkupObject* MarkupConvertTabNavigation(CTKMarkupBuilder* builder, CTKMarkupObject* value);
// A length in pixels ("Auto", "pt", "in", "cm"), saturated to 32 bits.
int32_t MarkupLengthFromText(const wchar_t* text);
