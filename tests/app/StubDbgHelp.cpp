// A DbgHelp.dll of our own, placed beside the program by the crash tests.
// Built twice: with STUB_WRITES_DUMPS its MiniDumpWriteDump writes a marker
// into the dump file; without, it has no such export.
#include <windows.h>

#ifdef STUB_WRITES_DUMPS
extern "C" __declspec(dllexport) BOOL WINAPI MiniDumpWriteDump(HANDLE, DWORD, HANDLE file, int, void*, void*, void*)
{
    const char marker[] = "dump of the stub DbgHelp";
    DWORD written = 0;
    return WriteFile(file, marker, sizeof marker - 1, &written, nullptr);
}
#else
extern "C" __declspec(dllexport) int StubWithoutDumps()
{
    return 0;
}
#endif
