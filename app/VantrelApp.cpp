#include "app/VantrelApp.h"

#include "app/DRConfig.h"
#include "app/MainFrame.h"
#include "app/UiLanguage.h"
#include "engine/log/Log.h"
#include "engine/model/ResString.h"
#include "platform/mfc/WndProcExceptions.h"
#include "report/CrashCapture.h"
#include "report/CrashTrigger.h"
#include "report/ErrorReportDlg.h"
#include "report/Supervisor.h"
#include "toolkit/commandbars/CommandBarClasses.h"
#include "ui/LocalizedText.h"

#include <gdiplus.h>
#include <shellapi.h>

#include <clocale>

namespace {

const wchar_t kMainWindowClass[] = L"KEXOWnd";

CDRMainFrame* CreateFrameworkFrame()
{
    return new CDRMainFrame;
}

const AppRoleConstants kFrameworkRole = {
    L"{51e9a115-3d8b-4f99-9916-fb0a5909ab20}",
    L"{133DAEED-39F9-4ae5-84BB-4D8AC0395598}",
    L"Tramwell",
    CreateFrameworkFrame,
};

// An exception that a message handler let out, stopped by the framework's
// window procedure.
void LogWndProcException(const wchar_t* windowClass, UINT message, const wchar_t* what)
{
    LogLevel4W(L"Exception in the window procedure of %s, message 0x%04X: %s", windowClass, message, what);
}

}  // namespace

BEGIN_MESSAGE_MAP(CVantrelApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CVantrelApp::CVantrelApp(LPCWSTR appName) : CWinApp(appName), m_gdiplusToken(0), m_pMainFrame(nullptr), m_wCurrentLanguage(0)
{
    // Every caption and message is asked of the installed resource manager.
    InstallResStringProvider();
}

CVantrelApp::~CVantrelApp() {}

bool CheckAlreadyRunning()
{
    if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
    CString caption;
    if (CDRConfig* config = GetConfig()) config->GetProductName(caption);
    CString text = LoadResString(311);
    MessageBoxW(nullptr, text, caption, MB_ICONINFORMATION);
    return false;
}

BOOL CVantrelApp::InitInstance()
{
    return RunStartup(kFrameworkRole);
}

BOOL CVantrelApp::RunStartup(const AppRoleConstants& constants)
{
    AfxSetWndProcExceptionSink(&LogWndProcException);
    // The command bars and controls that layouts and clones make by class
    // name; calling it keeps every such class in the program.
    RegisterCommandBarClasses();
    CoInitialize(nullptr);

    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) {
        LogLevel4A("CommandLineToArgvW failed");
        return FALSE;
    }
    auto* args = new ShCount<LPWSTR*, HLOCAL(WINAPI*)(HLOCAL)>(argv, &LocalFree);
    BOOL result = FALSE;
    if (argc < 2) {
        CString productName;
        GetConfig()->GetProductName(productName);
        SupervisorRole role = {CheckAlreadyRunning, productName, nullptr, nullptr};
        RunSupervisorRole(constants.supervisorMutex, role);
    } else if (wcscmp(args->get()[1], L"-run") == 0) {
        result = StartWorker(constants);
    } else if (wcscmp(args->get()[1], L"-report") == 0) {
        // The support address and contact of the configuration.
        CString mail, name;
        GetConfig()->GetSupportMail(mail);
        GetConfig()->GetSupportName(name);
        RunErrorReport(mail, name);
    } else {
        LogLevel4A("Invlidate command line param.");
    }
    delete args;
    return result;
}

BOOL CVantrelApp::StartWorker(const AppRoleConstants& constants)
{
    // 1. The supervisor's shared-memory log.
    InitLogW(L"", 2, kLogToSharedMemory);

    // 2. One worker at a time; the mutex stays held for the process's life.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, constants.workerMutex);
    if (mutex && !CheckAlreadyRunning()) return FALSE;

    // A crash from here on leaves a dump and tells the supervisor.
    SetUnhandledExceptionFilter(CrashExceptionFilter);
    InstallCrashTerminateHandler();

    // 3. Common controls.
    INITCOMMONCONTROLSEX icc = {8, 0xFF};
    InitCommonControlsEx(&icc);

    // 4. The framework's own start-up, the runtime locale, GDI+.
    CWinApp::InitInstance();
    _wsetlocale(LC_ALL, L"");
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);

    // 5. The profile under HKCU\Software\<key>\<program name>.
    SetRegistryKey(constants.registryKey);

    // 6. The main window class; the framework subclasses the window.
    WNDCLASSW wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = m_hInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassW(&wc)) {
        CString text = LoadResString(214);
        MessageBoxW(nullptr, text, kMainWindowClass, MB_ICONERROR);
        return FALSE;
    }

    // 7. The frame object, the interface language, the title.
    m_pMainFrame = constants.createFrame();
    m_pMainWnd = m_pMainFrame;
    SelectUiLanguage(0);
    CString title;
    GetConfig()->GetWindowTitle(title);

    // 8. The 800 by 600 main window.
    if (!m_pMainFrame->CreateEx(0, kMainWindowClass, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                CW_USEDEFAULT, 800, 600, nullptr, nullptr, nullptr)) {
        DWORD error = GetLastError();
        CString text = LoadResString(216);
        AfxMessageBox(text, MB_OK);
        LogLevel4A("m_pMainWnd->Create GetLastError %d", static_cast<int>(error));
        return FALSE;
    }
    m_pMainFrame->ShowWindow(SW_SHOW);
    StartCrashTrigger();
    return TRUE;
}

int CVantrelApp::ExitInstance()
{
    if (m_pMainFrame) {
        if (m_pMainWnd == m_pMainFrame) m_pMainWnd = nullptr;
        delete m_pMainFrame;
        m_pMainFrame = nullptr;
    }
    if (m_gdiplusToken) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    return CWinApp::ExitInstance();
}
