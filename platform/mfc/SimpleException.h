// CSimpleException for portable code: the framework's class under Windows,
// a stand-in with the same operations on the host (where the framework
// layer does not build).
#pragma once
#ifdef _WIN32
#include "platform/mfc/Exceptions.h"
#else
class CSimpleException {
public:
    explicit CSimpleException(int autoDelete = 1) : m_bAutoDelete(autoDelete) {}
    virtual ~CSimpleException() {}
    // Frees a heap exception.
    void Delete()
    {
        if (m_bAutoDelete) delete this;
    }
    virtual int GetErrorMessage(wchar_t* buffer, unsigned int max, unsigned int* helpContext = nullptr) const
    {
        if (helpContext) *helpContext = 0;
        if (buffer && max) buffer[0] = 0;
        return 0;
    }

protected:
    int m_bAutoDelete;
};
#endif
