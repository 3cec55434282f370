/*
 * Both message values come from registering their names during static initialization.
 */
#include "report/ReportMessages.h"

const UINT WM_LINKLABEL_CLICKED_MSG = RegisterWindowMessageW(L"WM_LINKLABEL_CLICKED");
const UINT WM_CHECKLIST_CHECKBOX_CLICKED_MSG = RegisterWindowMessageW(L"WM_CHECKLIST_CHECKBOX_CLICKED");
