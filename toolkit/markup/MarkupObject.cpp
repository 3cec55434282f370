/*
 * Provides the base object of the markup system: reference counting, a registry of types found by
 * tag, a registry of dependency properties found by name and owner type, per-object value tables
 * indexed by property number, and typed collections. Types enter the registry as they are
 * constructed. EnsurePropertiesRegistered then runs each type's property registration, base types
 * first, which numbers every non-event property. GetValue reads the local value, then ancestors
 * for inheriting properties, then the metadata default. SetValue stores into the table and reports
 * the change to the object and, for inheriting properties, to its logical descendants.
 */
#include "toolkit/markup/MarkupObject.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <string>
#include <unordered_map>

#include "toolkit/markup/MarkupBuilder.h"
#include "toolkit/markup/MarkupStyle.h"
#include "toolkit/markup/MarkupValues.h"

namespace {

// Views a plain 32-bit count as an atomic, so increments and decrements are atomic while the field
// keeps its plain layout; the assertion guards the size assumption.
std::atomic<int32_t>& Count(int32_t* p)
{
    static_assert(sizeof(std::atomic<int32_t>) == sizeof(int32_t), "plain 32-bit count");
    return *reinterpret_cast<std::atomic<int32_t>*>(p);
}

// ---- type registry: tag -> type, and the chain of all types, newest first.
struct MarkupTypeMap {
    std::unordered_map<std::wstring, CTKMarkupType*> byTag;
    CTKMarkupType* first = nullptr;
};

// Held in a function-local static so it is built before the first type constructor uses it,
// whatever the order of static initialisation.
MarkupTypeMap& TypeMap()
{
    static MarkupTypeMap map;
    return map;
}

// ---- property registry: {name, owner type} -> property.
struct CTKMarkupFromNameKey {
    // The name is not copied: map entries keep pointing at the registered text, and lookups can
    // pass part of a longer string with its own length.
    const wchar_t* name;
    size_t length;
    const CTKMarkupType* owner;
};

struct FromNameKeyHash {
    size_t operator()(const CTKMarkupFromNameKey& k) const
    {
        // Example: the name L"ab" hashes to 97 × 33 + 98 = 3299 before the owner's address,
        // shifted right by 4, is folded in.
        uint32_t h = 0;
        for (size_t i = 0; i < k.length; ++i) h = h * 33 + (uint32_t)k.name[i];
        return (size_t)h ^ (reinterpret_cast<uintptr_t>(k.owner) >> 4);
    }
};

struct FromNameKeyEqual {
    bool operator()(const CTKMarkupFromNameKey& a, const CTKMarkupFromNameKey& b) const
    {
        // Keys are equal only with the same owner object and identical characters; two empty names
        // compare equal without reading either pointer.
        return a.owner == b.owner && a.length == b.length &&
               (a.length == 0 || wmemcmp(a.name, b.name, a.length) == 0);
    }
};

class CTKMarkupPropertyFromNameMap {
public:
    ~CTKMarkupPropertyFromNameMap()
    {
        // One reference per entry, and one for every property an entry was
        // taken from by a later registration under the same key.
        for (auto& entry : m_map) entry.second->Release();
        for (CTKMarkupDependencyProperty* p : m_replaced) p->Release();
    }
    // Takes over one reference of the property.
    void Enter(const wchar_t* name, const CTKMarkupType* owner, CTKMarkupDependencyProperty* property)
    {
        // The key's length comes from the terminated name. A second entry for the same name and
        // owner replaces the first, which is kept in m_replaced so its reference is still released
        // at destruction.
        CTKMarkupFromNameKey key{name, wcslen(name), owner};
        auto it = m_map.find(key);
        if (it != m_map.end()) {
            m_replaced.push_back(it->second);
            it->second = property;
            return;
        }
        m_map.emplace(key, property);
    }
    CTKMarkupDependencyProperty* Find(const wchar_t* name, size_t length, const CTKMarkupType* owner) const
    {
        auto it = m_map.find(CTKMarkupFromNameKey{name, length, owner});
        return it == m_map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<CTKMarkupFromNameKey, CTKMarkupDependencyProperty*, FromNameKeyHash, FromNameKeyEqual> m_map;
    std::vector<CTKMarkupDependencyProperty*> m_replaced;
};

// Also a function-local static, so registration from static constructors finds it ready.
CTKMarkupPropertyFromNameMap& MarkupGetPropertyMap()
{
    static CTKMarkupPropertyFromNameMap map;
    return map;
}

// Counts the registered non-event properties; the next one registered takes this number, and value
// tables size themselves from it.
int32_t g_propertyCount = 0;

}  // namespace

// ------------------------------------------------------------------ objects

CTKMarkupObject::CTKMarkupObject() = default;

// Static objects start with a count of zero, which AddRef and Release treat as uncounted, and are
// marked shared so they never take a parent.
CTKMarkupObject::CTKMarkupObject(StaticObject) : m_refCount(0), m_shared(true) {}

CTKMarkupObject::~CTKMarkupObject()
{
    if (m_localValues) m_localValues->Release();
    delete[] m_tagText;
}

int32_t CTKMarkupObject::AddRef()
{
    // A static object (count 0) stays static.
    if (m_refCount == 0) return 0;
    return ++Count(&m_refCount);
}

int32_t CTKMarkupObject::Release()
{
    // An uncounted object is never deleted here; when the last reference goes, the virtual
    // OnFinalRelease decides how the object is destroyed.
    if (m_refCount == 0) return 0;
    int32_t left = --Count(&m_refCount);
    if (left == 0) OnFinalRelease();
    return left;
}

void CTKMarkupObject::OnFinalRelease() { delete this; }

bool CTKMarkupObject::IsKindOf(const CTKMarkupType* t) const
{
    return t && GetType()->IsDerivedFrom(t);
}

void CTKMarkupObject::SetParent(CTKMarkupObject* parent)
{
    // Shared objects can be stored in many places at once, so they keep no parent link.
    if (!m_shared) m_parent = parent;
}

void CTKMarkupObject::ClearParentIf(const CTKMarkupObject* owner)
{
    // The link is cleared only when the caller is the current parent, so an object already moved
    // to another owner keeps its new parent.
    if (m_parent == owner) m_parent = nullptr;
}

void CTKMarkupObject::SetTagText(const wchar_t* text)
{
    delete[] m_tagText;
    m_tagText = nullptr;
    if (!text) return;
    size_t n = wcslen(text);
    m_tagText = new wchar_t[n + 1];
    wmemcpy(m_tagText, text, n + 1);
}

CTKMarkupObject* CTKMarkupObject::GetLocalValue(CTKMarkupDependencyProperty* property)
{
    return m_localValues ? m_localValues->Get(property) : nullptr;
}

uint32_t CTKMarkupObject::GetHashCode() const
{
    uint64_t address = (uint64_t)reinterpret_cast<uintptr_t>(this);
    return (uint32_t)(address ^ (address >> 32));
}

bool CTKMarkupObject::IsEqual(const CTKMarkupObject* other) const { return other == this; }

int CTKMarkupObject::GetLogicalChildrenCount() { return 0; }

CTKMarkupObject* CTKMarkupObject::GetLogicalChild(int) { return nullptr; }

void CTKMarkupObject::SetContentObject(CTKMarkupBuilder*, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    // Content is refused by default. A string gets its own message naming the text and this type,
    // and any other object gets a generic one; the held reference releases the content.
    if (CTKMarkupString* text = MarkupCast<CTKMarkupString>(content))
        MarkupRaiseBuilderError(FormatStringTwoArgs(L"Cannot convert the string '%ls' into a '%ls' object",
                                                     text->GetText(), GetType()->ClassName()));
    MarkupRaiseBuilderError(
        FormatStringOneArg(L"Cannot add content to an object of type '%ls'", GetType()->ClassName()));
}

void CTKMarkupObject::SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                                        CTKMarkupObject* value)
{
    MarkupRef<> held(value);
    // A value of the wrong type is converted by the builder, whose result replaces it; with no
    // builder the value is dropped. A null value is passed on as is, which clears the local value.
    if (value && property && !value->IsKindOf(property->GetValueType())) {
        if (!builder) return;
        held.Reset(builder->ConvertValue(property, value));
    }
    SetValue(property, held.Detach());
}

CTKMarkupObject* CTKMarkupObject::ConvertFrom(CTKMarkupBuilder* builder, CTKMarkupObject* value)
{
    return GetType()->Convert(builder, value);
}

bool CTKMarkupObject::HasContent() { return false; }

bool CTKMarkupObject::AcceptsWhitespace() { return false; }

void CTKMarkupObject::OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                                        CTKMarkupObject* newValue)
{
    CTKMarkupPropertyMetadata* metadata = property ? property->GetMetadata() : nullptr;
    if (metadata && metadata->changeCallback)
        metadata->changeCallback(this, MarkupPropertyChangedArgs{property, oldValue, newValue});
}

CTKMarkupObject* CTKMarkupObject::GetValue(CTKMarkupDependencyProperty* property)
{
    // Looks up in order: this object's local value, which subclasses may widen, then the nearest
    // ancestor with a local value (inheriting properties only), then the metadata default. The
    // returned pointer is borrowed; no reference is added.
    if (!property) return nullptr;
    if (CTKMarkupObject* local = GetLocalValue(property)) return local;
    if (property->Inherits()) {
        for (CTKMarkupObject* a = m_parent; a; a = a->m_parent)
            if (CTKMarkupObject* v = a->GetLocalValue(property)) return v;
    }
    CTKMarkupPropertyMetadata* metadata = property->GetMetadata();
    return metadata ? metadata->defaultValue : nullptr;
}

CTKMarkupObject* CTKMarkupObject::FindValueOwner(CTKMarkupDependencyProperty* property)
{
    if (!property) return nullptr;
    if (GetLocalValue(property)) return this;
    if (property->Inherits()) {
        for (CTKMarkupObject* a = m_parent; a; a = a->m_parent)
            if (a->GetLocalValue(property)) return a;
    }
    return nullptr;
}

void CTKMarkupObject::SetValue(CTKMarkupDependencyProperty* property, CTKMarkupObject* value)
{
    MarkupRef<> held(value);
    if (!property) return;
    // A value of the wrong type is dropped without notice. The table is created lazily with this
    // object as owner, so stored values get this object as their parent.
    if (value && !value->IsKindOf(property->GetValueType())) return;
    if (!m_localValues) m_localValues = new CTKMarkupProperties(this);

    // The old value stays alive until the notification has returned.
    MarkupRef<> oldValue(GetValue(property));
    if (oldValue) oldValue->AddRef();
    m_localValues->Set(property, held.Detach());
    // Old and new are both effective values from GetValue, so clearing a local value with null
    // reports the inherited or default value as the new one.
    CTKMarkupObject* newValue = GetValue(property);
    // Nothing is reported only when both values are null.
    if (oldValue || newValue) {
        OnPropertyChanged(property, oldValue.Get(), newValue);
        if (property->Inherits()) PropagateInheritedChange(property, oldValue.Get(), newValue);
    }
}

void CTKMarkupObject::PropagateInheritedChange(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                                               CTKMarkupObject* newValue)
{
    // Every logical descendant is visited, but only those of the property's owner type are
    // notified. The walk still passes through other kinds of children; for example, a collection
    // between two elements is not notified but its items are.
    const CTKMarkupType* owner = property->GetOwnerType();
    int count = GetLogicalChildrenCount();
    for (int i = 0; i < count; ++i) {
        CTKMarkupObject* child = GetLogicalChild(i);
        if (!child) continue;
        if (child->IsKindOf(owner)) child->OnPropertyChanged(property, oldValue, newValue);
        child->PropagateInheritedChange(property, oldValue, newValue);
    }
}

CTKMarkupObject* MarkupDynamicCast(const CTKMarkupType* t, CTKMarkupObject* object)
{
    return object && object->IsKindOf(t) ? object : nullptr;
}

// ------------------------------------------------------------------ holders

CTKMarkupObject* MarkupObjectHolder::Get() const
{
    if (m_object) m_object->AddRef();
    return m_object;
}

void MarkupObjectHolder::Set(CTKMarkupObject* object)
{
    // The held object's reference is taken over, and the object is marked shared so storing it
    // elsewhere sets no parent.
    Release();
    m_object = object;
    if (m_object) m_object->MarkShared();
}

void MarkupObjectHolder::Release()
{
    CTKMarkupObject* o = m_object;
    m_object = nullptr;
    if (o) o->Release();
}

// ------------------------------------------------------------------ types

CTKMarkupType::CTKMarkupType(const wchar_t* tag, const wchar_t* className, MarkupFactory factory,
                             MarkupBaseTypeFn baseType, MarkupRegisterFn registerProperties,
                             MarkupConvertFn convert)
    : CTKMarkupObject(StaticObject{}),
      m_tag(tag),
      m_className(className),
      m_factory(factory),
      m_baseType(baseType),
      m_register(registerProperties),
      m_convert(convert)
{
    MarkupTypeMap& map = TypeMap();
    // An empty or null tag still chains the type but leaves it out of the tag map; a later type
    // with the same tag replaces the earlier one in lookups.
    if (tag && tag[0]) map.byTag[tag] = this;
    m_next = map.first;
    map.first = this;
}

CTKMarkupType::~CTKMarkupType()
{
    CTKMarkupStyle* style = m_typeStyle;
    m_typeStyle = nullptr;
    if (style) style->Release();
}

CTKMarkupObject* CTKMarkupType::CreateObject() const { return m_factory ? m_factory() : nullptr; }

CTKMarkupType* CTKMarkupType::GetBaseType() const { return m_baseType ? m_baseType() : nullptr; }

// A type counts as derived from itself; the walk follows GetBaseType up to the root.
bool CTKMarkupType::IsDerivedFrom(const CTKMarkupType* other) const
{
    for (const CTKMarkupType* t = this; t; t = t->GetBaseType())
        if (t == other) return true;
    return false;
}

void CTKMarkupType::EnsurePropertiesRegistered()
{
    // The flag is set before the register function runs, so a re-entrant call for the same type
    // returns at once. Bases register first, so their properties get the lower numbers. Example:
    // with the count at 0 and a base registering 3 properties, the derived type's first property
    // is numbered 3.
    if (m_registered) return;
    CTKMarkupType* base = GetBaseType();
    if (base && !base->m_registered) base->EnsurePropertiesRegistered();
    m_registered = true;
    if (m_register) m_register();
}

CTKMarkupObject* CTKMarkupType::Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value) const
{
    // The nearest converter on the base chain decides, even when it returns null.
    for (const CTKMarkupType* t = this; t; t = t->GetBaseType())
        if (t->m_convert) return t->m_convert(builder, value);
    return nullptr;
}

void CTKMarkupType::SetTypeStyle(CTKMarkupStyle* style)
{
    // The type takes over the style's reference, and the style is sealed once it becomes the
    // type's style.
    CTKMarkupStyle* old = m_typeStyle;
    m_typeStyle = style;
    if (old) old->Release();
    if (style) style->Seal();
}

CTKMarkupType* MarkupFindTypeByTag(const wchar_t* tag)
{
    if (!tag || !tag[0]) return nullptr;
    MarkupTypeMap& map = TypeMap();
    auto it = map.byTag.find(tag);
    return it == map.byTag.end() ? nullptr : it->second;
}

CTKMarkupType* MarkupFirstType() { return TypeMap().first; }

void MarkupEnsureAllTypesRegistered()
{
    for (CTKMarkupType* t = MarkupFirstType(); t; t = t->GetNextType()) t->EnsurePropertiesRegistered();
}

// ------------------------------------------------------------------ properties

CTKMarkupPropertyMetadata::CTKMarkupPropertyMetadata(CTKMarkupObject* d, uint32_t f)
    : defaultValue(d), converter(nullptr), changeCallback(nullptr), flags(f)
{
}

CTKMarkupPropertyMetadata::CTKMarkupPropertyMetadata(CTKMarkupObject* d, MarkupValueConverter c, uint32_t f)
    : defaultValue(d), converter(c), changeCallback(nullptr), flags(f)
{
}

CTKMarkupPropertyMetadata::CTKMarkupPropertyMetadata(CTKMarkupObject* d, MarkupChangeCallback cb, uint32_t f)
    : defaultValue(d), converter(nullptr), changeCallback(cb), flags(f)
{
}

CTKMarkupPropertyMetadata::CTKMarkupPropertyMetadata(CTKMarkupObject* d, MarkupValueConverter c,
                                                     MarkupChangeCallback cb, uint32_t f)
    : defaultValue(d), converter(c), changeCallback(cb), flags(f)
{
}

// The metadata owns one reference to its default value, taken over from the constructor's
// argument.
CTKMarkupPropertyMetadata::~CTKMarkupPropertyMetadata()
{
    if (defaultValue) defaultValue->Release();
}

// Properties are shared, so storing one as a value, for example in a setter, never sets its
// parent.
CTKMarkupDependencyProperty::CTKMarkupDependencyProperty() { MarkShared(); }

CTKMarkupDependencyProperty::~CTKMarkupDependencyProperty() { delete m_metadata; }

bool CTKMarkupDependencyProperty::IsEvent() const { return false; }

void CTKMarkupDependencyProperty::Register(const wchar_t* name, CTKMarkupType* valueType, CTKMarkupType* ownerType,
                                          CTKMarkupPropertyMetadata* metadata, bool attached)
{
    m_name = name;
    m_valueType = valueType;
    m_ownerType = ownerType;
    m_attached = attached ? 1 : 0;
    // Events are not numbered and do not raise the count. The map entry takes over the new
    // property's reference, any earlier metadata is deleted, and the property owns the new
    // metadata.
    if (!IsEvent()) m_number = g_propertyCount++;
    MarkupGetPropertyMap().Enter(name, ownerType, this);
    delete m_metadata;
    m_metadata = metadata;
}

CTKMarkupDependencyProperty* CTKMarkupDependencyProperty::AddOwner(CTKMarkupType* owner)
{
    // The extra reference is the one the new map entry takes over.
    AddRef();
    MarkupGetPropertyMap().Enter(m_name, owner, this);
    return this;
}

CTKMarkupDependencyProperty* MarkupRegisterProperty(const wchar_t* name, CTKMarkupType* valueType,
                                                    CTKMarkupType* ownerType, CTKMarkupPropertyMetadata* metadata)
{
    CTKMarkupDependencyProperty* p = new CTKMarkupDependencyProperty;
    p->Register(name, valueType, ownerType, metadata, false);
    return p;
}

CTKMarkupDependencyProperty* MarkupRegisterAttachedProperty(const wchar_t* name, CTKMarkupType* valueType,
                                                            CTKMarkupType* ownerType,
                                                            CTKMarkupPropertyMetadata* metadata)
{
    CTKMarkupDependencyProperty* p = new CTKMarkupDependencyProperty;
    p->Register(name, valueType, ownerType, metadata, true);
    return p;
}

CTKMarkupDependencyProperty* MarkupFindProperty(const CTKMarkupType* t, const wchar_t* name, size_t length)
{
    if (!t || !name) return nullptr;
    // A leading "x:" prefix is ignored. The search tries the given type and then each base, so a
    // derived type finds properties registered on its bases.
    if (length >= 2 && name[0] == L'x' && name[1] == L':') {
        name += 2;
        length -= 2;
    }
    const CTKMarkupPropertyFromNameMap& map = MarkupGetPropertyMap();
    for (; t; t = t->GetBaseType())
        if (CTKMarkupDependencyProperty* p = map.Find(name, length, t)) return p;
    return nullptr;
}

CTKMarkupDependencyProperty* MarkupFindProperty(const CTKMarkupType* t, const wchar_t* name)
{
    return name ? MarkupFindProperty(t, name, wcslen(name)) : nullptr;
}

int32_t MarkupPropertyCount() { return g_propertyCount; }

// ------------------------------------------------------------------ value tables

CTKMarkupProperties::CTKMarkupProperties(CTKMarkupObject* owner)
    : m_owner(owner), m_values((size_t)g_propertyCount, nullptr)
{
}

CTKMarkupProperties::~CTKMarkupProperties()
{
    // Each slot is emptied before its value is released, and only an owned table unlinks the value
    // from its parent.
    for (CTKMarkupObject*& v : m_values) {
        CTKMarkupObject* value = v;
        v = nullptr;
        if (!value) continue;
        if (m_owner) value->ClearParentIf(m_owner);
        value->Release();
    }
}

CTKMarkupObject* CTKMarkupProperties::Get(const CTKMarkupDependencyProperty* property) const
{
    if (!property) return nullptr;
    int32_t n = property->GetNumber();
    // Properties numbered after the table was sized fall outside it and read as unset.
    if (n < 0 || n >= (int32_t)m_values.size()) return nullptr;
    return m_values[(size_t)n];
}

void CTKMarkupProperties::Set(CTKMarkupDependencyProperty* property, CTKMarkupObject* value)
{
    MarkupRef<> held(value);
    if (!property) return;
    int32_t n = property->GetNumber();
    if (n < 0) return;
    // Tables are made after registration and cover every property; one made
    // earlier grows instead of writing past its end.
    if (n >= (int32_t)m_values.size()) m_values.resize((size_t)n + 1, nullptr);
    CTKMarkupObject*& slot = m_values[(size_t)n];
    // The table takes over value's reference; the previous value loses its parent link if this
    // table owned it, and is released.
    if (CTKMarkupObject* old = slot) {
        slot = nullptr;
        if (m_owner) old->ClearParentIf(m_owner);
        old->Release();
    }
    slot = held.Detach();
    if (slot && m_owner) slot->SetParent(m_owner);
}

void CTKMarkupProperties::CopyFrom(const CTKMarkupProperties* other)
{
    if (!other) return;
    // Merges rather than replaces. Each set slot of other is copied with a new reference,
    // overwriting this table's value, while slots unset in other keep this table's value. Example:
    // this {A, B} and other {null, C} give {A, C}.
    if (other->m_values.size() > m_values.size()) m_values.resize(other->m_values.size(), nullptr);
    for (size_t i = 0; i < other->m_values.size(); ++i) {
        CTKMarkupObject* v = other->m_values[i];
        if (!v) continue;
        v->AddRef();
        CTKMarkupObject* old = m_values[i];
        m_values[i] = v;
        if (m_owner) v->SetParent(m_owner);
        if (old) {
            if (m_owner) old->ClearParentIf(m_owner);
            old->Release();
        }
    }
}

// ------------------------------------------------------------------ collections

CTKMarkupCollection::CTKMarkupCollection(CTKMarkupType* itemType)
    : m_itemType(itemType ? itemType : &CTKMarkupObject::type)
{
}

CTKMarkupCollection::~CTKMarkupCollection() { RemoveAll(); }

// Items are the logical children, so style application and inherited changes reach them.
CTKMarkupObject* CTKMarkupCollection::GetLogicalChild(int index) { return GetItem(index); }

void CTKMarkupCollection::SetContentObject(CTKMarkupBuilder*, CTKMarkupObject* content)
{
    MarkupRef<> held(content);
    // Null content or content of the wrong item type raises a builder error; accepted content's
    // reference passes to Add.
    if (!content || !content->IsKindOf(m_itemType))
        MarkupRaiseBuilderError(FormatStringThreeArgs(
            L"'%ls' object cannot be added to '%ls'. Object cannot be converted to type '%ls'",
            content ? content->GetType()->ClassName() : L"", GetType()->ClassName(), m_itemType->ClassName()));
    Add(held.Detach());
}

void CTKMarkupCollection::OnItemAdded(CTKMarkupObject*, int) {}

void CTKMarkupCollection::OnChanged() {}

void CTKMarkupCollection::Insert(int index, CTKMarkupObject* item)
{
    MarkupRef<> held(item);
    // Items of the wrong type are dropped, and an out-of-range index appends: with 3 items, an
    // index of -1 or 7 becomes 3. Parent links are set only when m_linkParent is set.
    if (!item || !item->IsKindOf(m_itemType)) return;
    if (index < 0 || index > GetCount()) index = GetCount();
    m_items.insert(m_items.begin() + index, held.Detach());
    if (m_linkParent) item->SetParent(this);
    OnItemAdded(item, index);
    OnChanged();
}

void CTKMarkupCollection::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) return;
    // The collection's reference is released after the item is unlinked, and OnChanged follows.
    CTKMarkupObject* item = m_items[(size_t)index];
    m_items.erase(m_items.begin() + index);
    if (m_linkParent) item->ClearParentIf(this);
    item->Release();
    OnChanged();
}

void CTKMarkupCollection::RemoveAll()
{
    std::vector<CTKMarkupObject*> items;
    // The list is emptied first, so releases that reach back into the collection see it empty.
    items.swap(m_items);
    for (CTKMarkupObject* item : items) {
        if (m_linkParent) item->ClearParentIf(this);
        item->Release();
    }
    OnChanged();
}

CTKMarkupObject* CTKMarkupCollection::GetItem(int index) const
{
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[(size_t)index];
}
