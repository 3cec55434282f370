// The application object of the app tests: the framework's application
// under the program's name, so that its profile is the program's key.
#pragma once
#include "app/VantrelApp.h"

class CAppTestApp : public CVantrelApp {
public:
    CAppTestApp();
    CDRConfig* GetConfig() override;
};

// The news address the test application's configuration answers (none
// unless a test sets one: the home page then fetches nothing).
void SetTestNewsFeedUrl(const wchar_t* url);

// The application, its instance fields and registry key set up.
CAppTestApp& TestApp();
