// The application object of the recovery-interface framework and the
// process start-up.
//
// One executable runs in three roles, chosen by the first command-line
// argument: none is the supervisor, "-run" the worker that holds the user
// interface, "-report" the error reporter. Only the worker opens the main
// window and runs the message loop.
#pragma once
#include "platform/mfc/Afx.h"

class CDRConfig;
class CDRMainFrame;

// Holder of a pointer that a deleter frees (the argument vector of
// CommandLineToArgvW and LocalFree).
template <class T>
class BaseShCount {
public:
    virtual ~BaseShCount() {}
    virtual T get() const = 0;
};

template <class T, class Deleter>
class ShCount : public BaseShCount<T> {
public:
    ShCount(T pointer, Deleter deleter) : m_pointer(pointer), m_deleter(deleter) {}
    ~ShCount() override
    {
        if (m_pointer) m_deleter(m_pointer);
    }
    T get() const override { return m_pointer; }

private:
    T m_pointer;
    Deleter m_deleter;
};

// The constants that tell the framework's start-up from the product's.
struct AppRoleConstants {
    const wchar_t* supervisorMutex;
    const wchar_t* workerMutex;
    const wchar_t* registryKey;
    CDRMainFrame* (*createFrame)();
};

class CVantrelApp : public CWinApp {
public:
    explicit CVantrelApp(LPCWSTR appName = nullptr);
    ~CVantrelApp() override;

    // The framework's own start-up; products replace it.
    BOOL InitInstance() override;
    // Deletes the main frame, shuts GDI+ down.
    int ExitInstance() override;

    // Installs one interface language: the XML document TEXT `textId`, or
    // the built-in resources for 0; then the thread and runtime locales.
    virtual BOOL LoadLanguage(LANGID langId, LPCWSTR localeName, UINT textId);
    virtual CDRConfig* GetConfig() = 0;

    ULONG_PTR m_gdiplusToken;
    CDRMainFrame* m_pMainFrame;
    LANGID m_wCurrentLanguage;
    CString m_strLanguageCode;  // "EN", "DE", ... of the last selection

protected:
    // Role dispatch and the worker's start-up with the given constants.
    BOOL RunStartup(const AppRoleConstants& constants);
    BOOL StartWorker(const AppRoleConstants& constants);

    DECLARE_MESSAGE_MAP()
};

// After CreateMutexW of a single-instance mutex: false (after telling the
// user) when another instance holds it.
bool CheckAlreadyRunning();
