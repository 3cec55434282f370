// One internet session over WinINet and the files it opens by address.
// Failures throw CInternetException (as pointers).
#pragma once
#include <windows.h>
#include <wininet.h>

#include "platform/mfc/CFile.h"
#include "platform/mfc/Exceptions.h"

// The framework's name for using the system's configured proxy settings.
#define PRE_CONFIG_INTERNET_ACCESS INTERNET_OPEN_TYPE_PRECONFIG

class CInternetException : public CException {
    DECLARE_DYNAMIC(CInternetException)
public:
    // m_dwContext stays 0 until AfxThrowInternetException fills it in.
    explicit CInternetException(DWORD error) : m_dwError(error), m_dwContext(0) {}
    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

// An error of 0 stands for the thread's last error. The function never returns, so callers need no
// code after the call.
[[noreturn]] void AfxThrowInternetException(DWORD_PTR context, DWORD error = 0);

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
};

class CInternetFile : public CStdioFile {
    DECLARE_DYNAMIC(CInternetFile)
public:
    CInternetFile(HINTERNET file, DWORD_PTR context);
    ~CInternetFile() override;

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void Close() override;
    // Reports 0, since the length of a network stream is not asked of WinINet.
    ULONGLONG GetLength() const override { return 0; }
    // Public, and null after Close; the CHttpFile queries pass it straight to WinINet.
    HINTERNET m_hInternet;

protected:
    DWORD_PTR m_dwContext;
};

class CHttpFile : public CInternetFile {
    DECLARE_DYNAMIC(CHttpFile)
public:
    CHttpFile(HINTERNET file, DWORD_PTR context) : CInternetFile(file, context) {}
    BOOL QueryInfoStatusCode(DWORD& status) const;
    BOOL QueryInfo(DWORD level, CString& value) const;
};

class CInternetSession : public CObject {
    DECLARE_DYNAMIC(CInternetSession)
public:
    CInternetSession(LPCWSTR agent = nullptr, DWORD_PTR context = 1, DWORD accessType = PRE_CONFIG_INTERNET_ACCESS,
                     LPCWSTR proxyName = nullptr, LPCWSTR proxyBypass = nullptr, DWORD flags = 0);
    ~CInternetSession() override;

    // Opens the address; an http or https address gives a CHttpFile. The
    // caller deletes the file.
    CStdioFile* OpenURL(LPCWSTR url, DWORD_PTR context = 1, DWORD flags = INTERNET_FLAG_TRANSFER_ASCII,
                        LPCWSTR headers = nullptr, DWORD headersLength = 0);
    void Close();
    // Gives the raw session handle, or null once closed; it is read without the interlocked access
    // that Close and OpenURL use.
    operator HINTERNET() const { return m_hSession; }

protected:
    // Set by the constructor and cleared atomically by Close.
    HINTERNET m_hSession;
    DWORD_PTR m_dwContext;
};
