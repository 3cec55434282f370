/*
 * Gives markup elements styling, triggers and routed events on top of the dependency-property
 * object. Reads go through GetLocalValue, which places trigger values and style values beneath the
 * element's own local values. EvaluateTriggers keeps that trigger layer in step as watched
 * properties change, and reports each property it moves through OnPropertyChanged and inherited
 * propagation. Event handlers are stored as delegates per event while markup is built, and
 * MarkupRaiseEvent runs them on the element alone or up its parents. MarkupApplyStyles walks a
 * built tree, children first, picking implicit styles and evaluating triggers.
 */
#include "toolkit/markup/MarkupInputElement.h"

#include <algorithm>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupContextLink.h"
#include "toolkit/markup/MarkupDelegate.h"
#include "toolkit/markup/MarkupPlatform.h"
#include "toolkit/markup/MarkupStyle.h"
#include "toolkit/markup/MarkupValues.h"


namespace {

// A trigger that sets the property it watches would switch itself on and
// off for ever; evaluations nest at most this deep on one element.
const int kMaxTriggerDepth = 4;

// The active-trigger list: the triggers stay children of their style.
class CTKMarkupActiveTriggerCollection : public CTKMarkupTriggerCollection {
public:
    CTKMarkupActiveTriggerCollection() { m_linkParent = 0; }
};

}  // namespace

// Change callback for Cursor: asks the bound context to query the cursor again; elements without a
// context are skipped.
void MarkupOnCursorChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs&)
{
    if (CTKMarkupInputElement* e = MarkupCast<CTKMarkupInputElement>(object))
        if (e->GetContext()) MarkupContextQueryCursor(e->GetContext());
}

// Change callback for Style: the new style is sealed before use, and a null or non-style value
// clears the element's style.
void MarkupOnStyleChanged(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args)
{
    CTKMarkupInputElement* e = MarkupCast<CTKMarkupInputElement>(object);
    if (!e) return;
    CTKMarkupStyle* style = MarkupCast<CTKMarkupStyle>(args.newValue);
    if (style) style->Seal();
    e->SetStyle(style);
}

namespace {

// Two values match when they are the same object, including both null, or when both exist and the
// first reports equality; one null and one set never match.
bool ValuesEqual(const CTKMarkupObject* a, const CTKMarkupObject* b)
{
    if (a == b) return true;
    return a && b && a->IsEqual(b);
}

}  // namespace

// A routed event is registered as a String-valued property; bubbling is carried as inherit
// metadata, which Bubbles reads back, and direct events get no metadata at all.
CTKMarkupRoutedEvent* MarkupRegisterRoutedEvent(const wchar_t* name, CTKMarkupType* ownerType, bool bubbles)
{
    CTKMarkupRoutedEvent* e = new CTKMarkupRoutedEvent;
    e->Register(name, &CTKMarkupString::type, ownerType,
                bubbles ? new CTKMarkupPropertyMetadata(nullptr, kMarkupInherits) : nullptr, false);
    return e;
}

// ------------------------------------------------------------------ input elements

CTKMarkupInputElement::~CTKMarkupInputElement()
{
    // Each stored delegate holds one reference taken over by AddHandler, released here before the
    // map itself is freed.
    if (m_handlers) {
        for (auto& entry : *m_handlers)
            for (CTKMarkupDelegate* d : entry.second) d->Release();
        delete m_handlers;
    }
    if (m_activeTriggers) m_activeTriggers->Release();
    if (m_triggerValues) m_triggerValues->Release();
    if (m_style) m_style->Release();
}

// Values resolve in a fixed order: a locally set value, then a value set by an active trigger,
// then the explicit style's sealed value, then the type's style. So a trigger can override its
// style but never a value set directly on the element.
CTKMarkupObject* CTKMarkupInputElement::GetLocalValue(CTKMarkupDependencyProperty* property)
{
    if (CTKMarkupObject* v = CTKMarkupObject::GetLocalValue(property)) return v;
    if (m_triggerValues)
        if (CTKMarkupObject* v = m_triggerValues->Get(property)) return v;
    if (m_style)
        if (CTKMarkupObject* v = m_style->GetSealedValue(property)) return v;
    if (CTKMarkupStyle* typeStyle = GetType()->GetTypeStyle()) return typeStyle->GetSealedValue(property);
    return nullptr;
}

void CTKMarkupInputElement::SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                                              CTKMarkupObject* value)
{
    // Null and ordinary properties go to the base conversion and storage; only routed events take
    // the branch below, where the markup value names a delegate.
    if (!property || !property->IsEvent()) {
        CTKMarkupObject::SetPropertyObject(builder, property, value);
        return;
    }
    MarkupRef<> held(value);
    if (!m_context) MarkupRaiseBuilderError(L"Markup Context is NULL");
    CTKMarkupString* name = MarkupCast<CTKMarkupString>(value);
    const wchar_t* text = name ? name->GetText() : L"";
    CTKMarkupDelegate* handler = MarkupContextFindDelegate(m_context, text);
    if (!handler) MarkupRaiseBuilderError(FormatStringOneArg(L"'%ls' delegate not found", text));
    // The found delegate gets its own reference, which AddHandler takes over and the destructor
    // later releases.
    handler->AddRef();
    AddHandler(static_cast<CTKMarkupRoutedEvent*>(property), handler);
}

// The context is notified while the element is still intact, and only then does the element delete
// itself.
void CTKMarkupInputElement::OnFinalRelease()
{
    if (CTKMarkupContext* context = m_context) MarkupContextReleaseElement(context, this);
    delete this;
}

// Clearing the local value, rather than storing false, lets a trigger, style or default value show
// through again.
void CTKMarkupInputElement::OnMouseLeave(CTKMarkupMouseEventArgs*) { SetValue(IsMouseOverProperty, nullptr); }

void CTKMarkupInputElement::OnMouseEnter(CTKMarkupMouseEventArgs*)
{
    SetValue(IsMouseOverProperty, CTKMarkupBool::CreateTrueValue());
}

void CTKMarkupInputElement::OnMouseMove(CTKMarkupMouseEventArgs*) {}

void CTKMarkupInputElement::OnQueryCursor(CTKMarkupQueryCursorEventArgs* args)
{
    // Only an Int cursor value is honoured; without one the query is left unhandled.
    CTKMarkupInt* cursor = MarkupCast<CTKMarkupInt>(GetValue(CursorProperty));
    if (!cursor || !args) return;
    args->handled = 1;
    args->cursor = MarkupLoadCursor(cursor->GetValue());
}

void CTKMarkupInputElement::OnMouseLeftButtonUp(CTKMarkupMouseButtonEventArgs*) {}

void CTKMarkupInputElement::OnMouseRightButtonUp(CTKMarkupMouseButtonEventArgs*) {}

void CTKMarkupInputElement::OnMouseLeftButtonDown(CTKMarkupMouseButtonEventArgs*) {}

void CTKMarkupInputElement::OnMouseRightButtonDown(CTKMarkupMouseButtonEventArgs*) {}

void CTKMarkupInputElement::OnLostMouseCapture(CTKMarkupMouseEventArgs*) {}

void CTKMarkupInputElement::OnMouseWheel(CTKMarkupMouseWheelEventArgs*) {}

CTKMarkupInputElement* CTKMarkupInputElement::InputHitTest(int32_t, int32_t) { return nullptr; }

void CTKMarkupInputElement::CaptureMouse() { MarkupContextCaptureMouse(m_context, this); }

void CTKMarkupInputElement::ReleaseMouseCapture() { MarkupContextReleaseMouseCapture(m_context, this); }

void CTKMarkupInputElement::AddHandler(CTKMarkupRoutedEvent* event, CTKMarkupDelegate* handler)
{
    // The reference is taken at once so that an early return with a null event or handler still
    // releases the delegate.
    MarkupRef<CTKMarkupDelegate> held(handler);
    if (!event || !handler) return;
    if (!m_handlers) m_handlers = new std::unordered_map<const CTKMarkupRoutedEvent*, std::vector<CTKMarkupDelegate*>>;
    (*m_handlers)[event].push_back(held.Detach());
}

bool CTKMarkupInputElement::HasHandlers(const CTKMarkupRoutedEvent* event) const
{
    if (!m_handlers) return false;
    auto it = m_handlers->find(event);
    return it != m_handlers->end() && !it->second.empty();
}

// Every handler on this element runs even after one sets handled; the handled flag is checked only
// between elements, by MarkupRaiseEvent.
void CTKMarkupInputElement::InvokeHandlers(CTKMarkupRoutedEventArgs* args)
{
    if (!m_handlers || !args) return;
    auto it = m_handlers->find(args->event);
    if (it == m_handlers->end()) return;
    // A handler may add handlers: run those present now, each kept alive.
    std::vector<CTKMarkupDelegate*> list = it->second;
    for (CTKMarkupDelegate* d : list) d->AddRef();
    for (CTKMarkupDelegate* d : list) d->Execute(this, args);
    for (CTKMarkupDelegate* d : list) d->Release();
}

void CTKMarkupInputElement::SetStyle(CTKMarkupStyle* style)
{
    // Setting the same style returns early; otherwise the new style is referenced before the old
    // one is released.
    if (style == m_style) return;
    if (style) style->AddRef();
    CTKMarkupStyle* old = m_style;
    m_style = style;
    if (old) old->Release();
}

// Without an explicit style, a resource found under the element's type becomes its implicit style.
// Triggers are evaluated here, for every watched property, only when one of these styles is in
// force.
void CTKMarkupInputElement::ApplyStyle()
{
    if (!m_style) {
        if (CTKMarkupStyle* style = MarkupCast<CTKMarkupStyle>(MarkupFindResource(this, GetType()))) {
            style->Seal();
            SetStyle(style);
        }
    }
    if (m_style) EvaluateTriggers(nullptr, nullptr);
}

// Adds to the active list each trigger in this style chain whose watched value now matches. Base
// styles are visited first, up to kMarkupMaxBasedOnDepth levels, so their triggers enter the list
// ahead of the derived style's. A trigger already active is skipped, so none is listed twice. With
// a property, only triggers on it are tested, against value; with none, every trigger is tested
// against the current GetValue.
void CTKMarkupInputElement::ActivateTriggers(CTKMarkupStyle* style, CTKMarkupDependencyProperty* property,
                                             CTKMarkupObject* value, int depth, bool& changed)
{
    if (depth < kMarkupMaxBasedOnDepth)
        if (CTKMarkupStyle* basedOn = style->GetBasedOn())
            ActivateTriggers(basedOn, property, value, depth + 1, changed);
    CTKMarkupTriggerCollection* triggers = style->GetTriggers();
    if (!triggers) return;
    for (int i = triggers->GetCount(); i-- > 0;) {
        CTKMarkupTrigger* trigger = static_cast<CTKMarkupTrigger*>(triggers->GetItem(i));
        CTKMarkupDependencyProperty* watched = trigger->GetWatchedProperty();
        if (!watched || (property && watched != property)) continue;
        bool active = false;
        if (m_activeTriggers)
            for (int k = 0; k < m_activeTriggers->GetCount() && !active; ++k)
                active = m_activeTriggers->GetItem(k) == trigger;
        if (active) continue;
        CTKMarkupObject* current = property ? value : GetValue(watched);
        if (!ValuesEqual(trigger->GetValue(CTKMarkupSetter::ValueProperty), current)) continue;
        if (!m_activeTriggers) m_activeTriggers = new CTKMarkupActiveTriggerCollection;
        // The active list holds one reference per trigger, which RemoveAt releases on
        // deactivation.
        trigger->AddRef();
        m_activeTriggers->Add(trigger);
        changed = true;
    }
}

// Runs in three steps. First, triggers on the changed property that no longer match are removed
// and their setter values cleared. Next, matching triggers are added. If anything changed, every
// active trigger's setters are then written again in list order, so the later trigger wins a
// property that several set. Each property whose trigger value moved is reported once, with its
// trigger value from before the call and after it.
void CTKMarkupInputElement::EvaluateTriggers(CTKMarkupDependencyProperty* property, CTKMarkupObject* value)
{
    // The Depth guard raises m_triggerDepth for this call and lowers it on every return, so nested
    // evaluations from change callbacks are counted.
    if (m_triggerDepth >= kMaxTriggerDepth) return;
    struct Depth {
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        int& depth;
    } depth(m_triggerDepth);

    // The properties whose trigger value changes, with their old values.
    std::vector<std::pair<CTKMarkupDependencyProperty*, MarkupRef<>>> remembered;
    // Only the first old value of a property is kept, with its own reference, so a value cleared
    // and released in the table can still be passed on as the old value.
    auto remember = [&](CTKMarkupDependencyProperty* p) {
        for (auto& r : remembered)
            if (r.first == p) return;
        CTKMarkupObject* old = m_triggerValues ? m_triggerValues->Get(p) : nullptr;
        if (old) old->AddRef();
        remembered.emplace_back(p, MarkupRef<>(old));
    };
    bool changed = false;

    // Deactivate the triggers on the property whose value no longer matches.
    if (m_activeTriggers && property) {
        for (int i = m_activeTriggers->GetCount(); i-- > 0;) {
            CTKMarkupTrigger* trigger = static_cast<CTKMarkupTrigger*>(m_activeTriggers->GetItem(i));
            if (trigger->GetWatchedProperty() != property) continue;
            if (ValuesEqual(trigger->GetValue(CTKMarkupSetter::ValueProperty), value)) continue;
            if (CTKMarkupSetterColection* setters = trigger->GetSetters()) {
                for (int s = 0; s < setters->GetCount(); ++s) {
                    CTKMarkupDependencyProperty* p = MarkupCast<CTKMarkupDependencyProperty>(
                        setters->GetItem(s)->GetValue(CTKMarkupSetter::PropertyProperty));
                    if (!p) continue;
                    remember(p);
                    if (m_triggerValues) m_triggerValues->Set(p, nullptr);
                }
            }
            m_activeTriggers->RemoveAt(i);
            changed = true;
        }
    }

    CTKMarkupStyle* style = m_style ? m_style : GetType()->GetTypeStyle();
    if (style) ActivateTriggers(style, property, value, 0, changed);

    if (changed) {
        // Rewriting all active setters restores values that a removed trigger cleared but another
        // active trigger still sets; a setter whose value is already stored is skipped and not
        // remembered.
        if (!m_triggerValues) m_triggerValues = new CTKMarkupProperties(nullptr);
        for (int i = 0; m_activeTriggers && i < m_activeTriggers->GetCount(); ++i) {
            CTKMarkupTrigger* trigger = static_cast<CTKMarkupTrigger*>(m_activeTriggers->GetItem(i));
            CTKMarkupSetterColection* setters = trigger->GetSetters();
            for (int s = 0; setters && s < setters->GetCount(); ++s) {
                CTKMarkupObject* setter = setters->GetItem(s);
                CTKMarkupDependencyProperty* p =
                    MarkupCast<CTKMarkupDependencyProperty>(setter->GetValue(CTKMarkupSetter::PropertyProperty));
                CTKMarkupObject* v = setter->GetValue(CTKMarkupSetter::ValueProperty);
                if (!p || v == m_triggerValues->Get(p)) continue;
                remember(p);
                if (v) v->AddRef();
                m_triggerValues->Set(p, v);
            }
        }
    }

    for (auto& r : remembered) {
        CTKMarkupObject* now = m_triggerValues ? m_triggerValues->Get(r.first) : nullptr;
        if (!r.second && !now) continue;
        OnPropertyChanged(r.first, r.second.Get(), now);
        if (r.first->Inherits()) PropagateInheritedChange(r.first, r.second.Get(), now);
    }
}

// ------------------------------------------------------------------ events and styles

void MarkupRaiseEvent(CTKMarkupInputElement* element, CTKMarkupRoutedEventArgs* args)
{
    if (!element || !args || !args->event) return;
    if (!args->event->Bubbles()) {
        element->InvokeHandlers(args);
        return;
    }
    // Parents that are not input elements are passed over, but the walk continues through them;
    // the first element that marks the args handled stops the walk before the context sees the
    // event.
    for (CTKMarkupObject* o = element; o; o = o->GetParent()) {
        CTKMarkupInputElement* e = MarkupCast<CTKMarkupInputElement>(o);
        if (!e) continue;
        e->InvokeHandlers(args);
        if (args->handled) return;
    }
    if (element->GetContext()) MarkupContextRaiseHandlers(element->GetContext(), element, args);
}

// Children are styled before their parent, so every descendant already has its style when a parent
// evaluates its triggers.
void MarkupApplyStyles(CTKMarkupObject* root)
{
    if (!root) return;
    int count = root->GetLogicalChildrenCount();
    for (int i = 0; i < count; ++i) MarkupApplyStyles(root->GetLogicalChild(i));
    if (CTKMarkupInputElement* e = MarkupCast<CTKMarkupInputElement>(root)) e->ApplyStyle();
}

CTKMarkupObject* MarkupCreateObjectForContext(CTKMarkupContext* context, const CTKMarkupType* type)
{
    // A null type yields null. The context gains one reference for each input element bound to it,
    // and other objects are returned unbound.
    CTKMarkupObject* object = type ? type->CreateObject() : nullptr;
    if (context)
        if (CTKMarkupInputElement* e = MarkupCast<CTKMarkupInputElement>(object)) {
            MarkupContextAddRef(context);
            e->BindContext(context);
        }
    return object;
}

// ------------------------------------------------------------------ keyboard navigation

CTKMarkupKeyboardNavigation::~CTKMarkupKeyboardNavigation()
{
    // Both focus fields hold a counted reference, released here.
    if (focused) focused->Release();
    if (lastFocused) lastFocused->Release();
}

