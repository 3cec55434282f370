// The program: its one application object and its entry point.
#include "app/PhotoRecoveryApp.h"

CPhotoRecoveryApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow)
{
    return AfxWinMain(instance, prevInstance, cmdLine, cmdShow);
}
