#include "app/MainFrame.h"

BEGIN_MESSAGE_MAP(CDRMainFrame, CWnd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPhotoMainFrame, CDRMainFrame)
END_MESSAGE_MAP()

CDRMainFrame::CDRMainFrame() : m_hMinimizedDialog(nullptr), m_hLastFocus(nullptr) {}

CDRMainFrame::~CDRMainFrame() {}
