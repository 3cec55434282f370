// The markup object model: reference-counted objects that know their markup
// type, their logical parent and a table of property values; the registries
// of types (by tag) and of dependency properties (by name and owner type);
// value lookup with inheritance; change notification; the typed collection.
//
// Portable: no platform headers. Text is wchar_t holding UTF-16 code units.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CTKMarkupBuilder;
class CTKMarkupContext;
class CTKMarkupType;
class CTKMarkupDependencyProperty;
class CTKMarkupProperties;
class CTKMarkupStyle;

// The unbounded length of the layout; also "Auto".
constexpr int32_t kMarkupUnbounded = 0x7FFFFFFF;

struct MarkupPropertyChangedArgs {
    CTKMarkupDependencyProperty* property;
    class CTKMarkupObject* oldValue;
    class CTKMarkupObject* newValue;
};

class CTKMarkupObject {
public:
    CTKMarkupObject();

    // Virtual operations, in slot order.
    virtual CTKMarkupType* GetType() const;
    virtual ~CTKMarkupObject();
    // The value this object itself supplies for a property (borrowed) or null.
    virtual CTKMarkupObject* GetLocalValue(CTKMarkupDependencyProperty* property);
    virtual uint32_t GetHashCode() const;
    virtual bool IsEqual(const CTKMarkupObject* other) const;
    virtual int GetLogicalChildrenCount();
    virtual CTKMarkupObject* GetLogicalChild(int index);
    // Element content from the builder; takes over the content's reference
    // (also when it raises a builder error).
    virtual void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content);
    // An attribute or property element; takes over the value's reference.
    virtual void SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                                   CTKMarkupObject* value);
    // A new object of this class made from a parsed value, or null. The
    // conversion is the type record's (CTKMarkupType::Convert), so it needs
    // no instance of the class.
    virtual CTKMarkupObject* ConvertFrom(CTKMarkupBuilder* builder, CTKMarkupObject* value);
    virtual bool HasContent();
    virtual bool AcceptsWhitespace();
    virtual void OnPropertyChanged(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                                   CTKMarkupObject* newValue);
    virtual void OnFinalRelease();

    static CTKMarkupType type;

    int32_t AddRef();
    int32_t Release();
    int32_t GetRefCount() const { return m_refCount; }

    bool IsKindOf(const CTKMarkupType* type) const;

    CTKMarkupObject* GetParent() const { return m_parent; }
    // Shared objects (shared value instances, types, properties) take no
    // parent: they are values of many objects at once.
    void SetParent(CTKMarkupObject* parent);
    // Clears the parent link when it is `owner`: every owner that releases a
    // value it parented calls this, so no link outlives its parent.
    void ClearParentIf(const CTKMarkupObject* owner);
    void MarkShared() { m_shared = true; m_parent = nullptr; }
    bool IsShared() const { return m_shared; }

    // The effective value (borrowed): local, inherited, default.
    CTKMarkupObject* GetValue(CTKMarkupDependencyProperty* property);
    // Stores a local value (taking over the caller's reference in every
    // case: a value of the wrong type is released, not stored) or, with null,
    // clears it.
    void SetValue(CTKMarkupDependencyProperty* property, CTKMarkupObject* value);
    CTKMarkupObject* FindValueOwner(CTKMarkupDependencyProperty* property);
    void PropagateInheritedChange(CTKMarkupDependencyProperty* property, CTKMarkupObject* oldValue,
                                  CTKMarkupObject* newValue);

    CTKMarkupProperties* GetLocalValues() const { return m_localValues; }

    // The tag as written in the markup (end tags must match it).
    const wchar_t* GetTagText() const { return m_tagText; }
    void SetTagText(const wchar_t* text);

protected:
    // The object starts as a static one (count 0) that Release never frees.
    struct StaticObject {};
    explicit CTKMarkupObject(StaticObject);

private:
    CTKMarkupObject* m_parent = nullptr;
    CTKMarkupProperties* m_localValues = nullptr;
    wchar_t* m_tagText = nullptr;
    int32_t m_refCount = 1;
    bool m_shared = false;

    CTKMarkupObject(const CTKMarkupObject&) = delete;
    CTKMarkupObject& operator=(const CTKMarkupObject&) = delete;
};

// The object when it is non-null and of the type, else null.
CTKMarkupObject* MarkupDynamicCast(const CTKMarkupType* type, CTKMarkupObject* object);

template <class T>
T* MarkupCast(CTKMarkupObject* object)
{
    return static_cast<T*>(MarkupDynamicCast(&T::type, object));
}

// Holds one reference; releases it when it goes out of scope. Used for the
// references that a function takes over, so that a builder error thrown
// half-way releases them.
template <class T = CTKMarkupObject>
class MarkupRef {
public:
    MarkupRef() = default;
    explicit MarkupRef(T* adopt) : m_object(adopt) {}
    ~MarkupRef() { Reset(); }
    MarkupRef(MarkupRef&& other) noexcept : m_object(other.Detach()) {}
    MarkupRef& operator=(MarkupRef&& other) noexcept
    {
        if (this != &other) { Reset(); m_object = other.Detach(); }
        return *this;
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    T* Detach() { T* o = m_object; m_object = nullptr; return o; }
    void Reset(T* adopt = nullptr)
    {
        T* old = m_object;
        m_object = adopt;
        if (old) old->Release();
    }

private:
    T* m_object = nullptr;
    MarkupRef(const MarkupRef&) = delete;
    MarkupRef& operator=(const MarkupRef&) = delete;
};

// A one-pointer holder for shared instances.
class MarkupObjectHolder {
public:
    ~MarkupObjectHolder() { Release(); }
    // The object with one more reference (null when empty).
    CTKMarkupObject* Get() const;
    CTKMarkupObject* Peek() const { return m_object; }
    // Takes over a new object's reference and marks it shared.
    void Set(CTKMarkupObject* object);
    void Release();
    void Clear() { m_object = nullptr; }

private:
    CTKMarkupObject* m_object = nullptr;
};

// ---------------------------------------------------------------- types

typedef CTKMarkupObject* (*MarkupFactory)();
typedef CTKMarkupType* (*MarkupBaseTypeFn)();
typedef void (*MarkupRegisterFn)();
typedef CTKMarkupObject* (*MarkupConvertFn)(CTKMarkupBuilder* builder, CTKMarkupObject* value);

class CTKMarkupType : public CTKMarkupObject {
public:
    // Type records are static objects: constructing one enters it into the
    // type registry.
    CTKMarkupType(const wchar_t* tag, const wchar_t* className, MarkupFactory factory,
                  MarkupBaseTypeFn baseType, MarkupRegisterFn registerProperties,
                  MarkupConvertFn convert = nullptr);
    ~CTKMarkupType() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;

    const wchar_t* GetTag() const { return m_tag; }
    const wchar_t* ClassName() const { return m_className; }
    // A new object of the class (count 1), or null for classes that cannot
    // be created empty.
    CTKMarkupObject* CreateObject() const;
    bool CanCreate() const { return m_factory != nullptr; }
    CTKMarkupType* GetBaseType() const;
    bool IsDerivedFrom(const CTKMarkupType* other) const;
    void EnsurePropertiesRegistered();
    bool IsRegistered() const { return m_registered; }
    CTKMarkupType* GetNextType() const { return m_next; }

    // Conversion of a parsed value into a new object of this class: the
    // class's own conversion, else the nearest base class's; null when none
    // applies.
    CTKMarkupObject* Convert(CTKMarkupBuilder* builder, CTKMarkupObject* value) const;

    CTKMarkupStyle* GetTypeStyle() const { return m_typeStyle; }
    // Takes over the style's reference, releases the previous one, seals it.
    void SetTypeStyle(CTKMarkupStyle* style);

private:
    const wchar_t* m_tag;
    const wchar_t* m_className;
    MarkupFactory m_factory;
    MarkupBaseTypeFn m_baseType;
    MarkupRegisterFn m_register;
    MarkupConvertFn m_convert;
    bool m_registered = false;
    CTKMarkupType* m_next = nullptr;
    CTKMarkupStyle* m_typeStyle = nullptr;
};

// The type registered for the tag (case-sensitive), else null.
CTKMarkupType* MarkupFindTypeByTag(const wchar_t* tag);
// The newest type record; the chain runs through GetNextType.
CTKMarkupType* MarkupFirstType();
// The builder creates every element this way: input elements are bound to
// the context, which counts one more reference.
CTKMarkupObject* MarkupCreateObjectForContext(CTKMarkupContext* context, const CTKMarkupType* type);
// Registers every type's properties once per process.
void MarkupRegisterAllTypes();
void MarkupEnsureAllTypesRegistered();

// ---------------------------------------------------------------- properties

typedef CTKMarkupObject* (*MarkupValueConverter)(CTKMarkupBuilder* builder, CTKMarkupObject* value);
typedef void (*MarkupChangeCallback)(CTKMarkupObject* object, const MarkupPropertyChangedArgs& args);

enum : uint32_t {
    kMarkupInherits = 0x01,
    kMarkupAffectsArrange = 0x02,
    kMarkupAffectsMeasure = 0x04,
    kMarkupAffectsRender = 0x20,
};

class CTKMarkupPropertyMetadata {
public:
    // The default value's reference is taken over.
    CTKMarkupPropertyMetadata(CTKMarkupObject* defaultValue, uint32_t flags);
    CTKMarkupPropertyMetadata(CTKMarkupObject* defaultValue, MarkupValueConverter converter, uint32_t flags);
    CTKMarkupPropertyMetadata(CTKMarkupObject* defaultValue, MarkupChangeCallback callback, uint32_t flags);
    CTKMarkupPropertyMetadata(CTKMarkupObject* defaultValue, MarkupValueConverter converter,
                              MarkupChangeCallback callback, uint32_t flags);
    virtual ~CTKMarkupPropertyMetadata();

    CTKMarkupObject* defaultValue;
    MarkupValueConverter converter;
    MarkupChangeCallback changeCallback;
    uint32_t flags;

private:
    CTKMarkupPropertyMetadata(const CTKMarkupPropertyMetadata&) = delete;
    CTKMarkupPropertyMetadata& operator=(const CTKMarkupPropertyMetadata&) = delete;
};

class CTKMarkupDependencyProperty : public CTKMarkupObject {
public:
    CTKMarkupDependencyProperty();
    ~CTKMarkupDependencyProperty() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    virtual bool IsEvent() const;

    const wchar_t* GetName() const { return m_name; }
    CTKMarkupType* GetValueType() const { return m_valueType; }
    CTKMarkupType* GetOwnerType() const { return m_ownerType; }
    CTKMarkupPropertyMetadata* GetMetadata() const { return m_metadata; }
    uint32_t GetFlags() const { return m_metadata ? m_metadata->flags : 0; }
    bool Inherits() const { return (GetFlags() & kMarkupInherits) != 0; }
    bool IsAttached() const { return m_attached != 0; }
    int32_t GetNumber() const { return m_number; }

    // Enters this property under (its name, owner) too; adds one reference.
    CTKMarkupDependencyProperty* AddOwner(CTKMarkupType* owner);

    // The registration core (also used for routed events).
    void Register(const wchar_t* name, CTKMarkupType* valueType, CTKMarkupType* ownerType,
                  CTKMarkupPropertyMetadata* metadata, bool attached);

private:
    const wchar_t* m_name = nullptr;
    CTKMarkupType* m_valueType = nullptr;
    CTKMarkupType* m_ownerType = nullptr;
    CTKMarkupPropertyMetadata* m_metadata = nullptr;
    int32_t m_attached = 0;
    int32_t m_number = -1;
};

CTKMarkupDependencyProperty* MarkupRegisterProperty(const wchar_t* name, CTKMarkupType* valueType,
                                                    CTKMarkupType* ownerType,
                                                    CTKMarkupPropertyMetadata* metadata = nullptr);
CTKMarkupDependencyProperty* MarkupRegisterAttachedProperty(const wchar_t* name, CTKMarkupType* valueType,
                                                            CTKMarkupType* ownerType,
                                                            CTKMarkupPropertyMetadata* metadata = nullptr);
// The property by name on a type or its bases; "x:" before the name is
// skipped. Names compare with case.
CTKMarkupDependencyProperty* MarkupFindProperty(const CTKMarkupType* type, const wchar_t* name);
// The same with a name given by start and length (not terminated).
CTKMarkupDependencyProperty* MarkupFindProperty(const CTKMarkupType* type, const wchar_t* name, size_t length);
int32_t MarkupPropertyCount();

// The properties every object has.
extern CTKMarkupDependencyProperty* MarkupNameProperty;
extern CTKMarkupDependencyProperty* MarkupKeyProperty;

// ---------------------------------------------------------------- value tables

class CTKMarkupProperties : public CTKMarkupObject {
public:
    // owner: the object whose local values the table holds (its values get it
    // as parent); null for the tables of styles and triggers.
    explicit CTKMarkupProperties(CTKMarkupObject* owner);
    ~CTKMarkupProperties() override;

    CTKMarkupObject* Get(const CTKMarkupDependencyProperty* property) const;
    // Takes over the value's reference; releases the value it replaces.
    void Set(CTKMarkupDependencyProperty* property, CTKMarkupObject* value);
    // Every value of the other table, each with one more reference.
    void CopyFrom(const CTKMarkupProperties* other);
    int32_t GetSize() const { return (int32_t)m_values.size(); }

private:
    CTKMarkupObject* m_owner;
    std::vector<CTKMarkupObject*> m_values;
};

// ---------------------------------------------------------------- collections

class CTKMarkupCollection : public CTKMarkupObject {
public:
    explicit CTKMarkupCollection(CTKMarkupType* itemType = nullptr);
    ~CTKMarkupCollection() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;

    int GetLogicalChildrenCount() override { return GetCount(); }
    CTKMarkupObject* GetLogicalChild(int index) override;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    bool HasContent() override { return !m_items.empty(); }
    virtual void OnItemAdded(CTKMarkupObject* item, int index);
    virtual void OnChanged();

    // Takes over the item's reference; an item of the wrong type is released
    // and nothing changes. An index outside 0..count appends.
    void Insert(int index, CTKMarkupObject* item);
    void Add(CTKMarkupObject* item) { Insert(GetCount(), item); }
    void RemoveAt(int index);
    void RemoveAll();
    int GetCount() const { return (int)m_items.size(); }
    CTKMarkupObject* GetItem(int index) const;
    CTKMarkupType* GetItemType() const { return m_itemType; }

protected:
    CTKMarkupType* m_itemType;
    int32_t m_linkParent = 1;

private:
    std::vector<CTKMarkupObject*> m_items;
};
