/*
 * Keeps every registered CRuntimeClass in one singly linked list built during static
 * initialisation, newest at the head, and answers questions by walking it: lookup by exact name,
 * creation through a class's factory, and derivation by following base-class links. The
 * object-level queries IsKindOf, IsSerializable and the downcast all go through the virtual
 * GetRuntimeClass, which CObject answers with its own record.
 */
#include "platform/mfc/CObject.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/Exceptions.h"

#include <cstring>

namespace {
// Head of the registration list; constant-initialised, so registrations made
// by any static initialiser find it ready.
CRuntimeClass* g_firstClass = nullptr;
}

// CObject has no base class, no factory and the not-serialisable schema 0xFFFF.
CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass)
{
    // Linking a class twice would close the list into a ring.
    for (const CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass)
        if (c == newClass) return;
    // Pushing at the head means FromName finds the most recently registered class first when two
    // share a name.
    newClass->m_pNextClass = g_firstClass;
    g_firstClass = newClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    // A class without a factory, as IMPLEMENT_DYNAMIC makes, cannot be created and yields null.
    if (!m_pfnCreateObject) return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at the class itself, so a class counts as derived from itself; CHttpFile,
    // for example, reaches CInternetFile and then CStdioFile.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className) return nullptr;
    // A linear walk with a case-sensitive strcmp.
    for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass)
        if (strcmp(c->m_lpszClassName, className) == 0) return c;
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR className)
{
    if (!className) return nullptr;
    // The wide name is converted to a narrow string and looked up as above.
    CStringA narrow(className);
    return FromName(narrow.GetString());
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR className)
{
    CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

BOOL CObject::IsSerializable() const
{
    // Classes made with IMPLEMENT_DYNAMIC or IMPLEMENT_DYNCREATE carry schema 0xFFFF and report
    // FALSE.
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

void CObject::Serialize(CArchive&) {}

CObject* AfxDynamicDownCast(CRuntimeClass* cls, CObject* object)
{
    // A null object gives null.
    return object && object->IsKindOf(cls) ? object : nullptr;
}
