// The lock of a node's save on Windows: a named mutex.
#include <windows.h>

#include <string>

#include "engine/recover/RecoveryWriter.h"

RecoverNodeLock::RecoverNodeLock(const void* node)
{
    // "File" and the node's address in hexadecimal, shared by every process.
    std::wstring name = L"File";
    uintptr_t address = reinterpret_cast<uintptr_t>(node);
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789abcdef"[address & 15]);
        address >>= 4;
    } while (address);
    name += digits;
    handle = CreateMutexW(nullptr, FALSE, name.c_str());
    if (handle) WaitForSingleObject(handle, INFINITE);
}

RecoverNodeLock::~RecoverNodeLock()
{
    if (handle) {
        ReleaseMutex(handle);
        CloseHandle(handle);
    }
}
