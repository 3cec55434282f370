#include "ui/HttpGetText.h"

CStringA HttpGetText(LPCWSTR url)
{
    CStringA result;
    CInternetSession* session = nullptr;
    CStdioFile* file = nullptr;
    try {
        session = new CInternetSession(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
        file = session->OpenURL(url, 1, INTERNET_FLAG_TRANSFER_ASCII, nullptr, 0);
        CHttpFile* http = dynamic_cast<CHttpFile*>(file);
        DWORD status = 0;
        if (http && http->QueryInfoStatusCode(status) && status == 200) {
            char buffer[4096];
            UINT got = file->Read(buffer, sizeof buffer);
            result = CStringA(buffer, static_cast<int>(got));
        }
    } catch (CInternetException* e) {
        e->Delete();
    }
    if (file) {
        file->Close();
        delete file;
    }
    if (session) {
        session->Close();
        delete session;
    }
    return result;
}
