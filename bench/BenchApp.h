// The program's application object for the benches that open its windows,
// as the pages and dialogs expect one.
#pragma once
#include "app/DRConfig.h"
#include "app/VantrelApp.h"

class BenchApp : public CVantrelApp {
public:
    BenchApp() : CVantrelApp(L"OrvelaPhotoRecovery") {}
    CDRConfig* GetConfig() override
    {
        static PhotoDRConfig config;
        return &config;
    }
};
