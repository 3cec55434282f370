// A second process for the log tests: writes lines the way the worker does.
//   log_writer_probe shared   - opens the supervisor's section, as the worker
//   log_writer_probe default  - writes before any set-up (DefaultLog.log)
#include <windows.h>

#include <cstring>

#include "engine/log/Log.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return 2;
    if (wcscmp(argv[1], L"shared") == 0) {
        InitLogW(L"", 2, kLogToSharedMemory);
        InitLogW(L"ignored.log", 0, kLogToFile);  // a second set-up changes nothing
        LogLevel0A("level 0 is empty");
        LogLevel1A("level 1 goes to the debugger");
        LogLevel1W(L"level 1 wide is below the minimum");
        LogLevel2A("two %d", 2);
        LogLevel3W(L"three %s", L"wide");
        LogLevel4A("four %s", "narrow");
        LogWriteA(5, "five is no level");
        LogWriteW(-1, L"nor is minus one");
        LogLevel3W(L"wide \x65e5\x672c end");  // outside the code page
        LogLevel3A("batch_read_sector start %I64d, count: %I64d", 12288ull, 1024ull);
        return 0;
    }
    if (wcscmp(argv[1], L"default") == 0) {
        LogLevel3A("first line %d", 1);
        LogLevel2W(L"second line");
        return 0;
    }
    return 2;
}
