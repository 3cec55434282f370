// The application object of the app tests: the framework's application
// under the program's name, so that its profile is the program's key.
#pragma once
#include "app/VantrelApp.h"

class CAppTestApp : public CVantrelApp {
public:
    CAppTestApp();
    CDRConfig* GetConfig() override;
};

// The application, its instance fields and registry key set up.
CAppTestApp& TestApp();
