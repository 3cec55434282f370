// Synchronisation objects of the framework, kept apart from Afx.h as the
// framework keeps them: a critical section and the single-lock object that
// takes and releases one.
#pragma once
#include <windows.h>

class CSyncObject {
public:
    virtual ~CSyncObject() {}
    // TRUE when the object was taken within `timeout` milliseconds.
    virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

class CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;

    // A critical section cannot time out: it waits without limit whatever
    // the timeout.
    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override;

    operator CRITICAL_SECTION*() { return &m_sect; }

private:
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    CRITICAL_SECTION m_sect;
};

// Takes a sync object for the life of the lock (or from Lock on) and
// releases it when the lock goes.
class CSingleLock {
public:
    // With `initialLock` the object is taken at once.
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();

    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_locked; }

private:
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    CSyncObject* m_object;
    BOOL m_locked;
};
