/*
 * Fetches a short text with one HTTP GET, either through a session made and closed here or through
 * the caller's session; any internet exception gives an empty string.
 */
#include "ui/HttpGetText.h"

CStringA HttpGetText(LPCWSTR url)
{
    CInternetSession* session = nullptr;
    try {
        session = new CInternetSession(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    } catch (CInternetException* e) {
        e->Delete();
        return CStringA();
    }
    CStringA result = HttpGetText(*session, url);
    session->Close();
    delete session;
    return result;
}

CStringA HttpGetText(CInternetSession& session, LPCWSTR url)
{
    CStringA result;
    CStdioFile* file = nullptr;
    try {
        file = session.OpenURL(url, 1, INTERNET_FLAG_TRANSFER_ASCII, nullptr, 0);
        CHttpFile* http = dynamic_cast<CHttpFile*>(file);
        DWORD status = 0;
        // Only an HTTP response with status 200 is read, and by a single Read of at most 4096
        // bytes; other schemes or statuses leave the result empty.
        if (http && http->QueryInfoStatusCode(status) && status == 200) {
            char buffer[4096];
            UINT got = file->Read(buffer, sizeof buffer);
            result = CStringA(buffer, static_cast<int>(got));
        }
    } catch (CInternetException* e) {
        e->Delete();
    }
    // Reached whether or not the open or read threw, so the file is always closed and deleted.
    if (file) {
        file->Close();
        delete file;
    }
    return result;
}
