/*
 * Builds and resolves styles, triggers and resource dictionaries for the markup builder. Setters
 * and triggers keep their target property and value in the same two Setter slots. When a style
 * receives them, ResolveSetter replaces a property given as a string with the dependency property
 * found for the style's TargetType, and converts the value to that property's type. Sealing
 * flattens a style into one property table: it first copies its BasedOn style's sealed table and
 * then writes its own setters over it, and GetSealedValue reads that table only after sealing.
 * Dictionaries own one reference to each key and value and compare keys by hash and equality
 * rather than by identity, and MarkupFindResource searches them up the parent chain.
 */
#include "toolkit/markup/MarkupStyle.h"

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupInputElement.h"
#include "toolkit/markup/MarkupValues.h"


namespace {

// Shared by every ResolveSetter failure to find or use a Property or Value, including a value that
// needs converting when no builder was given.
const wchar_t kBothPropertyAndValue[] = L"Must specify both Property and Value for Setter.";

}  // namespace

// ------------------------------------------------------------------ setters and triggers

CTKMarkupSetter::CTKMarkupSetter(CTKMarkupDependencyProperty* property, CTKMarkupObject* value)
{
    // SetValue keeps the reference it is handed, as the AddRef-then-SetValue pairs in this file
    // show. The property therefore gets its own reference, while the caller's reference to value
    // is passed on.
    if (property) property->AddRef();
    SetValue(PropertyProperty, property);
    SetValue(ValueProperty, value);
}

CTKMarkupSetterColection::CTKMarkupSetterColection() : CTKMarkupCollection(&CTKMarkupSetter::type) {}

// A trigger stores its watched property and value under the Setter's two slots, which lets
// ResolveTriggerSetters pass the trigger itself to ResolveSetter.
CTKMarkupTrigger::CTKMarkupTrigger(CTKMarkupDependencyProperty* property, CTKMarkupObject* value)
{
    if (property) property->AddRef();
    SetValue(CTKMarkupSetter::PropertyProperty, property);
    SetValue(CTKMarkupSetter::ValueProperty, value);
}

CTKMarkupDependencyProperty* CTKMarkupTrigger::GetWatchedProperty()
{
    return MarkupCast<CTKMarkupDependencyProperty>(GetValue(CTKMarkupSetter::PropertyProperty));
}

CTKMarkupSetterColection* CTKMarkupTrigger::GetSetters()
{
    return MarkupCast<CTKMarkupSetterColection>(GetValue(SettersProperty));
}

CTKMarkupTriggerCollection::CTKMarkupTriggerCollection() : CTKMarkupCollection(&CTKMarkupTrigger::type) {}

// ------------------------------------------------------------------ dictionaries

CTKMarkupResourceDictionary::~CTKMarkupResourceDictionary()
{
    // The map is moved out before anything is released, so a release that reaches back into this
    // dictionary finds it empty rather than finding entries that are being freed in this loop.
    auto entries = std::move(m_map);
    for (auto& e : entries) {
        // Keys are stored as const pointers, but each one holds a reference that this dictionary
        // owns.
        const_cast<CTKMarkupObject*>(e.first)->Release();
        e.second->Release();
    }
}

CTKMarkupObject* CTKMarkupResourceDictionary::Lookup(const CTKMarkupObject* key) const
{
    if (!key) return nullptr;
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : it->second;
}

void CTKMarkupResourceDictionary::Add(CTKMarkupObject* key, CTKMarkupObject* value)
{
    // Both references are held first, so a null key or value still releases the other one on
    // return. When an equal key is already stored, the stored key stays and heldKey releases the
    // new one; only the value is replaced.
    MarkupRef<> heldKey(key), heldValue(value);
    if (!key || !value) return;
    auto it = m_map.find(key);
    if (it != m_map.end()) {
        CTKMarkupObject* old = it->second;
        it->second = heldValue.Detach();
        // The new value is stored before the old one is released, so the entry never points at a
        // freed object.
        old->Release();
        return;
    }
    m_map.emplace(heldKey.Detach(), heldValue.Detach());
}

void CTKMarkupResourceDictionary::SetContentObject(CTKMarkupBuilder*, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    // Unlike Add, this refuses a key that is already present instead of replacing its value.
    CTKMarkupObject* key = content ? MarkupGetResourceKey(content) : nullptr;
    if (!key)
        MarkupRaiseBuilderError(
            L"Objects added to Dictionary must have Key attribute or some other type of associated Key");
    if (Lookup(key)) MarkupRaiseBuilderError(L"Dictionary key is already used. Key attributes must be unique.");
    // The key is read from content's own properties, so the map takes a reference of its own to
    // it, while content's reference moves into the map.
    key->AddRef();
    m_map.emplace(key, held.Detach());
}

CTKMarkupObject* MarkupGetResourceKey(CTKMarkupObject* object)
{
    if (!object) return nullptr;
    // An explicit Key wins. Only a style without a Key falls back to its TargetType, so a keyless
    // style is filed under its target type.
    if (CTKMarkupObject* key = object->GetValue(MarkupKeyProperty)) return key;
    if (object->IsKindOf(&CTKMarkupStyle::type)) return object->GetValue(CTKMarkupStyle::TargetTypeProperty);
    return nullptr;
}

CTKMarkupObject* MarkupFindResource(CTKMarkupObject* object, const CTKMarkupObject* key)
{
    // An object that is itself a dictionary is searched alone, without walking its parents.
    if (!object || !key) return nullptr;
    if (CTKMarkupResourceDictionary* d = MarkupCast<CTKMarkupResourceDictionary>(object)) return d->Lookup(key);
    // At each level the object's own Resources come first, then, for input elements, their Style's
    // resources, then the parent. A key found in both an element's Resources and its parent's
    // Resources therefore resolves to the element's.
    for (CTKMarkupObject* o = object; o; o = o->GetParent()) {
        if (CTKMarkupResourceDictionary* d =
                MarkupCast<CTKMarkupResourceDictionary>(o->GetValue(CTKMarkupStyle::ResourcesProperty)))
            if (CTKMarkupObject* hit = d->Lookup(key)) return hit;
        if (o->IsKindOf(&CTKMarkupInputElement::type)) {
            // The recursive call starts at the style, checks the style's Resources and stops at
            // the break below, so neither the style's BasedOn chain nor its parents are searched.
            if (CTKMarkupStyle* style = MarkupCast<CTKMarkupStyle>(o->GetValue(CTKMarkupInputElement::StyleProperty)))
                if (CTKMarkupObject* hit = MarkupFindResource(style, key)) return hit;
        }
        // A style never looks past itself.
        if (o->GetType() == &CTKMarkupStyle::type) break;
    }
    return nullptr;
}

// ------------------------------------------------------------------ styles

CTKMarkupStyle::CTKMarkupStyle() : m_setters(new CTKMarkupSetterColection) { m_setters->SetParent(this); }

// m_sealedTable is created only by SealAt, so an unsealed style has no table to release.
CTKMarkupStyle::~CTKMarkupStyle()
{
    m_setters->ClearParentIf(this);
    m_setters->Release();
    if (m_sealedTable) m_sealedTable->Release();
}

CTKMarkupStyle* CTKMarkupStyle::GetBasedOn() { return MarkupCast<CTKMarkupStyle>(GetValue(BasedOnProperty)); }

CTKMarkupTriggerCollection* CTKMarkupStyle::GetTriggers()
{
    return MarkupCast<CTKMarkupTriggerCollection>(GetValue(TriggersProperty));
}

void CTKMarkupStyle::SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content)
{
    // Anything that is not a setter goes to the base handling. Setters are resolved before they
    // are added to m_setters.
    if (!content || !content->IsKindOf(&CTKMarkupSetter::type)) {
        CTKMarkupObject::SetContentObject(builder, content);
        return;
    }
    MarkupRef<> held(content);
    ResolveSetter(builder, content);
    m_setters->Add(held.Detach());
}

void CTKMarkupStyle::SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                                       CTKMarkupObject* value)
{
    MarkupRef<> held(value);
    // Trigger setters are resolved when the collection is assigned, against whatever TargetType
    // the style has at that moment.
    if (property == TriggersProperty) {
        if (CTKMarkupTriggerCollection* triggers = MarkupCast<CTKMarkupTriggerCollection>(value))
            for (int i = 0; i < triggers->GetCount(); ++i)
                ResolveTriggerSetters(builder, static_cast<CTKMarkupTrigger*>(triggers->GetItem(i)));
    } else if (property == BasedOnProperty) {
        // BasedOn chains are bounded and never come back to this style.
        int depth = 0;
        // The walk starts from the new base. E.g. if B is based on A, setting A's BasedOn to B
        // meets A on the second step and is refused. A chain of kMarkupMaxBasedOnDepth styles
        // starting at the new base is refused as well.
        for (CTKMarkupStyle* s = MarkupCast<CTKMarkupStyle>(value); s; s = s->GetBasedOn())
            if (s == this || ++depth >= kMarkupMaxBasedOnDepth)
                MarkupRaiseBuilderError(L"BasedOn styles are nested too deeply");
    }
    // The held reference is handed to the base implementation.
    CTKMarkupObject::SetPropertyObject(builder, property, held.Detach());
}

void CTKMarkupStyle::ResolveSetter(CTKMarkupBuilder* builder, CTKMarkupObject* setter)
{
    // Null when no TargetType is set, in which case property names are looked up against a null
    // target.
    CTKMarkupType* target = MarkupCast<CTKMarkupType>(GetValue(TargetTypeProperty));
    CTKMarkupObject* p = setter->GetValue(CTKMarkupSetter::PropertyProperty);
    if (!p) MarkupRaiseBuilderError(kBothPropertyAndValue);
    CTKMarkupDependencyProperty* property = MarkupCast<CTKMarkupDependencyProperty>(p);
    // The Property slot holds either a resolved dependency property or a string name. A name is
    // looked up once and the property is written back into the slot, so later calls and SealAt see
    // the property.
    if (!property) {
        CTKMarkupString* name = MarkupCast<CTKMarkupString>(p);
        if (!name) MarkupRaiseBuilderError(kBothPropertyAndValue);
        if (builder) property = builder->FindAttributeProperty(target, name->GetText());
        if (!property)
            MarkupRaiseBuilderError(FormatStringOneArg(L"Cannot find the Style Property '%ls'", name->GetText()));
        property->AddRef();
        setter->SetValue(CTKMarkupSetter::PropertyProperty, property);
    }
    CTKMarkupObject* v = setter->GetValue(CTKMarkupSetter::ValueProperty);
    if (!v) MarkupRaiseBuilderError(kBothPropertyAndValue);
    // A value that is not already of the property's value type is converted by the builder, and
    // the converted object replaces it in the slot.
    if (!v->IsKindOf(property->GetValueType())) {
        if (!builder) MarkupRaiseBuilderError(kBothPropertyAndValue);
        setter->SetValue(CTKMarkupSetter::ValueProperty, builder->ConvertValue(property, v));
    }
}

void CTKMarkupStyle::ResolveTriggerSetters(CTKMarkupBuilder* builder, CTKMarkupTrigger* trigger)
{
    // The trigger's own watched property and value are resolved like a setter, before its nested
    // setters.
    ResolveSetter(builder, trigger);
    if (CTKMarkupSetterColection* setters = trigger->GetSetters())
        for (int i = 0; i < setters->GetCount(); ++i) ResolveSetter(builder, setters->GetItem(i));
}

void CTKMarkupStyle::Seal() { SealAt(0); }

void CTKMarkupStyle::SealAt(int depth)
{
    // m_sealing stops re-entry: a BasedOn cycle that leads back to this style mid-seal returns at
    // once, and the depth cap below also bounds the recursion.
    if (m_sealed || m_sealing) return;
    m_sealing = true;
    // The table is created before the base is sealed, so a style that is re-entered and returns
    // early still offers its caller a table for CopyFrom.
    if (!m_sealedTable) m_sealedTable = new CTKMarkupProperties(nullptr);
    SetParent(nullptr);
    CTKMarkupStyle* basedOn = GetBasedOn();
    if (basedOn && depth < kMarkupMaxBasedOnDepth) {
        basedOn->SealAt(depth + 1);
        // The base's entries are copied first, so for any property that both styles set, this
        // style's setter is written over them afterwards.
        m_sealedTable->CopyFrom(basedOn->m_sealedTable);
    }
    for (int i = 0; i < m_setters->GetCount(); ++i) {
        CTKMarkupObject* setter = m_setters->GetItem(i);
        CTKMarkupDependencyProperty* property =
            MarkupCast<CTKMarkupDependencyProperty>(setter->GetValue(CTKMarkupSetter::PropertyProperty));
        CTKMarkupObject* value = setter->GetValue(CTKMarkupSetter::ValueProperty);
        // Setters whose Property never resolved to a dependency property are skipped; each stored
        // value gets its own reference for the table.
        if (!property) continue;
        if (value) value->AddRef();
        m_sealedTable->Set(property, value);
    }
    // Only setters are flattened into the table; triggers and resources stay on the style.
    m_sealing = false;
    m_sealed = 1;
}

CTKMarkupObject* CTKMarkupStyle::GetSealedValue(const CTKMarkupDependencyProperty* property) const
{
    // Returns null until sealing has finished, even though the table already exists from the start
    // of SealAt.
    return m_sealedTable && m_sealed ? m_sealedTable->Get(property) : nullptr;
}
