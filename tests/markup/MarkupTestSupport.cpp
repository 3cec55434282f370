/*
 * Helpers for the markup tests: reading string values, converting attribute text through a
 * builder, naming screenshots and searching a visual tree by Tag. Convert turns the builder's
 * thrown exception into a null result plus an optional message, and FindByTag compares Tags
 * through TextOf.
 */
#include "tests/markup/MarkupTestSupport.h"

#include <cstdlib>

#include "toolkit/markup/MarkupBuilderException.h"
#include "toolkit/markup/MarkupValues.h"
#include "toolkit/markup/MarkupVisual.h"

std::wstring TextOf(CTKMarkupObject* value)
{
    CTKMarkupString* s = MarkupCast<CTKMarkupString>(value);
    return s ? std::wstring(s->GetText(), (size_t)s->GetLength()) : L"(none)";
}

CTKMarkupObject* Convert(CTKMarkupDependencyProperty* property, const wchar_t* text, std::wstring* error)
{
    CTKMarkupBuilder builder(nullptr);
    MarkupRef<> value(CTKMarkupString::CreateValue(text));
    try {
        return builder.ConvertValue(property, value.Get());
    } catch (CTKMarkupBuilderException* e) {
        if (error) *error = e->Message();
        e->Delete();
        return nullptr;
    }
}

std::wstring ShotName(const wchar_t* base)
{
    const char* classic = std::getenv("ORVELA_CLASSIC_LOOK");
    // Only a first character of '1' picks the classic name; an unset variable gives "<base>.png".
    return std::wstring(base) + (classic && classic[0] == '1' ? L"_classic.png" : L".png");
}

CTKMarkupVisual* FindByTag(CTKMarkupVisual* v, const std::wstring& tag)
{
    if (!v) return nullptr;
    if (TextOf(v->GetValue(CTKMarkupFrameworkElement::TagProperty)) == tag) return v;
    for (int i = 0; i < v->GetVisualChildrenCount(); ++i)
        if (CTKMarkupVisual* found = FindByTag(v->GetVisualChild(i), tag)) return found;
    return nullptr;
}
