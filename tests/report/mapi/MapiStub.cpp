// A stand-in MAPI32.DLL for the report's tests, placed beside a copy of the
// program (WINEDLLOVERRIDES mapi32=n,b). MAPISendMail writes what it was
// given into "mapi-seen.txt" beside the DLL, one "key=value" line each, the
// texts as the program passed them (ANSI), and answers as
// "mapi-answer.txt" beside it says: a number (0 when the file is missing),
// or "fault", which makes it read through a null pointer.
#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <string>

namespace {

std::wstring Beside(const wchar_t* name)
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Beside), &self);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\') + 1) + name;
}

std::string Text(const char* s)
{
    if (!s) return "(null)";
    std::string out;
    for (; *s; ++s) {
        if (*s == '\r') out += "\\r";
        else if (*s == '\n') out += "\\n";
        else if (*s == '\\') out += "\\\\";
        else out += *s;
    }
    return out;
}

volatile int* g_nowhere = nullptr;

}  // namespace

extern "C" ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags,
                                     ULONG reserved)
{
    char answer[32] = {};
    if (FILE* f = _wfopen(Beside(L"mapi-answer.txt").c_str(), L"rb")) {
        fread(answer, 1, sizeof answer - 1, f);
        fclose(f);
    }
    std::string seen;
    char line[256];
    HWND owner = reinterpret_cast<HWND>(uiParam);
    snprintf(line, sizeof line, "session=%llu\nflags=%lu\nreserved=%lu\nowner_enabled=%d\n",
             static_cast<unsigned long long>(session), static_cast<unsigned long>(flags),
             static_cast<unsigned long>(reserved), owner && IsWindowEnabled(owner) ? 1 : 0);
    seen += line;
    if (message) {
        seen += "subject=" + Text(message->lpszSubject) + "\n";
        seen += "note=" + Text(message->lpszNoteText) + "\n";
        seen += "recipients=" + std::to_string(message->nRecipCount) + "\n";
        for (ULONG i = 0; i < message->nRecipCount; ++i) {
            const MapiRecipDesc& r = message->lpRecips[i];
            seen += "recipient.class=" + std::to_string(r.ulRecipClass) + "\n";
            seen += "recipient.name=" + Text(r.lpszName) + "\n";
            seen += "recipient.address=" + Text(r.lpszAddress) + "\n";
        }
        seen += "files=" + std::to_string(message->nFileCount) + "\n";
        for (ULONG i = 0; i < message->nFileCount; ++i) {
            const MapiFileDesc& f = message->lpFiles[i];
            seen += "file.position=" + std::to_string(f.nPosition) + "\n";
            seen += "file.path=" + Text(f.lpszPathName) + "\n";
            seen += "file.name=" + Text(f.lpszFileName) + "\n";
        }
    }
    if (FILE* f = _wfopen(Beside(L"mapi-seen.txt").c_str(), L"wb")) {
        fwrite(seen.data(), 1, seen.size(), f);
        fclose(f);
    }
    if (strncmp(answer, "fault", 5) == 0) return static_cast<ULONG>(*g_nowhere);
    return static_cast<ULONG>(strtoul(answer, nullptr, 10));
}
