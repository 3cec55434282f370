// The root of the framework's classes: run-time class information, dynamic
// creation, lookup of a class by its name and serialisation hooks.
//
// A class declares DECLARE_DYNAMIC / DECLARE_DYNCREATE / DECLARE_SERIAL in
// its body and the matching IMPLEMENT_ macro in its source file. Every
// implemented class is registered at start-up, so CRuntimeClass::FromName
// finds it.
#pragma once
#include <windows.h>

class CObject;
class CArchive;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF for classes that cannot be serialised
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass;  // registration list

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // Registered classes by exact name; null when none bears it.
    static CRuntimeClass* FromName(LPCSTR className);
    static CRuntimeClass* FromName(LPCWSTR className);
    static CObject* CreateObject(LPCSTR className);
    static CObject* CreateObject(LPCWSTR className);

    // Class records of an archive (see CArchive::WriteClass).
    void Store(CArchive& ar) const;
    static CRuntimeClass* Load(CArchive& ar, UINT* schema);
};

// Links a class into the registration list at static initialisation; a
// class already in the list stays where it is.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* newClass);
};

class CObject {
public:
    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() {}

    BOOL IsKindOf(const CRuntimeClass* cls) const;
    BOOL IsSerializable() const;
    virtual void Serialize(CArchive& ar);

protected:
    CObject() {}

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// Objects that may outlive the framework's own bookkeeping (process-wide
// holders); plain heap objects with a virtual destructor.
class CNoTrackObject {
public:
    virtual ~CNoTrackObject() {}
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name) \
public: \
    static CRuntimeClass class##class_name; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
    DECLARE_DYNCREATE(class_name) \
    friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
    CRuntimeClass class_name::class##class_name = { \
        #class_name, sizeof(class_name), wSchema, pfnNew, RUNTIME_CLASS(base_class_name), nullptr}; \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name)); \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* class_name::CreateObject() { return new class_name; } \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// A class declared inside another (DECLARE_DYNCREATE(inner) in its body):
// its run-time name is "outer::inner". `outer` may itself be qualified
// (a class nested two deep).
#define IMPLEMENT_DYNCREATE_NESTED(outer, inner, base_class_name) \
    CObject* outer::inner::CreateObject() { return new outer::inner; } \
    CRuntimeClass outer::inner::class##inner = { \
        #outer "::" #inner, sizeof(outer::inner), 0xFFFF, outer::inner::CreateObject, RUNTIME_CLASS(base_class_name), \
        nullptr}; \
    static AFX_CLASSINIT _init_##inner(&outer::inner::class##inner); \
    CRuntimeClass* outer::inner::GetRuntimeClass() const { return &outer::inner::class##inner; }

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
    CObject* class_name::CreateObject() { return new class_name; } \
    AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) { \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name))); \
        return ar; \
    }

// The object when it is of the class, else null.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
CObject* AfxDynamicDownCast(CRuntimeClass* cls, CObject* object);
