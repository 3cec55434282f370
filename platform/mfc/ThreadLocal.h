// Per-thread objects of the framework: a CThreadLocal<T> gives each thread
// its own T (a CNoTrackObject), made on the thread's first GetData and
// destroyed when the thread ends (the newest first).
#pragma once
#include "platform/mfc/CObject.h"

class CThreadLocalObject {
public:
    CThreadLocalObject() = default;
    CThreadLocalObject(const CThreadLocalObject&) = delete;
    CThreadLocalObject& operator=(const CThreadLocalObject&) = delete;

    // This thread's object, made by `create` when it has none; null when
    // `create` is null and there is none.
    CNoTrackObject* GetData(CNoTrackObject* (*create)()) const;
    // Deletes this thread's object now; the next GetData makes another.
    void DeleteData() const;
};

template <class TYPE>
class CThreadLocal : public CThreadLocalObject {
public:
    TYPE* GetData() const { return static_cast<TYPE*>(CThreadLocalObject::GetData(&Create)); }
    // This thread's object when it has one, without making it.
    TYPE* GetDataNA() const { return static_cast<TYPE*>(CThreadLocalObject::GetData(nullptr)); }
    TYPE* operator->() const { return GetData(); }
    operator TYPE*() const { return GetData(); }

private:
    static CNoTrackObject* Create() { return new TYPE; }
};
