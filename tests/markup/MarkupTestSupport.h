// Building markup text in tests: the root (or null) and the error text;
// recording routed events.
#pragma once
#include <string>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupDelegate.h"
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupObject.h"
#include "toolkit/markup/MarkupParser.h"
#include "toolkit/markup/MarkupVisual.h"

struct BuildResult {
    MarkupRef<> root;
    std::wstring error;
};

inline BuildResult BuildMarkup(const std::wstring& text, CTKMarkupContext* context = nullptr)
{
    CTKMarkupParser parser;
    parser.SetBuffer(text.data(), text.data() + text.size());
    CTKMarkupBuilder builder(context);
    BuildResult r;
    r.root.Reset(builder.Build(&parser));
    r.error = builder.GetErrorText();
    return r;
}

// The text of a string value, or "(none)".
std::wstring TextOf(CTKMarkupObject* value);
// Records "event:Tag" of every event it sees.
class EventRecorder : public CTKMarkupDelegate {
public:
    explicit EventRecorder(std::wstring* log) : m_log(log) {}
    void Execute(CTKMarkupObject* sender, CTKMarkupRoutedEventArgs* args) override
    {
        *m_log += std::wstring(args->event->GetName()) + L":" +
                  TextOf(sender->GetValue(CTKMarkupFrameworkElement::TagProperty)) + L" ";
    }

private:
    std::wstring* m_log;
};

// Converts text for a property through the builder's conversion; null when
// it raises the conversion error.
CTKMarkupObject* Convert(CTKMarkupDependencyProperty* property, const wchar_t* text, std::wstring* error = nullptr);

// A screenshot file name: "<base>.png", or "<base>_classic.png" in the run
// with visual styles off.
std::wstring ShotName(const wchar_t* base);

class CTKMarkupVisual;
// The first element of the visual tree, depth first, whose Tag is the text.
CTKMarkupVisual* FindByTag(CTKMarkupVisual* root, const std::wstring& tag);
