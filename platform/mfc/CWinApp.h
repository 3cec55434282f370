// The application: one CWinApp object per program (a static object), run by
// AfxWinMain: InitInstance, then (when it returned TRUE) the message loop,
// then ExitInstance, whose result is the process exit code.
//
// The message loop offers every message to PreTranslateMessage of the
// target window and its ancestors, then of the main window, before it is
// translated and dispatched; temporary framework objects are freed whenever
// the queue runs empty.
//
// Profile values live under HKEY_CURRENT_USER\Software\<registry key>\<app
// name> once SetRegistryKey was called (an empty section name means the
// application's key itself).
#pragma once
#include <windows.h>

#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Collections.h"

class CWnd;

// The framework's help command (menus and accelerators send it).
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd;
    DWORD m_nThreadID;
    MSG m_msgCur;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PumpMessage();
    // Called while the queue is empty; TRUE asks for more idle time. The
    // first call (count 0) runs the command-update pass: the visible main
    // window and every window below it get WM_IDLEUPDATECMDUI; the next
    // frees the temporary framework objects.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* msg);
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

private:
    POINT m_ptCursorLast = {-1, -1};
    UINT m_nMsgLast = 0;
};

class CDocTemplate;
class CRecentFileList;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance;
    LPWSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCWSTR m_pszAppName;       // the program file's base name unless given
    LPCWSTR m_pszExeName;
    LPCWSTR m_pszRegistryKey;   // null until SetRegistryKey
    LPCWSTR m_pszProfileName;
    // The recently used files (null: the program keeps none); deleted with
    // the application.
    CRecentFileList* m_pRecentFileList;

    BOOL InitInstance() override;
    int ExitInstance() override;
    virtual BOOL InitApplication();
    virtual int DoMessageBox(LPCWSTR prompt, UINT type, UINT helpId);
    // The default handler of ID_HELP for applications that map it.
    void OnHelp();

    void SetRegistryKey(LPCWSTR key);
    void SetRegistryKey(UINT id);
    // HKCU\Software\<key>\<profile>, created when missing; the caller closes it.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCWSTR section);

    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
    // The bytes are allocated with new[]; the caller deletes them.
    BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE* data, UINT* bytes);
    BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, LPBYTE data, UINT bytes);

    // The document templates, in the order added; the application owns
    // them and deletes them with itself.
    void AddDocTemplate(CDocTemplate* docTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const { return m_templateList.GetNext(pos); }

    // Fills the instance fields; called by AfxWinMain (tests may call it).
    void InitFromModule(HINSTANCE instance, LPWSTR cmdLine, int cmdShow);

private:
    CString m_appName, m_exeName, m_registryKey, m_profileName;
    CList<CDocTemplate*, CDocTemplate*> m_templateList;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
LPCWSTR AfxGetAppName();

// The window that holds the tooltips of `hWnd` (it or an ancestor that
// enabled them), or null.
CWnd* AfxFindToolTipOwner(HWND hWnd);

// The program's main routine: runs the application object.
int AfxWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow);
// The framework's message filter: PreTranslateMessage of the thread.
BOOL AfxPreTranslateMessage(MSG* msg);
