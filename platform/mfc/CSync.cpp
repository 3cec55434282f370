/*
 * Wraps a Win32 critical section, and a lock object that records whether it holds its sync object,
 * so its destructor releases only what Lock took.
 */
#include "platform/mfc/CSync.h"

CCriticalSection::CCriticalSection()
{
    ::InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    ::DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock(DWORD)
{
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object), m_locked(FALSE)
{
    if (initialLock) Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (!m_object || m_locked) return FALSE;
    m_locked = m_object->Lock(timeout);
    return m_locked;
}

BOOL CSingleLock::Unlock()
{
    if (!m_object || !m_locked) return TRUE;
    // If the object's Unlock fails, m_locked stays TRUE.
    m_locked = !m_object->Unlock();
    return !m_locked;
}
