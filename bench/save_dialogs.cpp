// The save as the user runs it, through its dialogs (run it on a display:
// scripts/with-xvfb.sh):
//
//   save_dialogs.exe IMAGE TARGET
//
// IMAGE is read as one volume as `scan_image.exe --volume` reads it, every
// file is checked, and the save-target dialog is opened over a frame; the
// bench types TARGET (an existing folder; a Unix path is taken through
// drive Z:) into its path edit and presses OK, the progress dialog saves,
// and the completion dialog is closed once it shows. The last line is
// "RESULT files=.. bytes=.. seconds=.. mbps=.. files_per_s=..": what the
// dialogs report as saved, and the time from OK to the completion dialog.
// Compare `scan_image.exe IMAGE --volume --out DIR` (the writer alone) and
// `write_loop.exe` with it, run side by side.
#include <windows.h>

#include <commctrl.h>
#include <cstdio>
#include <cwchar>
#include <string>

#include "bench/BenchApp.h"
#include "bench/BenchPaths.h"
#include "bench/BenchVolumes.h"
#include "engine/devices/DiskDev.h"
#include "engine/devices/VolumeDev.h"
#include "engine/model/FileNode.h"
#include "ui/save/RecoveringDlg.h"
#include "ui/save/SelPathSaveFilesDlg.h"

namespace {

// What the bench does to the dialogs, from a timer of the dialogs' thread.
struct Driver {
    HWND selectDialog = nullptr;
    std::wstring target;
    bool pressed = false;
    LARGE_INTEGER okAt = {};
    LARGE_INTEGER reportAt = {};
    bool reported = false;
};
Driver g_driver;
HHOOK g_hook = nullptr;

bool IsDialog(HWND window)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return wcscmp(name, L"#32770") == 0;
}

// The completion dialog: a dialog that is neither the save-target dialog
// nor the progress dialog (which has a bar).
bool IsReport(HWND window)
{
    return window != g_driver.selectDialog && IsDialog(window) &&
           !FindWindowExW(window, nullptr, PROGRESS_CLASSW, nullptr);
}

// The report's time is taken when it is shown.
LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && g_driver.pressed && !g_driver.reported && IsReport(HWND(wParam))) {
        QueryPerformanceCounter(&g_driver.reportAt);
        g_driver.reported = true;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

BOOL CALLBACK CloseReport(HWND window, LPARAM)
{
    if (IsWindowVisible(window) && IsReport(window)) PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = g_driver.selectDialog;
    if (!g_driver.pressed && dialog && IsWindowVisible(dialog)) {
        SetDlgItemTextW(dialog, IDC_SAVE_PATH, g_driver.target.c_str());
        g_driver.pressed = true;
        QueryPerformanceCounter(&g_driver.okAt);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    if (g_driver.reported) EnumThreadWindows(GetCurrentThreadId(), CloseReport, 0);
}

class BenchSaveDialog : public CSelPathSaveFilesDlg {
public:
    using CSelPathSaveFilesDlg::CSelPathSaveFilesDlg;
    BOOL OnInitDialog() override
    {
        const BOOL result = CSelPathSaveFilesDlg::OnInitDialog();
        g_driver.selectDialog = m_hWnd;
        return result;
    }
};

int Run(IStorageDev* volume, const std::wstring& target)
{
    CFileSystemNode* root = benchvolumes::BuildVolumeRoot(volume);
    if (!root) {
        fprintf(stderr, "save_dialogs: the volume gave no tree\n");
        return 1;
    }
    root->SetCheckState(root, 0, kCheckAll);
    CWnd frame;
    if (!frame.CreateEx(0, nullptr, L"save_dialogs", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr, nullptr))
        return 1;
    frame.ShowWindow(SW_SHOW);
    g_driver.target = target;
    g_hook = SetWindowsHookExW(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, OnTimer);
    BenchSaveDialog dialog(volume, root, 1, nullptr, nullptr, &frame);
    const INT_PTR result = dialog.DoModal();
    KillTimer(nullptr, timer);
    UnhookWindowsHookEx(g_hook);
    frame.DestroyWindow();
    if (result != IDOK || !g_driver.reported) {
        fprintf(stderr, "save_dialogs: the save did not run (dialog result %d)\n", int(result));
        FreeFileTree(root);
        return 1;
    }
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    const double seconds = double(g_driver.reportAt.QuadPart - g_driver.okAt.QuadPart) / double(freq.QuadPart);
    const int files = dialog.GetSavedFiles();
    const uint64_t bytes = dialog.GetSavedBytes();
    printf("RESULT files=%d bytes=%llu seconds=%.3f mbps=%.1f files_per_s=%.1f\n", files, (unsigned long long)bytes,
           seconds, seconds > 0 ? bytes / seconds / 1e6 : 0.0, seconds > 0 ? files / seconds : 0.0);
    FreeFileTree(root);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: save_dialogs.exe IMAGE TARGET\n");
        return 2;
    }
    BenchApp app;
    app.InitFromModule(GetModuleHandleW(nullptr), const_cast<LPWSTR>(L""), SW_SHOW);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    CoInitialize(nullptr);
    CDiskDev disk(WindowsPath(argv[1]).c_str());
    if (!disk.IsDeviceHandleValid()) {
        fwprintf(stderr, L"save_dialogs: cannot open %ls\n", argv[1]);
        return 1;
    }
    disk.GetSectorCount();  // a disk reads only once it knows its size
    CVolumeDev volume(&disk, 0);
    return Run(&volume, WindowsPath(argv[2]));
}
