#include "toolkit/commandbars/ControlButton.h"

IMPLEMENT_SERIAL(CTKControlButton, CTKControl, VERSIONABLE_SCHEMA | 38)

CTKControlButton::CTKControlButton()
{
    m_nType = tkctButton;
}
