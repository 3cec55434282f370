// Records every CreateFileW call of this program (its own code, linked in
// statically) with the access asked for: while a recorder lives, the
// program's import of CreateFileW points at a recording stand-in that then
// calls the system's.
#pragma once
#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// One recorded call: the path as passed, or an empty string when the path was null, and the access
// mask unchanged.
struct CreateFileCall {
    std::wstring path;
    DWORD access;
};

// Only the main module's import slot is patched, so CreateFileW calls made from other DLLs go
// straight to the system. Active holds a single pointer, so the last recorder built receives every
// call.
class CreateFileRecorder {
public:
    CreateFileRecorder()
    {
        slot = FindImportSlot("CreateFileW");
        if (!slot) return;
        original = reinterpret_cast<CreateFileWFn>(*slot);
        Active() = this;
        Patch(reinterpret_cast<void*>(&Recording));
    }
    ~CreateFileRecorder()
    {
        if (!slot) return;
        // The system's function is put back before Active is cleared.
        Patch(reinterpret_cast<void*>(original));
        Active() = nullptr;
    }
    CreateFileRecorder(const CreateFileRecorder&) = delete;
    CreateFileRecorder& operator=(const CreateFileRecorder&) = delete;

    bool Installed() const { return slot != nullptr; }
    // Returns a copy taken under the lock, so calls can go on being recorded while the caller
    // reads.
    std::vector<CreateFileCall> Calls()
    {
        std::lock_guard<std::mutex> g(lock);
        return calls;
    }

private:
    using CreateFileWFn = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);

    static CreateFileRecorder*& Active()
    {
        static CreateFileRecorder* active = nullptr;
        return active;
    }

    static HANDLE WINAPI Recording(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                   DWORD creation, DWORD flags, HANDLE templateFile)
    {
        CreateFileRecorder* self = Active();
        {
            std::lock_guard<std::mutex> g(self->lock);
            self->calls.push_back({path ? path : L"", access});
        }
        // The saved function gets the arguments unchanged, so the program sees the system's own
        // result.
        return self->original(path, access, share, security, creation, flags, templateFile);
    }

    // The program's import address slot of kernel32's `name`, found by name.
    static void** FindImportSlot(const char* name)
    {
        auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleW(nullptr));
        auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (dir.VirtualAddress == 0) return nullptr;
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
            if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "kernel32.dll") != 0) continue;
            // Without the name table the names can't be read, so the descriptor is skipped.
            if (!d->OriginalFirstThunk) continue;
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
            // The two tables run in parallel: the n-th name belongs to the n-th slot, which holds
            // the loaded address.
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                // Imports by ordinal carry no name and can't match.
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (strcmp(reinterpret_cast<const char*>(byName->Name), name) == 0)
                    return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
        return nullptr;
    }

    void Patch(void* target)
    {
        DWORD old = 0;
        // The import table is usually read-only, so it is opened for writing and then given back
        // its old protection.
        VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
        *slot = target;
        VirtualProtect(slot, sizeof *slot, old, &old);
    }

    void** slot = nullptr;
    CreateFileWFn original = nullptr;
    std::mutex lock;
    std::vector<CreateFileCall> calls;
};

// Access that lets the handle change the device's contents.
inline bool GrantsWriting(DWORD access)
{
    // Any one of these bits counts. For example, GENERIC_READ alone gives false, and GENERIC_READ
    // | FILE_APPEND_DATA gives true.
    return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA | MAXIMUM_ALLOWED)) != 0;
}
