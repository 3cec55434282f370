// The program's own path read at its full length: a copy of this test
// program in a folder whose path is longer than MAX_PATH, loaded as a
// module, has its whole path read back (the supervisor starts its worker
// from that path).
#include <gtest/gtest.h>

#include "report/Supervisor.h"

#include <windows.h>

#include <string>

namespace {

TEST(ModuleFilePath, APathLongerThanMaxPathIsReadWhole)
{
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
    const std::wstring root = std::wstring(temp) + L"orvela-long-path";
    std::wstring folder = root;
    std::wstring created[8];
    int levels = 0;
    CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    while (folder.size() < 300 && levels < 8) {
        folder += L"\\" + std::wstring(60, L'd');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
            << GetLastError();
        created[levels++] = folder;
    }
    const std::wstring copy = folder + L"\\copy.exe";
    ASSERT_GT(copy.size(), static_cast<size_t>(MAX_PATH));

    const std::wstring self = ModuleFilePath(nullptr);
    ASSERT_FALSE(self.empty());
    ASSERT_TRUE(CopyFileW(self.c_str(), (L"\\\\?\\" + copy).c_str(), FALSE)) << GetLastError();
    HMODULE module = LoadLibraryExW((L"\\\\?\\" + copy).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(nullptr, module) << GetLastError();
    EXPECT_EQ(copy, ModuleFilePath(module));
    FreeLibrary(module);

    DeleteFileW((L"\\\\?\\" + copy).c_str());
    for (int i = levels - 1; i >= 0; --i) RemoveDirectoryW((L"\\\\?\\" + created[i]).c_str());
    RemoveDirectoryW((L"\\\\?\\" + root).c_str());
}

}  // namespace
