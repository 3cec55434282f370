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
    // Help opens the support page; every address is a web address, the
    // product's own ones apart from the framework's.
    // (The test application's own configuration answers the news address
    // its tests set; the product's is asked here.)
    CDRConfig framework;
    PhotoDRConfig product;
    for (CDRConfig* c : {static_cast<CDRConfig*>(&product), &framework}) {
        EXPECT_STREQ(c->GetSupportUrl(s), c->GetHelpUrl(t));
        CString urls[5];
        c->GetSupportUrl(urls[0]);
        c->GetUpdateUrl(urls[1]);
        c->GetHomeUrl(urls[2]);
        c->GetNewsFeedUrl(urls[3]);
        c->GetTranslateUrl(urls[4]);
        for (const CString& url : urls) EXPECT_EQ(0, url.Find(L"http")) << url.GetString();
    }
    EXPECT_STRNE(config->GetSupportUrl(s), framework.GetSupportUrl(t));
    EXPECT_STRNE(config->GetUpdateUrl(s), framework.GetUpdateUrl(t));

    // The framework's own names.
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
