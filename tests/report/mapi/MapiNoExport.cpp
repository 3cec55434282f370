// A MAPI32.DLL without MAPISendMail, for the report's tests.
#include <windows.h>

extern "C" ULONG WINAPI MAPILogoff(ULONG_PTR, ULONG_PTR, ULONG, ULONG)
{
    return 0;
}
