// The configuration object and the version reader behind it.
#include <gtest/gtest.h>

#include "app/DRConfig.h"
#include "engine/model/ResString.h"
#include "report/FileVersionReader.h"
#include "resources/resource.h"
#include "tests/app/AppTestApp.h"

#include <fstream>
#include <string>

namespace {

std::wstring ModulePath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

TEST(ConfigTest, NamesVersionAndTitle)
{
    TestApp();
    CDRConfig* config = GetConfig();
    ASSERT_NE(nullptr, config);
    EXPECT_EQ(config, GetConfig());
    CString s, t;
    EXPECT_STREQ(L"Orvela Photo Recovery", config->GetProductName(s));
    CString version;
    version.Format(L"%d.%d", ORVELA_VERSION_MAJOR, ORVELA_VERSION_MINOR);
    EXPECT_STREQ(version, config->GetVersionText(s));
    EXPECT_STREQ(L"Orvela Photo Recovery " + version, config->GetWindowTitle(s));
    EXPECT_STREQ(config->GetSupportUrl(s), config->GetHelpUrl(t));
    EXPECT_NE(-1, config->GetSupportUrl(s).Find(L"/plumet-support/?ref=app"));
    EXPECT_NE(-1, config->GetUpdateUrl(s).Find(L"/plumet-update/?ref=app"));
    EXPECT_STREQ(L"Orvela support", config->GetSupportName(s));

    // The framework's own answers.
    CDRConfig framework;
    EXPECT_STREQ(framework.GetSupportUrl(s), framework.GetHelpUrl(t));
    EXPECT_NE(-1, framework.GetSupportUrl(s).Find(L"/support/?ref=app"));
    EXPECT_NE(-1, framework.GetUpdateUrl(s).Find(L"/update/"));
    EXPECT_NE(-1, framework.GetNewsFeedUrl(s).Find(L"/news/suite.xml"));
    EXPECT_NE(-1, framework.GetTranslateUrl(s).Find(L"/help-translate/"));
    EXPECT_NE(-1, framework.GetHomeUrl(s).Find(L"ref=app"));
    // Loaded by number, so it follows the interface language.
    EXPECT_STREQ(LoadResString(350).c_str(), framework.GetProductName(s));
    EXPECT_STREQ(L"Orvela Recovery Suite " + version, framework.GetWindowTitle(s));
}

TEST(FileVersionReaderTest, ReadsTheProgramsVersionResource)
{
    CFileVersionReader reader(ModulePath().c_str());
    EXPECT_EQ(ORVELA_VERSION_MAJOR, reader.productVersion[0]);
    EXPECT_EQ(ORVELA_VERSION_MINOR, reader.productVersion[1]);
    EXPECT_EQ(ORVELA_VERSION_MAJOR, reader.fileVersion[0]);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), reader.fileType);
    EXPECT_STREQ(L"Orvela", reader.companyName);
    EXPECT_STREQ(L"Orvela Photo Recovery", reader.productName);
    EXPECT_STREQ(L"Orvela Photo Recovery", reader.fileDescription);
}

TEST(FileVersionReaderTest, AFileWithoutVersionLeavesEverythingEmpty)
{
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"ver", 0, path);
    {
        std::ofstream junk(path, std::ios::binary);
        junk << "MZ not really a program";
    }
    CFileVersionReader reader(path);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0, reader.productVersion[i]);
        EXPECT_EQ(0, reader.fileVersion[i]);
    }
    EXPECT_STREQ(L"", reader.productName);
    EXPECT_STREQ(path, reader.modulePath);
    DeleteFileW(path);

    CFileVersionReader none(L"Z:\\no\\such\\file.exe");
    EXPECT_EQ(0, none.productVersion[0]);
}

}  // namespace
