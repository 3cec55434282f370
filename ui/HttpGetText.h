// A short text fetched over HTTP (the home page's news line).
#pragma once
#include "platform/mfc/Afx.h"

// One HTTP GET: the first 4096 bytes of the document when the status is 200,
// else nothing.
CStringA HttpGetText(LPCWSTR url);
// The same through a session of the caller's, which another thread may
// close to abort the request (nothing comes back then).
CStringA HttpGetText(CInternetSession& session, LPCWSTR url);
