/*
 * Wraps WinINet handles: a session opened with InternetOpenW hands out file objects for addresses
 * through InternetOpenUrlW, and each file object closes its own handle when it is closed or
 * destroyed. Every failure throws a heap-allocated CInternetException carrying the Win32 error and
 * the caller's context value, and the catcher owns that pointer. The session handle is read and
 * cleared with interlocked operations, so only one caller of Close ever gets the live handle to
 * close.
 */
#include "platform/mfc/CInternetSession.h"

IMPLEMENT_DYNAMIC(CInternetException, CException)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CInternetFile, CStdioFile)
IMPLEMENT_DYNAMIC(CHttpFile, CInternetFile)
IMPLEMENT_DYNAMIC(CInternetSession, CObject)

void AfxThrowInternetException(DWORD_PTR context, DWORD error)
{
    // An error of 0 means the caller passed none, so the thread's last error is read here, first,
    // before other calls can change it.
    if (error == 0) error = GetLastError();
    CInternetException* e = new CInternetException(error);
    e->m_dwContext = context;
    throw e;
}

CInternetFile::CInternetFile(HINTERNET file, DWORD_PTR context) : m_hInternet(file), m_dwContext(context) {}

CInternetFile::~CInternetFile()
{
    Close();
}

UINT CInternetFile::Read(void* buffer, UINT count)
{
    DWORD got = 0;
    // The count returned is what was actually read and can be less than count; success with 0
    // bytes marks the end of the data.
    if (!InternetReadFile(m_hInternet, buffer, count, &got)) AfxThrowInternetException(m_dwContext);
    return got;
}

void CInternetFile::Write(const void* buffer, UINT count)
{
    DWORD put = 0;
    if (!InternetWriteFile(m_hInternet, buffer, count, &put)) AfxThrowInternetException(m_dwContext);
}

void CInternetFile::Close()
{
    if (m_hInternet) InternetCloseHandle(m_hInternet);
    // Clearing the handle makes a second Close, such as an explicit one followed by the
    // destructor's, do nothing.
    m_hInternet = nullptr;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const
{
    DWORD size = sizeof status, index = 0;
    status = 0;
    // HTTP_QUERY_FLAG_NUMBER returns the code as a DWORD, e.g. 404, not as text; size tells the
    // API the buffer holds one DWORD.
    return HttpQueryInfoW(m_hInternet, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, &index);
}

BOOL CHttpFile::QueryInfo(DWORD level, CString& value) const
{
    DWORD size = 0, index = 0;
    // This first call has no buffer and only asks for the size: it fails with
    // ERROR_INSUFFICIENT_BUFFER and sets size in bytes. Any other error, or a size of 0, returns
    // FALSE with value untouched.
    HttpQueryInfoW(m_hInternet, level, nullptr, &size, &index);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return FALSE;
    // Bytes become characters plus one spare, e.g. 22 bytes give 12 characters. On success size
    // becomes the text's byte count without the terminator, so the release trims to the text; on
    // failure the string is left empty.
    wchar_t* buf = value.GetBufferSetLength(static_cast<int>(size / sizeof(wchar_t)) + 1);
    index = 0;
    BOOL ok = HttpQueryInfoW(m_hInternet, level, buf, &size, &index);
    value.ReleaseBuffer(ok ? static_cast<int>(size / sizeof(wchar_t)) : 0);
    return ok;
}

CInternetSession::CInternetSession(LPCWSTR agent, DWORD_PTR context, DWORD accessType, LPCWSTR proxyName,
                                   LPCWSTR proxyBypass, DWORD flags)
    : m_dwContext(context)
{
    // A null agent falls back to a fixed default name. A failed open throws, so a constructed
    // session always starts with a handle.
    m_hSession = InternetOpenW(agent ? agent : L"Orvela", accessType, proxyName, proxyBypass, flags);
    if (!m_hSession) AfxThrowInternetException(context);
}

CInternetSession::~CInternetSession()
{
    Close();
}

void CInternetSession::Close()
{
    // Taken once, whichever thread closes: closing aborts what another
    // thread is doing with the session.
    HINTERNET session = static_cast<HINTERNET>(InterlockedExchangePointer(&m_hSession, nullptr));
    if (session) InternetCloseHandle(session);
}

CStdioFile* CInternetSession::OpenURL(LPCWSTR url, DWORD_PTR context, DWORD flags, LPCWSTR headers,
                                      DWORD headersLength)
{
    // Comparing null with null never changes the field; the call only reads the handle atomically
    // against a concurrent Close.
    HINTERNET session = static_cast<HINTERNET>(InterlockedCompareExchangePointer(&m_hSession, nullptr, nullptr));
    if (!session) AfxThrowInternetException(context, ERROR_INVALID_HANDLE);
    // The headers' length is passed only when headers are given.
    HINTERNET file = InternetOpenUrlW(session, url, headers, headers ? headersLength : 0,
                                      flags, context);
    if (!file) AfxThrowInternetException(context);
    // Only the first four characters are compared, ignoring case, so http and https addresses both
    // get the HTTP wrapper. The caller owns the returned object either way.
    if (_wcsnicmp(url, L"http", 4) == 0) return new CHttpFile(file, context);
    return new CInternetFile(file, context);
}
