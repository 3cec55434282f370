// Styles (setters, BasedOn, TargetType, property triggers, resources),
// resource dictionaries and the resource lookup.
#pragma once
#include <cstddef>
#include <unordered_map>

#include "toolkit/markup/MarkupObject.h"

class CTKMarkupSetter : public CTKMarkupObject {
public:
    CTKMarkupSetter() = default;
    // Adds a reference to the property; takes over the value's.
    CTKMarkupSetter(CTKMarkupDependencyProperty* property, CTKMarkupObject* value);
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    static CTKMarkupDependencyProperty* PropertyProperty;
    static CTKMarkupDependencyProperty* ValueProperty;
};

class CTKMarkupSetterColection : public CTKMarkupCollection {
public:
    CTKMarkupSetterColection();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupTrigger : public CTKMarkupObject {
public:
    CTKMarkupTrigger() = default;
    CTKMarkupTrigger(CTKMarkupDependencyProperty* property, CTKMarkupObject* value);
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    // The watched property once resolved, else null.
    CTKMarkupDependencyProperty* GetWatchedProperty();
    CTKMarkupSetterColection* GetSetters();

    static CTKMarkupDependencyProperty* SettersProperty;
};

class CTKMarkupTriggerCollection : public CTKMarkupCollection {
public:
    CTKMarkupTriggerCollection();
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
};

class CTKMarkupResourceDictionary : public CTKMarkupObject {
public:
    ~CTKMarkupResourceDictionary() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;

    // The stored value (borrowed) or null.
    CTKMarkupObject* Lookup(const CTKMarkupObject* key) const;
    // Takes over both references; an equal key's value is replaced and
    // released.
    void Add(CTKMarkupObject* key, CTKMarkupObject* value);
    size_t GetCount() const { return m_map.size(); }

private:
    struct KeyHash {
        size_t operator()(const CTKMarkupObject* key) const { return key->GetHashCode(); }
    };
    struct KeyEqual {
        bool operator()(const CTKMarkupObject* a, const CTKMarkupObject* b) const { return a->IsEqual(b); }
    };
    std::unordered_map<const CTKMarkupObject*, CTKMarkupObject*, KeyHash, KeyEqual> m_map;
};

class CTKMarkupStyle : public CTKMarkupObject {
public:
    CTKMarkupStyle();
    ~CTKMarkupStyle() override;
    CTKMarkupType* GetType() const override;
    static CTKMarkupType type;
    static void RegisterProperties();

    void SetContentObject(CTKMarkupBuilder* builder, CTKMarkupObject* content) override;
    void SetPropertyObject(CTKMarkupBuilder* builder, CTKMarkupDependencyProperty* property,
                           CTKMarkupObject* value) override;

    void Seal();
    bool IsSealed() const { return m_sealed != 0; }
    CTKMarkupObject* GetSealedValue(const CTKMarkupDependencyProperty* property) const;
    void ResolveSetter(CTKMarkupBuilder* builder, CTKMarkupObject* setter);
    void ResolveTriggerSetters(CTKMarkupBuilder* builder, CTKMarkupTrigger* trigger);

    CTKMarkupSetterColection* GetSetters() const { return m_setters; }
    CTKMarkupStyle* GetBasedOn();
    CTKMarkupTriggerCollection* GetTriggers();

    static CTKMarkupDependencyProperty* ResourcesProperty;
    static CTKMarkupDependencyProperty* TargetTypeProperty;
    static CTKMarkupDependencyProperty* BasedOnProperty;
    static CTKMarkupDependencyProperty* TriggersProperty;

private:
    void SealAt(int depth);

    CTKMarkupSetterColection* m_setters;
    int32_t m_sealed = 0;
    CTKMarkupProperties* m_sealedTable = nullptr;
    bool m_sealing = false;
};

// BasedOn chains longer than this are refused while building.
constexpr int kMarkupMaxBasedOnDepth = 64;

// The Key of an object; for a style without one its TargetType; else null.
CTKMarkupObject* MarkupGetResourceKey(CTKMarkupObject* object);
// The resource under the key, searched from the object up its parents
// (never past a style); borrowed.
CTKMarkupObject* MarkupFindResource(CTKMarkupObject* object, const CTKMarkupObject* key);
