// The project's MFC-compatible layer in one include: strings, objects and
// run-time classes, command targets and message maps, windows, dialogs,
// menus, controls, device contexts, the application and its message loop,
// collections, files and archives, automation values, resources and the
// internet session.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "platform/mfc/AfxResources.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/CInternetSession.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CSpinButtonCtrl.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "platform/mfc/CTreeCtrl.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/CTime.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MDI.h"
#include "platform/mfc/OleDocument.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/OleControlSite.h"
#include "platform/mfc/OleTypes.h"
#include "platform/mfc/Types.h"
