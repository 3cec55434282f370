/*
 * Provides CTabCtrl's runtime class information, with CWnd as its base.
 */
#include "platform/mfc/CTabCtrl.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
