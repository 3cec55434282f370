/*
 * Answers the two volume-name lookups with system calls through one static instance:
 * QueryDosDeviceW for a letter's target, and GetVolumePathNamesForVolumeNameW, looked up in
 * Kernel32.dll at run time, for a volume's path names.
 */
#include <windows.h>

#include "engine/devices/VolumeLetters.h"

namespace {

class SystemNames : public IVolumeNameService {
public:
    bool QueryDosDeviceTarget(const wchar_t* name, wchar_t* target, size_t capacity) override
    {
        // QueryDosDeviceW returns the count of characters stored, and 0 when it fails.
        return QueryDosDeviceW(name, target, static_cast<DWORD>(capacity)) != 0;
    }
    bool GetVolumePathNames(const wchar_t* volume, wchar_t* names, size_t capacity) override
    {
        // Looked up at run time: older systems lack it.
        using Fn = BOOL(WINAPI*)(LPCWSTR, LPWCH, DWORD, PDWORD);
        HMODULE kernel = GetModuleHandleW(L"Kernel32.dll");
        auto fn = kernel ? reinterpret_cast<Fn>(reinterpret_cast<void*>(
                               GetProcAddress(kernel, "GetVolumePathNamesForVolumeNameW")))
                         : nullptr;
        DWORD needed = 0;
        // A missing function answers false, as a failed call does. The size the call reports it
        // needs is not used.
        return fn && fn(volume, names, static_cast<DWORD>(capacity), &needed);
    }
};

}  // namespace

IVolumeNameService* SystemVolumeNameService()
{
    static SystemNames service;
    return &service;
}
