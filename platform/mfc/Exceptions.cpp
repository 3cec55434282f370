/*
 * Registers the exception classes for run-time type queries and supplies the throw helpers. Each
 * helper throws a new heap object, except the memory exception, which is one static object made
 * with auto-delete off. A catcher's Delete() therefore frees the heap exceptions and leaves the
 * static one alone.
 */
#include "platform/mfc/Exceptions.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)

void CException::Delete()
{
    if (m_bAutoDelete) delete this;
}

// The base class has no message to give: it clears the help context and the first character of the
// buffer when they are given, and answers FALSE.
BOOL CException::GetErrorMessage(LPWSTR buffer, UINT max, PUINT helpContext) const
{
    if (helpContext) *helpContext = 0;
    if (buffer && max) buffer[0] = 0;
    return FALSE;
}

void AfxThrowMemoryException()
{
    // One static object, as the framework keeps for the case where no memory
    // is left to allocate an exception.
    static CMemoryException memoryException;
    throw &memoryException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}

void AfxThrowArchiveException(int cause, LPCWSTR fileName)
{
    throw new CArchiveException(cause, fileName);
}

void AfxThrowFileException(int cause, LONG osError, LPCWSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}

void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}
