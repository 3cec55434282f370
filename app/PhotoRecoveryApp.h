// The product's application object: the framework's application with the
// product's start-up constants, main frame and configuration.
#pragma once
#include "app/VantrelApp.h"

class CPhotoRecoveryApp : public CVantrelApp {
public:
    BOOL InitInstance() override;
    CDRConfig* GetConfig() override;
};
